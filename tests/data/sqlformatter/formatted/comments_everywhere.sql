-- leading comment
/* block
   comment */
CREATE /* between */ OR
ALTER /* again */ TABLE t_comments (-- after the parenthesis
                                    a INTEGER,
                                    -- after a comma
                                    /* before a column */
                                    b VARCHAR(10) /* after a type */,
                                    c NUMERIC(10, /* inside detail */ 2)
                                    
                                    -- before the closing parenthesis
                                  );
  -- after the statement

SELECT /* c1 */ a,
-- c2
       b /* c3 */
  FROM /* c4 */ t_comments -- c5
 WHERE a = 1 -- c6
   AND /* c7 */ b IN ('x', /* c8 */ 'y' -- c9
                    )
    OR c > (SELECT MAX(c) /* c10 */
              FROM t_comments) -- c11
    ;
    -- c12

SET TERM ^ ;
-- switch
EXECUTE BLOCK
-- head

  AS /* as */
DECLARE x INTEGER;
-- var
BEGIN
  -- open
  /* inside */
  x = 1;
  -- assign
  IF (x = 1) THEN
  -- cond
    x = 2;
  /* tail */
  ELSE
  -- other
    x = 3;

  -- last line
END -- close
  ^
SET TERM ; ^

/* comment with a slash at its end / */
SELECT 1 /**/
  FROM rdb$database;
  /* not nested: /* is text in a comment */

-- final