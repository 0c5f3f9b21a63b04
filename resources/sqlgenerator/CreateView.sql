CREATE VIEW viewname [<full_column_list>]
   AS
   <select_statement>
   [WITH CHECK OPTION]

/* <full_column_list>  ::=  (colname [, colname ...]) */
