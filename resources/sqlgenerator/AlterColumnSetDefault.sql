ALTER TABLE %s ALTER COLUMN "column_name" SET DEFAULT <default>
