select a - -1, a--1
from t;

select a - -1 from t;

select 'a--1', a- -1, -a, - -a, -(-a), 1-1, 1 - - - 1 from t;

select a from t where a != 1 and b ^= 2 and c ~= 3 and d !< 4 and e !> 5 and f ^< 6 and g ~> 7 and h <> 8 and i >= 9 and j <= 10;

select a||b, a || 'x' ||:p, ? , :p, :"Q p" from t where x = ?;

select 'it''s', 'a -- b', 'a /* b */', 'line1
line2', q'{it's}', Q'[x]y]', q'<a'b>', n'nat', _utf8 'x', _win1252'y', x'AB' from rdb$database;

select 1 /* c1 */ from /* c2 */ t -- c3
;

-- before
select 1 from t; -- after
/* block before */ select 2 from t /* inside */ ; /* after */

select 1 from t -- end no newline
;

select "Quoted Name", "a""b", "select", "--x", "/*" from "T t"
;

select a.*, t.b, t."c" from t, "s"."x" as y;

select 1.5, .5, 1., 1e10, 1E-3, 0x1F, 0XaBc, 12345678901234567890 from rdb$database;

select count(*), count(distinct a), sum(all b) from t;

select (- -1), (--1
), f(- -1, - -2), 1 - -1, a-(-1), -a - -a from t;

select case when a = - -1 then - -1 else - -2 end from t;

select a from t where a between - -1 and - -2;

update t set a = - -1, b = - - 1;

insert into t values (- -1, -1, - - -1);

set term ^ ;
create procedure p returns (r int) as begin r = - -1; if (r = - -1) then r = - -2; suspend; end^
set term ; ^

select a / -1, a * -1, a + -1, a || -1, a = -1, a <> -1, a>-1, a<-1 from t;

select a from t order by - -1;

select -1 from t;

select a from t group by - -a;

select a from t where b ^= 1 and c ^< 2 or d ^> 3;

set term ^ ;
create procedure p as declare x int; begin if (x ^= 1) then x = 2; end^
set term ; ^

select a from t where (a ^= 1);

select 1 from t where a = 1 -- c1
and b = 2 /* c2 */ or c = 3;

select /* a */ a /* b */ , /* c */ b /* d */ from /* e */ t /* f */ where /* g */ a = 1 /* h */;

select a, -- first
  b -- second
from t -- tab
where a in (1, -- one
 2) -- two
;

insert into t (a, -- x
 b) values (1, /* y */ 2);

/* only a comment */

-- only a line comment

select 1 from rdb$database;
-- trailing comment without newline

select 'Привет', "Имя", 'emoji 😀 ok', '中文' from "Таблица";

select 1 from t where a like '%--%' escape '\' and b similar to '[a-z]*'
;

update t set a = :a, b = ? where c = :"c d" and e = ?;

select a from t group by a having count(*) > 1 and sum(b) < 10;

select a from t1 natural join t2 cross join t3 full outer join t4 on t4.id = t1.id right join t5 using (id);

select * from (select a from t) x, lateral (select b from u where u.a = x.a) y;

select a from t union select b from u intersect select c from v except select d from w;

select a from t where a is not distinct from b and c is true and d is not unknown;

select list(a, ', '), substring(a similar '\"%\"' escape '\'), trim(both ' ' from a) from t;

select a from t where exists (select 1 from u where u.id = t.id) and a not in (select b from v) and a = any (select c from w) and a > all (select d from w) and a = some (select 1 from rdb$database);

select next value for g, gen_id(g, 1), current_user, current_role, current_connection, current_transaction from rdb$database;

select rdb$get_context('SYSTEM', 'ENGINE_VERSION'), rdb$set_context('USER_SESSION', 'x', 1) from rdb$database;

select a from t for update of a with lock;

select first 1 skip 2 a from t rows 5;

select a from t plan (t natural);

select a from t plan join (t index (ix), u order ix2);
