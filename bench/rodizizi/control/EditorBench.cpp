// The editor control opening a generated SQL script of 1,000,000 lines (about 60 MB)
// in a shown window until its first screen can be painted, beside QPlainTextEdit
// taking the same file with setPlainText, with and without word wrap; and every row of
// the word-wrapped script converted from view to text position and back, beside a
// plain loop over the same lines' characters.
//
// Once open, one letter typed at line 500,000 until it is painted, and the whole script
// paged through a page at a time, each page painted, on both sides.
//
// Memory per line is measured in a child process per side (this program with
// "--memory-of=N"), so that what one side leaves with the allocator does not count
// for the next. "beyond_text" is the resident growth per line less the line's text
// in UTF-16, which both sides must hold.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/control/Rodizizi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

namespace {

enum TSide { sdEditor, sdEditorWrapped, sdPlainText, sdPlainTextWrapped };

// Narrow enough that word wrap splits most lines of the script.
const int WindowWidth = 500;
const int WindowHeight = 700;

// Each line a template of the script with a number, so that no two lines are alike.
QString BenchLine(int AIndex)
{
  return SqlScriptLine(AIndex) + QStringLiteral(" /* %1 */").arg(AIndex);
}

// The child processes take the parent's file.
const char ScriptVariable[] = "REREDURE_EDITOR_BENCH_SCRIPT";

const QString& ScriptFile()
{
  static QTemporaryDir folder;
  static const QString name = [] {
    if (!qEnvironmentVariableIsEmpty(ScriptVariable))
      return qEnvironmentVariable(ScriptVariable);
    const QString path = folder.filePath(QStringLiteral("script.sql"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    for (int i = 0; i < ScriptLineCount; ++i)
      out.write((BenchLine(i) + QStringLiteral("\r\n")).toUtf8());
    return path;
  }();
  return name;
}

qint64 TextBytes()
{
  qint64 bytes = 0;
  for (int i = 0; i < ScriptLineCount; ++i)
    bytes += BenchLine(i).size() * qint64(sizeof(QChar));
  return bytes;
}

qint64 ResidentBytes()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  statm.open(QIODevice::ReadOnly);
  return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The editor as loading a file uses it: after the lines, the folds and row caches are
// built for the whole new text.
class TBenchEditor : public Rodizizi::TRodizizi
{
public:
  using Rodizizi::TRodizizi::TRodizizi;
  using TCustomRodizizi::RebuildFoldingAndCaches;
};

// A shown window with one side's control, ready for a text.
struct TWindow
{
  std::unique_ptr<QWidget> Window;
  TBenchEditor* Editor = nullptr;
  QPlainTextEdit* PlainText = nullptr;
};

TWindow ShowWindow(TSide ASide)
{
  TWindow shown{std::make_unique<QWidget>()};
  shown.Window->resize(WindowWidth, WindowHeight);
  if (ASide == sdEditor || ASide == sdEditorWrapped)
  {
    shown.Editor = new TBenchEditor(shown.Window.get());
    shown.Editor->setGeometry(0, 0, WindowWidth, WindowHeight);
    BuildSqlRules(*shown.Editor->Highlighter());
    shown.Editor->WordWrap()->SetActive(ASide == sdEditorWrapped);
  }
  else
  {
    shown.PlainText = new QPlainTextEdit(shown.Window.get());
    shown.PlainText->setGeometry(0, 0, WindowWidth, WindowHeight);
    shown.PlainText->setLineWrapMode(ASide == sdPlainTextWrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }
  shown.Window->show();
  QApplication::processEvents();
  return shown;
}

// Opens the script and paints the first screen.
void Open(TWindow& AWindow)
{
  QFile file(ScriptFile());
  file.open(QIODevice::ReadOnly);
  if (AWindow.Editor)
  {
    AWindow.Editor->Lines()->LoadFromStream(file);
    AWindow.Editor->RebuildFoldingAndCaches();
    AWindow.Editor->viewport()->repaint();
  }
  else
  {
    AWindow.PlainText->setPlainText(QString::fromUtf8(file.readAll()));
    AWindow.PlainText->viewport()->repaint();
  }
}

void ReportMemory(benchmark::State& AState, TSide ASide)
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(ScriptVariable), ScriptFile());
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-of=%1").arg(int(ASide))});
  child.waitForFinished(-1);
  const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
  if (values.size() != 2)
  {
    AState.SkipWithError("the memory of the side could not be measured");
    return;
  }
  AState.counters["bytes_per_line"] = values[0].toDouble();
  AState.counters["beyond_text"] = values[1].toDouble();
}

void BM_Open(benchmark::State& AState, TSide ASide)
{
  ScriptFile();
  for (auto _ : AState)
  {
    AState.PauseTiming();
    TWindow window = ShowWindow(ASide);
    AState.ResumeTiming();
    Open(window);
    AState.PauseTiming();
    window.Window.reset();
    malloc_trim(0);
    AState.ResumeTiming();
  }
  ReportMemory(AState, ASide);
}

// The word-wrapped script, shown, for the conversions; it goes before the application.
std::unique_ptr<TWindow>& WrappedWindow()
{
  static std::unique_ptr<TWindow> window;
  return window;
}

TCustomRodizizi& WrappedEditor()
{
  if (!WrappedWindow())
  {
    WrappedWindow() = std::make_unique<TWindow>(ShowWindow(sdEditorWrapped));
    Open(*WrappedWindow());
  }
  return *WrappedWindow()->Editor;
}

void BM_ConvertEveryWrappedRow(benchmark::State& AState)
{
  TCustomRodizizi& editor = WrappedEditor();
  const int rows = editor.LineNumbersCount();
  qint64 sum = 0;
  for (auto _ : AState)
    for (int row = 1; row <= rows; ++row)
    {
      const TRodiziziTextPosition text = editor.ViewToTextPosition({1, row});
      const TRodiziziViewPosition view = editor.TextToViewPosition(text);
      sum += text.Char + view.Column + view.Row;
    }
  benchmark::DoNotOptimize(sum);
  AState.counters["rows"] = rows;
  if (rows <= editor.Lines()->Count())
    AState.SkipWithError("the script was not wrapped");
}

void BM_LoopOverTheCharacters(benchmark::State& AState)
{
  TCustomRodizizi& editor = WrappedEditor();
  const TRodiziziLineRecords& records = editor.Lines()->Items();
  const int lines = editor.Lines()->Count();
  qint64 sum = 0;
  for (auto _ : AState)
    for (int line = 0; line < lines; ++line)
      for (QChar c : records[line].TextLine)
        sum += c.unicode() == u'\t' ? 4 : 1;
  benchmark::DoNotOptimize(sum);
  AState.counters["lines"] = lines;
}

// One side with the script open, kept for the keystroke and paging measures.
std::unique_ptr<TWindow>& OpenWindow(TSide ASide)
{
  static std::unique_ptr<TWindow> windows[2];
  std::unique_ptr<TWindow>& window = windows[ASide == sdEditor ? 0 : 1];
  if (!window)
  {
    window = std::make_unique<TWindow>(ShowWindow(ASide));
    Open(*window);
  }
  return window;
}

void FreeOpenWindows()
{
  OpenWindow(sdEditor).reset();
  OpenWindow(sdPlainText).reset();
}

void BM_Keystroke(benchmark::State& AState, TSide ASide)
{
  TWindow& window = *OpenWindow(ASide);
  const int line = ScriptLineCount / 2;
  if (window.Editor)
  {
    window.Editor->GoToLineAndSetPosition(line + 1, 1);
    for (auto _ : AState)
    {
      window.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('x'), nullptr);
      window.Editor->viewport()->repaint();
    }
  }
  else
  {
    QTextCursor cursor(window.PlainText->document()->findBlockByNumber(line));
    window.PlainText->setTextCursor(cursor);
    window.PlainText->ensureCursorVisible();
    for (auto _ : AState)
    {
      window.PlainText->textCursor().insertText(QStringLiteral("x"));
      window.PlainText->viewport()->repaint();
    }
  }
}

// The whole script, a page down at a time; the time per page is the measure.
void BM_PageThrough(benchmark::State& AState, TSide ASide)
{
  TWindow& window = *OpenWindow(ASide);
  int pages = 0;
  qint64 nanoseconds = 0;
  for (auto _ : AState)
  {
    QElapsedTimer timer;
    timer.start();
    if (window.Editor)
    {
      TCustomRodizizi& editor = *window.Editor;
      editor.SetTopLine(1);
      for (int top = 0; top != editor.TopLine(); ++pages)
      {
        top = editor.TopLine();
        editor.SetTopLine(top + editor.VisibleLineCount());
        editor.viewport()->repaint();
      }
    }
    else
    {
      QScrollBar& bar = *window.PlainText->verticalScrollBar();
      bar.setValue(0);
      for (int top = -1; top != bar.value(); ++pages)
      {
        top = bar.value();
        bar.setValue(top + bar.pageStep());
        window.PlainText->viewport()->repaint();
      }
    }
    nanoseconds += timer.nsecsElapsed();
  }
  AState.counters["pages"] = pages;
  AState.counters["ms_per_page"] = double(nanoseconds) / 1e6 / std::max(pages, 1);
}

// The child's part: open one side and write its resident bytes per line.
int MeasureMemory(TSide ASide)
{
  const qint64 text = TextBytes();
  ScriptFile();
  TWindow window = ShowWindow(ASide);
  malloc_trim(0);
  const qint64 before = ResidentBytes();
  Open(window);
  QApplication::processEvents();
  const qint64 grown = ResidentBytes() - before;
  std::printf("%.1f %.1f\n", double(grown) / ScriptLineCount, double(grown - text) / ScriptLineCount);
  return 0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Open, Editor, sdEditor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Open, PlainText, sdPlainText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Open, EditorWrapped, sdEditorWrapped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Open, PlainTextWrapped, sdPlainTextWrapped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Keystroke, Editor, sdEditor)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_Keystroke, PlainText, sdPlainText)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_PageThrough, Editor, sdEditor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PageThrough, PlainText, sdPlainText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvertEveryWrappedRow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoopOverTheCharacters)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
  UseOffscreenPlatform();
  QApplication application(argc, argv);
  const QString memoryOf = QStringLiteral("--memory-of=");
  for (int i = 1; i < argc; ++i)
    if (QString::fromLocal8Bit(argv[i]).startsWith(memoryOf))
      return MeasureMemory(TSide(QString::fromLocal8Bit(argv[i]).mid(memoryOf.size()).toInt()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  WrappedWindow().reset();
  FreeOpenWindows();
  return 0;
}
