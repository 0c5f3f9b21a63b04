MERGE INTO {tablename | viewname} [AS alias]
   USING {tablename | viewname | (select_stmt)} [AS alias]
   ON condition
   WHEN MATCHED THEN UPDATE SET colname = value [, colname = value ...]
   WHEN NOT MATCHED THEN INSERT [(<columns>)] VALUES (<values>)
