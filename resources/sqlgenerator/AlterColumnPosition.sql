ALTER TABLE %s ALTER COLUMN "column_name" POSITION <newpos>
