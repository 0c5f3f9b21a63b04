insert into t values ('a;b', 'it''s; here');
insert into "semi;colon" values (q'{x;y}'), (Q'!';'!');
select 1 from rdb$database
