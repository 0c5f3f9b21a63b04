select a from t where a~=1 and b ~< 2 or c~>3 and d ^= 4 and e !< 5;
execute block as begin execute statement 'x' (p := 1, q:=:v); end
