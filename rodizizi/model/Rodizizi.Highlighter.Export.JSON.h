#pragma once

#include <QString>

class TCustomRodizizi;
class TJSONObject;

// Writes the editor's colours, fonts and font styles as a colour theme that the theme
// reader takes back.
class TRodiziziHighlighterExportJSON
{
public:
  explicit TRodiziziHighlighterExportJSON(TCustomRodizizi* AEditor) : FEditor(AEditor) {}

  // The theme as indented JSON text, one line per entry.
  QString ThemeText() const;
  // UTF-8 with CR LF line breaks, replacing the file; file errors pass to the caller.
  void SaveThemeToFile(const QString& AFileName) const;
  // A theme text kept from before written the same way.
  static void SaveThemeTextToFile(const QString& AThemeText, const QString& AFileName);

private:
  void ExportTheme(TJSONObject* AThemeObject) const;

  TCustomRodizizi* FEditor;
};
