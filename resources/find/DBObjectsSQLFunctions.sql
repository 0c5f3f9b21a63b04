UNION -- Not supported < 3.0
SELECT 8, 'Functions', CAST(TRIM(fn.rdb$function_name) AS VARCHAR(250)), fn.rdb$function_name
  FROM rdb$functions fn
 WHERE COALESCE(fn.rdb$system_flag, 0) = 0 AND fn.rdb$package_name IS NULL
   AND UPPER(fn.rdb$function_name) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191))) || '%'
UNION
SELECT 8, 'Function Source', CAST(SUBSTRING('FUNCTION ' || TRIM(fn.rdb$function_name) || ' ... AS ' || REPLACE(REPLACE(REPLACE(fn.rdb$function_source, ASCII_CHAR(13) || ASCII_CHAR(10), ' '), ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' ') FROM 1 FOR 250) AS VARCHAR(250)), fn.rdb$function_name
  FROM rdb$functions fn
 WHERE COALESCE(fn.rdb$system_flag, 0) = 0
   AND UPPER(fn.rdb$function_source) LIKE '%' || UPPER(CAST(:searchstring AS VARCHAR(8191))) || '%'
