set term ^ ;
create or alter procedure p1 (a integer, b varchar(10) = 'x') returns (r integer)
as
declare variable i integer = 0;
declare c cursor for (select id from t where x = :a);
begin
  if (a > 0) then
    if (b = 'y') then r = 1;
    else r = 2;
  else
    r = 3;
  while (i < 10) do i = i + 1;
  while (i < 20) do
  begin
    if (i = 15) then leave;
    i = i + 1;
  end
  for select id, name from t where id > :a into :r, :b do
  begin
    suspend;
  end
  for select id from t into r do suspend;
  for execute statement 'select 1 from rdb$database' into :r do suspend;
  execute statement ('insert into t values (?)') (:a);
  execute statement 'select 1 from t where id = :x' (x := a) with autonomous transaction as user 'SYSDBA' password 'x' into :r;
  in autonomous transaction do insert into log values (1);
  begin
    begin
      r = -r;
    end
  end
  when sqlcode -803 do r = 0;
  when any do begin r = -1; exception; end
end^
set term ; ^

set term ^ ;
execute block (x integer = ?, y varchar(10) = :y) returns (z integer)
as
declare i int;
begin
  z = x + 1;
  suspend;
end^
set term ; ^

execute block returns (z integer) as begin z = 1; suspend; end;

set term ^;
create trigger tr1 for t active before insert or update or delete position 5
as
begin
  if (inserting) then new.id = gen_id(g, 1);
  else if (updating) then new.x = old.x;
  else exception e_x 'msg ' || old.id;
end^
create trigger tr2 active on connect position 0 as begin end^
create trigger tr3 before create table as begin end^
set term ;^

with recursive r (n) as (select 1 from rdb$database union all select n + 1 from r where n < 10),
s as (select n * 2 m from r)
select r.n, s.m from r join s on s.m = r.n * 2;

select id, rank() over (partition by dept order by salary desc rows between unbounded preceding and current row), 
  sum(x) over w, first_value(x) over (order by id range between 1 preceding and 1 following)
from t window w as (partition by dept);

select case when a = 1 then 'one' when a = 2 then case b when 1 then 'x' else 'y' end else 'other' end,
  case a when 1 then 2 end, coalesce(a, b, c), nullif(a, 0), iif(a > 1, 'a', 'b'), decode(a, 1, 'x', 'y')
from t;

insert into t (a, b) values (1, 'x') returning a, b into :a, :b;

update t set a = 1, b = b || '-' where id = 1 returning old.a, new.a;

delete from t where id = 1 returning id;

merge into t using s on t.id = s.id
when matched and s.x = 1 then update set t.a = s.a
when matched then delete
when not matched by target then insert (id, a) values (s.id, s.a)
when not matched by source then delete
returning old.id, new.id;

select * from t where id = 1 with lock skip locked;

select cast(1 as decfloat(34)), cast(2 as int128), cast('12:00 Europe/Berlin' as time with time zone),
  current_timestamp at time zone 'UTC', localtimestamp, timestamp '2024-01-01 10:00 +03:00', a at local
from rdb$database;

create table tz (a time with time zone, b timestamp without time zone, c decfloat, d int128, e boolean default true, f binary(8), g varbinary(20));

select * from t order by a nulls first offset 10 rows fetch next 5 rows only;

create domain dm as varchar(10) character set utf8 collate unicode_ci_ai default 'x' not null check (value > '');
create sequence sq start with 10 increment by 2;
alter sequence sq restart with 5;
create generator g;
set generator g to 10;
create exception ex 'text ''q''';
create role r1;
grant select, update (a, b) on t to user u with grant option;
grant r1 to u with admin option;
revoke all on t from u;
grant execute on procedure p1 to public;
create index ix on t computed by (upper(a));
create unique descending index ix2 on t (a, b);
alter index ix inactive;
drop index ix;
create view v (a, b) as select a, b from t where a > 0 with check option;
create or alter view v2 as select * from t;
alter table t add c integer not null, drop d, alter column a type bigint, alter a to aa, add constraint pk primary key (id);
alter table t alter column x set default 1, alter column y drop not null;
create collation c1 for utf8 from unicode case insensitive;
declare external function f1 cstring(10) returns integer by value entry_point 'f' module_name 'm';
create function f2 (a int) returns int deterministic as begin return a; end;
create package pk as begin procedure pp (a int); function ff returns int; end;
recreate package body pk as begin procedure pp (a int) as begin end function ff returns int as begin return 1; end end;
comment on column t.a is 'col -- c';
create user u password 'p' firstname 'F' grant admin role;
alter user u set password 'q';
drop user u;
create shadow 1 '/tmp/x.shd';
set statistics index ix;
alter database add difference file 'x';
commit work;
rollback;
savepoint sp1;
release savepoint sp1;
rollback to savepoint sp1;
set transaction read only isolation level read committed record_version wait lock timeout 5;

set term ^ ;
create or alter procedure p2 returns (r int) as
declare variable a int;
declare scroll_c scroll cursor for (select 1 from rdb$database);
declare procedure sub (x int) returns (y int) as begin y = x; suspend; end
declare function subf (x int) returns int as begin return x + 1; end
begin
  lbl: while (1 = 1) do
  begin
    if (a is null) then a = 0; else if (a > 10) then leave lbl; else a = a + 1;
    if (a = 5) then continue lbl;
  end
  open scroll_c;
  fetch absolute 1 from scroll_c into :r;
  fetch prior from scroll_c into :r;
  close scroll_c;
  r = case when a > 1 then 1 else 0 end;
  select y from sub(1) into :r;
  r = subf(r);
  post_event 'evt' || r;
  suspend;
end^
set term ; ^

set term ^ ;
create procedure p3 as begin
  if (1=1) then
    if (2=2) then
      if (3=3) then exit;
      else exit;
    else
      exit;
  else
  begin
    exit;
  end
end^
create procedure p4 as begin if (1=1) then begin end else begin end end^
create procedure p5 as begin if (1=1) then /* c */ exit; -- c2
 else -- c3
 exit; end^
set term ; ^

set term !! ;
create trigger t_ai for t after insert as
declare x int;
begin
  x = new.id;
  -- comment before end
end !!
set term ; !!

set term ^ ;
execute block as
begin
  for select a from t as cursor cur do
    update t set b = 1 where current of cur;
  for select a from t into :x do begin end
end
^
set term ; ^

set term ^ ;
create function f3 (a varchar(10) character set utf8) returns varchar(20) deterministic
as
begin
  return a || '''' || '--' || '/*';
end^
set term ; ^

set term ^ ;
create package body pkb as
begin
  procedure x (a int) returns (b int) as begin b = a; suspend; end
  function y returns int as
  declare v int = 1;
  begin
    return v;
  end
end^
set term ; ^

set term ^ ;
create trigger tbl_bu for t before update as
begin
  if (new.a <> old.a) then
  begin
    insert into log (msg) values ('changed: ' || old.a || ' -> ' || new.a);
  end
  when gdscode lock_conflict, sqlstate '23000' do
  begin
    exception e_x;
  end
end^
set term ; ^
