#include "HighlighterTestFiles.h"

#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QStringList Text{QStringLiteral("select 'a', x /* open"), QStringLiteral("still */ from t where n = 12; -- end"),
                       QStringLiteral("insert into \"T\" values (1.5e3, null)")};

QString SQLDefinition()
{
  return ReadTestText(QStringLiteral("highlighters/SQLTest.json"));
}

QString ThemeFile(const char* AName)
{
  return HighlighterTestPath(QStringLiteral("themes/") + QLatin1String(AName));
}

int StyleBits(TFontStyles AStyles)
{
  return int(AStyles.Contains(fsBold)) | int(AStyles.Contains(fsItalic)) << 1 | int(AStyles.Contains(fsUnderline)) << 2
         | int(AStyles.Contains(fsStrikeOut)) << 3;
}

// Every token of the text with its element and the colours and style it is painted in,
// from the ranges the editor stored for its lines.
QStringList PaintedTokens(TCustomRodizizi& AEditor)
{
  TRodiziziHighlighter& highlighter = *AEditor.Highlighter();
  QStringList tokens;
  for (int line = 0; line < AEditor.Lines()->Count(); ++line)
  {
    if (line == 0)
      highlighter.ResetRange();
    else
      highlighter.SetRange(static_cast<TRodiziziRange*>(AEditor.Lines()->Ranges(line - 1)));
    highlighter.SetLine(AEditor.Lines()->Get(line));
    for (; !highlighter.EndOfLine(); highlighter.Next())
    {
      const TRodiziziHighlighterAttribute* attribute = highlighter.TokenAttribute();
      tokens << QStringLiteral("%1=%2 %3/%4/%5")
                  .arg(highlighter.GetToken(), attribute ? attribute->Element() : QStringLiteral("?"))
                  .arg(attribute ? attribute->Foreground() : 0, 0, 16)
                  .arg(attribute ? attribute->Background() : 0, 0, 16)
                  .arg(attribute ? StyleBits(attribute->FontStyles()) : 0);
    }
    tokens << QStringLiteral("|");
  }
  return tokens;
}

// An editor with the text, the theme and then the definition, as the program sets one up.
// One asking for further keywords reads the definition into rules of its own.
std::unique_ptr<Rodizizi::TRodizizi> NewEditor(const char* ATheme, bool AOwnRules = false)
{
  auto editor = std::make_unique<Rodizizi::TRodizizi>();
  if (AOwnRules)
    editor->OnAdditionalKeywords = [](TCustomRodizizi*, const QString&, TStrings*) {};
  editor->SetText(Text.join(QLatin1Char('\n')));
  editor->Highlighter()->Colors()->LoadFromFile(ThemeFile(ATheme));
  LoadDefinition(*editor, SQLDefinition());
  return editor;
}

// Editors of one definition and theme take one set of rules, and colour the text as an
// editor with rules of its own does.
TEST(HighlighterSharedRules, EditorsOfOneDefinitionAndThemeShareRulesThatColourAsOwnOnes)
{
  const auto own = NewEditor("DarkTest.json", true);
  const auto first = NewEditor("DarkTest.json");
  const auto second = NewEditor("DarkTest.json");

  EXPECT_EQ(first->Highlighter()->MainRules(), second->Highlighter()->MainRules());
  EXPECT_NE(own->Highlighter()->MainRules(), first->Highlighter()->MainRules());
  const QStringList expected = PaintedTokens(*own);
  EXPECT_EQ(PaintedTokens(*first), expected);
  EXPECT_EQ(PaintedTokens(*second), expected);
  EXPECT_EQ(first->Highlighter()->Comments()->BlockComments(), own->Highlighter()->Comments()->BlockComments());
  EXPECT_EQ(first->Highlighter()->Comments()->LineComments(), own->Highlighter()->Comments()->LineComments());
  EXPECT_EQ(first->Highlighter()->AttributeCount(), own->Highlighter()->AttributeCount());
  EXPECT_EQ(first->grab().toImage(), own->grab().toImage());
}

// A theme given to one editor colours that editor alone, as it would colour rules of its
// own; the editors that take the same theme later share rules again.
TEST(HighlighterSharedRules, AThemeOfOneEditorReachesItAloneUntilTheOthersTakeIt)
{
  const auto own = NewEditor("DarkTest.json", true);
  const auto first = NewEditor("DarkTest.json");
  const auto second = NewEditor("DarkTest.json");
  const QStringList dark = PaintedTokens(*own);

  for (TCustomRodizizi* editor : {static_cast<TCustomRodizizi*>(own.get()), static_cast<TCustomRodizizi*>(first.get())})
    editor->Highlighter()->Colors()->LoadFromFile(ThemeFile("DefaultTest.json"));
  const QStringList light = PaintedTokens(*own);
  ASSERT_NE(light, dark);
  EXPECT_EQ(PaintedTokens(*first), light);
  EXPECT_EQ(PaintedTokens(*second), dark);
  EXPECT_EQ(first->grab().toImage(), own->grab().toImage());

  second->Highlighter()->Colors()->LoadFromFile(ThemeFile("DefaultTest.json"));
  EXPECT_EQ(PaintedTokens(*second), light);
  EXPECT_EQ(second->Highlighter()->MainRules(), first->Highlighter()->MainRules());
}

// A definition loaded into one editor, a changed one or one that fails half way, leaves
// the rules the others share as they were.
TEST(HighlighterSharedRules, ALoadIntoOneEditorLeavesTheOthersRules)
{
  const auto first = NewEditor("DarkTest.json");
  const auto second = NewEditor("DarkTest.json");
  const QStringList sql = PaintedTokens(*second);

  const QString changed = SQLDefinition().replace(QStringLiteral("\"SELECT\""), QStringLiteral("\"SELECTED\""));
  ASSERT_NE(changed, SQLDefinition());
  LoadDefinition(*first, changed);
  EXPECT_NE(PaintedTokens(*first), sql);
  EXPECT_EQ(PaintedTokens(*second), sql);

  const QString broken = QStringLiteral(R"({ "Highlighter": { "MainRules": { "SubRules": {
      "Range": [ { "TokenRange": { "Open": "'", "Close": "'" } } ], "KeyList": "x" } } } })");
  EXPECT_FALSE(LoadFailure(*second, broken).isEmpty());
  EXPECT_EQ(second->Highlighter()->MainRules()->RangeCount(), 1);
  EXPECT_EQ(PaintedTokens(*NewEditor("DarkTest.json")), sql);

  LoadDefinition(*second, SQLDefinition());
  EXPECT_EQ(PaintedTokens(*second), sql);
}

// Words added to one editor's rules reach that editor alone; they wait for the next
// preparing, as words added to rules of its own do.
TEST(HighlighterSharedRules, WordsAddedToOneEditorReachItAlone)
{
  const auto first = NewEditor("DarkTest.json");
  const auto second = NewEditor("DarkTest.json");
  const QStringList sql = PaintedTokens(*second);
  TStringList words;
  words.Add(QStringLiteral("FROBNICATE"));
  first->Highlighter()->AddKeywords(words);

  EXPECT_NE(first->Highlighter()->MainRules(), second->Highlighter()->MainRules());
  for (const auto& [editor, has] : {std::pair{first.get(), true}, std::pair{second.get(), false}})
  {
    TStringList keywords;
    editor->Highlighter()->GetKeywords(&keywords);
    EXPECT_EQ(keywords.IndexOf(QStringLiteral("FROBNICATE")) >= 0, has);
    EXPECT_GE(keywords.IndexOf(QStringLiteral("SELECT")), 0);
    EXPECT_EQ(PaintedTokens(*editor), sql);
  }
}

}  // namespace
