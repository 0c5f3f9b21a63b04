SELECT r.RDB$RELATION_NAME AS name, COUNT(*) cnt, 'it''s' || "Quoted""Name" AS x
FROM RDB$RELATIONS r
  LEFT JOIN [dbo].[a]]b] t ON t.id = r.id AND t.v >= -5 AND t.w <> 1.5e-3
WHERE r.x != 0x1F OR r.y <= $12.50 OR :param IS NULL OR ? = .5 -- trailing
GROUP BY 1 HAVING SUM(t.v) % 2 = 0 AND a^b ~ c & d | e ORDER BY 2 DESC;
