set term // ;
create procedure p as begin x = 4 / 2; end//
set term ; //
set term $$ ;
execute block as begin end $$
set term ;$$
select a from t where a*-1 < 2 and b + +1 > 0;
