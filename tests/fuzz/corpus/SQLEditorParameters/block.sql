execute block as
begin
  x = case when 1=1 then :y else 0 end;
  end
;select :p from t