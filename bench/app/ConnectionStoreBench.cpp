// The connection store at scale: 1,000 profiles written to the settings file and read
// back, beside QSettings (ini format) writing and reading the same keys and values.
#include "app/core/Reredure.DataModule.Main.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "platform/DataSet.Fields.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// This is both the number of rows FillProfiles appends and the number StoreRead expects back, so
// changing it keeps the two in step.
constexpr int Profiles = 1000;

// Created on the first call and deleted with its contents when the program exits. The store's
// settings file and the QSettings file both go here.
QTemporaryDir& Folder()
{
  static QTemporaryDir folder;
  return folder;
}

// The settings file lives in the bench's own folder.
void UseBenchFolder()
{
  // Each benchmark that builds a TMainDataModule sets these first, so that the store works on the
  // bench's file from the start.
  StartupSettings().IniPath = Folder().path();
  StartupSettings().IniFileName = QStringLiteral("bench");
}

// Apart from the GUID, which is new for each row, the values follow from the row number: row 20
// gets "Group 3" (20 % 17), "server0.example.com" (20 % 5) and a last connect of 12:00:20.
void FillProfiles(TMainDataModule& AStore)
{
  TMemTable& table = AStore.MemTableConnections;
  // Rows already in the table would be added to the count, so it starts empty.
  table.EmptyTable();
  for (int i = 0; i < Profiles; ++i)
  {
    table.Append();
    AStore.FConnectionFieldGUID->SetAsString(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    AStore.FConnectionFieldGROUP->SetAsString(QStringLiteral("Group %1").arg(i % 17));
    AStore.FConnectionFieldPROFILE->SetAsString(QStringLiteral("Profile %1").arg(i));
    AStore.FConnectionFieldSERVER->SetAsString(QStringLiteral("server%1.example.com").arg(i % 5));
    AStore.FConnectionFieldDATABASE->SetAsString(QStringLiteral("/var/lib/firebird/data/database%1.fdb").arg(i));
    AStore.FConnectionFieldPROTOCOL->SetAsString(QStringLiteral("TCP"));
    AStore.FConnectionFieldPORT->SetAsString(QStringLiteral("3050"));
    AStore.FConnectionFieldUSERNAME->SetAsString(QStringLiteral("SYSDBA"));
    AStore.FConnectionFieldPASSWORD->SetAsString(QStringLiteral("masterkey%1").arg(i));
    AStore.FConnectionFieldSAVEPASSWORD->SetAsBoolean(true);
    AStore.FConnectionFieldCHARSET->SetAsString(QStringLiteral("UTF8"));
    AStore.FConnectionFieldPARAMS->SetAsString(QStringLiteral("num_buffers=%1").arg(i));
    AStore.FConnectionFieldLASTCONNECT->SetAsDateTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC).addSecs(i));
    AStore.FConnectionFieldCOLOR->SetAsString(QStringLiteral("clNone"));
    table.Post();
  }
}

// The keys and values the store wrote, as the anchor writes and reads them.
std::vector<std::pair<QString, QString>> StoredPairs()
{
  // The pairs come from the file, not from the store's table, so WriteConnections must have run
  // before.
  TIniFile ini(GetSettingsFileName(sfkIni));
  TStringList lines;
  ini.ReadSectionValues(QStringLiteral("Connections"), lines);
  std::vector<std::pair<QString, QString>> pairs;
  for (int i = 0; i < lines.Count(); ++i)
    pairs.emplace_back(lines.Names(i), lines.ValueFromIndex(i));
  return pairs;
}

void StoreWrite(benchmark::State& AState)
{
  UseBenchFolder();
  TMainDataModule store;
  FillProfiles(store);
  for (auto _ : AState)
    store.WriteConnections();
  // Counted after the loop, so reading the file back is not timed.
  AState.counters["keys"] = double(StoredPairs().size());
}

void StoreRead(benchmark::State& AState)
{
  UseBenchFolder();
  TMainDataModule store;
  FillProfiles(store);
  store.WriteConnections();
  for (auto _ : AState)
    store.LoadConnections();
  // The loop loads into the same table again and again, so this catches rows piling up as well as
  // rows missing.
  if (store.MemTableConnections.RecordCount() != Profiles)
    AState.SkipWithError("profiles lost");
}

const QString& QSettingsFile()
{
  static const QString file = Folder().filePath(QStringLiteral("qsettings.ini"));
  return file;
}

void WriteQSettings(const std::vector<std::pair<QString, QString>>& APairs)
{
  QSettings settings(QSettingsFile(), QSettings::IniFormat);
  // Each pass starts from an empty group, so no key of an earlier pass stays behind.
  settings.remove(QStringLiteral("Connections"));
  settings.beginGroup(QStringLiteral("Connections"));
  for (const auto& [key, value] : APairs)
    settings.setValue(key, value);
  settings.endGroup();
  // setValue changes only the values in memory; this puts writing the file inside the timed call.
  settings.sync();
}

// The same keys and values that the store writes for the profiles.
std::vector<std::pair<QString, QString>> AnchorPairs()
{
  UseBenchFolder();
  TMainDataModule store;
  FillProfiles(store);
  store.WriteConnections();
  return StoredPairs();
}

void QSettingsWrite(benchmark::State& AState)
{
  const auto pairs = AnchorPairs();
  for (auto _ : AState)
    WriteQSettings(pairs);
  AState.counters["keys"] = double(pairs.size());
}

void QSettingsRead(benchmark::State& AState)
{
  const auto pairs = AnchorPairs();
  // Written once before the timing, so that the loop only reads.
  WriteQSettings(pairs);
  for (auto _ : AState)
  {
    // A new object in each pass makes opening the settings part of the measured read, as well as
    // looking up each key.
    QSettings settings(QSettingsFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Connections"));
    for (const auto& [key, value] : pairs)
      benchmark::DoNotOptimize(settings.value(key).toString());
  }
}

} // namespace

BENCHMARK(StoreWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(QSettingsWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreRead)->Unit(benchmark::kMillisecond);
BENCHMARK(QSettingsRead)->Unit(benchmark::kMillisecond);
