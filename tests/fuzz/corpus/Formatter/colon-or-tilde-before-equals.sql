execute block as begin x =:: =:1 . 5; end
select a ~ = b, c ~ < d, e: = f, g:: = h from t
