-- leading comment
/* block
   comment */
CREATE /* between */ OR ALTER /* again */ TABLE T_COMMENTS ( -- after the parenthesis
  A INTEGER, -- after a comma
  /* before a column */ B VARCHAR(10) /* after a type */,
  C NUMERIC(10, /* inside detail */ 2)
  -- before the closing parenthesis
); -- after the statement

SELECT /* c1 */ A, -- c2
       B /* c3 */
FROM /* c4 */ T_COMMENTS -- c5
WHERE A = 1 -- c6
  AND /* c7 */ B IN ('x', /* c8 */ 'y' -- c9
  )
  OR C > (SELECT MAX(C) /* c10 */ FROM T_COMMENTS) -- c11
; -- c12

SET TERM ^ ; -- switch
EXECUTE BLOCK -- head
AS /* as */
DECLARE X INTEGER; -- var
BEGIN -- open
  /* inside */
  X = 1; -- assign
  IF (X = 1) THEN -- cond
    X = 2; /* tail */
  ELSE -- other
    X = 3;
  -- last line
END -- close
^
SET TERM ; ^
/* comment with a slash at its end / */
SELECT 1 /**/ FROM RDB$DATABASE; /* not nested: /* is text in a comment */
-- final
