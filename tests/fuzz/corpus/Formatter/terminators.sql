SET TERM !! ;
CREATE PROCEDURE P AS BEGIN X = 1 . 5; END!!
SET TERM # !!
SELECT (a --c
) FROM T#
/* slash/ */ SET TERM ; #
