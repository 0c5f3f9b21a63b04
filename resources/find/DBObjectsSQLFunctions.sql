UNION -- Not supported < 3.0
SELECT 8, 'Functions', CAST(COALESCE(TRIM(fn.rdb$package_name) || '.', '') || TRIM(fn.rdb$function_name) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(COALESCE(fn.rdb$package_name, fn.rdb$function_name)) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$functions fn
 WHERE COALESCE(fn.rdb$system_flag, 0) = 0
   AND UPPER(fn.rdb$function_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
UNION
SELECT 8, 'Function Source', CAST(SUBSTRING(_UTF8 'FUNCTION ' || TRIM(fn.rdb$function_name) || _UTF8 ' ... AS ' || CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(fn.rdb$function_source, ASCII_CHAR(13) || ASCII_CHAR(10), ' '), ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' ') FROM 1 FOR 250) AS VARCHAR(250) CHARACTER SET UTF8) FROM 1 FOR 250) AS VARCHAR(1000) CHARACTER SET OCTETS), CAST(TRIM(fn.rdb$function_name) AS VARCHAR(252) CHARACTER SET OCTETS)
  FROM rdb$functions fn
 WHERE COALESCE(fn.rdb$system_flag, 0) = 0
   AND UPPER(fn.rdb$function_source) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191) CHARACTER SET UTF8)) || '%'
