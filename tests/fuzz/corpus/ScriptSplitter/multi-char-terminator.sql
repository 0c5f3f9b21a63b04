set term GO ;
select 'GO' from rdb$database GO
select 3 from rdb$database GO
