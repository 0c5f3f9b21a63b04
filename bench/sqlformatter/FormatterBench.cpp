// Formats PSQL scripts of 1 MB, 10 MB and 50 MB: SET TERM blocks with procedures,
// triggers, cursors, nested IF and WHILE, queries with joins, CASE and subqueries, and
// comments. The time should grow linearly with the size. "PeakMB" is the growth of the
// process's peak memory over what it held with the script made, "PeakPerInputByte" that
// growth per byte of the script. Run each size in a process of its own
// (--benchmark_filter=FormatScript/10/), since the script and the base are made once.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include "bench/ProcessMemory.h"
#include "common/RoRuvazo.IniPersist.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

const char ScriptBlock[] =
  "SET TERM ^ ;\r\n"
  "/* Totals of one customer's orders */\r\n"
  "CREATE OR ALTER PROCEDURE CUSTOMER_TOTALS (A_CUSTOMER_ID BIGINT, A_FROM DATE = NULL)\r\n"
  "RETURNS (ORDER_ID BIGINT, TOTAL NUMERIC(18, 2), STATE VARCHAR(20))\r\n"
  "AS\r\n"
  "  DECLARE VARIABLE V_PRICE NUMERIC(18, 2);\r\n"
  "  DECLARE VARIABLE V_COUNT INTEGER = 0;\r\n"
  "BEGIN\r\n"
  "  -- every open order of the customer\r\n"
  "  FOR SELECT O.ID, SUM(L.PRICE * L.QUANTITY)\r\n"
  "      FROM ORDERS O INNER JOIN ORDER_LINES L ON L.ORDER_ID = O.ID AND L.STATE <> 'X'\r\n"
  "      WHERE O.CUSTOMER_ID = :A_CUSTOMER_ID AND (:A_FROM IS NULL OR O.ORDER_DATE >= :A_FROM)\r\n"
  "      GROUP BY O.ID ORDER BY O.ID INTO :ORDER_ID, :TOTAL DO\r\n"
  "  BEGIN\r\n"
  "    V_COUNT = V_COUNT + 1;\r\n"
  "    IF (TOTAL > 1000) THEN STATE = 'large'; ELSE IF (TOTAL > 100) THEN STATE = 'medium'; ELSE STATE = 'small';\r\n"
  "    STATE = CASE WHEN V_COUNT = 1 THEN 'first ' || STATE ELSE STATE END;\r\n"
  "    WHILE (V_COUNT > 10) DO V_COUNT = V_COUNT - 10;\r\n"
  "    SUSPEND;\r\n"
  "  END\r\n"
  "WHEN ANY DO\r\n"
  "  EXCEPTION E_FAILED 'customer ' || A_CUSTOMER_ID;\r\n"
  "END^\r\n"
  "CREATE OR ALTER TRIGGER ORDERS_BIU FOR ORDERS ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\r\n"
  "BEGIN\r\n"
  "  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR SEQ_ORDERS;\r\n"
  "  NEW.CHANGED_AT = CURRENT_TIMESTAMP; /* audit */\r\n"
  "END^\r\n"
  "SET TERM ; ^\r\n"
  "SELECT C.ID, C.NAME, (SELECT COUNT(*) FROM ORDERS O WHERE O.CUSTOMER_ID = C.ID) AS ORDERS\r\n"
  "FROM CUSTOMERS C LEFT OUTER JOIN REGIONS R ON R.ID = C.REGION_ID\r\n"
  "WHERE C.NAME LIKE 'A%' AND C.ID IN (1, 2, 3) AND C.CREATED BETWEEN '2020-01-01' AND '2021-01-01';\r\n"
  "UPDATE ORDERS SET STATE = 'S', SHIPPED_AT = CURRENT_TIMESTAMP WHERE ID = 42;\r\n"
  "COMMIT;\r\n";

QString Script(qsizetype ASize)
{
  const QString block = QString::fromLatin1(ScriptBlock);
  QString script;
  script.reserve(ASize + block.size());
  while (script.size() < ASize)
    script += block;
  return script;
}

void FormatScript(benchmark::State& AState)
{
  TIniPersist::NoIniFile(*SQLFormatterOptionsContainer());
  // The script is made once per process, and the memory it then holds is the base of the
  // peak, which grows over all runs of the process: the library keeps what a run freed.
  static const QString script = Script(AState.range(0) * 1024 * 1024);
  static const double before = [] {
    const double resident = ProcessMemoryMB("VmRSS:");
    ResetPeakMemory();
    return resident;
  }();
  // One untimed run first, for all sizes alike: the small script runs many times and the
  // large ones once, and without it only the large ones would be timed with every page of
  // their memory faulted in afresh.
  qsizetype length = FormatSQLText(script, dbFirebird, TDBObjectList()).size();
  for (auto _ : AState)
    length = FormatSQLText(script, dbFirebird, TDBObjectList()).size();
  // The script is ASCII, so its length in characters is its size in bytes.
  const double peak = ProcessMemoryMB("VmHWM:") - before;
  AState.SetBytesProcessed(AState.iterations() * script.size());
  AState.counters["output"] = double(length);
  AState.counters["PeakMB"] = peak;
  AState.counters["PeakPerInputByte"] = peak * 1048576.0 / double(script.size());
}

BENCHMARK(FormatScript)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
