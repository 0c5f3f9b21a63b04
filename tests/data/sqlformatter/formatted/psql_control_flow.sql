SET TERM ^ ;
CREATE OR ALTER PROCEDURE p1 (a INTEGER,
                              b VARCHAR(10) = 'x')
RETURNS (
  r INTEGER
)
AS
DECLARE VARIABLE i INTEGER = 0;
DECLARE c CURSOR
FOR
(SELECT id
   FROM t
  WHERE x = :A);
  
BEGIN
  IF (a > 0) THEN
    IF (b = 'y') THEN
      r = 1;
    ELSE
      r = 2;
  ELSE
    r = 3;
  WHILE (i < 10) DO
    i = i + 1;
  WHILE (i < 20) DO
  BEGIN
    IF (i = 15) THEN
      LEAVE;
    i = i + 1;
  END
  FOR SELECT id, name
        FROM t
       WHERE id > :A
        INTO :R, :B
  DO
  BEGIN
    SUSPEND;
  END
  FOR SELECT id
        FROM t
        INTO r
  DO SUSPEND;
  FOR EXECUTE STATEMENT 'select 1 from rdb$database'
        INTO :R
  DO SUSPEND;
  EXECUTE STATEMENT ('insert into t values (?)') (:A);
  EXECUTE STATEMENT 'select 1 from t where id = :x' (x := a)
  WITH AUTONOMOUS TRANSACTION AS USER 'SYSDBA' PASSWORD 'x'
        INTO :R;
  IN AUTONOMOUS TRANSACTION DO
  INSERT INTO LOG VALUES (1);
  BEGIN
    BEGIN
      r = - r;
    END
  END
  WHEN SQLCODE -803 DO r = 0;
  WHEN ANY DO
  BEGIN
    r = -1;
      EXCEPTION;
  END
END^
SET TERM ; ^
SET TERM ^ ;
EXECUTE BLOCK (x INTEGER = ?,
               y VARCHAR(10) = :Y)
RETURNS (
  z INTEGER
) AS
DECLARE i INT;
BEGIN
  z = x + 1;
  SUSPEND;
END^
SET TERM ; ^
EXECUTE BLOCK
RETURNS (
  z INTEGER
) AS
BEGIN
  z = 1;
  SUSPEND;
END;
  
SET TERM ^ ;
CREATE TRIGGER tr1 FOR t ACTIVE
BEFORE INSERT OR UPDATE OR DELETE POSITION 5
AS
BEGIN
  IF (INSERTING) THEN
    new.id = GEN_ID(g, 1);
  ELSE
    IF (UPDATING) THEN
      new.x = old.x;
    ELSE
      EXCEPTION e_x 'msg ' || old.id;
END^
CREATE TRIGGER tr2 ACTIVE ON CONNECT POSITION 0
AS
BEGIN
END^
CREATE TRIGGER tr3 BEFORE
CREATE TABLE AS
BEGIN
END^
SET TERM ; ^
WITH RECURSIVE r (n)
AS (SELECT 1
      FROM rdb$database
    
     UNION ALL
    
    SELECT n + 1
      FROM r
     WHERE n < 10), s
AS (SELECT n * 2 m
      FROM r)
SELECT r.n,
       s.m
  FROM r
  JOIN s ON s.m = r.n * 2;
  
SELECT id,
       rank() over(partition BY dept ORDER BY salary DESC ROWS BETWEEN unbounded preceding AND CURRENT row
   ),
   SUM(x) over w,
   first_value(x) over(ORDER BY id range BETWEEN 1 preceding AND 1 following
   )
  FROM t window w AS (partition BY dept);
  
SELECT CASE 
         WHEN a = 1 THEN 'one'
         WHEN a = 2 THEN
           CASE b
             WHEN 1 THEN 'x'
           ELSE 'y'
       END
       ELSE 'other'
       END,
       CASE a
         WHEN 1 THEN 2
       END,
       COALESCE(a, b, c),
       NULLIF(a, 0),
       IIF(a > 1, 'a', 'b'),
       DECODE (a,
               1,
               'x',
               'y')
  FROM t;
  
INSERT INTO t (a, b) VALUES (1, 'x') RETURNING a,
  b
  INTO :A, :B;
     
UPDATE t
   SET a = 1,
       b = b || '-'
 WHERE id = 1 RETURNING old.a,
  new.a;
  
DELETE FROM t
WHERE id = 1 RETURNING id;
  
MERGE INTO t
USING s
   ON t.id = s.id
WHEN MATCHED
  AND s.x = 1 THEN
  UPDATE SET t.a = s.a
WHEN MATCHED THEN
  DELETE
WHEN NOT MATCHED BY target THEN
  INSERT (id, a) VALUES (s.id, s.a)
WHEN NOT MATCHED BY SOURCE THEN
  DELETE RETURNING old.id,
         new.id;
         
SELECT *
  FROM t
 WHERE id = 1
WITH LOCK SKIP locked;
  
SELECT CAST(1 AS decfloat(34)),
       CAST(2 AS int128),
       CAST('12:00 Europe/Berlin' AS TIME WITH TIME zone),
       CURRENT_TIMESTAMP AT TIME zone 'UTC',
       localtimestamp,
       TIMESTAMP '2024-01-01 10:00 +03:00',
       a AT local
  FROM rdb$database;
  
CREATE TABLE tz (
  a TIME WITH TIME zone,
  b TIMESTAMP without TIME zone,
  c decfloat,
  d int128,
  e BOOLEAN DEFAULT TRUE,
  f binary(8),
  g varbinary(20)
);
  
SELECT *
  FROM t
 ORDER BY a NULLS FIRST offset 10 ROWS
FETCH NEXT 5 ROWS ONLY;
  
CREATE DOMAIN dm AS VARCHAR(10) CHARACTER SET utf8 COLLATE unicode_ci_ai DEFAULT 'x' NOT NULL CHECK (
  VALUE > ''
);
  
CREATE SEQUENCE sq START WITH 10 increment BY 2;
  
ALTER SEQUENCE sq RESTART WITH 5;
  
CREATE GENERATOR g;
  
SET GENERATOR g TO 10;
CREATE EXCEPTION ex 'text ''q''';
  
CREATE ROLE r1;
  
GRANT SELECT, UPDATE (a,
                      b) ON t TO USER u WITH GRANT OPTION;
  
GRANT R1 TO u WITH ADMIN OPTION;
  
REVOKE ALL ON t FROM u;
  
GRANT EXECUTE ON PROCEDURE p1 TO public;
  
CREATE INDEX ix ON t COMPUTED BY (UPPER(a));
  
CREATE UNIQUE DESCENDING INDEX ix2 ON t (a, b);
  
ALTER INDEX ix INACTIVE;
  
DROP INDEX ix;
  
CREATE VIEW v (
  a,
  b
) AS
SELECT a,
       b
  FROM t
 WHERE a > 0 WITH CHECK OPTION;
  
CREATE OR ALTER VIEW v2 AS
SELECT *
  FROM t;
  
ALTER TABLE t ADD c INTEGER NOT NULL,
DROP d,
ALTER COLUMN a TYPE BIGINT,
ALTER a TO aa,
  ADD CONSTRAINT pk PRIMARY KEY (id);
  
ALTER TABLE t
ALTER COLUMN x SET DEFAULT 1,
ALTER COLUMN y
DROP NOT NULL;
  
CREATE COLLATION c1 FOR utf8
FROM unicode CASE INSENSITIVE;
  
DECLARE EXTERNAL FUNCTION f1 CSTRING (10)
RETURNS INTEGER BY VALUE ENTRY_POINT 'f' MODULE_NAME 'm';
CREATE FUNCTION f2 (a INT)
RETURNS INT deterministic
AS
BEGIN
  return a;
END;
  
CREATE package pk AS
BEGIN
  PROCEDURE pp(a INT);
  FUNCTION ff
  RETURNS INT;
END;
  
RECREATE package body pk AS
BEGIN
  PROCEDURE pp(a INT) AS
  BEGIN
  END FUNCTION ff
  RETURNS INT AS
  BEGIN
    return 1;
  END
END;
  
COMMENT ON COLUMN t.a IS 'col -- c';
  
CREATE USER u PASSWORD 'p' FIRSTNAME 'F'
GRANT ADMIN ROLE;
  ALTER USER U SET PASSWORD 'q';
  DROP USER U;
  CREATE SHADOW 1 '/tmp/x.shd';
  SET STATISTICS INDEX IX;
  ALTER DATABASE ADD DIFFERENCE FILE 'x';
  COMMIT WORK;
  ROLLBACK;
  SAVEPOINT SP1;
  RELEASE SAVEPOINT SP1;
  ROLLBACK TO SAVEPOINT
sp1;
  
SET TRANSACTION READ ONLY ISOLATION LEVEL READ COMMITTED RECORD_VERSION WAIT LOCK TIMEOUT 5;
SET TERM ^
  ;
CREATE OR ALTER PROCEDURE p2
RETURNS (
  r INT
)
AS
DECLARE VARIABLE a INT;
DECLARE scroll_c scroll CURSOR
FOR
(SELECT 1
   FROM rdb$database);
  
DECLARE PROCEDURE sub (x INT)
RETURNS (
  y INT
) AS
BEGIN
  y = x;
  SUSPEND;
END
DECLARE FUNCTION subf (x INT)
RETURNS INT AS
BEGIN
  return x + 1;
END
BEGIN
  lbl:
  WHILE (1 = 1) DO
  BEGIN
    IF (a IS NULL) THEN
      a = 0;
    ELSE
      IF (a > 10) THEN
        LEAVE lbl;
      ELSE
        a = a + 1;
    IF (a = 5) THEN
      continue lbl;
  END
  OPEN scroll_c;
  FETCH absolute 1
  FROM scroll_c
    INTO :R;
  FETCH prior
  FROM scroll_c
    INTO :R;
  CLOSE scroll_c;
  r = CASE 
    WHEN a > 1 THEN 1
    ELSE 0
    END;
    
  SELECT y
    FROM sub(1)
    INTO :R;
       
  r = subf(r);
    
  POST_EVENT 'evt' || r;
    
  SUSPEND;
    
END^
SET TERM ; ^
SET TERM ^ ;
CREATE PROCEDURE p3
AS
BEGIN
  IF (1 = 1) THEN
    IF (2 = 2) THEN
      IF (3 = 3) THEN
        EXIT;
      ELSE
        EXIT;
    ELSE
      EXIT;
  ELSE
  BEGIN
    EXIT;
  END
END^
CREATE PROCEDURE p4
AS
BEGIN
  IF (1 = 1) THEN
  BEGIN
  END
  ELSE
  BEGIN
  END
END^
CREATE PROCEDURE p5
AS
BEGIN
  IF (1 = 1) THEN
  /* c */
    EXIT;
  -- c2
  ELSE
  -- c3
    EXIT;
END^
SET TERM ; ^
SET TERM !! ;
CREATE TRIGGER t_ai FOR t
AFTER INSERT
AS
DECLARE x INT;
BEGIN
  x = new.id;
  -- comment before end
END !!
SET TERM ; !!
SET TERM ^ ;
EXECUTE BLOCK
AS
BEGIN
  FOR SELECT a
        FROM t AS CURSOR cur
  DO
  UPDATE t
     SET b = 1
   WHERE CURRENT OF cur;
  FOR SELECT a
        FROM t
        INTO :X
  DO
  BEGIN
  END
END^
SET TERM ; ^
SET TERM ^ ;
CREATE FUNCTION f3 (a VARCHAR(10) CHARACTER SET utf8)
RETURNS VARCHAR(20) deterministic
AS
BEGIN
  return a || '''' || '--' || '/*';
END^
SET TERM ; ^
SET TERM ^ ;
CREATE package body pkb AS
BEGIN
  PROCEDURE x(a INT)
  RETURNS (b INT) AS
  BEGIN
    b = a;
    SUSPEND;
  END
  FUNCTION y
  RETURNS INT AS
  DECLARE v INT = 1;
  BEGIN
    return v;
  END
END^
SET TERM ; ^
SET TERM ^ ;
CREATE TRIGGER tbl_bu FOR t
BEFORE UPDATE
AS
BEGIN
  IF (new.a <> old.a) THEN
  BEGIN
    INSERT INTO LOG (msg) VALUES ('changed: ' || old.a || ' -> ' || new.a);
  END
  WHEN GDSCODE lock_conflict, SQLSTATE '23000' DO
  BEGIN
    EXCEPTION e_x;
  END
END^
SET TERM ; ^