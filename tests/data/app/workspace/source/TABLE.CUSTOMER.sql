-- DROP TABLE CUSTOMER;

CREATE TABLE CUSTOMER
(
  ID          INTEGER NOT NULL,
  "FirstName" FIRSTNAME COLLATE WIN_PTBR,
  "BOOLEAN"   "BOOLEAN" DEFAULT 0,
  NOTE        D_NOTE DEFAULT 'the quick brown fox jumps over the lazy dog, the quick brown fox jumps over the lazy dog, the quick brown fox jumps over the lazy dog, and back',
  NAME        VARCHAR(40) COLLATE UNICODE_CI,
  CITY        VARCHAR(30) CHARACTER SET ISO8859_1 COLLATE DE_DE,
  REMARK      VARCHAR(200) DEFAULT 'the quick brown fox jumps over the lazy dog, the quick brown fox jumps over the lazy dog, the quick brown fox jumps over the lazy dog, and back',
  CONSTRAINT PK_CUSTOMER PRIMARY KEY (ID),
  CONSTRAINT UQ_CUSTOMER_NAME UNIQUE (NAME)
);
ALTER TABLE CUSTOMER
  ADD CONSTRAINT CK_CUSTOMER_ID CHECK (ID > 0);

COMMENT ON TABLE CUSTOMER IS 'The customers'' table';
COMMENT ON COLUMN CUSTOMER.ID IS 'Key';
COMMENT ON COLUMN CUSTOMER.NOTE IS 'A description longer than two hundred and fifty-five characters, with a ''quoted'' word. A description longer than two hundred and fifty-five characters, with a ''quoted'' word. A description longer than two hundred and fifty-five characters, with a ''quoted'' word. A description longer than two hundred and fifty-five characters, with a ''quoted'' word. ';

CREATE INDEX IX_CUSTOMER_UPPER ON CUSTOMER COMPUTED BY (UPPER(NAME));

CREATE OR ALTER TRIGGER T_CUSTOMER_BI FOR CUSTOMER
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR S_IDS;
END;

CREATE OR ALTER TRIGGER "Mixed Trigger" FOR CUSTOMER
INACTIVE AFTER UPDATE OR DELETE POSITION 5
AS
BEGIN
  EXCEPTION E_FAIL;
END;

GRANT SELECT ON TABLE CUSTOMER TO TRIGGER "Mixed Trigger";
GRANT SELECT ON TABLE CUSTOMER TO PUBLIC;
GRANT SELECT ON TABLE CUSTOMER TO PROCEDURE P_CUSTOMERS;
GRANT SELECT ON TABLE CUSTOMER TO ROLE R_READER;
GRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON TABLE CUSTOMER TO SYSDBA WITH GRANT OPTION;
GRANT UPDATE ("BOOLEAN") ON TABLE CUSTOMER TO USER_B;
GRANT UPDATE ("FirstName", NAME), REFERENCES (ID) ON TABLE CUSTOMER TO USER_C;
GRANT SELECT, INSERT ON TABLE CUSTOMER TO USER_U WITH GRANT OPTION;
GRANT SELECT ON TABLE CUSTOMER TO USER_V;
GRANT SELECT ON TABLE CUSTOMER TO VIEW V_CUSTOMER;
GRANT SELECT ON TABLE CUSTOMER TO "lower user";