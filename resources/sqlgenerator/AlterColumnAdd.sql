ALTER TABLE %s ADD "column_name" <datatype>
--  {GENERATED ALWAYS AS | COMPUTED BY} (expression)
