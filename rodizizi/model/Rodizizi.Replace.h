#pragma once

#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <functional>

using TRodiziziReplaceOptions = TSet<TRodiziziReplaceOption>;
using TRodiziziReplaceChangeEvent = std::function<void(TRodiziziReplaceChanges AEvent)>;

// The editor's replace options.
class TRodiziziReplace
{
public:
  TRodiziziReplaceTextAction Action() const noexcept { return FAction; }
  void SetAction(TRodiziziReplaceTextAction AValue) noexcept { FAction = AValue; }
  TRodiziziSearchEngine Engine() const noexcept { return FEngine; }
  void SetEngine(TRodiziziSearchEngine AValue);
  TRodiziziReplaceOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziReplaceOptions& AValue) { FOptions = AValue; }
  // Ordinals above 7 are ignored.
  void SetOption(TRodiziziReplaceOption AOption, bool AEnabled);
  void Assign(const TRodiziziReplace& ASource);

  TRodiziziReplaceChangeEvent OnChange;

private:
  TRodiziziReplaceTextAction FAction = rtaReplace;
  TRodiziziSearchEngine FEngine = seNormal;
  TRodiziziReplaceOptions FOptions{roPrompt};
};

// The replace text of the extended engine: "\n" becomes the line break, "\t" a tab and
// "\0" the character 0; a backslash before one of these keeps the backslash and the
// letter. Every other backslash stays as it is.
QString ExpandReplaceEscapes(const QString& AText, const QString& ALineBreak);

// Replaces every non-empty match of the pattern in AText ("^" and "$" at every line,
// ignoring case unless asked); "\N" and "$N" in the replace text stand for group N.
// A pattern that does not compile, or a search that runs out of its limits, changes
// nothing and answers false with the reason in AStatus.
// The replacement of one match seen in its context, so that look-arounds, "\b" and "^"
// read the characters around it: true, with the replacement in AReplacement, when the
// pattern matches exactly from ABegin to AEnd of AContext.
bool RegularExpressionReplaceMatch(const QString& AContext, qsizetype ABegin, qsizetype AEnd, const QString& APattern,
                                   const QString& AReplaceText, bool ACaseSensitive, QString& AReplacement);

bool RegularExpressionReplace(QString& AText, const QString& APattern, const QString& AReplaceText,
                              bool ACaseSensitive, QString& AStatus);
