select a, 'x' -- c
from t where f(a
) -- d
= 1