CREATE TABLE "table_name"
(
  <column_definition> [, <column_definition>]
  [, <table_constraint> [, <table_constraint>]]
);

/*
<column_definition> ::= column_name
  {<data_type> | COMPUTED [BY] (<expression>) | domain_name}
  [DEFAULT {literal | NULL | <context_variable>}]
  [NOT NULL] [<column_constraint>] [COLLATE collation_name]
<data_type> ::= {SMALLINT | INTEGER | BIGINT | FLOAT | DOUBLE PRECISION
  | DATE | TIME | TIMESTAMP | BOOLEAN | {DECIMAL | NUMERIC} [(precision [, scale])]
  | {CHAR | VARCHAR} [(size)] [CHARACTER SET charset_name]
  | BLOB [SUB_TYPE {subtype_num | subtype_name}] [SEGMENT SIZE seglen]}
<column_constraint> ::= [CONSTRAINT constraint_name]
  {PRIMARY KEY | UNIQUE | CHECK (<condition>)
  | REFERENCES other_table [(column)] [ON DELETE {NO ACTION | CASCADE | SET DEFAULT | SET NULL}]
    [ON UPDATE {NO ACTION | CASCADE | SET DEFAULT | SET NULL}]}

<table_constraint> ::= [CONSTRAINT constraint_name]
  {PRIMARY KEY (<column_list>) | UNIQUE (<column_list>)
  | FOREIGN KEY (<column_list>) REFERENCES other_table [(<column_list>)]
    [ON DELETE {NO ACTION | CASCADE | SET DEFAULT | SET NULL}]
    [ON UPDATE {NO ACTION | CASCADE | SET DEFAULT | SET NULL}]
  | CHECK (<condition>)}
  [USING [ASC[ENDING] | DESC[ENDING]] INDEX index_name]
*/
