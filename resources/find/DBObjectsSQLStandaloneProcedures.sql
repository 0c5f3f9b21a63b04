   AND p.rdb$package_name IS NULL /* Not supported < 3.0 */
