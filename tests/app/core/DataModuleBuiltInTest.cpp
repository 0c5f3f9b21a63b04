/*
 * Checks the texts a data module carries inside itself (editor definitions, colour themes)
 * together with its keyword list and name quoting. Each test gets a fresh module and editor from
 * the fixture, sends a definition or theme through the module into the editor, and compares what
 * the highlighter, colours and fonts then report with counts, literals or the theme's own JSON.
 * The name of the default theme lives in the shared options container and not in the module, so
 * the fixture saves it and puts it back. A derived fixture adds theme files on disk and removes
 * them afterwards.
 */
#include "app/core/Reredure.DataModule.Main.h"

#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "hexeditor/HexEditor.Editor.h"
#include "platform/Color.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Attributes.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.Rules.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "tests/app/core/SettingsTestFolder.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The colour names a theme sets, in the reader's order.
const QStringList ThemeColorNames = QStringLiteral(
  "ActiveLineBackground ActiveLineBackgroundUnfocused ActiveLineForeground ActiveLineForegroundUnfocused "
  "CaretMultiEditBackground CaretMultiEditForeground CodeFoldingActiveLineBackground "
  "CodeFoldingActiveLineBackgroundUnfocused CodeFoldingBackground CodeFoldingCollapsedLine CodeFoldingFoldingLine "
  "CodeFoldingFoldingLineHighlight CodeFoldingHintBackground CodeFoldingHintBorder CodeFoldingHintIndicatorBackground "
  "CodeFoldingHintIndicatorBorder CodeFoldingHintIndicatorMark CodeFoldingHintText CodeFoldingIndent "
  "CodeFoldingIndentHighlight CompletionProposalBackground CompletionProposalForeground "
  "CompletionProposalSelectedBackground CompletionProposalSelectedText EditorAssemblerCommentBackground "
  "EditorAssemblerCommentForeground EditorAssemblerReservedWordBackground EditorAssemblerReservedWordForeground "
  "EditorAttributeBackground EditorAttributeForeground EditorBackground EditorCharacterBackground "
  "EditorCharacterForeground EditorCommentBackground EditorCommentForeground EditorDirectiveBackground "
  "EditorDirectiveForeground EditorForeground EditorHexNumberBackground EditorHexNumberForeground "
  "EditorHighlightedBlockBackground EditorHighlightedBlockForeground EditorHighlightedBlockSymbolBackground "
  "EditorHighlightedBlockSymbolForeground EditorLogicalOperatorBackground EditorLogicalOperatorForeground "
  "EditorMethodBackground EditorMethodForeground EditorMethodItalicBackground EditorMethodItalicForeground "
  "EditorMethodNameBackground EditorMethodNameForeground EditorNumberBackground EditorNumberForeground "
  "EditorReservedWordBackground EditorReservedWordForeground EditorStringBackground EditorStringForeground "
  "EditorSymbolBackground EditorSymbolForeground EditorValueBackground EditorValueForeground EditorWebLinkBackground "
  "EditorWebLinkForeground LeftMarginActiveLineBackground LeftMarginActiveLineBackgroundUnfocused "
  "LeftMarginActiveLineNumber LeftMarginBackground LeftMarginBookmarkPanelBackground LeftMarginBorder "
  "LeftMarginLineNumberLine LeftMarginLineNumbers LeftMarginLineStateModified LeftMarginLineStateNormal "
  "MatchingPairMatched MatchingPairUnderline MatchingPairUnmatched MinimapBackground MinimapBookmark "
  "MinimapVisibleRows RightMargin RightMovingEdge RulerBackground RulerBorder RulerLines RulerMovingEdge RulerNumbers "
  "RulerSelection SearchHighlighterBackground SearchHighlighterBorder SearchHighlighterForeground "
  "SearchInSelectionBackground SearchMapActiveLine SearchMapBackground SearchMapForeground SelectionBackground "
  "SelectionBackgroundUnfocused SelectionForeground SelectionForegroundUnfocused SyncEditBackground "
  "SyncEditEditBorder SyncEditWordBorder WordWrapIndicatorArrow WordWrapIndicatorLines").split(QLatin1Char(' '));

// An editor colour by its property name.
TColor EditorColor(const TRodiziziColors& AColors, const QString& AName)
{
// Expands once for each entry of RODIZIZI_COLORS into a comparison with the entry's name and a
// call of the getter so named. A colour added to that list is therefore found here without another
// edit. The remaining macro parameters are accepted only because the list passes them.
#define DATA_MODULE_COLOR(Name, Default, OnDefault, Notifies) \
  if (AName == QLatin1String(#Name)) \
    return AColors.Name();
  RODIZIZI_COLORS(DATA_MODULE_COLOR)
#undef DATA_MODULE_COLOR
  ADD_FAILURE() << "no colour " << AName.toStdString();
  // An unmatched name has already failed the test without ending it. Returning a colour lets a
  // loop over ThemeColorNames go on and report every further name that is missing.
  return clNone;
}

// The expectation is not fatal: after a parse error the document is null, object() gives an empty
// object, and the caller's own comparisons then fail too instead of the test crashing.
QJsonObject ParsedText(const QString& AText)
{
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return document.object();
}

// Looks at UTF-16 units, so 127 passes and 128 fails, and both halves of a surrogate pair fail. An
// empty text passes.
bool IsPlainASCII(const QString& AText)
{
  return std::all_of(AText.cbegin(), AText.cend(), [](QChar c) { return c.unicode() < 128; });
}

// Members are built in the order they are declared and destroyed in reverse, so the settings
// folder exists before Module and Editor and outlives them. Keep Folder first.
class DataModuleBuiltIn : public ::testing::Test
{
protected:
  // FSavedTheme is declared last, so the name is read once Module and Editor are built. The
  // destructor's body runs while all members still live.
  DataModuleBuiltIn() : FSavedTheme(OptionsContainer()->DefaultColorTheme()) {}
  ~DataModuleBuiltIn() override { OptionsContainer()->SetDefaultColorTheme(FSavedTheme); }

  // Loads the definition alone, without a theme, unlike SetEditorHighlighter. The pointer owns the
  // stream until LoadFromStream has returned.
  void LoadDefinition(const QString& AName)
  {
    const std::unique_ptr<QIODevice> stream = Module.CreateHighlighterStream(AName);
    Editor.Highlighter()->LoadFromStream(stream.get(), AName);
  }
  // The module takes no theme name as an argument and reads it from the options, so the name must
  // be set before the call.
  void LoadTheme(const QString& AName)
  {
    OptionsContainer()->SetDefaultColorTheme(AName);
    Module.SetEditorHighlighterColorTheme(&Editor);
  }
  // AIndex is the position of the key list within the main rules, so a definition with that many
  // lists must have been loaded first. There is no range check here.
  QStringList KeyListWords(int AIndex) const
  {
    return Editor.Highlighter()->MainRules()->KeyLists(AIndex)->KeyList().ToStringList();
  }

  TSettingsTestFolder Folder;
  TMainDataModule Module;
  Rodizizi::TRodizizi Editor;

private:
  QString FSavedTheme;
};

TEST_F(DataModuleBuiltIn, HoldersCarryTheBuiltInTextsInPlainASCII)
{
  // The holder is taken by reference to a member of Module, which outlives the table of cases.
  struct THolderCase
  {
    const TMyMultiStringHolder& Holder;
    QStringList Names;
  };
  // The names stand in the order QStringList::sort() gives, because the names found are sorted
  // before they are compared.
  const THolderCase cases[] = {
    {Module.MultiStringHolder,
     {"DBObjectsSQL", "DBObjectsSQLFunctions", "DBObjectsSQLPackages", "DBObjectsSQLStandaloneProcedures",
      "DBSystemObjectsSQL"}},
    {Module.MultiStringHolderHighlighter, {"JSON", "Result", "SQL", "Text", "XML"}},
  };
  for (const THolderCase& holderCase : cases)
  {
    QStringList names;
    for (int i = 0; i < holderCase.Holder.MultipleStrings().Count(); ++i)
    {
      const QString name = holderCase.Holder.MultipleStrings().Items(i).Name();
      names << name;
      EXPECT_TRUE(IsPlainASCII(holderCase.Holder.GetStringByName(name))) << name.toStdString();
    }
    // Sorting takes the holder's own order out of the comparison, so only a missing, extra or
    // renamed text fails.
    names.sort();
    EXPECT_EQ(names, holderCase.Names);
  }
  // Compared unsorted, so the order counts here. It is not that of a plain sort of the names:
  // "Dark Icon" comes before "Dark" and "Visual Studio Dark" before "Visual Studio", where a sort
  // would put the shorter name first.
  EXPECT_EQ(Module.GetHighlighterColors(),
            QStringList({"Blue", "Classic", "Darcula", "Dark Icon", "Dark", "Darker", "Default", "Fluent Night",
                         "GitHub Dark", "Monokai Distilled", "Monokai", "Oblivion", "Obsidian", "Ocean", "Oceanic",
                         "Okaidia", "Purple", "Twilight", "Visual Studio Dark", "Visual Studio", "Windows 11 Dark"}));
  for (const QString& theme : Module.GetHighlighterColors())
    EXPECT_TRUE(IsPlainASCII(Module.MultiStringHolderHighlighterColorTheme.GetStringByName(theme)))
      << theme.toStdString();
}

TEST_F(DataModuleBuiltIn, StreamsFindNamesWithoutLetterCaseAndGiveNothingForUnknownOnes)
{
  // The stream holds the text as UTF-8. Each call makes a stream of its own standing at the start,
  // so reading one to its end does not affect the next.
  EXPECT_EQ(Module.CreateHighlighterStream(QStringLiteral("sql"))->readAll(),
            Module.MultiStringHolderHighlighter.GetStringByName(QStringLiteral("SQL")).toUtf8());
  EXPECT_TRUE(Module.CreateHighlighterStream(QStringLiteral("sql"))->readAll().contains("\r\n"));
  // Sizes are compared in UTF-8 bytes, as a stream counts them, not in QString characters.
  EXPECT_EQ(Module.CreateHighlighterColorStream(QStringLiteral("DEFAULT"))->size(),
            Module.MultiStringHolderHighlighterColorTheme.GetStringByName(QStringLiteral("Default")).toUtf8().size());
  // An unknown or empty name gives a stream of no bytes, not a null pointer: the result is
  // followed here without a check.
  EXPECT_EQ(Module.CreateHighlighterStream(QStringLiteral("Pascal"))->size(), 0);
  EXPECT_EQ(Module.CreateHighlighterColorStream(QString())->size(), 0);
}

// The five definitions go into the same Editor one after the other, so the counts also show that
// loading replaces what was there: XML must report 3 ranges right after JSON reported 5.
TEST_F(DataModuleBuiltIn, EveryDefinitionLoadsWithItsRulesFoldingAndPairs)
{
  // Ranges, KeyLists and Sets count what the main rules hold directly. Sample is only the
  // beginning of the definition's sample text.
  struct TDefinitionCase
  {
    const char* Name;
    int Ranges;
    int KeyLists;
    int Sets;
    bool Folding;
    int Pairs;
    const char* Sample;
  };
  const TDefinitionCase cases[] = {
    {"Text", 0, 0, 0, false, 0, "Simple text file"},
    {"Result", 0, 3, 2, false, 0, "select \"Hello, World!\" from RDB$DATABASE\r\n"},
    {"JSON", 5, 1, 1, true, 4, "{\r\n"},
    {"XML", 3, 1, 0, true, 3, "<!--"},
    {"SQL", 26, 8, 1, true, 4, "SELECT \"Hello, World!\" FROM RDB$DATABASE\r\n"},
  };
  for (const TDefinitionCase& definition : cases)
  {
    // The checks below are shared by all cases; the trace adds the definition's name to each
    // failure message.
    SCOPED_TRACE(definition.Name);
    LoadDefinition(QLatin1String(definition.Name));
    const TRodiziziRange* rules = Editor.Highlighter()->MainRules();
    EXPECT_EQ(rules->RangeCount(), definition.Ranges);
    EXPECT_EQ(rules->KeyListCount(), definition.KeyLists);
    EXPECT_EQ(rules->SetCount(), definition.Sets);
    // The main rules have an element of their own, which is what text gets when no narrower rule
    // claims it, as "name" does in the statement test below.
    EXPECT_EQ(rules->Attribute()->Element(), QStringLiteral("Editor"));
    EXPECT_EQ(Editor.CodeFolding()->Visible(), definition.Folding);
    EXPECT_EQ(int(Editor.Highlighter()->MatchingPairs().size()), definition.Pairs);
    EXPECT_TRUE(Editor.Highlighter()->Sample().startsWith(QLatin1String(definition.Sample)));
    // The loading flag must be down again once the load has returned, whatever the definition
    // holds.
    EXPECT_FALSE(Editor.Highlighter()->Loading());
  }
}

TEST_F(DataModuleBuiltIn, SQLDefinitionKeepsItsKeyListsInOrder)
{
  LoadDefinition(QStringLiteral("SQL"));
  // The word lists sort themselves and drop repeats: 383 reserved words with three
  // repeated (corr, insert, into), 84 methods with trim twice.
  const QStringList reserved = KeyListWords(0);
  // 383 words less the three repeats make 380. The first and last word show that the list is
  // sorted.
  EXPECT_EQ(reserved.size(), 380);
  EXPECT_EQ(reserved.first(), QStringLiteral("absolute"));
  EXPECT_EQ(reserved.last(), QStringLiteral("zone"));
  EXPECT_EQ(KeyListWords(1).size(), 22);
  // Short lists are compared word by word, long ones only by size.
  EXPECT_EQ(KeyListWords(2), QStringList({"new", "null", "old"}));
  // An entry may consist of two words with a blank between them.
  EXPECT_TRUE(KeyListWords(3).contains(QStringLiteral("primary key")));
  // 84 less the second trim.
  EXPECT_EQ(KeyListWords(4).size(), 83);
  EXPECT_EQ(KeyListWords(5), QStringList({"action", "cascade", "no"}));
  EXPECT_EQ(KeyListWords(6).size(), 17);
  EXPECT_EQ(KeyListWords(7).size(), 7);

  // Reads the element of a range by its place in the definition. The four places checked include
  // the first and the last of the 26, so a range lost or moved in between shifts at least one of
  // them.
  const auto type = [this](int AIndex) {
    return Editor.Highlighter()->MainRules()->Ranges(AIndex)->Attribute()->Element();
  };
  EXPECT_EQ(type(0), QStringLiteral("Comment"));
  EXPECT_EQ(type(3), QStringLiteral("MethodItalic"));
  EXPECT_EQ(type(7), QStringLiteral("MethodName"));
  EXPECT_EQ(type(25), QStringLiteral("Symbol"));
}

// What the SQL definition makes of a line: element per token, blanks left out.
TEST_F(DataModuleBuiltIn, SQLDefinitionColoursAStatement)
{
  LoadDefinition(QStringLiteral("SQL"));
  TRodiziziHighlighter& highlighter = *Editor.Highlighter();
  // Drops the range carried over from an earlier line, so this line is read as the first of a
  // text.
  highlighter.ResetRange();
  const QString line = QStringLiteral("SELECT name, CAST(x AS integer) FROM customers -- note");
  highlighter.SetLine(line);
  QStringList tokens;
  // After SetLine the highlighter already stands on the first token, so the token is read before
  // Next() is called.
  for (; !highlighter.EndOfLine(); highlighter.Next())
  {
    const QString token = highlighter.GetToken();
    if (!token.trimmed().isEmpty())
      tokens << token + QLatin1Char('=') + highlighter.TokenAttribute()->Element();
  }
  // The element depends on the surroundings as well as on the word: "name" and "customers" are
  // both plain identifiers, yet the one after FROM comes out as MethodName. The comment gives two
  // tokens, since the blank between "--" and "note" splits it and is left out.
  EXPECT_EQ(tokens, QStringList({"SELECT=ReservedWord", "name=Editor", ",=Symbol", "CAST=Method", "(=Symbol",
                                 "x=Editor", "AS=Value", "integer=MethodItalic", ")=Symbol", "FROM=ReservedWord",
                                 "customers=MethodName", "--=Comment", "note=Comment"}));
}

TEST_F(DataModuleBuiltIn, EveryThemeHasTheSameHundredAndFourColoursAndLoads)
{
  for (const QString& theme : Module.GetHighlighterColors())
  {
    SCOPED_TRACE(theme.toStdString());
    const QJsonObject document =
      ParsedText(Module.MultiStringHolderHighlighterColorTheme.GetStringByName(theme)).value("Theme").toObject();
    // Comparing whole key lists catches a colour that is missing as well as one no reader name
    // stands for.
    QStringList keys = document.value("Colors").toObject().keys();
    // The shared list is constant and in the reader's order, so a copy is sorted for the
    // comparison.
    QStringList expected = ThemeColorNames;
    expected.sort();
    keys.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(document.value("Fonts").toObject().size(), 6);
    EXPECT_EQ(document.value("FontSizes").toObject().size(), 6);
    // The checks above look only at the text; loading shows that the module's reader accepts it as
    // well.
    LoadTheme(theme);
    EXPECT_FALSE(Editor.Highlighter()->Loading());
  }
}

TEST_F(DataModuleBuiltIn, DefaultThemeGivesItsColoursFontsAndStyles)
{
  LoadTheme(QStringLiteral("Default"));
  // The theme's text is parsed here a second time, apart from the loading, so that each colour the
  // editor reports can be held against what the text says.
  const QJsonObject colors =
    ParsedText(Module.MultiStringHolderHighlighterColorTheme.GetStringByName(QStringLiteral("Default")))
      .value("Theme")
      .toObject()
      .value("Colors")
      .toObject();
  // Both sides are strings, so the theme must write a colour in the same notation ColorToString
  // uses.
  for (const QString& name : ThemeColorNames)
    EXPECT_EQ(ColorToString(EditorColor(*Editor.Colors(), name)), colors.value(name).toString()) << name.toStdString();
  // Literal values guard against both sides of the loop above being wrong in the same way.
  EXPECT_EQ(ColorToString(Editor.Colors()->ActiveLineBackground()), QStringLiteral("$00E6FAFF"));
  EXPECT_EQ(Editor.Colors()->EditorCommentForeground(), clGreen);
  EXPECT_EQ(Editor.Colors()->SelectionBackground(), TColor(0x00A56D53));
  const TRodiziziFonts& fonts = *Editor.Fonts();
  EXPECT_EQ(fonts.Text()->Size(), 9);
  EXPECT_EQ(fonts.LineNumbers()->Size(), 8);
  EXPECT_EQ(fonts.Minimap()->Size(), 1);
  const TRodiziziFontStyles& styles = *Editor.FontStyles();
  // Style sets are compared whole: bold here also means not italic.
  EXPECT_EQ(styles.ReservedWord(), TFontStyles{fsBold});
  EXPECT_EQ(styles.Comment(), TFontStyles{fsItalic});
  EXPECT_EQ(styles.MethodItalic(), TFontStyles{fsItalic});
  EXPECT_EQ(styles.Symbol(), TFontStyles{});
}

// Checks only that each font name is a family this system has, not which one. Where the theme's
// own font is installed the test passes with that font.
TEST_F(DataModuleBuiltIn, ThemeFontsThisSystemLacksBecomeItsFixedFace)
{
  LoadTheme(QStringLiteral("Visual Studio Dark"));
  // Shows that the theme itself was loaded before its fonts are judged.
  EXPECT_EQ(Editor.Colors()->EditorBackground(), TColor(0x001E1E1E));
  EXPECT_EQ(Editor.Fonts()->LineNumbers()->Size(), 9);
  for (const TFont* font : {Editor.Fonts()->Text(), Editor.Fonts()->LineNumbers(), Editor.Fonts()->Ruler()})
    EXPECT_TRUE(QFontDatabase::hasFamily(font->Name())) << font->Name().toStdString();
}

// A file in the themes folder wins over the built-in theme of its name; a name that
// could reach outside the folder, or names nothing, leaves the colours to the built-in
// themes.
class DataModuleThemeFile : public DataModuleBuiltIn
{
protected:
  // The base fixture has been built by now, so the settings folder is in place when the themes
  // path is asked for. mkpath also succeeds when the folder exists.
  DataModuleThemeFile() { QDir().mkpath(GetThemesPath()); }
  // Files are removed by name because a test may write one outside the themes folder. A file
  // written several times is listed several times; removing it again merely returns false.
  ~DataModuleThemeFile() override
  {
    for (const QString& file : FFiles)
      QFile::remove(file);
  }
  // The file is closed, and so flushed, when this returns, which lets the caller load it at once.
  // The assertion leaves only this helper, not the test that called it.
  void WriteTheme(const QString& AFileName, const QByteArray& AText)
  {
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
    FFiles << AFileName;
  }

private:
  QStringList FFiles;
};

TEST_F(DataModuleThemeFile, FileInTheThemesFolderWinsOverTheBuiltInTheme)
{
  // The file sets a single colour, so the value checked below can come only from it.
  WriteTheme(GetThemesPath() + QStringLiteral("Okaidia.json"),
             R"({"Theme": {"Colors": {"EditorBackground": "$00123456"}}})");
  LoadTheme(QStringLiteral("Okaidia"));
  EXPECT_EQ(Editor.Colors()->EditorBackground(), TColor(0x00123456));
  EXPECT_EQ(Editor.Highlighter()->Colors()->Name(), QStringLiteral("Okaidia"));
}

TEST_F(DataModuleThemeFile, BadThemeFileReportsItsNameToTheCaller)
{
  const QString fileName = GetThemesPath() + QStringLiteral("Broken Theme.json");
  // Three ways to fail: a "Colors" that is an array instead of an object, a colour that cannot be
  // read, and 10,485,760 bytes that are not JSON at all.
  for (const QByteArray& text : {QByteArray(R"({"Theme": {"Colors": []}})"),
                                 QByteArray(R"({"Theme": {"Colors": {"EditorBackground": "sky blue"}}})"),
                                 QByteArray(10 * 1024 * 1024, 'x')})
  {
    WriteTheme(fileName, text);
    OptionsContainer()->SetDefaultColorTheme(QStringLiteral("Broken Theme"));
    try
    {
      Module.SetEditorHighlighterColorTheme(&Editor);
      ADD_FAILURE() << "loaded without error";
    }
    catch (const EJSONImportException& e)
    {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Broken Theme.json"))) << e.Message().toStdString();
    }
    // The loading flag must be cleared on the way out of an exception too, since the same editor
    // loads again in the next round.
    EXPECT_FALSE(Editor.Highlighter()->Loading());
  }
}

TEST_F(DataModuleThemeFile, NamesOutsideTheFolderOrOfNothingUseTheBuiltInThemes)
{
  // This is where "../Outside" leads from a themes folder directly below GetExePath(). Its
  // background differs from white, so reading it would show.
  WriteTheme(GetExePath() + QStringLiteral("Outside.json"), R"({"Theme": {"Colors": {"EditorBackground": "$00123456"}}})");
  // Gives the editor a known white background. The check in the loop then holds whether a name
  // loads "Default" again or leaves its colours standing.
  LoadTheme(QStringLiteral("Default"));
  for (const char* name : {"../Outside", "..", "", "/etc/passwd", "Sub/Theme", "No Such Theme"})
  {
    LoadTheme(QLatin1String(name));
    EXPECT_EQ(Editor.Colors()->EditorBackground(), clWhite) << name;
  }
}

TEST_F(DataModuleBuiltIn, SetEditorHighlighterDressesTheEditor)
{
  Editor.SetText(QStringLiteral("select 1 from rdb$database"));
  OptionsContainer()->SetDefaultColorTheme(QStringLiteral("Twilight"));
  // One call loads both the definition and the theme named in the options, which is why the theme
  // is set first and both results are checked below.
  Module.SetEditorHighlighter(&Editor, QStringLiteral("sql"));
  // The highlighter keeps the name as it was passed, not in the letter case of the stored text.
  EXPECT_EQ(Editor.Highlighter()->Name(), QStringLiteral("sql"));
  EXPECT_EQ(Editor.Highlighter()->MainRules()->RangeCount(), 26);
  EXPECT_EQ(Editor.Colors()->EditorBackground(), clBlack);
  EXPECT_TRUE(Editor.Highlighter()->Loaded());
}

// The control paints rows elsewhere; the pictures draw each token in its attribute's
// colours and styles, as the theme and the definition give them.
void DrawTokens(TCustomRodizizi* AEditor, QPainter* ACanvas)
{
  TRodiziziHighlighter& highlighter = *AEditor->Highlighter();
  // Done once for the whole text, not per line: the lines must be read in order from the first, so
  // that a comment opened on one line still holds on the next.
  highlighter.ResetRange();
  for (int line = 0; line < AEditor->Lines()->Count(); ++line)
  {
    const QString text = AEditor->Lines()->Get(line);
    QPoint at = AEditor->ViewPositionToPixels({1, line + 1});
    highlighter.SetLine(text);
    for (; !highlighter.EndOfLine(); highlighter.Next())
    {
      const TRodiziziHighlighterAttribute* attribute = highlighter.TokenAttribute();
      // Works on a copy of the editor's font. Bold and italic are set before the width is
      // measured, since they can change it and the next token starts where this one ends.
      QFont font = AEditor->Fonts()->Text()->ToQFont();
      font.setBold(attribute->FontStyles().Contains(fsBold));
      font.setItalic(attribute->FontStyles().Contains(fsItalic));
      const QString token = highlighter.GetToken();
      const int width = QFontMetrics(font).horizontalAdvance(token);
      // clNone takes the editor's background, as painting does.
      if (attribute->Background() != clNone)
        ACanvas->fillRect(QRect(at, QSize(width, AEditor->LineHeight())), ColorToQColor(attribute->Background()));
      ACanvas->setFont(font);
      ACanvas->setPen(ColorToQColor(attribute->Foreground()));
      // drawText takes the baseline, not the top: with a line height of 16 the baseline lies 12
      // pixels down, which leaves 4 for descenders.
      ACanvas->drawText(at + QPoint(0, AEditor->LineHeight() - 4), token);
      at.rx() += width;
    }
  }
}

// The pictures: an SQL sample in the light "Default" and in the dark "Visual Studio Dark".
TEST_F(DataModuleBuiltIn, RendersAnSQLSampleInALightAndADarkTheme)
{
  Editor.resize(640, 220);
  Editor.SetText(QStringLiteral("/* Orders per customer */\n"
                                "SELECT C.NAME, COUNT(O.ID) AS ORDERS, CAST(SUM(O.TOTAL) AS NUMERIC(18, 2))\n"
                                "FROM CUSTOMERS C\n"
                                "LEFT JOIN ORDERS O ON O.CUSTOMER_ID = C.ID -- also customers without orders\n"
                                "WHERE C.CITY = 'Praha' AND C.ID > 10\n"
                                "GROUP BY C.NAME;\n"
                                "EXECUTE BLOCK AS\n"
                                "BEGIN\n"
                                "  INSERT INTO LOG (TEXT) VALUES ('done');\n"
                                "END"));
  for (const char* theme : {"Default", "Visual Studio Dark"})
  {
    OptionsContainer()->SetDefaultColorTheme(QLatin1String(theme));
    Module.SetEditorHighlighter(&Editor, QStringLiteral("SQL"));
    // Set before show() and grab(), which cause the painting.
    Editor.OnPaint = DrawTokens;
    Editor.show();
    const QImage picture = Editor.grab().toImage();
    // Blanks in the theme's name become hyphens, as in reredure-sql-Visual-Studio-Dark.png. save()
    // returns false when the file cannot be written, which fails the test.
    EXPECT_TRUE(picture.save(QStringLiteral("/tmp/reredure-sql-%1.png").arg(QLatin1String(theme)).replace(' ', '-')));
    // Half across and three quarters down, (320, 165) in a picture of 640 by 220. The check relies
    // on no glyph lying there, so keep the closing lines of the sample short.
    const QColor corner = picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4);
    EXPECT_EQ(corner, ColorToQColor(Editor.Colors()->EditorBackground())) << theme;
  }
}

TEST_F(DataModuleBuiltIn, HexEditorTakesTheEditorColoursButNotTheCursorFrames)
{
  LoadTheme(QStringLiteral("Dark"));
  TCustomHexEditor hexEditor;
  // Changes a copy and sets it back. Red and lime serve as marks: if the call below touched the
  // cursor frames, they would be gone.
  THexEditorColors colors = hexEditor.Colors();
  colors.SetCursorFrame(clRed);
  colors.SetNonFocusCursorFrame(clLime);
  hexEditor.SetColors(colors);
  TMainDataModule::SetHighlighterColors(&Editor, &hexEditor);
  const THexEditorColors& hex = hexEditor.Colors();
  const TRodiziziColors& from = *Editor.Colors();
  // Left is the hex editor's colour, right the editor colour it must come from. Several share one
  // source, such as the three backgrounds taken from EditorBackground.
  const std::pair<TColor, TColor> mapped[] = {
    {hex.Grid(), from.CodeFoldingFoldingLine()},
    {hex.Foreground(), from.EditorForeground()},
    {hex.ChangedForeground(), from.EditorForeground()},
    {hex.ActiveFieldBackground(), from.EditorBackground()},
    {hex.Background(), from.EditorBackground()},
    {hex.LeftMarginBackground(), from.EditorBackground()},
    {hex.ActiveRowBackground(), from.ActiveLineBackground()},
    {hex.LeftMarginActiveBackground(), from.ActiveLineBackground()},
    {hex.ChangedBackground(), from.LeftMarginLineStateModified()},
    {hex.EvenColumn(), from.EditorReservedWordForeground()},
    {hex.OddColumn(), from.EditorReservedWordForeground()},
    {hex.LeftMarginActiveForeground(), from.LeftMarginActiveLineNumber()},
    {hex.LeftMarginForeground(), from.LeftMarginLineNumbers()},
    {hex.SelectedBackground(), from.SelectionBackground()},
    {hex.SelectionBackground(), from.SelectionBackground()},
    {hex.SelectedForeground(), from.SelectionForeground()},
    {hex.SelectionForeground(), from.SelectionForeground()},
  };
  for (std::size_t i = 0; i < std::size(mapped); ++i)
    EXPECT_EQ(mapped[i].first, mapped[i].second) << i;
  // The pairs would also agree if the theme had not been loaded; this value shows that "Dark" was.
  EXPECT_EQ(hex.Background(), TColor(0x00322F2D));
  EXPECT_EQ(hex.CursorFrame(), clRed);
  EXPECT_EQ(hex.NonFocusCursorFrame(), clLime);
  // A null hex editor must be accepted; the check is that the call returns.
  TMainDataModule::SetHighlighterColors(&Editor, nullptr);
}

// A hint of one NUL character is a way of saying "no hint"; others show for the
// options' hide pause.
TEST_F(DataModuleBuiltIn, HintsShowUnlessTheyAreOneNULCharacter)
{
  OptionsContainer()->SetHintAnimated(false);
  Module.SetAlphaHintsShowHint();
  EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateTooltip));
  QWidget widget;
  widget.resize(100, 40);
  widget.show();
  // Sends the tooltip event directly, so no mouse has to rest over the widget. sendEvent passes
  // through the application's event filters and returns once the event is handled.
  const auto hover = [&widget] {
    QHelpEvent event(QEvent::ToolTip, QPoint(10, 10), widget.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&widget, &event);
  };
  // A string of one NUL has length 1, so Qt does not count it as an empty tooltip; the data module
  // has to hold it back.
  widget.setToolTip(QString(QChar(0)));
  hover();
  EXPECT_FALSE(QToolTip::isVisible());
  widget.setToolTip(QStringLiteral("Open dialog to select database file"));
  hover();
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Open dialog to select database file"));
  QToolTip::hideText();
}

TEST_F(DataModuleBuiltIn, KeywordListHoldsTheUpperCasedSQLKeyLists)
{
  const QStringList keywords = Module.Keywords()->ToStringList();
  EXPECT_EQ(keywords.first(), QStringLiteral("ABSOLUTE"));
  // The key lists follow one another and are not sorted as a whole, so the last word is that of
  // the last list and not "ZONE", the last reserved word.
  EXPECT_EQ(keywords.last(), QStringLiteral("OR"));
  // "count" is a reserved word and a method: both lists keep it.
  EXPECT_EQ(keywords.count(QStringLiteral("COUNT")), 2);
  EXPECT_TRUE(keywords.contains(QStringLiteral("PRIMARY KEY")));
}

TEST_F(DataModuleBuiltIn, QuotingGivesNamesFirebirdAccepts)
{
  // ExtraCondition decides whether lower-case letters alone call for quotes: "Name" is quoted with
  // it and stays bare without it. Reserved words are quoted even with both flags off, as "select"
  // shows.
  struct TQuoteCase
  {
    const char* Name;
    bool ExtraCondition;
    bool CheckKeywords;
    const char* Expected;
  };
  // FIRSTNAME and LASTNAME contain keywords but are none, so the whole name is what counts. A
  // leading digit or underscore and letters outside ASCII need quotes, while $ and _ further on do
  // not. A quote inside a name is doubled, so SAY"HI becomes "SAY""HI", and quotes already around
  // a name count as part of it. An empty name stays empty.
  const TQuoteCase cases[] = {
    {"Name", true, true, "\"Name\""},
    {"NAME", true, true, "NAME"},
    {"Name", false, true, "Name"},
    {"SELECT", true, true, "\"SELECT\""},
    {"USER", true, true, "\"USER\""},
    {"select", false, false, "\"select\""},
    {"boolean", true, true, "\"boolean\""},
    {"boolean", true, false, "\"boolean\""},
    {"BOOLEAN", true, true, "\"BOOLEAN\""},
    {"FIRSTNAME", true, true, "FIRSTNAME"},
    {"LASTNAME", true, true, "LASTNAME"},
    {"FirstName", true, true, "\"FirstName\""},
    {"MY TABLE", false, false, "\"MY TABLE\""},
    {"SAY\"HI", false, false, "\"SAY\"\"HI\""},
    {"\xc3\x84PFEL", false, false, "\"\xc3\x84PFEL\""},
    {"\xc3\xa4pfel", true, true, "\"\xc3\xa4pfel\""},
    {"1ST", false, false, "\"1ST\""},
    {"_X", false, false, "\"_X\""},
    {"RDB$X_1", true, true, "RDB$X_1"},
    {"\"QUOTED\"", false, false, "\"\"\"QUOTED\"\"\""},
    {"", true, true, ""},
  };
  // The table holds UTF-8 bytes, "\xc3\x84" being one letter, so both name and expectation are
  // decoded before they are compared.
  for (const TQuoteCase& quote : cases)
    EXPECT_EQ(Module.AddDoubleQuatationMarks(QString::fromUtf8(quote.Name), quote.ExtraCondition, quote.CheckKeywords),
              QString::fromUtf8(quote.Expected))
      << quote.Name << " " << quote.ExtraCondition << quote.CheckKeywords;
}

}  // namespace
