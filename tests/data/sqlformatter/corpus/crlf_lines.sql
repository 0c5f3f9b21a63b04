SELECT A,
  B -- crlf comment
FROM T
WHERE A > 1;

UPDATE T SET A = 1
  WHERE B = 2;
