/* Schema of a small order database: every kind of object.
   Written for Firebird 3. */
CREATE DOMAIN d_id AS BIGINT NOT NULL;
  
CREATE DOMAIN d_name AS VARCHAR(100) CHARACTER SET utf8 COLLATE unicode_ci;
  
CREATE DOMAIN d_money AS NUMERIC(18, 2) DEFAULT 0 CHECK (
  VALUE >= 0
);
  
CREATE DOMAIN d_flag AS SMALLINT DEFAULT 0 NOT NULL CHECK (
  VALUE IN (0, 1)
);
  
ALTER DOMAIN d_name SET DEFAULT '';
  
CREATE SEQUENCE seq_customers;
  
CREATE GENERATOR gen_orders;
  
ALTER SEQUENCE seq_customers RESTART WITH 100;
  
SET GENERATOR gen_orders TO 10;
CREATE EXCEPTION e_not_found 'Record not found';
  
CREATE OR ALTER EXCEPTION e_bad_state 'Bad state: @1';
  
CREATE TABLE customers (
  id                d_id,
  name              d_name,
  -- the display name
  "E-Mail"          VARCHAR(200),
  created_at        TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  balance           d_money,
  note              BLOB SUB_TYPE text SEGMENT SIZE 80,
  price             DOUBLE PRECISION,
  CONSTRAINT pk_customers PRIMARY KEY (id),
  CONSTRAINT uq_customers_mail UNIQUE ("E-Mail")
);
  
CREATE TABLE orders (
  id          d_id,
  customer_id BIGINT NOT NULL REFERENCES customers(id) ON DELETE CASCADE,
  order_date  DATE DEFAULT 'NOW',
  total       NUMERIC(18, 2) COMPUTED BY ((SELECT SUM(l.price * l.qty)
                                             FROM order_lines l
                                            WHERE l.order_id = orders.id)),
  state       CHAR(1) DEFAULT 'N' CHECK (state IN ('N', 'P', 'S')),
  CONSTRAINT pk_orders PRIMARY KEY (id)
);
  
CREATE GLOBAL TEMPORARY TABLE tmp_ids (id BIGINT) ON
COMMIT
DELETE ROWS;
       
ALTER TABLE orders ADD shipped_at TIMESTAMP;
  
ALTER TABLE orders ADD CONSTRAINT fk_orders_customers FOREIGN KEY (customer_id) REFERENCES customers (id) ON UPDATE CASCADE;
  
ALTER TABLE orders
ALTER COLUMN state TYPE CHAR(2);
  
ALTER TABLE orders
DROP shipped_at;
  
ALTER TABLE customers
ALTER name POSITION 2;
  
CREATE INDEX ix_orders_date ON orders (order_date);
  
CREATE UNIQUE DESCENDING INDEX ix_customers_name ON customers (name);
  
CREATE INDEX ix_customers_upper ON customers COMPUTED BY (UPPER(name));
  
ALTER INDEX ix_orders_date INACTIVE;
  
SET STATISTICS INDEX ix_orders_date;
CREATE VIEW v_open_orders (
  id      ,
  customer,
  total   
) AS
SELECT o.id,
       c.name,
       o.total
  FROM orders o
  JOIN customers c ON c.id = o.customer_id
 WHERE o.state = 'N' WITH CHECK OPTION;
  
CREATE OR ALTER VIEW v_customer_totals AS
SELECT c.id,
       c.name,
       COALESCE(SUM(o.total), 0) AS total
  FROM customers c
  LEFT OUTER JOIN orders o ON o.customer_id = c.id
 GROUP BY c.id, c.name
HAVING COUNT(*) > 0;
  
CREATE COLLATION unicode_num FOR utf8
FROM unicode 'NUMERIC-SORT=1';
  
DECLARE EXTERNAL FUNCTION rtrim_udf CSTRING (255)
RETURNS CSTRING (255) FREE_IT ENTRY_POINT 'IB_UDF_rtrim' MODULE_NAME 'ib_udf';
CREATE ROLE r_sales;
  
GRANT SELECT, INSERT, UPDATE (state) ON orders TO ROLE r_sales;
  
GRANT R_SALES TO USER alice WITH ADMIN OPTION;
  
GRANT EXECUTE ON PROCEDURE order_total TO public;
  
REVOKE INSERT ON orders FROM ROLE r_sales;
  
REVOKE ALL ON customers FROM bob;
  
COMMENT ON TABLE customers IS 'People who buy; don''t delete them';
  
COMMENT ON COLUMN customers.name IS 'Name
over two lines';
  
DROP VIEW v_open_orders;
  
DROP INDEX ix_customers_upper;
  
DROP SEQUENCE seq_customers;
  
COMMIT WORK;