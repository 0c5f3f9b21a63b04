/*
 * Loads and saves themes through a real editor and checks what reaches its colours, fonts and font
 * styles. Small inline themes go through LoadTheme to cover defaults, load options, value formats
 * and errors, while saved files are read back as raw bytes or loaded again. The colour and style
 * sets are flattened to lists of text, so that a whole set can be compared at once and a mismatch
 * names the entry. The tests share a fixture with one editor, and loads within a test build on
 * what earlier loads left there.
 */
#include "HighlighterTestFiles.h"

#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Export.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// GoogleTest builds a new fixture for each test, so the editor starts from its defaults every
// time. Within one test its state carries over from step to step.
class HighlighterTheme : public ::testing::Test
{
protected:
  TRodiziziColors& Colors() { return *Editor.Colors(); }
  TRodiziziFontStyles& Styles() { return *Editor.FontStyles(); }

  Rodizizi::TRodizizi Editor;
};

// Every colour the theme writer writes, by name, to compare whole colour sets.
QStringList ColorTexts(const TRodiziziColors& AColors)
{
  // RODIZIZI_COLORS applies the macro to each colour in its list, so a colour added to that list
  // is compared without a change here. The macro must take all four arguments, though it uses just
  // the name, once as text and once as the getter.
  QStringList result;
#define RODIZIZI_COLOR_TEXT(Name, Default, OnDefault, Notifies) \
  result << QStringLiteral(#Name "=") + ColorToString(AColors.Name());
  RODIZIZI_COLORS(RODIZIZI_COLOR_TEXT)
#undef RODIZIZI_COLOR_TEXT
  return result;
}

QStringList StyleTexts(const TRodiziziFontStyles& AStyles)
{
  // The flags follow the name as digits for bold, italic, underline and strike-out, so a style
  // that is bold and underlined ends in "=1010".
  QStringList result;
#define RODIZIZI_STYLE_TEXT(Name, Default) \
  result << QStringLiteral(#Name "=%1%2%3%4") \
              .arg(AStyles.Name().Contains(fsBold)) \
              .arg(AStyles.Name().Contains(fsItalic)) \
              .arg(AStyles.Name().Contains(fsUnderline)) \
              .arg(AStyles.Name().Contains(fsStrikeOut));
  RODIZIZI_FONT_STYLES(RODIZIZI_STYLE_TEXT)
#undef RODIZIZI_STYLE_TEXT
  return result;
}

TEST_F(HighlighterTheme, EmptyThemeGivesDefaultsAndClearsStyles)
{
  // These values differ from what the empty theme should leave, so a load that did nothing would
  // fail the checks on the selection, the editor background and the line numbers.
  Colors().SetSelectionBackground(clRed);
  Colors().SetEditorBackground(clYellow);
  Colors().SetLeftMarginLineNumbers(clRed);
  Colors().SetBookmarkLineBackground(clRed);
  Editor.Fonts()->Text()->SetSize(13);
  LoadTheme(Editor, QStringLiteral("{}"));
  EXPECT_EQ(Colors().SelectionBackground(), TColor(0xA56D53));
  EXPECT_EQ(Colors().EditorBackground(), clDefault);
  EXPECT_EQ(Colors().LeftMarginLineNumbers(), clWindowText);
  EXPECT_EQ(Colors().BookmarkLineBackground(), clRed);  // only read when the theme names it
  // Unlike most colours checked here, a font size the theme does not name keeps its value.
  EXPECT_EQ(Editor.Fonts()->Text()->Size(), 13);
  EXPECT_TRUE(Styles().ReservedWord().IsEmpty());
  EXPECT_TRUE(Styles().Comment().IsEmpty());
  EXPECT_FALSE(Editor.Highlighter()->Loading());
}

// Each section is applied only under its load option.
TEST_F(HighlighterTheme, LoadOptionsGateTheSections)
{
  // The theme has something for all four sections, so a section that ignores its option shows up
  // in the cases of the other three.
  const QString theme = QStringLiteral(R"({ "Theme": { "Colors": { "EditorBackground": "clRed" },
      "Fonts": { "Text": "Other Mono" }, "FontSizes": { "Text": "17" },
      "Styles": [ { "Name": "Number", "Style": "Bold" } ] } })");
  const struct
  {
    TRodiziziOption Option;
    const char* Name;
  } cases[] = {{eoLoadColors, "colors"}, {eoLoadFontNames, "names"}, {eoLoadFontSizes, "sizes"}, {eoLoadFontStyles, "styles"}};
  for (const auto& c : cases)
  {
    // A new editor for each case keeps the values loaded under one option from being seen under
    // the next.
    Rodizizi::TRodizizi editor;
    // Sets all four options, one on and three off, so the case does not depend on their defaults.
    for (const auto& other : cases)
      editor.SetOption(other.Option, other.Option == c.Option);
    // Read before the load, so that the checks below can tell an untouched font from one changed
    // to some other value.
    const QString name = editor.Fonts()->Text()->Name();
    const int size = editor.Fonts()->Text()->Size();
    LoadTheme(editor, theme);
    // Comparing two truth values checks both directions: the colour arrives with its option and
    // stays away without it.
    EXPECT_EQ(editor.Colors()->EditorBackground() == clRed, c.Option == eoLoadColors) << c.Name;
    EXPECT_EQ(editor.Fonts()->Text()->Name() == QStringLiteral("Other Mono"), c.Option == eoLoadFontNames) << c.Name;
    EXPECT_EQ(editor.Fonts()->Text()->Size() == 17, c.Option == eoLoadFontSizes) << c.Name;
    EXPECT_EQ(editor.FontStyles()->Number() == TFontStyles{fsBold}, c.Option == eoLoadFontStyles) << c.Name;
    if (c.Option != eoLoadFontNames)
    {
      EXPECT_EQ(editor.Fonts()->Text()->Name(), name);
    }
    if (c.Option != eoLoadFontSizes)
    {
      EXPECT_EQ(editor.Fonts()->Text()->Size(), size);
    }
  }
}

TEST_F(HighlighterTheme, ValuesAsThemesWriteThem)
{
  // Style names are recognised with any of these separators or none, as "ItalicBold" shows, but
  // their case matters: "bold" gives an empty style.
  const struct
  {
    const char* Style;
    TFontStyles Expected;
  } styles[] = {{"Bold, Italic", {fsBold, fsItalic}}, {"ItalicBold", {fsBold, fsItalic}}, {"bold", {}},
                {"Underline;StrikeOut", {fsUnderline, fsStrikeOut}}, {"", {}}};
  for (const auto& c : styles)
  {
    // The cases share one editor, so each load must replace the style before it. "bold" comes
    // after "ItalicBold" and still has to end up empty.
    LoadTheme(Editor, QStringLiteral(R"({ "Theme": { "Styles": [ { "Name": "Comment", "Style": "%1" } ] } })").arg(c.Style));
    EXPECT_EQ(Styles().Comment(), c.Expected) << c.Style;
  }

  // The digits run blue, green, red: $00FF0000 is clBlue, and decimal 255, which is $000000FF, is
  // clRed. An empty text gives the same default as a theme that leaves the colour out.
  const struct
  {
    const char* Text;
    TColor Expected;
  } colors[] = {{"$00FF0000", clBlue}, {"clNone", clNone}, {"", TColor(0xA56D53)}, {"clHighlight", clHighlight},
                {"255", clRed},        {"$00E6FAFF", TColor(0xE6FAFF)}};
  for (const auto& c : colors)
  {
    LoadTheme(Editor, QStringLiteral(R"({ "Theme": { "Colors": { "SelectionBackground": "%1" } } })").arg(c.Text));
    EXPECT_EQ(Colors().SelectionBackground(), c.Expected) << c.Text;
  }

  // Text that is not a number raises no error. After "10" is loaded, "x" and the empty text must
  // still leave the ruler at 10.
  const struct
  {
    const char* Size;
    int Expected;
  } sizes[] = {{"10", 10}, {"x", 10}, {"", 10}, {"12", 12}};
  for (const auto& c : sizes)
  {
    LoadTheme(Editor, QStringLiteral(R"({ "Theme": { "FontSizes": { "Ruler": "%1" } } })").arg(c.Size));
    EXPECT_EQ(Editor.Fonts()->Ruler()->Size(), c.Expected) << c.Size;
  }

  // "MethodName" and "NameOfMethod" lead to the same style, and "String" to StringOfCharacters.
  // The entry for "Nothing" matches no style and is passed over without an error, and a font name
  // of blanks must not leave the ruler without a name.
  LoadTheme(Editor, QStringLiteral(R"({ "Theme": { "Fonts": { "Minimap": "Ünïcode Mono", "Ruler": "  " },
      "Styles": [ { "Name": "MethodName", "Style": "Bold" }, { "Name": "String", "Style": "Italic" },
                  { "Name": "NameOfMethod", "Style": "Underline" }, { "Name": "Nothing", "Style": "Bold" } ] } })"));
  EXPECT_EQ(Editor.Fonts()->Minimap()->Name(), QStringLiteral("Ünïcode Mono"));
  EXPECT_FALSE(Editor.Fonts()->Ruler()->Name().trimmed().isEmpty());
  EXPECT_EQ(Styles().NameOfMethod(), TFontStyles{fsUnderline});  // the later entry wins
  EXPECT_EQ(Styles().StringOfCharacters(), TFontStyles{fsItalic});
}

// The writer's form: names in order, identifiers or "$" and eight digits, styles joined by ";".
TEST_F(HighlighterTheme, WriterForm)
{
  // The values cover the writer's cases: a colour with an identifier, one without, a style set
  // given out of order, and a font name with a quote to escape and letters outside ASCII.
  Colors().SetEditorBackground(clWhite);
  Colors().SetEditorForeground(TColor(0x123456));
  Styles().SetComment({fsItalic, fsBold});
  Editor.Fonts()->Text()->SetName(QStringLiteral("Ünïcode \"Mono\""));
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("theme.json"));
  Editor.Highlighter()->Colors()->SaveToFile(fileName);
  const QByteArray bytes = ReadTestFile(fileName);
  // The file has no byte order mark and ends its lines with CR LF. A doubled CR would mean that
  // line ends were translated twice, and the equal counts rule out a bare LF.
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_FALSE(bytes.contains("\r\r"));
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  const QString text = QString::fromUtf8(bytes);
  EXPECT_TRUE(text.contains(QStringLiteral(R"("EditorBackground": "clWhite")")));
  EXPECT_TRUE(text.contains(QStringLiteral(R"("EditorForeground": "$00123456")")));
  EXPECT_TRUE(text.contains(QStringLiteral(R"("Style": "Bold;Italic")")));
  EXPECT_TRUE(text.contains(QStringLiteral(R"("Text": "Ünïcode \"Mono\"")")));
  EXPECT_TRUE(text.contains(QStringLiteral(R"("Text": "%1")").arg(Editor.Fonts()->Text()->Size())));

  // Names in ascending order within each section.
  std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::Parse(text);
  // The cast is unchecked and relies on the root being an object. The pointers taken from here on
  // lead into the tree that document holds, so it must stay alive until the end of the test.
  auto* theme = static_cast<TJSONObject*>(document.get())->GetValueObject(QStringLiteral("Theme"));
  for (const char* section : {"Colors", "Fonts", "FontSizes"})
  {
    TJSONObject* object = theme->GetValueObject(QLatin1String(section));
    // The comparison is strict, so a name written twice fails as well as one out of order.
    for (int i = 1; i < object->Count(); ++i)
      EXPECT_LT(object->GetName(i - 1), object->GetName(i)) << section;
  }
  // A colour added to or dropped from the written set changes this number.
  EXPECT_EQ(theme->GetValueObject(QStringLiteral("Colors"))->Count(), 107);
  TJSONArray* styles = theme->GetValueArray(QStringLiteral("Styles"));
  for (int i = 1; i < styles->Count(); ++i)
    EXPECT_LT(styles->GetValueObject(i - 1)->GetValueString(QStringLiteral("Name")),
              styles->GetValueObject(i)->GetValueString(QStringLiteral("Name")));
}

// What is saved comes back: every colour, font and style, and names outside Latin-1.
TEST_F(HighlighterTheme, SaveAndLoadRoundTrip)
{
  // The colours take different written forms: plain digits, clNone, a system colour and clDefault.
  // The bookmark line colour matters too, since a load changes it only when the theme names it.
  Colors().SetBookmarkLineBackground(TColor(0x0A0B0C));
  Colors().SetCaretNonBlinkingBackground(clNone);
  Colors().SetSearchMapActiveLine(clHighlight);
  Colors().SetEditorBackground(clDefault);
  Styles().SetNameOfMethod({fsBold, fsUnderline});
  Styles().SetStringOfCharacters({fsStrikeOut});
  Styles().SetValue({});
  Editor.Fonts()->LineNumbers()->SetName(QStringLiteral("Дежа Вю"));
  Editor.Fonts()->Minimap()->SetSize(3);
  // Taken before the save, as the state that the load has to bring back.
  const QStringList colors = ColorTexts(Colors());
  const QStringList styles = StyleTexts(Styles());

  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("round.json"));
  TRodiziziTheme(Editor.Highlighter()).SetSave(fileName);
  // Moves the editor away from the saved state, so that the load has something to restore. The
  // assertion below stops the test if the colours did not change, because the final comparison
  // would then prove nothing.
  Editor.Highlighter()->Colors()->SetDefaults();
  Editor.Fonts()->LineNumbers()->SetName(QStringLiteral("Other"));
  ASSERT_NE(ColorTexts(Colors()), colors);
  TRodiziziTheme(Editor.Highlighter()).SetLoad(fileName);

  EXPECT_EQ(ColorTexts(Colors()), colors);
  EXPECT_EQ(StyleTexts(Styles()), styles);
  EXPECT_EQ(Editor.Fonts()->LineNumbers()->Name(), QStringLiteral("Дежа Вю"));
  EXPECT_EQ(Editor.Fonts()->Minimap()->Size(), 3);
  // The highlighter's element goes by the theme's name, "MethodName", and must carry the same
  // style as NameOfMethod.
  EXPECT_EQ(Editor.Highlighter()->Colors()->GetElement(QStringLiteral("MethodName"))->FontStyles,
            (TFontStyles{fsBold, fsUnderline}));
}

TEST_F(HighlighterTheme, BadThemesRaiseTheImportError)
{
  // The cases put a wrong kind of JSON value at different depths, then an unknown colour name, an
  // array as the root, and text that breaks off. Messages are compared by their beginning, so the
  // unknown colour and the parse error leave their details open.
  const struct
  {
    const char* Json;
    const char* Message;
  } cases[] = {
    {R"({ "Theme": { "Colors": [] } })", "Error in highlighter import: Cannot cast Array into Object"},
    {R"({ "Theme": { "Styles": {} } })", "Error in highlighter import: Cannot cast Object into Array"},
    {R"({ "Theme": "dark" })", "Error in highlighter import: Cannot cast String into Object"},
    {R"({ "Theme": { "Colors": { "EditorBackground": "clDarkish" } } })", "Error in highlighter import: "},
    {R"({ "Theme": { "Colors": { "EditorBackground": { } } } })", "Error in highlighter import: Cannot cast Object into String"},
    {R"([ "Theme" ])", "Error in highlighter import: Invalid class typecast"},
    {"{ \"Theme\": { \"Colors\": { ", "JSON parse error on line 1 column "},
  };
  for (const auto& c : cases)
  {
    Colors().SetSelectionBackground(clRed);
    const QString message = ImportFailure([&] { LoadTheme(Editor, QString::fromUtf8(c.Json)); });
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.Message))) << c.Json << ": " << message.toStdString();
    // A load that throws must still end the loading state, or the editor would go on reporting
    // that it is loading.
    EXPECT_FALSE(Editor.Highlighter()->Loading()) << c.Json;
  }
  // The missing file is checked against the general exception type, because the failure comes
  // before there is any theme to import.
  EXPECT_THROW(Editor.Highlighter()->Colors()->LoadFromFile(QStringLiteral("/nonexistent/theme.json")), Exception);
  EXPECT_FALSE(Editor.Highlighter()->Loading());
}

// The theme colours the tokens of a loaded definition.
TEST_F(HighlighterTheme, ThemesColourTheDefinitionsElements)
{
  // The definition is loaded once and the themes after it, so each theme has to recolour
  // attributes that already exist.
  LoadDefinition(Editor, QString::fromUtf8(ReadTestFile(HighlighterTestPath(QStringLiteral("highlighters/SQLTest.json")))));
  for (const char* name : {"DefaultTest.json", "DarkTest.json"})
  {
    Editor.Highlighter()->Colors()->LoadFromFile(HighlighterTestPath(QStringLiteral("themes/") + QLatin1String(name)));
    // Starts the line in the main rules, whatever range the highlighter was in before.
    Editor.Highlighter()->ResetRange();
    Editor.Highlighter()->SetLine(QStringLiteral("select"));
    const TRodiziziHighlighterAttribute* attribute = Editor.Highlighter()->TokenAttribute();
    // Compared with the editor's own colours, so the check holds for either theme without listing
    // its values.
    EXPECT_EQ(attribute->Foreground(), Colors().EditorReservedWordForeground()) << name;
    EXPECT_EQ(attribute->Background(), Colors().EditorReservedWordBackground()) << name;
    EXPECT_EQ(attribute->FontStyles(), TFontStyles{fsBold}) << name;
  }
  // The dark theme is loaded last in the loop, and this background is the one it leaves, so the
  // order of the names matters.
  EXPECT_EQ(Colors().EditorBackground(), TColor(0x282220));
  EXPECT_EQ(Editor.Highlighter()->Colors()->Elements().size(), 20u);
}

}  // namespace
