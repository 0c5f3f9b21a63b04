    AND P.RDB$PACKAGE_NAME IS NULL /* Not supported < 3.0 */
