// Runs a script of 100,000 single-row INSERTs on an embedded database through the
// script runner and through isql-fb -i, each on a fresh copy of the same empty
// database and each in a process of its own, taking turns (who starts moves on from
// round to round), and reports the medians of their times (starting and connecting
// included), their processor times and their peak memory. The runner runs twice a
// round: given the script as its lines, as the SQL editor hands over all its lines,
// and as one text, as the editor hands over a selection. Its process reads the script
// file into that form first, as isql-fb reads the file.
//   FirebirdScript_bench; the argument of the benchmark is the number of rounds.
#include "bench/platform/FirebirdBench.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Script.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int RowCount = 100000;
const char RunnerSwitch[] = "--run-script";

// How the runner's process hands the script to the runner.
enum class TForm
{
  Lines,
  Text
};

const char* FormName(TForm AForm)
{
  return AForm == TForm::Lines ? "lines" : "text";
}

struct TRun
{
  double Seconds;
  double ProcessorSeconds;
  double PeakMiB;
};

void CreateTemplate()
{
  auto connection = CreateBenchDatabase(BenchFile("template.fdb"));
  TIBCScript script(connection.get());
  script.SQL() << QStringLiteral("create table t (id integer primary key, name varchar(30), amount numeric(15, 2));")
               << QStringLiteral("commit;");
  script.Execute();
  connection->Disconnect();

  QFile file(BenchFile("inserts.sql"));
  if (!file.open(QIODevice::WriteOnly))
    throw std::runtime_error("cannot write the script");
  for (int i = 0; i < RowCount; ++i)
    file.write(QStringLiteral("INSERT INTO T (ID, NAME, AMOUNT) VALUES (%1, 'Name %1', %2.%3);\n")
                 .arg(i)
                 .arg(i / 100)
                 .arg(i % 100, 2, 10, QLatin1Char('0'))
                 .toUtf8());
  file.write("COMMIT;\n");
}

QString FreshCopy(const char* AName)
{
  const QString path = BenchFile(AName);
  QFile::remove(path);
  if (!QFile::copy(BenchFile("template.fdb"), path))
    throw std::runtime_error("cannot copy the template database");
  return path;
}

bool AllRowsInserted(const QString& APath)
{
  auto connection = ConnectBench(APath);
  TIBCSQL count(connection.get());
  count.SetSQL(QStringLiteral("select count(*) from t"));
  count.Execute();
  return count.Fetch() && count.Fields(0).AsInteger() == RowCount;
}

// Starts a program with its standard output on the null device and waits for it; the
// figures are those of that process alone.
TRun RunProcess(const QStringList& AArguments)
{
  std::vector<QByteArray> arguments;
  for (const QString& argument : AArguments)
    arguments.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    throw std::runtime_error("cannot start " + arguments.front().toStdString());
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = SecondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(arguments.front().toStdString() + " failed");
  const auto toSeconds = [](const timeval& ATime) { return double(ATime.tv_sec) + double(ATime.tv_usec) / 1e6; };
  return {seconds, toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime), double(usage.ru_maxrss) / 1024.0};
}

TRun RunRunner(TForm AForm, const QString& AScript)
{
  const QString database = FreshCopy("runner.fdb");
  const TRun run = RunProcess({QCoreApplication::applicationFilePath(), QLatin1String(RunnerSwitch), QLatin1String(FormName(AForm)),
                               AScript, database});
  if (!AllRowsInserted(database))
    throw std::runtime_error("the script runner did not insert every row");
  return run;
}

TRun RunIsql(const QString& AScript)
{
  const QString database = FreshCopy("isql.fdb");
  const TRun run = RunProcess({QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                               QStringLiteral("SYSDBA"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-i"), AScript,
                               database});
  if (!AllRowsInserted(database))
    throw std::runtime_error("isql-fb did not insert every row");
  return run;
}

double Median(std::vector<TRun> ARuns, double TRun::*AFigure)
{
  std::sort(ARuns.begin(), ARuns.end(), [&](const TRun& A, const TRun& B) { return A.*AFigure < B.*AFigure; });
  const size_t middle = ARuns.size() / 2;
  return ARuns.size() % 2 ? ARuns[middle].*AFigure : (ARuns[middle - 1].*AFigure + ARuns[middle].*AFigure) / 2;
}

void Report(benchmark::State& AState, const char* AName, const std::vector<TRun>& ARuns, const std::vector<TRun>& AIsql)
{
  const std::string name(AName);
  AState.counters[name + "_s"] = Median(ARuns, &TRun::Seconds);
  AState.counters[name + "_cpu_s"] = Median(ARuns, &TRun::ProcessorSeconds);
  AState.counters[name + "_MiB"] = Median(ARuns, &TRun::PeakMiB);
  if (&ARuns == &AIsql)
    return;
  AState.counters[name + "_time_ratio"] = Median(ARuns, &TRun::Seconds) / Median(AIsql, &TRun::Seconds);
  AState.counters[name + "_memory_ratio"] = Median(ARuns, &TRun::PeakMiB) / Median(AIsql, &TRun::PeakMiB);
}

void BM_ScriptRunnerAgainstIsql(benchmark::State& AState)
{
  const QString script = BenchFile("inserts.sql");
  const char* const Names[3] = {"runner (lines)", "runner (text)", "isql-fb"};
  std::vector<TRun> runs[3];
  const std::function<TRun()> participants[3] = {
    [&] { return RunRunner(TForm::Lines, script); },
    [&] { return RunRunner(TForm::Text, script); },
    [&] { return RunIsql(script); },
  };
  for (auto _ : AState)
  {
    for (int round = 0; round < AState.range(0); ++round)
    {
      for (int turn = 0; turn < 3; ++turn)
      {
        const int who = (round + turn) % 3;
        runs[who].push_back(participants[who]());
      }
      std::fprintf(stderr, "round %d:", round + 1);
      for (int who = 0; who < 3; ++who)
        std::fprintf(stderr, " %s %.2f s (processor %.2f s, %.1f MiB);", Names[who], runs[who].back().Seconds,
                     runs[who].back().ProcessorSeconds, runs[who].back().PeakMiB);
      std::fprintf(stderr, "\n");
    }
    AState.SetIterationTime(Median(runs[0], &TRun::Seconds));
  }
  Report(AState, "lines", runs[0], runs[2]);
  Report(AState, "text", runs[1], runs[2]);
  Report(AState, "isql", runs[2], runs[2]);
  AState.counters["script_MB"] = double(QFile(script).size()) / 1e6;
}

BENCHMARK(BM_ScriptRunnerAgainstIsql)->Arg(7)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The runner's own process: the script file into the runner's lines, or into one text,
// then the run on a connection of its own, as the SQL editor runs a script.
int RunScript(TForm AForm, const QString& AScript, const QString& ADatabase)
{
  QFile file(AScript);
  if (!file.open(QIODevice::ReadOnly))
    return 1;
  auto connection = ConnectBench(ADatabase);
  TIBCScript script(connection.get());
  if (AForm == TForm::Lines)
  {
    while (!file.atEnd())
    {
      QByteArray line = file.readLine();
      if (line.endsWith('\n'))
        line.chop(1);
      script.SQL() << QString::fromUtf8(line);
    }
  }
  else
  {
    QString text;
    text.reserve(file.size());
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (!file.atEnd())
      text += decoder(file.read(1 << 20));
    script.SQL() << text;
  }
  script.Execute();
  connection->Disconnect();
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc == 5 && qstrcmp(argv[1], RunnerSwitch) == 0)
  {
    QCoreApplication application(argc, argv);
    const TForm form = qstrcmp(argv[2], FormName(TForm::Lines)) == 0 ? TForm::Lines : TForm::Text;
    const int result = RunScript(form, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    fb_shutdown(0, fb_shutrsn_app_stopped);
    return result;
  }
  QCoreApplication application(argc, argv);
  return RunFirebirdBenchmarks(argc, argv, CreateTemplate);
}
