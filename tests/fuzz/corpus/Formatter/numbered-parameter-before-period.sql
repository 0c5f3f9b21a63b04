select :1 . 5, :1.5, :2 .e from t;
execute block as begin x =:1 . 5; end
