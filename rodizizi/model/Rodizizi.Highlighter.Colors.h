#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <map>

class QIODevice;
class TRodiziziHighlighter;

// The colours and style of one theme element ("Comment", "ReservedWord" ...).
struct TRodiziziHighlighterElement
{
  TColor Background = clBlack;
  TFontStyles FontStyles;
  TColor Foreground = clBlack;
  QString Name;

  bool operator==(const TRodiziziHighlighterElement&) const = default;
};

// The theme's elements by exact name, as the highlighter colours its attributes from them.
class TRodiziziHighlighterColors
{
public:
  explicit TRodiziziHighlighterColors(TRodiziziHighlighter* AOwner) : FOwner(AOwner) {}
  TRodiziziHighlighterColors(const TRodiziziHighlighterColors&) = delete;
  TRodiziziHighlighterColors& operator=(const TRodiziziHighlighterColors&) = delete;

  // The twenty elements from the control's current colours and font styles; nothing
  // without a control or while it is being designed.
  void AddElements();
  // Loading runs from BeginUpdate to EndUpdate, which takes the control's colours into
  // the elements and the attributes and paints again.
  void BeginUpdate();
  void EndUpdate();
  // The control's default colours, fonts and styles, and the elements and attributes after them.
  void SetDefaults();
  // Applies a theme from the start of the stream. A failure raises EJSONImportException;
  // what was applied before it stays, and the editor paints with it.
  void LoadFromStream(QIODevice* AStream);
  void LoadFromFile(const QString& AFilename);
  void SaveToFile(const QString& AFilename) const;

  // Null when the theme has no element of that name.
  const TRodiziziHighlighterElement* GetElement(const QString& AName) const;
  std::map<QString, TRodiziziHighlighterElement>& Elements() noexcept { return FElements; }

  const QString& Filename() const noexcept { return FFilename; }
  void SetFilename(const QString& AValue) { FFilename = AValue; }
  const QString& Name() const noexcept { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  TRodiziziHighlighter* Owner() const noexcept { return FOwner; }

private:
  std::map<QString, TRodiziziHighlighterElement> FElements;
  QString FFilename;
  QString FName;
  TRodiziziHighlighter* FOwner;
};
