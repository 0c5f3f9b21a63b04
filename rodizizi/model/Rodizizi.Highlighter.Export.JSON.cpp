/*
 * Turns the editor's colours, fonts and font styles into theme JSON. ThemeText parses an empty
 * skeleton, ExportTheme fills its members from the editor, and the result is rendered as text that
 * SaveThemeTextToFile writes with uniform line ends. Each group is sorted by name first, so the
 * order of entries does not depend on the order of the macro lists.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Export.JSON.h"

#include "platform/SaveFile.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The members of a set by their names without the "fs" prefix, joined by ";".
QString FontStylesText(const TFontStyles& AStyles)
{
  // The order here is the order in the text: bold with underline gives "Bold;Underline", and an
  // empty set gives an empty text.
  static const std::pair<TFontStyle, const char*> Names[] = {
    {fsBold, "Bold"}, {fsItalic, "Italic"}, {fsUnderline, "Underline"}, {fsStrikeOut, "StrikeOut"}};
  QStringList names;
  for (const auto& [style, name] : Names)
    if (AStyles.Contains(style))
      names << QLatin1String(name);
  return names.join(QLatin1Char(';'));
}

// QString's operator< compares character codes and not by locale, so the order does not change
// with the user's language.
template <typename T>
void SortByName(std::vector<std::pair<QString, T>>& AItems)
{
  std::sort(AItems.begin(), AItems.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
}

}  // namespace

void TRodiziziHighlighterExportJSON::ExportTheme(TJSONObject* AThemeObject) const
{
  std::vector<std::pair<QString, TColor>> colors;
  const TRodiziziColors* editorColors = FEditor->Colors();
// Expanded once for each entry of RODIZIZI_COLORS, so a colour added to that list is exported
// under the name of its getter without a change here.
#define RODIZIZI_COLLECT_COLOR(Name, Default, OnDefault, Notifies) \
  colors.emplace_back(QStringLiteral(#Name), editorColors->Name());
  RODIZIZI_COLORS(RODIZIZI_COLLECT_COLOR)
#undef RODIZIZI_COLLECT_COLOR
  SortByName(colors);
  TJSONObject* colorsObject = AThemeObject->GetValueObject(QStringLiteral("Colors"));
  for (const auto& [name, color] : colors)
    colorsObject->SetValueString(name, ColorToString(color));

  const TRodiziziFonts* editorFonts = FEditor->Fonts();
  std::vector<std::pair<QString, const TFont*>> fonts = {
    {QStringLiteral("CodeFoldingHint"), editorFonts->CodeFoldingHint()},
    {QStringLiteral("CompletionProposal"), editorFonts->CompletionProposal()},
    {QStringLiteral("LineNumbers"), editorFonts->LineNumbers()},
    {QStringLiteral("Minimap"), editorFonts->Minimap()},
    {QStringLiteral("Ruler"), editorFonts->Ruler()},
    {QStringLiteral("Text"), editorFonts->Text()}};
  SortByName(fonts);
  // Names and sizes go into two objects under the same keys, which lets the importer load one
  // without the other.
  TJSONObject* fontsObject = AThemeObject->GetValueObject(QStringLiteral("Fonts"));
  TJSONObject* fontSizesObject = AThemeObject->GetValueObject(QStringLiteral("FontSizes"));
  for (const auto& [name, font] : fonts)
  {
    fontsObject->SetValueString(name, font->Name());
    fontSizesObject->SetValueString(name, QString::number(font->Size()));
  }

  std::vector<std::pair<QString, TFontStyles>> styles;
  const TRodiziziFontStyles* editorStyles = FEditor->FontStyles();
#define RODIZIZI_COLLECT_STYLE(Name, Default) styles.emplace_back(QStringLiteral(#Name), editorStyles->Name());
  RODIZIZI_FONT_STYLES(RODIZIZI_COLLECT_STYLE)
#undef RODIZIZI_COLLECT_STYLE
  SortByName(styles);
  TJSONArray* stylesArray = AThemeObject->GetValueArray(QStringLiteral("Styles"));
  for (const auto& [name, style] : styles)
  {
    // An element without any font style gets no entry; the importer clears the styles before it
    // reads the list.
    if (style.IsEmpty())
      continue;
    TJSONObject* item = stylesArray->AddObject();
    item->SetValueString(QStringLiteral("Name"), name);
    item->SetValueString(QStringLiteral("Style"), FontStylesText(style));
  }
}

QString TRodiziziHighlighterExportJSON::ThemeText() const
{
  // The static cast below relies on this text having an object at the top.
  const std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::Parse(
    QStringLiteral(R"({ "Theme": { "Colors": {}, "Fonts": {}, "FontSizes": {}, "Styles": [] } })"));
  auto* root = static_cast<TJSONObject*>(document.get());
  ExportTheme(root->GetValueObject(QStringLiteral("Theme")));
  return root->ToJSON(false);
}

void TRodiziziHighlighterExportJSON::SaveThemeToFile(const QString& AFileName) const
{
  SaveThemeTextToFile(ThemeText(), AFileName);
}

void TRodiziziHighlighterExportJSON::SaveThemeTextToFile(const QString& AThemeText, const QString& AFileName)
{
  QStringList lines = AThemeText.split(QLatin1Char('\n'));
  // Accepts text with LF or CR LF ends. A CR left in place would come out as CR CR LF.
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  // A final line break leaves an empty last part, which would become an extra blank line. "a\nb\n"
  // splits into a, b and an empty part, and is written as a CR LF b CR LF.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  const QByteArray bytes = (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
  SaveBytesToFile(AFileName, bytes);
}
