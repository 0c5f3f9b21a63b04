select a from t where a = 1 for update with lock skip locked;

update t set a = 1 where b = 2 skip locked returning a;

delete from t where b = 2 order by a rows 10 skip locked;

merge into t using (select 1 id from rdb$database) s on t.id = s.id when not matched then insert (id) values (s.id) returning *;

select cast(x as decfloat(16)), cast(y as numeric(38, 4)), cast(z as int128), quantize(x, 1), normalize_decfloat(x), compare_decfloat(x, y), totalorder(x, y) from t;

select current_time, current_timestamp, localtime, localtimestamp, extract(timezone_hour from current_time), extract(timezone_minute from ts) from rdb$database;

select ts at time zone 'America/Sao_Paulo', ts at local, time '10:00 -02:00', timestamp '2020-01-01 10:00:00.1234 America/New_York' from t;

set time zone 'America/Sao_Paulo';
set time zone local;
set bind of decfloat to legacy;
set bind of time zone to native;
set decfloat round ceiling;
set decfloat traps to division_by_zero, invalid_operation;
set session idle timeout 10 minute;
set statement timeout 5 second;

select a, lag(a) over w, percent_rank() over w, cume_dist() over w, ntile(4) over w, nth_value(a, 2) from first over w from t window w as (order by a);

select rdb$role_in_use('x'), rdb$system_privilege(user_management), crypt_hash(a using sha256), hash(a using crc32), blob_append(a, b), base64_encode(a), hex_decode('AB'), rsa_encrypt(a key k), lpad(a, 10, '-') from t;

create table t_id (id integer generated always as identity (start with 10 increment 5) primary key, b bigint);

alter table t_id alter id restart with 100, alter id set increment by 2;

create or alter mapping m1 using plugin srp from any user to user u;

create global mapping m2 using any plugin from group g to role r;

create table gtt_sd (a int) on commit preserve rows;

create table t_pub (a int) enable publication;

alter database enable publication include all to publication;

create function f_ext (a int) returns int external name 'udrlib!f' engine udr;

create procedure p_sql security definer as begin end;

grant create table to user u; grant usage on sequence s to role r; revoke create table from user u granted by sysdba;

create or alter trigger ddl_t after any ddl statement as begin if (rdb$get_context('DDL_TRIGGER', 'OBJECT_NAME') = 'X') then exception e1; end;

select * from t where a is distinct from b and a similar to 'x' escape '\\' and not (a between 1 and 2) and a containing 'x' and a starting with 'y';

execute block (a int = 1) returns (b boolean) as begin b = a is not null and true; suspend; end;

select a from t1 join lateral (select * from t2 where t2.x = t1.x fetch first 1 row only) on true;

select listagg from t;

with x as (select 1 a from rdb$database), y as materialized (select 2 b from rdb$database) select * from x, y;

select a from t where a in (select a from u where a > 0 union all select 1 from rdb$database);

select cast('1' as varchar(10) character set utf8) collate unicode_ci, _iso8859_1 'abc' collate pt_br from rdb$database;
