// Opening ten profiles on embedded databases into connection tabs of a shown main window,
// beside connecting the same ten connections through the access layer alone. Closing
// the tabs and the connections is left out of the timing on both sides.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Form.Main.h"
#include "bench/WidgetBench.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "controls/MyControl.PageControl.h"
#include "platform/DataSet.Fields.h"
#include "platform/StringList.h"

#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace {

// Two benchmarks draw on the same ten databases and stored profiles. Store() builds these once, in
// a temporary folder, and Connections() turns the stored rows into a fresh set of connection
// objects for each iteration. One benchmark moves that set into the main window, which opens a tab
// per connection; the other calls Connect() on each object directly. Both call Store() before
// their loop, so making the databases is not timed.
constexpr int Profiles = 10;

QTemporaryDir& Folder()
{
  static QTemporaryDir folder;
  return folder;
}

TMainDataModule& Store()
{
  static std::unique_ptr<TMainDataModule> store;
  if (store)
    return *store;
  // The folder and ini name are set before the module is constructed, so that settings it looks up
  // while being made come from the temporary folder.
  StartupSettings().IniPath = Folder().path();
  StartupSettings().IniFileName = QStringLiteral("bench");
  store = std::make_unique<TMainDataModule>();
  for (int i = 0; i < Profiles; ++i)
  {
    TIBCConnection database;
    database.SetDatabase(Folder().filePath(QStringLiteral("db%1.fdb").arg(i)));
    database.SetUsername(QStringLiteral("SYSDBA"));
    database.CreateDatabase();
    database.Disconnect();
    store->MemTableConnections.Append();
    store->FConnectionFieldGUID->SetAsString(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    store->FConnectionFieldPROFILE->SetAsString(QStringLiteral("db%1").arg(i));
    store->FConnectionFieldPROFILESHOWINTITLE->SetAsBoolean(true);
    store->FConnectionFieldDATABASE->SetAsString(database.Database());
    store->FConnectionFieldUSERNAME->SetAsString(QStringLiteral("SYSDBA"));
    store->FConnectionFieldPASSWORD->SetAsString(QStringLiteral("masterkey"));
    store->FConnectionFieldCHARSET->SetAsString(QStringLiteral("UTF8"));
    store->FConnectionFieldCOLOR->SetAsString(QStringLiteral("clNone"));
    store->FConnectionFieldVISIBLE->SetAsBoolean(true);
    store->MemTableConnections.Post();
  }
  return *store;
}

TMainForm::TConnections Connections()
{
  // Each line pairs a running index with a profile's GUID, from "0={...}" to "9={...}" for ten
  // rows. The table's cursor is left past the last row, hence the First() on every call.
  TStringList lines;
  TMemTable& table = Store().MemTableConnections;
  table.First();
  for (int i = 0; !table.Eof(); ++i, table.Next())
    lines.Add(QString::number(i) + QLatin1Char('=') + Store().FConnectionFieldGUID->AsString());
  return Store().CreateConnections(lines);
}

std::unique_ptr<TMainForm>& Form()
{
  static std::unique_ptr<TMainForm> form;
  return form;
}

void BM_OpenProfilesIntoTabs(benchmark::State& AState)
{
  Store();
  if (!Form())
  {
    Form() = std::make_unique<TMainForm>();
    Form()->CommandLine = {QStringLiteral("reredure")};
    Form()->UseConnectionTabs();
    Form()->resize(1000, 700);
    Form()->show();
    QCoreApplication::processEvents();
  }
  // The main window reads the stored options when it is made.
  OptionsContainer()->SetOpenMainFormWhenNoConnections(true);
  // The loop below closes its tabs with nobody there to answer a question.
  OptionsContainer()->SetAskConfirmationForClosingConnection(false);
  TMainForm& form = *Form();
  for (auto _ : AState)
  {
    AState.PauseTiming();
    TMainForm::TConnections connections = Connections();
    AState.ResumeTiming();
    form.CreateConnectionTabs(std::move(connections));
    AState.PauseTiming();
    // Ten profiles must give eleven pages, because one page belongs to no profile. The closing
    // loop stops at that page, so every iteration starts from the same window.
    if (form.PageControl->PageCount() != Profiles + 1)
      AState.SkipWithError("not every profile opened");
    while (form.PageControl->PageCount() > 1)
      form.CloseConnectionTab();
    AState.ResumeTiming();
  }
}

void BM_ConnectThroughTheAccessLayer(benchmark::State& AState)
{
  Store();
  for (auto _ : AState)
  {
    AState.PauseTiming();
    TMainForm::TConnections connections = Connections();
    AState.ResumeTiming();
    for (auto& connection : connections)
      connection->Connect();
    AState.PauseTiming();
    // Destroying the connections here, with the clock stopped, keeps their teardown out of the
    // result.
    connections.clear();
    AState.ResumeTiming();
  }
}

BENCHMARK(BM_OpenProfilesIntoTabs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectThroughTheAccessLayer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  // The form sits in a function's static and would otherwise live until static destruction, after
  // main has returned; the callback lets it be freed earlier.
  return RunWidgetBenchmarks(argc, argv, [] { Form().reset(); });
}
