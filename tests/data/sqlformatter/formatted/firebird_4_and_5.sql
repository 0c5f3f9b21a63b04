SELECT a
  FROM t
 WHERE a = 1 FOR
UPDATE
WITH LOCK SKIP locked;
  
UPDATE t
   SET a = 1
 WHERE b = 2 SKIP locked RETURNING a;
  
DELETE FROM t
WHERE b = 2
ORDER BY a ROWS 10 SKIP locked;
  
MERGE INTO t
USING (SELECT 1 id
         FROM rdb$database) s
   ON t.id = s.id
WHEN NOT MATCHED THEN
  INSERT (id) VALUES (s.id) RETURNING *;
    
SELECT CAST(x AS decfloat(16)),
       CAST(y AS NUMERIC(38, 4)),
       CAST(z AS int128),
       quantize(x, 1),
       normalize_decfloat(x),
       compare_decfloat(x, y),
       totalorder(x, y)
  FROM t;
  
SELECT CURRENT_TIME,
       CURRENT_TIMESTAMP,
       localtime,
       localtimestamp,
       EXTRACT(timezone_hour FROM CURRENT_TIME),
       EXTRACT(timezone_minute FROM ts)
  FROM rdb$database;
  
SELECT ts AT TIME zone 'America/Sao_Paulo',
       ts AT local,
       TIME '10:00 -02:00',
       TIMESTAMP '2020-01-01 10:00:00.1234 America/New_York'
  FROM t;
  
SET TIME zone 'America/Sao_Paulo';
SET TIME zone local;
SET bind OF decfloat TO legacy;
SET bind OF TIME zone TO native;
SET decfloat ROUND CEILING;
SET decfloat traps TO division_by_zero,
  invalid_operation;
SET session idle TIMEOUT 10 MINUTE;
SET STATEMENT TIMEOUT 5 SECOND;
SELECT a,
       lag(a) over w,
       percent_rank() over w,
       cume_dist() over w,
       ntile(4) over w,
       nth_value(a, 2)
  FROM FIRST over w
  FROM t window w AS (ORDER BY a);
  
SELECT rdb$role_in_use('x'),
       rdb$system_privilege(user_management),
       crypt_hash(a USING sha256),
       HASH (a USING crc32),
       blob_append(a, b),
       base64_encode(a),
       hex_decode('AB'),
       rsa_encrypt(a KEY k),
       LPAD(a, 10, '-')
  FROM t;
  
CREATE TABLE t_id (
  id INTEGER GENERATED ALWAYS AS identity(START WITH 10 increment 5) PRIMARY KEY,
  b  BIGINT
);
  
ALTER TABLE t_id
ALTER id RESTART
  WITH 100,
ALTER id SET increment BY 2;
  
CREATE
  OR
ALTER MAPPING m1 USING plugin srp
FROM ANY USER TO USER u;
  
CREATE GLOBAL MAPPING m2 USING ANY plugin
FROM
GROUP g TO ROLE r;
  
CREATE TABLE gtt_sd (
  a INT
) ON
COMMIT PRESERVE ROWS;
  
CREATE TABLE t_pub (
  a INT
) enable publication;
  
ALTER DATABASE enable publication include ALL TO publication;
  
CREATE FUNCTION f_ext (a INT)
RETURNS INT EXTERNAL name 'udrlib!f' engine udr;
  
CREATE PROCEDURE p_sql security definer
AS
BEGIN
END;
  
GRANT CREATE TABLE TO USER u;
  
GRANT USAGE ON SEQUENCE s TO ROLE r;
  
REVOKE CREATE TABLE FROM USER u GRANTED BY sysdba;
  
CREATE OR ALTER TRIGGER ddl_t AFTER ANY ddl STATEMENT
AS
BEGIN
  IF (rdb$get_context('DDL_TRIGGER', 'OBJECT_NAME') = 'X') THEN
    EXCEPTION e1;
END;
  
SELECT *
  FROM t
 WHERE a IS DISTINCT
  FROM b
   AND a SIMILAR TO 'x' ESCAPE '\\'
   AND NOT (a BETWEEN 1 AND 2)
   AND a CONTAINING 'x'
   AND a STARTING
WITH 'y';
  
EXECUTE BLOCK (a INT = 1)
RETURNS (
  b BOOLEAN
) AS
BEGIN
  b = a IS NOT NULL
    AND TRUE;
  SUSPEND;
END;
  
SELECT a
  FROM t1
  JOIN lateral(SELECT * FROM t2 WHERE t2.x = t1.x FETCH FIRST 1 row ONLY) ON TRUE;
  
SELECT listagg
  FROM t;
  
WITH x
AS (SELECT 1 a
      FROM rdb$database),
y
AS materialized (SELECT 2 b
                   FROM rdb$database)
SELECT *
  FROM x, y;
  
SELECT a
  FROM t
 WHERE a IN (SELECT a
               FROM u
              WHERE a > 0
             
              UNION ALL
             
             SELECT 1
               FROM rdb$database);
  
SELECT CAST('1' AS VARCHAR(10) CHARACTER SET utf8) COLLATE unicode_ci,
       _iso8859_1 'abc' COLLATE pt_br
  FROM rdb$database;