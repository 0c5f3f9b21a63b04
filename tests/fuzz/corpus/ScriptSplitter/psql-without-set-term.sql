create procedure p (a integer) returns (b integer) as
  declare c cursor for (select 1 from t where x = :a);
begin
  b = case when a > 0 then 1 else 2 end; suspend;
end;
execute block as begin end;
select 1 from rdb$database
