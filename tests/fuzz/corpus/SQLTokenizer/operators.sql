UPDATE t SET a += 1, b -= 2, c *= 3, d /= 4, e &= 5, f ^= 6 WHERE g !< 7 AND h !> 8 AND N'x' = $abc::int
