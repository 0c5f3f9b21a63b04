-- Objects named in Russian, German and Japanese, quoted, in mixed case and with blanks,
-- and rows holding emoji, combining accents, CJK, right-to-left text and binary bytes.
CREATE DOMAIN "Имя" AS VARCHAR(40) CHARACTER SET UTF8;
CREATE SEQUENCE "Счётчик";
CREATE EXCEPTION "Ошибка" 'Ошибка 😀 Größe 顧客';
CREATE COLLATION "Без регистра" FOR UTF8 FROM UNICODE CASE INSENSITIVE;
CREATE ROLE "Роль";
CREATE TABLE "Клиенты" (
  "Ид" INTEGER NOT NULL CONSTRAINT "ПК_Клиенты" PRIMARY KEY,
  "Имя" "Имя",
  "Größe" NUMERIC(9, 2),
  "顧客 名" VARCHAR(20) COLLATE "Без регистра",
  "Notiz" BLOB SUB_TYPE TEXT,
  "Bild" BLOB SUB_TYPE BINARY,
  "Код" CHAR(4) CHARACTER SET OCTETS
);
CREATE TABLE "Größe" ("Straße" VARCHAR(30) NOT NULL CONSTRAINT "PK_Größe" PRIMARY KEY, "Maß" INTEGER);
CREATE TABLE "顧客" (
  "番号" INTEGER NOT NULL PRIMARY KEY,
  "名前" VARCHAR(20),
  "Клиент" INTEGER CONSTRAINT "ВК_顧客" REFERENCES "Клиенты" ("Ид")
);
CREATE TABLE "Ação Ümlaut" ("Coração" VARCHAR(10));
CREATE INDEX "ИДХ_Имя" ON "Клиенты" ("Имя");
CREATE VIEW "Вид клиентов" AS SELECT "Ид", "Имя", "顧客 名" FROM "Клиенты";
SET TERM ^;
CREATE TRIGGER "Тр_Клиенты" FOR "Клиенты" ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW."Ид" IS NULL) THEN NEW."Ид" = NEXT VALUE FOR "Счётчик";
END^
CREATE PROCEDURE "Приветствие" ("Кому" VARCHAR(20)) RETURNS ("Текст" VARCHAR(40)) AS
BEGIN
  "Текст" = 'Привет, ' || "Кому" || ' «ü»';
  SUSPEND;
END^
CREATE FUNCTION "Größer" ("Wert" INTEGER) RETURNS VARCHAR(10) AS
BEGIN
  RETURN 'ü' || "Wert";
END^
CREATE PACKAGE "パッケージ" AS
BEGIN
  FUNCTION "値" RETURNS INTEGER;
END^
CREATE PACKAGE BODY "パッケージ" AS
BEGIN
  FUNCTION "値" RETURNS INTEGER AS BEGIN RETURN 1; END
END^
SET TERM ;^
GRANT SELECT ON "Клиенты" TO ROLE "Роль";
COMMENT ON TABLE "Клиенты" IS '«Клиенты» фирмы';
COMMENT ON COLUMN "Клиенты"."Größe" IS 'Größe in m²';
INSERT INTO "Клиенты" ("Ид", "Имя", "Größe", "顧客 名", "Notiz", "Bild", "Код")
  VALUES (1, 'Иван 😀', 1.5, '山田 太郎', 'Заметка 😀👍🏽 e' || _UTF8 x'CC81' || ' שלום עולם مرحبا', x'00FF80C3', x'D0A1E282');
INSERT INTO "Клиенты" ("Ид", "Имя", "Größe", "顧客 名") VALUES (2, 'Jürgen Größe', 2.25, 'ｶﾀｶﾅ');
INSERT INTO "Клиенты" ("Ид", "Имя", "Größe", "顧客 名") VALUES (3, 'José' || _UTF8 x'CC81', 0, 'שלום');
INSERT INTO "Größe" VALUES ('Hauptstraße 1', 42);
INSERT INTO "顧客" VALUES (1, '𠮷野家', 1);
COMMIT;
