UNION -- Not supported < 3.0
SELECT 9, 'Packages', CAST(TRIM(pk.rdb$package_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(pk.rdb$package_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$packages pk
 WHERE COALESCE(pk.rdb$system_flag, 0) = 0
   AND UPPER(pk.rdb$package_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 9, 'Package Header Source', CAST(SUBSTRING(_UTF8 'PACKAGE ' || TRIM(pk.rdb$package_name) || _UTF8 ' ... AS ' || CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(pk.rdb$package_header_source, ASCII_CHAR(13) || ASCII_CHAR(10), ' '), ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' ') FROM 1 FOR 250) AS VARCHAR(250) CHARACTER SET UTF8) FROM 1 FOR 250) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(pk.rdb$package_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$packages pk
 WHERE COALESCE(pk.rdb$system_flag, 0) = 0
   AND UPPER(pk.rdb$package_header_source) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 9, 'Package Body Source', CAST(SUBSTRING(_UTF8 'PACKAGE ' || TRIM(pk.rdb$package_name) || _UTF8 ' ... AS ' || CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(pk.rdb$package_body_source, ASCII_CHAR(13) || ASCII_CHAR(10), ' '), ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' ') FROM 1 FOR 250) AS VARCHAR(250) CHARACTER SET UTF8) FROM 1 FOR 250) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(pk.rdb$package_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$packages pk
 WHERE COALESCE(pk.rdb$system_flag, 0) = 0
   AND UPPER(pk.rdb$package_body_source) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
