/* [TO <new_name>]
   [TYPE <datatype>]
   [SET DEFAULT {literal | NULL | <context_var>} | DROP DEFAULT]
   [ADD [CONSTRAINT] CHECK (<dom_condition>) | DROP CONSTRAINT] */
