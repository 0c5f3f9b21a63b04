SELECT a - -1,
       a --1
  FROM t;
  
SELECT a - -1
  FROM t;
  
SELECT 'a--1',
       a - -1,
       - a,
       - - a,
       - (- a),
       1 -1,
       1 - - - 1
  FROM t;
  
SELECT a
  FROM t
 WHERE a != 1
   AND b^= 2
   AND c ~= 3
   AND d !< 4
   AND e !> 5
   AND f^< 6
   AND g ~> 7
   AND h <> 8
   AND i >= 9
   AND j <= 10;
   
SELECT a || b,
       a || 'x' || :P,
       ?,
       :P,
       :"Q p"
  FROM t
 WHERE x = ?;
  
SELECT 'it''s',
       'a -- b',
       'a /* b */',
       'line1
line2',
       q'{it's}',
       Q'[x]y]',
       q'<a'b>',
       n 'nat',
       _utf8 'x',
       _win1252 'y',
       x'AB'
  FROM rdb$database;
  
SELECT 1 /* c1 */
  FROM /* c2 */ t -- c3
  ;
  
-- before
SELECT 1
  FROM t;
  -- after
/* block before */
SELECT 2
  FROM t /* inside */;
  /* after */
SELECT 1
  FROM t -- end no newline
  ;
  
SELECT "Quoted Name",
       "a""b",
       "select",
       "--x",
       "/*"
  FROM "T t";
  
SELECT a.*,
       t.b,
       t."c"
  FROM t, "s"."x" AS y;
  
SELECT 1.5,
       .5,
       1.,
       1e10,
       1e-3,
       0x1F,
       0xABC,
       12345678901234567890
  FROM rdb$database;
  
SELECT COUNT(*),
       COUNT(DISTINCT a),
       SUM(ALL b)
  FROM t;
  
SELECT (- -1),
       (--1
      ),
       f(- -1, - -2),
       1 - -1,
       a - (-1),
       - a - - a
  FROM t;
  
SELECT CASE 
         WHEN a = - -1 THEN - -1
       ELSE - -2
       END
  FROM t;
  
SELECT a
  FROM t
 WHERE a BETWEEN - -1 AND - -2;
     
UPDATE t
   SET a = - -1,
       b = - - 1;
       
INSERT INTO t VALUES (- -1, -1, - - -1);
  
SET TERM ^ ;
CREATE PROCEDURE p
RETURNS (
  r INT
)
AS
BEGIN
  r = - -1;
  IF (r = - -1) THEN
    r = - -2;
  SUSPEND;
END^
SET TERM ; ^
SELECT a / -1,
       a * -1,
       a + -1,
       a || -1,
       a = -1,
       a <> -1,
       a > -1,
       a < -1
  FROM t;
  
SELECT a
  FROM t
 ORDER BY - -1;
          
SELECT -1
  FROM t;
  
SELECT a
  FROM t
 GROUP BY - - a;
          
SELECT a
  FROM t
 WHERE b^= 1
   AND c^< 2
    OR d^> 3;
    
SET TERM ^ ;
CREATE PROCEDURE p
AS
DECLARE x INT;
BEGIN
  IF (x^= 1) THEN
    x = 2;
END^
SET TERM ; ^
SELECT a
  FROM t
 WHERE (a^= 1);
  
SELECT 1
  FROM t
 WHERE a = 1 -- c1
   AND b = 2 /* c2 */
    OR c = 3;
    
SELECT /* a */ a /* b */,
/* c */
       b /* d */
  FROM /* e */ t /* f */
 WHERE /* g */ a = 1 /* h */;
  
SELECT a,
-- first
       b -- second
  FROM t -- tab
 WHERE a IN (1, -- one
             2) -- two
  ;
  
INSERT INTO t (a, -- x
               b) VALUES (1, /* y */ 2);
  
/* only a comment */

-- only a line comment

SELECT 1
  FROM rdb$database;
  
-- trailing comment without newline

SELECT 'Привет',
       "Имя",
       'emoji 😀 ok',
       '中文'
  FROM "Таблица";
  
SELECT 1
  FROM t
 WHERE a LIKE '%--%' ESCAPE '\'
   AND b SIMILAR TO '[a-z]*';
   
UPDATE t
   SET a = :A,
       b = ?
 WHERE c = :"c d"
   AND e = ?;
   
SELECT a
  FROM t
 GROUP BY a
HAVING COUNT(*) > 1
   AND SUM(b) < 10;
   
SELECT a
  FROM t1 NATURAL
  JOIN t2
CROSS JOIN t3
FULL OUTER JOIN t4 ON t4.id = t1.id
 RIGHT JOIN t5 USING (id);
  
SELECT *
  FROM (SELECT a
          FROM t) x, lateral(SELECT b FROM u WHERE u.a = x.a) y;
  
SELECT a
  FROM t

UNION

SELECT b
  FROM u

INTERSECT

SELECT c
  FROM v

EXCEPT

SELECT d
  FROM w;
  
SELECT a
  FROM t
 WHERE a IS NOT DISTINCT
  FROM b
   AND c IS TRUE
   AND d IS NOT unknown;
   
SELECT LIST(a, ', '),
       SUBSTRING(a SIMILAR '\"%\"' ESCAPE '\'),
       TRIM(BOTH ' ' FROM a)
  FROM t;
  
SELECT a
  FROM t
 WHERE EXISTS (SELECT 1
                 FROM u
                WHERE u.id = t.id)
   AND a NOT IN (SELECT b
                   FROM v)
   AND a = ANY (SELECT c
                  FROM w)
   AND a > ALL (SELECT d
                  FROM w)
   AND a = SOME (SELECT 1
                   FROM rdb$database);
   
SELECT NEXT VALUE FOR g,
       GEN_ID(g, 1),
       CURRENT_USER,
       CURRENT_ROLE,
       CURRENT_CONNECTION,
       CURRENT_TRANSACTION
  FROM rdb$database;
  
SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION'),
       rdb$set_context('USER_SESSION', 'x', 1)
  FROM rdb$database;
  
SELECT a
  FROM t FOR
UPDATE OF a
WITH LOCK;
  
SELECT FIRST 1 SKIP 2 a
  FROM t ROWS 5;
  
SELECT a
  FROM t PLAN (t NATURAL);
  
SELECT a
  FROM t PLAN
  JOIN (t INDEX (ix),
        u ORDER ix2);