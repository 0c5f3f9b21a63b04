SET TERM ^ ;
CREATE PROCEDURE P AS
BEGIN
  INSERT INTO T VALUES (1);
END^
SET TERM ; ^
COMMIT;
set term !!;
execute block as begin end!!
set term ;!!
select 2 from rdb$database;
