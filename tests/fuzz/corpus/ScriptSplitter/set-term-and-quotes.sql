set term !! ;
create trigger tr for t before insert as begin new.id = 1; end!!
set term ;!!
insert into t values ('a;b', "x;y"); /* ; */ -- ;
