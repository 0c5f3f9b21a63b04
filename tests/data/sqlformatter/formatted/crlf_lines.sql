SELECT a,
       b -- crlf comment
  FROM t
 WHERE a > 1;
  
UPDATE t
   SET a = 1
 WHERE b = 2;