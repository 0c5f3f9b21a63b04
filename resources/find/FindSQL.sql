SELECT 0 AS POS, 'Tables' AS DATA, CAST(TRIM(r.rdb$relation_name) AS VARCHAR(1000) CHARACTER SET OCTETS) AS NAME, CAST(TRIM(r.rdb$relation_name) AS VARCHAR(252) CHARACTER SET OCTETS) AS OBJECTNAME
  FROM rdb$relations r
 WHERE r.rdb$view_blr IS NULL AND COALESCE(r.rdb$system_flag, 0) = 0
   AND UPPER(r.rdb$relation_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 1, 'Table Columns', CAST(TRIM(f.rdb$relation_name) || '.' || TRIM(f.rdb$field_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(f.rdb$relation_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$relation_fields f
 WHERE COALESCE(f.rdb$system_flag, 0) = 0 AND f.rdb$base_field IS NULL
   AND UPPER(f.rdb$field_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 2, 'Table Column Domain', CAST(TRIM(f.rdb$relation_name) || '.' || TRIM(f.rdb$field_name) || ' (' || TRIM(f.rdb$field_source) || ')' AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(f.rdb$relation_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$relation_fields f
 WHERE COALESCE(f.rdb$system_flag, 0) = 0 AND f.rdb$base_field IS NULL
   AND UPPER(f.rdb$field_source) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 3, 'Views', CAST(TRIM(r.rdb$relation_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(r.rdb$relation_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$relations r
 WHERE r.rdb$view_blr IS NOT NULL AND COALESCE(r.rdb$system_flag, 0) = 0
   AND UPPER(r.rdb$relation_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 4, 'View Columns', CAST(TRIM(f.rdb$relation_name) || '.' || TRIM(f.rdb$field_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(f.rdb$relation_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$relation_fields f
 WHERE COALESCE(f.rdb$system_flag, 0) = 0 AND f.rdb$base_field IS NOT NULL
   AND UPPER(f.rdb$field_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 5, 'View Column Domain', CAST(TRIM(f.rdb$relation_name) || '.' || TRIM(f.rdb$field_name) || ' (' || TRIM(f.rdb$field_source) || ')' AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(f.rdb$relation_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$relation_fields f
 WHERE COALESCE(f.rdb$system_flag, 0) = 0 AND f.rdb$base_field IS NOT NULL
   AND UPPER(f.rdb$field_source) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 6, 'Procedures', CAST(TRIM(p.rdb$procedure_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(p.rdb$procedure_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$procedures p
 WHERE COALESCE(p.rdb$system_flag, 0) = 0
/*STANDALONEPROCEDURES*/
   AND UPPER(p.rdb$procedure_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 7, 'Procedure Source', CAST(SUBSTRING(_UTF8 'PROCEDURE ' || TRIM(p.rdb$procedure_name) || _UTF8 ' ... AS ' || CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(p.rdb$procedure_source, ASCII_CHAR(13) || ASCII_CHAR(10), ' '), ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' ') FROM 1 FOR 250) AS VARCHAR(250) CHARACTER SET UTF8) FROM 1 FOR 250) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(p.rdb$procedure_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$procedures p
 WHERE COALESCE(p.rdb$system_flag, 0) = 0
   AND UPPER(p.rdb$procedure_source) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
/*FUNCTIONS*/
/*PACKAGES*/
UNION
SELECT 10, 'Triggers', CAST(TRIM(t.rdb$trigger_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(t.rdb$trigger_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$triggers t
 WHERE COALESCE(t.rdb$system_flag, 0) = 0
   AND UPPER(t.rdb$trigger_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 11, 'Trigger Source', CAST(SUBSTRING(_UTF8 'TRIGGER ' || TRIM(t.rdb$trigger_name) || _UTF8 ' ... ' || CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(t.rdb$trigger_source, ASCII_CHAR(13) || ASCII_CHAR(10), ' '), ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' ') FROM 1 FOR 250) AS VARCHAR(250) CHARACTER SET UTF8) FROM 1 FOR 250) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(t.rdb$trigger_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$triggers t
 WHERE COALESCE(t.rdb$system_flag, 0) = 0
   AND UPPER(t.rdb$trigger_source) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 12, 'Sequences', CAST(TRIM(g.rdb$generator_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(g.rdb$generator_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$generators g
 WHERE COALESCE(g.rdb$system_flag, 0) = 0
   AND UPPER(g.rdb$generator_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 13, 'Exceptions', CAST(TRIM(e.rdb$exception_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(e.rdb$exception_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$exceptions e
 WHERE COALESCE(e.rdb$system_flag, 0) = 0
   AND UPPER(e.rdb$exception_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 14, 'Roles', CAST(TRIM(r.rdb$role_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(r.rdb$role_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$roles r
 WHERE UPPER(r.rdb$role_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 15, 'Domains', CAST(TRIM(f.rdb$field_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(f.rdb$field_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$fields f
 WHERE COALESCE(f.rdb$system_flag, 0) = 0 AND f.rdb$field_name NOT STARTING WITH 'RDB$'
   AND UPPER(f.rdb$field_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 16, 'Indices', CAST(TRIM(i.rdb$index_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(i.rdb$index_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$indices i
 WHERE COALESCE(i.rdb$system_flag, 0) = 0 AND i.rdb$index_name NOT STARTING WITH 'RDB$'
   AND UPPER(i.rdb$index_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 17, 'Constraints', CAST(TRIM(rc.rdb$constraint_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(rc.rdb$constraint_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$relation_constraints rc
 WHERE rc.rdb$constraint_type IN ('PRIMARY KEY', 'FOREIGN KEY', 'CHECK', 'UNIQUE')
   AND rc.rdb$relation_name NOT STARTING WITH 'RDB$'
   AND (UPPER(rc.rdb$constraint_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
        OR UPPER(rc.rdb$index_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%')
UNION
SELECT 18, 'UDFs', CAST(TRIM(u.rdb$function_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(u.rdb$function_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$functions u
 WHERE u.rdb$entrypoint IS NOT NULL AND COALESCE(u.rdb$system_flag, 0) = 0
   AND UPPER(u.rdb$function_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
