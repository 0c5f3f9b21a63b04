SET TERM ^ ;
CREATE OR ALTER PROCEDURE P (A INTEGER)
RETURNS (B VARCHAR(10))
AS
  /* outer /* inner */ still comment */
BEGIN
  -- line comment

  -- second
  FOR SELECT X FROM T WHERE Y = :A INTO :B DO
    SUSPEND;
END^
SET TERM ; ^
