// Tokenizes a 10 MB script of mixed DDL, procedural code, queries and comments.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

const char ScriptBlock[] =
  "/* Orders and their lines */\r\n"
  "CREATE TABLE ORDERS (\r\n"
  "  ID BIGINT NOT NULL,\r\n"
  "  CUSTOMER_ID INTEGER,\r\n"
  "  \"Order Date\" TIMESTAMP DEFAULT CURRENT_TIMESTAMP,\r\n"
  "  TOTAL NUMERIC(18, 2) DEFAULT 0.00,\r\n"
  "  NOTE VARCHAR(200) CHARACTER SET UTF8,\r\n"
  "  CONSTRAINT PK_ORDERS PRIMARY KEY (ID)\r\n"
  ");\r\n"
  "\r\n"
  "SET TERM ^ ;\r\n"
  "CREATE OR ALTER PROCEDURE ORDER_TOTAL (A_ORDER_ID BIGINT)\r\n"
  "RETURNS (TOTAL NUMERIC(18, 2))\r\n"
  "AS\r\n"
  "  DECLARE VARIABLE V_PRICE NUMERIC(18, 2);\r\n"
  "BEGIN\r\n"
  "  -- sum the lines of the order\r\n"
  "  TOTAL = 0;\r\n"
  "  FOR SELECT L.PRICE * L.QUANTITY FROM ORDER_LINES L\r\n"
  "      WHERE L.ORDER_ID = :A_ORDER_ID AND L.STATE <> 'cancelled' INTO :V_PRICE DO\r\n"
  "    TOTAL = TOTAL + COALESCE(V_PRICE, 0);\r\n"
  "  IF (TOTAL >= 1e6) THEN TOTAL = -1;\r\n"
  "  SUSPEND;\r\n"
  "END^\r\n"
  "SET TERM ; ^\r\n"
  "\r\n"
  "SELECT O.ID, O.\"Order Date\", C.NAME || ' (' || C.CITY || ')' AS CUSTOMER,\r\n"
  "       CASE WHEN O.TOTAL > 1000.50 THEN 'large' ELSE 'it''s small' END AS SIZE_CLASS\r\n"
  "FROM ORDERS O\r\n"
  "  INNER JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID\r\n"
  "  LEFT OUTER JOIN RDB$DATABASE D ON 1 = 1 /* always */\r\n"
  "WHERE O.ID BETWEEN 100 AND 0x7FFF AND O.NOTE NOT LIKE '%test%'\r\n"
  "ORDER BY 1 DESC, 2;\r\n"
  "\r\n"
  "UPDATE ORDERS SET TOTAL = TOTAL * 1.19, NOTE = NULL WHERE ID IN (1, 2, 3) AND TOTAL != -5;\r\n"
  "COMMIT WORK;\r\n";

QString Script()
{
  constexpr qsizetype Size = 10 * 1024 * 1024;
  const QString block = QString::fromLatin1(ScriptBlock);
  QString script;
  script.reserve(Size + block.size());
  while (script.size() < Size)
    script += block;
  script.truncate(Size);
  return script;
}

void Report(benchmark::State& AState, const QString& AScript, int ATokens)
{
  // The script is ASCII, so its length in characters is its size in bytes.
  AState.SetBytesProcessed(AState.iterations() * AScript.size());
  AState.counters["tokens"] = ATokens;
}

// One tokenizer run after run, as a caller that tokenizes again would use it; the first,
// untimed run gives it its room.
void TokenizeScript(benchmark::State& AState)
{
  const QString script = Script();
  TSQLTokenizer tokenizer;
  int tokens = tokenizer.Execute(script).Count();
  for (auto _ : AState)
    tokens = tokenizer.Execute(script).Count();
  Report(AState, script, tokens);
}

// A new tokenizer per run, freed afterwards, as the formatter and the SQL editor use it.
void TokenizeScriptWithNewTokenizer(benchmark::State& AState)
{
  const QString script = Script();
  int tokens = 0;
  for (auto _ : AState)
  {
    TSQLTokenizer tokenizer;
    tokens = tokenizer.Execute(script).Count();
  }
  Report(AState, script, tokens);
}

} // namespace

BENCHMARK(TokenizeScript)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TokenizeScriptWithNewTokenizer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
