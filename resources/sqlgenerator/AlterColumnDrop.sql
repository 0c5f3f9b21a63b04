ALTER TABLE %s DROP "column_name"
