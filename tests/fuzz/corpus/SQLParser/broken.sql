SELECT ((1 + F(X::Y)) ; END ELSE ) : ; CASE WHEN THEN END END /* c
 */ -- x
