#pragma once

// Fold definitions for the scanner, built the way a highlighter definition describes
// them: the main region's fold items with their properties, skip regions for strings
// and comments, and the key characters that the definition reader derives from them.
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"

#include <QString>
#include <QStringList>

namespace FoldDefinitions {

inline void AddKeyChars(TRodiziziHighlighter& AHighlighter)
{
  TRodiziziCodeFoldingRegion& region = *AHighlighter.CodeFoldingRegions()[0];
  for (int i = 0; i < region.Count(); ++i)
  {
    const TRodiziziCodeFoldingRegionItem& item = *region.Items(i);
    if (!item.OpenToken().isEmpty())
      AHighlighter.AddKeyChar(ctFoldOpen, item.OpenToken()[0]);
    if (!item.BreakIfNotFoundBeforeNextRegion().isEmpty())
      AHighlighter.AddKeyChar(ctFoldOpen, item.BreakIfNotFoundBeforeNextRegion()[0]);
    if (!item.CloseToken().isEmpty())
      AHighlighter.AddKeyChar(ctFoldClose, item.CloseToken()[0]);
  }
  for (int i = 0; i < region.SkipRegions()->Count(); ++i)
  {
    const TRodiziziSkipRegionItem& skip = *region.SkipRegions()->SkipRegionItems(i);
    if (!skip.OpenToken().isEmpty())
      AHighlighter.AddKeyChar(ctSkipOpen, skip.OpenToken()[0]);
    if (!skip.CloseToken().isEmpty())
      AHighlighter.AddKeyChar(ctSkipClose, skip.CloseToken()[0]);
  }
}

inline TRodiziziSkipRegionItem* AddSkip(TRodiziziCodeFoldingRegion& ARegion, const QString& AOpen, const QString& AClose,
                                        TRodiziziSkipRegionItemType AType)
{
  TRodiziziSkipRegionItem* item = ARegion.SkipRegions()->Add(AOpen, AClose);
  item->SetRegionType(AType);
  return item;
}

inline TRodiziziCodeFoldingRegion& MainRegion(TRodiziziHighlighter& AHighlighter)
{
  AHighlighter.Clear();
  AHighlighter.SetCodeFoldingRangeCount(1);
  AHighlighter.CodeFoldingRegions()[0] = std::make_unique<TRodiziziCodeFoldingRegion>();
  return *AHighlighter.CodeFoldingRegions()[0];
}

// SQL: BEGIN/END, CASE/END unless SENSITIVE or INSENSITIVE follows on the line, strings,
// "--" and "/* */" comments.
inline void Sql(TRodiziziHighlighter& AHighlighter)
{
  TRodiziziCodeFoldingRegion& region = MainRegion(AHighlighter);
  AddSkip(region, QStringLiteral("'"), QStringLiteral("'"), ritSingleLineString);
  AddSkip(region, QStringLiteral("--"), QString(), ritSingleLineComment);
  AddSkip(region, QStringLiteral("/*"), QStringLiteral("*/"), ritMultiLineComment);
  region.Add(QStringLiteral("BEGIN"), QStringLiteral("END"));
  region.Add(QStringLiteral("CASE"), QStringLiteral("END"))
    ->SetSkipIfFoundAfterOpenTokenArray({QStringLiteral("INSENSITIVE"), QStringLiteral("SENSITIVE")});
  AHighlighter.Comments()->AddLineComment(QStringLiteral("--"));
  AHighlighter.Comments()->AddBlockComment(QStringLiteral("/*"), QStringLiteral("*/"));
  AddKeyChars(AHighlighter);
}

// IF ... THEN blocks closed by ENDIF, one-line IFs left alone.
inline void IfThen(TRodiziziHighlighter& AHighlighter)
{
  TRodiziziCodeFoldingRegion& region = MainRegion(AHighlighter);
  region.Add(QStringLiteral("IF"), QStringLiteral("ENDIF"))->SetCheckIfThenOneLiner(true);
  AddKeyChars(AHighlighter);
}

// Braces of a C-like language, strings with backslash escapes, and a region item whose
// block ends on the line before its close token.
inline void Braces(TRodiziziHighlighter& AHighlighter)
{
  TRodiziziCodeFoldingRegion& region = MainRegion(AHighlighter);
  region.SetStringEscapeChar(QLatin1Char('\\'));
  AddSkip(region, QStringLiteral("\""), QStringLiteral("\""), ritMultiLineString);
  AddSkip(region, QStringLiteral("//"), QString(), ritSingleLineComment);
  TRodiziziCodeFoldingRegionItem* braces = region.Add(QStringLiteral("{"), QStringLiteral("}"));
  braces->SetBreakCharFollows(false);
  region.Add(QStringLiteral("#REGION"), QStringLiteral("#ENDREGION"))->SetTokenEndIsPreviousLine(true);
  AddKeyChars(AHighlighter);
}

// Markup: a fold item for each distinct opening tag, void elements left out.
inline void Markup(TRodiziziHighlighter& AHighlighter)
{
  TRodiziziCodeFoldingRegion& region = MainRegion(AHighlighter);
  AddSkip(region, QStringLiteral("<!--"), QStringLiteral("-->"), ritMultiLineComment);
  AHighlighter.SetFoldTags(true);
  AHighlighter.CreateCodeFoldingVoidElements();
  AHighlighter.CodeFoldingVoidElements()->Add(QStringLiteral("BR"));
  AHighlighter.CodeFoldingVoidElements()->Add(QStringLiteral("IMG"));
  AddKeyChars(AHighlighter);
}

// Definitions with properties the other ones do not use: shared and single closes,
// an expected token before the next region, ranges closed by the end of the text.
inline void Special(TRodiziziHighlighter& AHighlighter)
{
  TRodiziziCodeFoldingRegion& region = MainRegion(AHighlighter);
  region.Add(QStringLiteral("FOR"), QStringLiteral("NEXT"))->SetSharedClose(true);
  region.Add(QStringLiteral("WHILE"), QStringLiteral("NEXT"))->SetSharedClose(true);
  region.Add(QStringLiteral("PROCEDURE"), QStringLiteral("END;"))->SetBreakIfNotFoundBeforeNextRegion(QStringLiteral("BEGIN"));
  region.Add(QStringLiteral("SECTION"), QStringLiteral("SECTION"))->SetOpenIsClose(true);
  TRodiziziCodeFoldingRegionItem* once = region.Add(QStringLiteral("ONCE"), QStringLiteral("DONE"));
  once->SetNoDuplicateClose(true);
  once->SetSharedClose(true);
  region.Add(QStringLiteral("TWICE"), QStringLiteral("DONE"))->SetSharedClose(true);
  region.Add(QStringLiteral("LOOP"), QStringLiteral("DONE"));
  AHighlighter.SetIsSharedCloseFound(true);
  AddKeyChars(AHighlighter);
}

// The definition a golden file's name starts with.
inline bool Load(const QString& AName, TCustomRodizizi& AEditor)
{
  TRodiziziHighlighter& highlighter = *AEditor.Highlighter();
  AEditor.CodeFolding()->TextFolding()->Active = false;
  if (AName.startsWith(QLatin1String("sql")))
    Sql(highlighter);
  else if (AName.startsWith(QLatin1String("ifthen")))
    IfThen(highlighter);
  else if (AName.startsWith(QLatin1String("braces")))
    Braces(highlighter);
  else if (AName.startsWith(QLatin1String("markup")))
    Markup(highlighter);
  else if (AName.startsWith(QLatin1String("special")))
    Special(highlighter);
  else if (AName.startsWith(QLatin1String("outline")))
  {
    highlighter.Clear();
    AEditor.CodeFolding()->TextFolding()->Active = true;
    AEditor.CodeFolding()->TextFolding()->OutlinedBySpacesAndTabs = false;
  }
  else if (AName.startsWith(QLatin1String("indent")))
  {
    Sql(highlighter);
    AEditor.CodeFolding()->TextFolding()->Active = true;
    AEditor.CodeFolding()->TextFolding()->OutlinedBySpacesAndTabs = true;
    AEditor.CodeFolding()->Outlining = true;
  }
  else
    return false;
  return true;
}

}  // namespace FoldDefinitions
