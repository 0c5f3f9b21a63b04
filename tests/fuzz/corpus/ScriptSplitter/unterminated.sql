insert into t values ('never closed;
select 1 from rdb$database;
update t set a = 1 /* never closed;
select 2