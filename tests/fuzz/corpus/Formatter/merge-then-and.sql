merge into y using t on y.a = t.a whn matched then and y.b between update set b = 1;
