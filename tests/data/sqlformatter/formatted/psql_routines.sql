SET sql dialect 3;
SET NAMES utf8;
SET TERM ^ ;

/* Total of one order */
CREATE OR ALTER PROCEDURE order_total (a_order_id BIGINT)
RETURNS (
  total NUMERIC(18, 2),
  lines INTEGER
)
AS
DECLARE VARIABLE v_price NUMERIC(18, 2);
DECLARE VARIABLE v_qty INTEGER = 0;
DECLARE c_lines CURSOR
FOR
(SELECT price,
        qty
   FROM order_lines
  WHERE order_id = :A_ORDER_ID);
  
BEGIN
  total = 0;
  -- start at nothing
  lines = 0;
  OPEN c_lines;
  WHILE (1 = 1) DO
  BEGIN
    FETCH c_lines
      INTO :V_PRICE, :V_QTY;
    IF (ROW_COUNT = 0) THEN
      LEAVE;
    total = total + v_price * v_qty;
    lines = lines + 1;
  END
  CLOSE c_lines;
  IF (total IS NULL) THEN
    EXCEPTION e_not_found;
  ELSE
    IF (total > 1e6) THEN
      EXCEPTION e_bad_state 'Too large: ' || total;
  SUSPEND;
  WHEN SQLCODE -803 DO total = -1;
  WHEN ANY DO
  BEGIN
    total = NULL;
      EXCEPTION;
  END
END^
CREATE OR ALTER PROCEDURE list_orders (a_customer BIGINT = NULL)
RETURNS (
  id BIGINT,
  state CHAR(1)
)
AS
BEGIN
  FOR SELECT o.id, o.state
        FROM orders o
       WHERE (:A_CUSTOMER IS NULL
              OR o.customer_id = :A_CUSTOMER)
           AND o.state <> 'S'
       ORDER BY o.id
        INTO :ID, :STATE
  DO
  BEGIN
    IF (state = 'N') THEN
      state = 'n';
    ELSE
      state = LOWER(state);
    SUSPEND;
  END
  FOR EXECUTE STATEMENT 'SELECT ID FROM ORDERS WHERE ID > ' || 10
        INTO :ID
  DO SUSPEND;
END^
CREATE OR ALTER FUNCTION net_price (a_gross NUMERIC(18, 2),
                                    a_rate NUMERIC(5, 2) = 19)
RETURNS NUMERIC(18, 2) deterministic
AS
BEGIN
  return a_gross / (1 + a_rate / 100);
END^
CREATE TRIGGER customers_bi FOR customers ACTIVE
BEFORE INSERT POSITION 0
AS
BEGIN
  IF (new.id IS NULL) THEN
    new.id = NEXT VALUE FOR seq_customers;
END^
CREATE OR ALTER TRIGGER orders_biu FOR orders ACTIVE
BEFORE INSERT OR UPDATE POSITION 10
AS
DECLARE VARIABLE v_old CHAR(1);
BEGIN
  IF (INSERTING) THEN
    new.id = GEN_ID(gen_orders, 1);
  v_old = CASE 
    WHEN UPDATING THEN old.state
    ELSE 'N'
    END;
    
  IF (v_old = 'S'
      AND new.state <> 'S') THEN
    EXCEPTION e_bad_state USING ('shipped order changed');
      
  new.state = UPPER(new.state);
    
END^
CREATE TRIGGER orders_ad FOR orders
AFTER DELETE OR UPDATE OR INSERT
AS
BEGIN
  POST_EVENT 'orders_changed';
END^
CREATE TRIGGER log_connect ON CONNECT
AS
BEGIN
  INSERT INTO LOG (who, when_at) VALUES (CURRENT_USER, CURRENT_TIMESTAMP);
END^
RECREATE package pkg_orders AS
BEGIN
  PROCEDURE close_order(a_id BIGINT);
  FUNCTION is_open(a_id BIGINT)
  RETURNS BOOLEAN;
END^
RECREATE package body pkg_orders AS
BEGIN
  PROCEDURE close_order(a_id BIGINT) AS
  BEGIN
    UPDATE orders
       SET state = 'S'
     WHERE id = :A_ID;
  END
  FUNCTION is_open(a_id BIGINT)
  RETURNS BOOLEAN AS
  BEGIN
    return EXISTS (SELECT 1
                     FROM orders
                    WHERE id = :A_ID
                      AND state = 'N');
  END
END^
EXECUTE BLOCK (a_limit INTEGER = :LIMIT)
RETURNS (
  n INTEGER
) AS
DECLARE i INTEGER = 0;
BEGIN
  n = 0;
  WHILE (i < a_limit) DO
  BEGIN
    i = i + 1;
    IF (MOD (i,
             2) = 0) THEN
      continue;
    n = n + i;
  END
  IN AUTONOMOUS TRANSACTION DO
  INSERT INTO LOG (who) VALUES ('block');
  SUSPEND;
END^
SET TERM ; ^
EXECUTE PROCEDURE order_total 1;
  
SELECT *
  FROM list_orders(5);
  
COMMIT;