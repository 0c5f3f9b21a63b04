-- leading comment; with a terminator
create table t (a integer); /* block; comment */ insert into t values (1);
/* only a comment;
   spanning lines */

-- trailing comment only;
