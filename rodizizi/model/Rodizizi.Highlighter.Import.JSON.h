#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class TCustomRodizizi;
class TJSONArray;
class TJSONBaseObject;
class TJSONObject;
class TRodiziziCodeFoldingRegion;
class TRodiziziHighlighter;
class TRodiziziHighlighterAttribute;
class TRodiziziKeyList;
class TRodiziziRange;
class TRodiziziSet;

// Every failure of reading a definition or a theme: a parse error with its line and
// column, or the reason the document could not be taken in.
class EJSONImportException : public Exception
{
public:
  using Exception::Exception;
};

// Reads a highlighter definition into a highlighter and its editor, and applies colour
// themes to that editor. Names are matched exactly; unknown names are ignored.
class TRodiziziHighlighterImportJSON
{
public:
  // Includes nested deeper than this are refused, as a loop would be.
  static constexpr int MaxIncludeDepth = 16;

  explicit TRodiziziHighlighterImportJSON(TRodiziziHighlighter* AHighlighter);
  TRodiziziHighlighterImportJSON(const TRodiziziHighlighterImportJSON&) = delete;
  TRodiziziHighlighterImportJSON& operator=(const TRodiziziHighlighterImportJSON&) = delete;

  // Both read from the stream's current position; callers rewind it first.
  void ImportFromStream(QIODevice* AStream);
  void ImportColorsFromStream(QIODevice* AStream);
  // The main rules of a definition alone, into the highlighter's main rules and comments.
  void ImportMainRules(TJSONObject* AJSONObject);

private:
  void ImportHighlighter(TJSONObject* AJSONObject);
  bool ShareMainRules();
  void ImportSample(TJSONObject* AHighlighterObject);
  void ImportEditorProperties(TJSONObject* AEditorObject);
  void ImportRange(TRodiziziRange* ARange, TJSONObject* ARangeObject, TRodiziziRange* AParentRange = nullptr,
                   bool ASkipBeforeSubRules = false, const QString& AElementPrefix = QString());
  void ImportInclude(TRodiziziRange* ARange, TJSONObject* ARangeObject, TRodiziziRange* AParentRange);
  static void ImportRangeProperties(TRodiziziRange* ARange, TJSONObject* APropertiesObject);
  void ImportTokenRange(TRodiziziRange* ARange, TJSONObject* ATokenRangeObject);
  void ImportSubRules(TRodiziziRange* ARange, TJSONObject* ARangeObject, const QString& AElementPrefix);
  void ImportKeyList(TRodiziziKeyList* AKeyList, TJSONObject* AKeyListObject, const QString& AElementPrefix);
  void ImportSet(TRodiziziSet* ASet, TJSONObject* ASetObject, const QString& AElementPrefix);
  static void ImportAttributes(TRodiziziHighlighterAttribute* AAttribute, TJSONObject* AAttributesObject,
                               const QString& AElementPrefix);
  void ImportCodeFolding(TJSONObject* ACodeFoldingObject);
  void ImportVoidElements(TJSONObject* AEntry);
  void ImportSkipRegion(TRodiziziCodeFoldingRegion* ARegion, TJSONObject* AEntry);
  void ImportFoldRegion(TRodiziziCodeFoldingRegion* ARegion, TJSONObject* AEntry);
  void ImportMatchingPair(TJSONObject* AMatchingPairObject);
  void ImportCompletionProposal(TJSONObject* ACompletionProposalObject);
  void ImportHighlightLine(TJSONObject* AHighlightLineObject);
  void ImportColors(TJSONObject* AThemeObject);
  void ImportColorValues(TJSONObject* AColorsObject);
  void ImportFonts(TJSONObject* AFontsObject, bool ASizes);
  void ImportFontStyles(TJSONArray* AStylesArray);

  // Runs AImport on the object of the named include, when the editor hands out a
  // stream for it; refuses names that are not bare file names, loops and deep nesting.
  template <typename TImport>
  void WithInclude(const QString& AFileName, TImport AImport);
  // Runs AImport on the first folding entry of the file an item names, if any.
  template <typename TImport>
  void WithIncludedFoldingEntry(TJSONObject* AItem, TImport AImport);
  bool MultiHighlighter() const;

  TRodiziziHighlighter* FHighlighter;
  TCustomRodizizi* FEditor;
  // The definition being read, whose rules highlighters may share.
  std::shared_ptr<TJSONBaseObject> FDocument;
  // The includes being read, outermost first.
  QStringList FIncludes;
};
