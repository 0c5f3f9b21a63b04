#pragma once

// Rule sets for the highlighter tests, built the way a definition describes them:
// a range from its "TokenRange" and "Properties", key lists from "Words", sets from
// "Symbols", each with the "Attributes" element. Every attribute is also named after
// its rule so that token tables read as text/rule.

#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <QStringList>
#include <memory>

inline TRodiziziCharSet CharsOf(const QString& AChars)
{
  TRodiziziCharSet result;
  for (QChar c : AChars)
    result.Include(quint8(c.unicode() & 0xFF));
  return result;
}

inline TRodiziziRange* AddRange(TRodiziziRange& AParent, const QString& AName, const QString& AOpen,
                                const QString& AClose, TRodiziziRangeType AType = Types::ttUnspecified)
{
  auto range = std::make_unique<TRodiziziRange>(QString(), QString());
  range->Clear();
  range->AddTokenRange(AOpen, btTerm, AClose, btTerm);
  range->SetTokenType(AType);
  range->Attribute()->SetName(AName);
  range->Attribute()->SetElement(AName);
  TRodiziziRange* result = range.get();
  AParent.AddRange(std::move(range));
  return result;
}

inline TRodiziziKeyList* AddKeyList(TRodiziziRange& AParent, const QString& AName, const QStringList& AWords,
                                    TRodiziziRangeType AType = Types::ttReservedWord)
{
  auto keyList = std::make_unique<TRodiziziKeyList>();
  keyList->SetTokenType(AType);
  keyList->Attribute()->SetName(AName);
  keyList->Attribute()->SetElement(AName);
  keyList->KeyList().AddStrings(AWords);
  TRodiziziKeyList* result = keyList.get();
  AParent.AddKeyList(std::move(keyList));
  return result;
}

inline TRodiziziSet* AddSet(TRodiziziRange& AParent, const QString& AName, const QString& ASymbols)
{
  auto set = std::make_unique<TRodiziziSet>(CharsOf(ASymbols));
  set->Attribute()->SetName(AName);
  set->Attribute()->SetElement(AName);
  TRodiziziSet* result = set.get();
  AParent.AddSet(std::move(set));
  return result;
}

inline void NameMainRules(TRodiziziHighlighter& AHighlighter)
{
  AHighlighter.MainRules()->Attribute()->SetName(QStringLiteral("Main"));
  AHighlighter.MainRules()->Attribute()->SetElement(QStringLiteral("Editor"));
}

// One line from the given range: every token as text/attribute name, and the name of
// the range in force after the line ("null" for none).
struct TTokenizedLine
{
  QStringList Tokens;
  QString EndRange;
};

inline QString RuleName(const TRodiziziHighlighterAttribute* AAttribute)
{
  return AAttribute ? AAttribute->Name() : QStringLiteral("-");
}

inline TTokenizedLine TokenizeLine(TRodiziziHighlighter& AHighlighter, const QString& ALine)
{
  TTokenizedLine result;
  AHighlighter.SetLine(ALine);
  while (!AHighlighter.EndOfLine())
  {
    result.Tokens << AHighlighter.GetToken() + QLatin1Char('/') + RuleName(AHighlighter.TokenAttribute());
    AHighlighter.Next();
  }
  result.EndRange = AHighlighter.Range() ? RuleName(AHighlighter.Range()->Attribute()) : QStringLiteral("null");
  return result;
}
