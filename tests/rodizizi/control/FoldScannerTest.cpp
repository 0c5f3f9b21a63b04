// The fold scanner against golden files: each tests/data/rodizizi/folding/NAME.txt is
// scanned with the definition its name starts with (FoldDefinitions.h) and the tree of
// ranges is compared with NAME.ranges. REREDURE_UPDATE_GOLDEN=1 writes the .ranges files
// anew; look at the difference before committing it.
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

namespace {

QString Describe(const TRodiziziCodeFoldingRange& ARange, int ADepth)
{
  QString line = QString(ADepth * 2, QLatin1Char(' '))
    + QStringLiteral("%1-%2 level %3 indent %4").arg(ARange.FromLine()).arg(ARange.ToLine()).arg(ARange.FoldRangeLevel()).arg(ARange.IndentLevel());
  if (ARange.RegionItem())
    line += QLatin1Char(' ') + ARange.RegionItem()->OpenToken();
  if (ARange.Collapsed())
    line += QStringLiteral(" collapsed");
  QString result = line + QLatin1Char('\n');
  for (int i = 0; i < ARange.SubCodeFoldingRanges()->Count(); ++i)
    result += Describe(*ARange.SubCodeFoldingRanges()->Items(i), ADepth + 1);
  return result;
}

// The tree of ranges, the region's items after markup scans, and the per-line lookups.
QString DescribeFolds(TCustomRodizizi& AEditor)
{
  QString result;
  const TRodiziziAllCodeFoldingRanges& all = *AEditor.AllCodeFoldingRanges();
  for (int i = 0; i < all.Count(); ++i)
    result += Describe(*all.TRodiziziCodeFoldingRanges::Items(i), 0);
  TRodiziziHighlighter& highlighter = *AEditor.Highlighter();
  if (highlighter.FoldTags())
  {
    result += QStringLiteral("items:\n");
    const TRodiziziCodeFoldingRegion& region = *highlighter.CodeFoldingRegions()[0];
    for (int i = 0; i < region.Count(); ++i)
      result += QStringLiteral("  %1 %2\n").arg(region.Items(i)->OpenToken(), region.Items(i)->CloseToken());
  }
  result += QStringLiteral("lookups:");
  for (int line = 1; line <= AEditor.Lines()->Count(); ++line)
    if (AEditor.CodeFoldingRangeForLine(line))
      result += QStringLiteral(" %1-%2").arg(line).arg(AEditor.CodeFoldingRangeForLine(line)->ToLine());
  return result + QLatin1Char('\n');
}

void ExpectWellFormed(TCustomRodizizi& AEditor)
{
  const TRodiziziAllCodeFoldingRanges& all = *AEditor.AllCodeFoldingRanges();
  for (int i = 0; i < all.AllCount(); ++i)
  {
    const TRodiziziCodeFoldingRange& range = *all.Items(i);
    EXPECT_GE(range.FromLine(), 1);
    EXPECT_LE(range.FromLine(), range.ToLine());
    EXPECT_LE(range.ToLine(), AEditor.Lines()->Count());
  }
}

QString ReadText(const QString& AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(file.readAll());
}

class FoldScannerGolden : public testing::TestWithParam<QString>
{
};

TEST_P(FoldScannerGolden, RangesAsExpected)
{
  const QDir folder(QStringLiteral(REREDURE_TEST_DATA "/rodizizi/folding"));
  TEditorFixture fixture;
  TCustomRodizizi& editor = *fixture.Editor;
  editor.CodeFolding()->SetVisible(true);
  ASSERT_TRUE(FoldDefinitions::Load(GetParam(), editor)) << "no definition for " << GetParam().toStdString();
  editor.SetText(ReadText(folder.filePath(GetParam() + QStringLiteral(".txt"))));
  const QString actual = DescribeFolds(editor);
  ExpectWellFormed(editor);

  const QString expectedFile = folder.filePath(GetParam() + QStringLiteral(".ranges"));
  if (qEnvironmentVariable("REREDURE_UPDATE_GOLDEN") == QLatin1String("1"))
  {
    QFile out(expectedFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(actual.toUtf8());
  }
  EXPECT_EQ(ReadText(expectedFile).toStdString(), actual.toStdString());

  // A second scan of the same text finds the same tree.
  editor.RescanCodeFoldingRanges();
  EXPECT_EQ(actual.toStdString(), DescribeFolds(editor).toStdString());
}

std::vector<QString> GoldenNames()
{
  std::vector<QString> names;
  const QDir folder(QStringLiteral(REREDURE_TEST_DATA "/rodizizi/folding"));
  for (const QString& file : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
    names.push_back(file.chopped(4));
  return names;
}

INSTANTIATE_TEST_SUITE_P(Files, FoldScannerGolden, testing::ValuesIn(GoldenNames()),
                         [](const testing::TestParamInfo<QString>& AInfo) {
                           return AInfo.param.toStdString() == "" ? std::string("none")
                                                                  : QString(AInfo.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

}  // namespace

namespace {

// Many distinct tags make the scanner look their items up rather than try each: the
// ranges stay those of the plain walk, with one-line tags and attributes among them.
TEST(FoldScanner, ManyTagsFoldAsFewDo)
{
  TEditorFixture fixture;
  TCustomRodizizi& editor = *fixture.Editor;
  editor.CodeFolding()->SetVisible(true);
  FoldDefinitions::Load(QStringLiteral("markup"), editor);
  QStringList lines;
  const int depth = 60;
  for (int i = 1; i <= depth; ++i)
    lines << QStringLiteral("<t%1 n=\"%1\"><u%1>x</u%1>").arg(i);
  for (int i = depth; i >= 1; --i)
    lines << QStringLiteral("</t%1>").arg(i);
  editor.SetText(lines.join(QLatin1Char('\n')));
  EXPECT_EQ(editor.Highlighter()->CodeFoldingRegions()[0]->Count(), 2 * depth);
  const TRodiziziAllCodeFoldingRanges& all = *editor.AllCodeFoldingRanges();
  ASSERT_EQ(all.AllCount(), 2 * depth);
  for (int i = 0; i < all.AllCount(); ++i)
  {
    const TRodiziziCodeFoldingRange& range = *all.Items(i);
    const int tag = i / 2 + 1;
    EXPECT_EQ(range.FromLine(), tag);
    EXPECT_EQ(range.ToLine(), i % 2 == 0 ? 2 * depth + 1 - tag : tag) << i;
    EXPECT_EQ(range.FoldRangeLevel(), tag - 1 + i % 2) << i;
  }
  ExpectWellFormed(editor);
}

// The tree of ranges alone, without the region's items.
QString DescribeRanges(TCustomRodizizi& AEditor)
{
  const QString folds = DescribeFolds(AEditor);
  const qsizetype items = folds.indexOf(QStringLiteral("items:\n"));
  const qsizetype lookups = folds.indexOf(QStringLiteral("lookups:"));
  return items < 0 ? folds : folds.left(items) + folds.mid(lookups);
}

// Random markup: nested and unclosed tags of a few names, attributes in both quotes,
// self-closing and void elements, comments, several tags to a line.
QString RandomMarkup(std::mt19937& ARandom)
{
  const auto pick = [&ARandom](int ACount) { return int(std::uniform_int_distribution<int>(0, ACount - 1)(ARandom)); };
  const QStringList names{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("div"), QStringLiteral("br"),
                          QStringLiteral("Img"), QStringLiteral("row")};
  QStringList open;
  QString text;
  const int pieces = 1 + pick(60);
  for (int i = 0; i < pieces; ++i)
  {
    switch (pick(9))
    {
      case 0:
      case 1:
      case 2:
      {
        const QString name = names[pick(int(names.size()))];
        QString tag = QLatin1Char('<') + name;
        if (pick(2) == 0)
          tag += pick(2) == 0 ? QStringLiteral(" id=\"%1\"").arg(pick(2)) : QStringLiteral(" n='x%1' k=\"y\"").arg(pick(2));
        if (pick(8) == 0)
          tag += QLatin1Char('/');
        text += tag + QLatin1Char('>');
        open << name;
        break;
      }
      case 3:
      case 4:
        if (!open.isEmpty())
          text += QStringLiteral("</%1>").arg(open.takeLast());
        break;
      case 5: text += QLatin1Char('\n'); break;
      case 6: text += QStringLiteral("<!-- <a> -->"); break;
      case 7: text += QStringLiteral(" text "); break;
      default: text += pick(2) == 0 ? QStringLiteral("\n  ") : QStringLiteral("</%1>").arg(names[pick(int(names.size()))]); break;
    }
  }
  return text;
}

// A region with many items looks its tags up in an index that it keeps from scan to
// scan and extends as tags are added; the ranges are those of the plain walk of a
// region with few items. The other editor's region first takes 40 tags of its own.
TEST(FoldScanner, IndexedTagsFoldAsThePlainWalk)
{
  TEditorFixture plain;
  TEditorFixture indexed;
  for (TEditorFixture* fixture : {&plain, &indexed})
  {
    fixture->Editor->CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(QStringLiteral("markup"), *fixture->Editor);
  }
  QStringList others;
  for (int i = 0; i < 40; ++i)
    others << QStringLiteral("<z%1 q=\"%1\">\n</z%1>").arg(i);
  indexed.Editor->SetText(others.join(QLatin1Char('\n')));
  ASSERT_EQ(indexed.Editor->Highlighter()->CodeFoldingRegions()[0]->Count(), 40);
  std::mt19937 random(45);
  for (int round = 0; round < 150; ++round)
  {
    const QString text = RandomMarkup(random);
    FoldDefinitions::Load(QStringLiteral("markup"), *plain.Editor);
    plain.Editor->SetText(text);
    ASSERT_LE(plain.Editor->Highlighter()->CodeFoldingRegions()[0]->Count(), 32) << text.toStdString();
    indexed.Editor->SetText(text);
    const QString expected = DescribeRanges(*plain.Editor);
    EXPECT_EQ(expected.toStdString(), DescribeRanges(*indexed.Editor).toStdString()) << text.toStdString();
    indexed.Editor->RescanCodeFoldingRanges();
    EXPECT_EQ(expected.toStdString(), DescribeRanges(*indexed.Editor).toStdString()) << text.toStdString();
    ExpectWellFormed(*indexed.Editor);
  }
}

// Deep nesting and unterminated regions end with well-formed ranges.
TEST(FoldScanner, BadInputEndsWellFormed)
{
  TEditorFixture fixture;
  TCustomRodizizi& editor = *fixture.Editor;
  editor.CodeFolding()->SetVisible(true);
  FoldDefinitions::Load(QStringLiteral("sql"), editor);
  editor.SetText(QStringLiteral("BEGIN\n").repeated(100000) + QStringLiteral("END\n").repeated(50000));
  EXPECT_EQ(editor.AllCodeFoldingRanges()->AllCount(), 100000);
  ExpectWellFormed(editor);
  EXPECT_EQ(editor.CodeFoldingRangeForLine(50001)->ToLine(), 150000);
  EXPECT_EQ(editor.CodeFoldingRangeForLine(100000)->ToLine(), 100001);
  EXPECT_EQ(editor.CodeFoldingRangeForLine(1), nullptr);

  FoldDefinitions::Load(QStringLiteral("braces"), editor);
  editor.SetText(QStringLiteral("\"open string {\\\n{\n}\n#region\n{ \\\n"));
  EXPECT_EQ(editor.AllCodeFoldingRanges()->AllCount(), 0);
  FoldDefinitions::Load(QStringLiteral("special"), editor);
  editor.Highlighter()->CodeFoldingRegions()[0]->Add(QString(), QString());
  editor.SetText(QStringLiteral("FOR\nPROCEDURE\nSECTION\n\n"));
  ExpectWellFormed(editor);
}

}  // namespace

namespace {

// Random text of the fold and skip tokens of every definition, in both cases, glued to
// words or standing alone, with blanks, control characters, NULs and letters beyond
// ASCII that upper-case into key characters.
QString RandomFoldText(std::mt19937& ARandom)
{
  static const QStringList pieces{
    QStringLiteral("BEGIN"), QStringLiteral("begin"), QStringLiteral("End"), QStringLiteral("END;"), QStringLiteral("CASE"),
    QStringLiteral("case x sensitive"), QStringLiteral("IF a THEN"), QStringLiteral("IF a THEN b"), QStringLiteral("ENDIF"),
    QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("#region"), QStringLiteral("#endregion"),
    QStringLiteral("FOR"), QStringLiteral("WHILE"), QStringLiteral("NEXT"), QStringLiteral("PROCEDURE"),
    QStringLiteral("SECTION"), QStringLiteral("ONCE"), QStringLiteral("TWICE"), QStringLiteral("LOOP"),
    QStringLiteral("DONE"), QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("--"),
    QStringLiteral("//"), QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("("), QStringLiteral("x"),
    QStringLiteral("xbegin"), QStringLiteral("_"), QStringLiteral("@"), QStringLiteral("42"), QStringLiteral(" "),
    QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\n"), QStringLiteral("\n  "), QString(QChar(1)),
    QString(QChar(0)), QString(QChar(26)), QStringLiteral("\u00e7ase"), QStringLiteral("\u0131f a then"),
    QStringLiteral("\u015fection"), QStringLiteral("\u00e9"), QStringLiteral("\u4e2d"), QStringLiteral("Be"),
    QStringLiteral("bx"), QStringLiteral("c"), QStringLiteral("cas"), QStringLiteral("E"), QStringLiteral("en"),
    QStringLiteral("e;"), QStringLiteral("-"), QStringLiteral("-x"), QStringLiteral("/"), QStringLiteral("/ *"),
    QStringLiteral("*\t/"), QStringLiteral("*"), QStringLiteral("#"), QStringLiteral("#x"), QStringLiteral("IFx"),
    QStringLiteral("i"), QStringLiteral("NEX"), QStringLiteral("D"), QStringLiteral("\u00c7ASE"), QStringLiteral("\u00ff")};
  const int count = std::uniform_int_distribution<int>(1, 80)(ARandom);
  QString text;
  for (int i = 0; i < count; ++i)
    text += pieces[std::uniform_int_distribution<int>(0, int(pieces.size()) - 1)(ARandom)];
  return text;
}

// The scan passes over the characters at which no token can begin, and over words whose
// first two characters begin none, without the steps it takes at the others. With the
// option of several highlighters (of which there is only one here) it takes every step
// everywhere, and the ranges are the same. "loose" is the SQL definition with comments
// whose tokens may have control characters between their characters.
TEST(FoldScanner, PassingOverWordsFoldsAsEveryStepDoes)
{
  TEditorFixture plain;
  TEditorFixture quick;
  std::mt19937 random(59);
  for (const QString& definition : {QStringLiteral("sql"), QStringLiteral("ifthen"), QStringLiteral("braces"),
                                    QStringLiteral("special"), QStringLiteral("loose")})
  {
    for (TEditorFixture* fixture : {&plain, &quick})
    {
      fixture->Editor->CodeFolding()->SetVisible(true);
      if (definition != QLatin1String("loose"))
      {
        FoldDefinitions::Load(definition, *fixture->Editor);
        continue;
      }
      FoldDefinitions::Load(QStringLiteral("sql"), *fixture->Editor);
      const TRodiziziSkipRegions& skips = *fixture->Editor->Highlighter()->CodeFoldingRegions()[0]->SkipRegions();
      for (int i = 0; i < skips.Count(); ++i)
        skips.SkipRegionItems(i)->SetSkipEmptyChars(true);
    }
    plain.Editor->Highlighter()->SetOption(hoMultiHighlighter, true);
    for (int round = 0; round < 150; ++round)
    {
      const QString text = RandomFoldText(random);
      plain.Editor->SetText(text);
      quick.Editor->SetText(text);
      const QString expected = DescribeFolds(*plain.Editor);
      EXPECT_EQ(expected.toStdString(), DescribeFolds(*quick.Editor).toStdString())
        << definition.toStdString() << ": " << text.toStdString();
      ExpectWellFormed(*quick.Editor);
    }
  }
}

// Every range in the order it was made, with the number of its sub-ranges, and the
// per-line lookups: the tree as DescribeFolds gives it, in time linear in a large text.
std::string ListFolds(TCustomRodizizi& AEditor)
{
  std::string result;
  const TRodiziziAllCodeFoldingRanges& all = *AEditor.AllCodeFoldingRanges();
  for (int i = 0; i < all.AllCount(); ++i)
  {
    const TRodiziziCodeFoldingRange& range = *all.Items(i);
    result += std::to_string(range.FromLine()) + '-' + std::to_string(range.ToLine()) + " level "
      + std::to_string(range.FoldRangeLevel()) + " indent " + std::to_string(range.IndentLevel()) + " subs "
      + std::to_string(range.SubCodeFoldingRanges()->Count()) + ' '
      + (range.RegionItem() ? range.RegionItem()->OpenToken().toStdString() : std::string()) + '\n';
  }
  result += "lookups:";
  for (int line = 1; line <= AEditor.Lines()->Count(); ++line)
  {
    if (const TRodiziziCodeFoldingRange* range = AEditor.CodeFoldingRangeForLine(line))
      result += ' ' + std::to_string(line) + '-' + std::to_string(range->ToLine());
    if (AEditor.CodeFoldingTreeLineForLine(line))
      result += " |" + std::to_string(line);
  }
  return result;
}

// Loads the text from a file into an editor with the definition's folds and expects the
// folds of the load to be those of a scan of the loaded text, at least AMinimum of them.
void ExpectLoadedFoldsAsScanned(const QString& ADefinition, const QString& AText, int AMinimum,
                                std::optional<bool> ASubstitutesNulls = std::nullopt)
{
  SCOPED_TRACE(ADefinition.toStdString());
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("folds.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AText.toUtf8());
  file.close();
  TEditorFixture fixture;
  TCustomRodizizi& editor = *fixture.Editor;
  editor.CodeFolding()->SetVisible(true);
  FoldDefinitions::Load(ADefinition, editor);
  editor.LoadFromFile(path);
  if (ASubstitutesNulls)
  {
    ASSERT_EQ(editor.Lines()->SubstitutesNulls(), *ASubstitutesNulls);
  }
  const std::string loaded = ListFolds(editor);
  ExpectWellFormed(editor);
  editor.RescanCodeFoldingRanges();
  EXPECT_GT(editor.AllCodeFoldingRanges()->AllCount(), AMinimum);
  EXPECT_TRUE(loaded == ListFolds(editor));
}

// A file folds while it loads: a thread of its own scans the lines as they come in. The
// ranges and lookups are those of a scan of the whole loaded text, whatever the chunk
// boundaries cut, and with NULs that the end of the load turns into code 26.
TEST(FoldScanner, ALoadedFileFoldsAsAScanOfTheLoadedTextDoes)
{
  std::mt19937 random(61);
  for (const QString& definition :
       {QStringLiteral("sql"), QStringLiteral("ifthen"), QStringLiteral("braces"), QStringLiteral("special")})
    for (const bool nulls : {false, true})
    {
      SCOPED_TRACE(nulls ? "with NULs" : "without NULs");
      QString text;
      while (text.size() < 2500000)
        text += RandomFoldText(random);
      // A text with code 26 of its own keeps its NULs.
      text.remove(QChar(nulls ? 26 : 0));
      ExpectLoadedFoldsAsScanned(definition, text, 100, nulls);
    }
}

// A text shorter than one chunk loads without a scan beside it: its folds are still those
// of a scan of the loaded text.
TEST(FoldScanner, ASmallLoadedFileFoldsAsAScanOfTheLoadedTextDoes)
{
  std::mt19937 random(67);
  for (const QString& definition :
       {QStringLiteral("sql"), QStringLiteral("ifthen"), QStringLiteral("braces"), QStringLiteral("special")})
  {
    QString text;
    while (text.size() < 20000)
      text += RandomFoldText(random);
    text.remove(QChar(0));
    ExpectLoadedFoldsAsScanned(definition, text, 0);
  }
}



// The first chunk's long lines foretell few lines: the line records move again and again
// while the scan beside the load reads them, which it must not do meanwhile.
TEST(FoldScanner, ALoadWhoseLineRecordsMoveFoldsAsAScanDoes)
{
  QTemporaryDir folder;
  QByteArray bytes = (QByteArray(4000, 'x') + '\n').repeated(300);
  while (bytes.size() < 3000000)
    bytes += "BEGIN\n\nEND\n";
  const QString path = folder.filePath(QStringLiteral("growing.sql"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  TEditorFixture fixture;
  TCustomRodizizi& editor = *fixture.Editor;
  editor.CodeFolding()->SetVisible(true);
  FoldDefinitions::Load(QStringLiteral("sql"), editor);
  editor.LoadFromFile(path);
  const std::string loaded = ListFolds(editor);
  EXPECT_EQ(editor.AllCodeFoldingRanges()->AllCount(), bytes.count("BEGIN"));
  editor.RescanCodeFoldingRanges();
  EXPECT_TRUE(loaded == ListFolds(editor));
}

// A file large enough to report its progress, whose handler rescans the folds halfway
// through the load (as the rescan after typing does when its timer fires then) or scans
// them: the ranges are still those of a scan of the whole text. No handler sees the
// folds change under it.
TEST(FoldScanner, ScansWhileAFileLoadsLeaveTheFoldsOfTheWholeText)
{
  QTemporaryDir folder;
  const QByteArray words = QByteArray("x = y + 1; ").repeated(90);
  QByteArray bytes;
  bytes.reserve(43 * 1024 * 1024);
  for (int i = 0; bytes.size() <= 41943040; ++i)
    bytes += (i % 3 == 0 ? "BEGIN " : i % 3 == 1 ? "  " : "END ") + words + '\n';
  const QString path = folder.filePath(QStringLiteral("large.sql"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  const std::pair<const char*, void (TCustomRodizizi::*)()> cases[] = {
    {"rescan", &TCustomRodizizi::RescanCodeFoldingRanges}, {"scan", &TCustomRodizizi::ScanCodeFoldingRanges}};
  for (const auto& [name, scan] : cases)
  {
    TEditorFixture fixture;
    TCustomRodizizi& editor = *fixture.Editor;
    editor.CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(QStringLiteral("sql"), editor);
    bool scanned = false;
    editor.OnLoadingProgress = [&](TCustomRodizizi*) {
      // The scan beside the load stands still while a handler runs.
      const int ranges = editor.AllCodeFoldingRanges()->AllCount();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      EXPECT_EQ(editor.AllCodeFoldingRanges()->AllCount(), ranges);
      if (!scanned && editor.Lines()->ProgressType() == ptLoading && editor.Lines()->ProgressPosition() >= 50)
      {
        scanned = true;
        (editor.*scan)();
      }
    };
    editor.LoadFromFile(path);
    ASSERT_TRUE(scanned) << name;
    const std::string loaded = ListFolds(editor);
    editor.RescanCodeFoldingRanges();
    EXPECT_EQ(editor.AllCodeFoldingRanges()->AllCount(), bytes.count("BEGIN ")) << name;
    EXPECT_TRUE(loaded == ListFolds(editor)) << name;
  }
}

}  // namespace
