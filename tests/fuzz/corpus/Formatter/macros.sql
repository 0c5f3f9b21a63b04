select &cols from &tab where &cond and a = :a &more order by &ord;
select a&b, a & b, a&=1 from t
