-- Reports
WITH RECURSIVE tree (id,
                     parent_id,
                     name,
                     lvl)
AS (SELECT id,
           parent_id,
           name,
           0
      FROM categories
     WHERE parent_id IS NULL
    
     UNION ALL
    
    SELECT c.id,
           c.parent_id,
           c.name,
           t.lvl + 1
      FROM categories c
     INNER JOIN tree t ON t.id = c.parent_id),
totals
AS (SELECT category_id,
           SUM(price) AS s
      FROM products
     GROUP BY category_id)
SELECT t.id,
       LPAD('', t.lvl * 2) || t.name AS "Tree Name",
       COALESCE(x.s, 0) total
  FROM tree t
  LEFT JOIN totals x ON x.category_id = t.id
 ORDER BY t.lvl, t.name DESC NULLS LAST;
          
SELECT FIRST 10 SKIP 5 DISTINCT c.id,
       c.name,
/* the name */
       CASE c.state
         WHEN 'A' THEN 'active'
         WHEN 'B' THEN 'blocked'
       ELSE 'unknown'
       END AS state_text,
       CASE 
         WHEN c.balance < 0 THEN 'debt'
         WHEN c.balance BETWEEN 0 AND 100 THEN 'low'
   ELSE
       CASE 
         WHEN c.vip = 1 THEN 'vip'
       ELSE 'ok'
   END
   END AS class,
   (SELECT COUNT(*)
      FROM orders o
     WHERE o.customer_id = c.id) AS order_count,
   CAST(c.created_at AS DATE) AS since,
   EXTRACT(YEAR FROM c.created_at) AS y,
   SUBSTRING(c.name FROM 1 FOR 3) AS short_name,
   IIF(c.note IS NULL, 'none', 'has note') AS has_note,
   row_number() over(partition BY c.state ORDER BY c.id) AS rn,
   0x1F AS mask,
   1.5e-3 AS small,
   -7 AS neg,
   .5 AS half,
   _utf8 'wide' AS lit,
   'it''s' AS quoted,
   'two
lines' AS multi
  FROM customers c
 INNER JOIN orders o ON o.customer_id = c.id
   AND o.state <> 'S'
  LEFT OUTER JOIN order_lines l ON l.order_id = o.id
 RIGHT JOIN products p ON p.id = l.product_id
FULL OUTER JOIN rdb$database d ON 1 = 1
CROSS JOIN mon$attachments a
 WHERE c.name LIKE 'A%' ESCAPE '\'
   AND c.name CONTAINING 'x'
   AND c.name STARTING
WITH 'Ab'
   AND c.name SIMILAR TO '[A-Z]+'
   AND (c.id IN (1, 2, 3)
        OR c.id NOT IN (SELECT id
                          FROM blocked))
   AND EXISTS (SELECT 1
                 FROM orders o2
                WHERE o2.customer_id = c.id)
   AND c.balance >= ALL (SELECT 0
                           FROM rdb$database)
   AND c.id IS NOT DISTINCT
  FROM :ID -- parameter
 GROUP BY 1, 2, 3
HAVING SUM(l.qty) > 10
 ORDER BY 2 ASC,
          1 DESC ROWS 1 TO 100
WITH LOCK;
  
SELECT id
  FROM a

UNION

SELECT id
  FROM b

INTERSECT

SELECT id
  FROM c

EXCEPT

SELECT id
  FROM d;
  
INSERT INTO customers (id, name, "E-Mail") VALUES (NEXT VALUE FOR seq_customers, 'Ann', 'ann@example.com') RETURNING id
  INTO :NEW_ID;
     
INSERT INTO archive
SELECT *
  FROM orders
 WHERE order_date < DATEADD(-1 YEAR TO CURRENT_DATE);
  
INSERT INTO tmp_ids DEFAULT VALUES;
  
UPDATE
    OR
INSERT INTO settings (key_name, val) VALUES ('theme', 'dark') MATCHING (key_name);
  
UPDATE orders o
   SET o.state = 'S',
       o.shipped_at = CURRENT_TIMESTAMP,
/* why */
       o.total = o.total * 1.19
 WHERE o.id = ?
   AND o.state = 'P' RETURNING o.id,
   old.state,
   new.state;
   
DELETE FROM order_lines
WHERE order_id IN (SELECT id
                     FROM orders
                    WHERE state = 'X') ROWS 1000;
  
MERGE INTO customers c
USING (SELECT id,
              name
         FROM import_customers) i
   ON c.id = i.id
WHEN MATCHED
  AND c.name <> i.name THEN
  UPDATE SET c.name = i.name
WHEN MATCHED THEN
  DELETE
WHEN NOT MATCHED THEN
  INSERT (id, name) VALUES (i.id, i.name);
    
SELECT rdb$relation_name,
       rdb$system_flag
  FROM rdb$relations
 WHERE rdb$view_blr IS NULL
   AND COALESCE(rdb$system_flag, 0) = 0;
   
SET TRANSACTION READ COMMITTED NO WAIT;
SAVEPOINT sp1;
  
ROLLBACK TO SAVEPOINT sp1;
  
ROLLBACK;