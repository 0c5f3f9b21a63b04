#pragma once

#include "platform/StringList.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"
#include "rodizizi/model/Rodizizi.Highlighter.Rules.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class TRodiziziColors;
class TRodiziziFonts;
class TRodiziziFontStyles;
class TRodiziziHighlighterColors;
class TRodiziziHighlighterComments;
class TRodiziziLines;
struct TRodiziziMainRulesState;
class TRodiziziSharedRules;
class TRodiziziSkipRegions;

// What the highlighter and its element colours ask of the editor control that owns
// them. The control implements it; tests and other drivers may pass none.
class IRodiziziHighlighterOwner
{
public:
  virtual ~IRodiziziHighlighterOwner() = default;
  // Forget the matching pair found at the caret.
  virtual void ClearMatchingPair() = 0;
  // Remove the line highlights a definition added.
  virtual void ClearHighlightLine() = 0;
  // While the control is being designed its element colours are left alone.
  virtual bool InDesign() const = 0;
  // The same accessors as the control's option objects, which implement them.
  virtual TRodiziziColors* Colors() const = 0;
  virtual TRodiziziFonts* Fonts() const = 0;
  virtual TRodiziziFontStyles* FontStyles() const = 0;
  virtual void ClearMinimapBuffer() = 0;
  // Paint again.
  virtual void Invalidate() = 0;
};

class TRodiziziHighlighter;

// Loads and saves the themes of a highlighter by file name, as the designer offers it.
class TRodiziziTheme
{
public:
  explicit TRodiziziTheme(TRodiziziHighlighter* AHighlighter) : FHighlighter(AHighlighter) {}
  QString Load() const { return QStringLiteral("Load theme from file"); }
  void SetLoad(const QString& AFileName);
  QString Save() const { return QStringLiteral("Save theme to file"); }
  void SetSave(const QString& AFileName);

private:
  TRodiziziHighlighter* FHighlighter;
};

struct TRodiziziMatchingPairToken
{
  QString OpenToken;
  QString CloseToken;
};

using TRodiziziHighlighterPrepare = std::function<void()>;

// The rules of one language and the tokenizer that walks a line with them. Callers
// restore the range stored for the previous line (SetRange, ResetRange for the first),
// SetLine, read tokens with Next until EndOfLine, and store Range for the line.
class TRodiziziHighlighter
{
public:
  explicit TRodiziziHighlighter(IRodiziziHighlighterOwner* AOwner);
  TRodiziziHighlighter(const TRodiziziHighlighter&) = delete;
  TRodiziziHighlighter& operator=(const TRodiziziHighlighter&) = delete;
  ~TRodiziziHighlighter();

  void Clear();
  void SetLine(const QString& AValue);
  void Next();
  void NextToEndOfLine();
  // Null is allowed: the line is then taken character by character without rules.
  void SetRange(TRodiziziRange* AValue) noexcept { FRange = AValue; }
  void ResetRange() noexcept { FRange = FMainRules.get(); }
  void AddKeyChar(TRodiziziKeyCharType AKeyCharType, QChar AChar);
  // Appends the words of the main rules' key lists, list by list.
  void GetKeywords(TStrings* AStringList) const;
  // A reserved-word list of the trimmed strings, coloured as reserved words on the
  // range's background.
  void AddKeywords(const TStrings& AStringList);
  // Resolves the attributes from the elements; shared rules stay as they are, and the
  // highlighter takes the rules coloured from its elements instead.
  void UpdateAttributes();
  // Takes the rules and comment tokens the definition's highlighters share in place of
  // its own; the next Clear leaves them to the others.
  void ShareRules(std::shared_ptr<const TRodiziziSharedRules> ARules);
  bool InCodeFoldingVoidElements(const QString& AName) const;
  void CreateCodeFoldingVoidElements();
  void SetOption(TRodiziziHighlighterOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  // Takes the definition text only.
  void Assign(const TRodiziziHighlighter& ASource);
  // The before-prepare hook of YAML: every "key:" of the text becomes a reserved word.
  void PrepareYAMLHighlighter();

  // Reads a definition from the start of the stream. A failure raises
  // EJSONImportException and keeps what was read up to it; Loading is cleared either way.
  void LoadFromStream(QIODevice* AStream, const QString& AName = QString());
  // Named after the file without folder and extension.
  void LoadFromFile(const QString& AFileName);
  // The definition held in JSON; nothing when it is blank.
  void LoadFromJSON();
  QString Load() const { return QStringLiteral("Load highlighter from file"); }
  // Reads the file into JSON without loading it.
  void SetLoad(const QString& AFileName);

  // The current token: its text, where it starts (0-based) and how long it is.
  QString GetToken() const;
  int TokenLength() const noexcept { return FRunPosition - FTokenPosition; }
  int TokenPosition() const noexcept { return FTokenPosition; }
  TRodiziziHighlighterAttribute* TokenAttribute() const noexcept { return FToken ? FToken->Attribute() : nullptr; }
  TRodiziziHighlighterAttribute* RangeAttribute() const noexcept { return FRange ? FRange->Attribute() : nullptr; }
  TRodiziziRangeType TokenType() const;
  TRodiziziHighlighterAttribute* Attribute(int AIndex) const;
  int AttributeCount() const noexcept { return int(FAttributes.size()); }
  bool EndOfLine() const noexcept { return FEndOfLine; }
  bool RightToLeftToken() const noexcept { return FRightToLeftToken; }
  TRodiziziRange* Range() const noexcept { return FRange; }

  const TRodiziziHighlighterPrepare& BeforePrepare() const noexcept { return FBeforePrepare; }
  void SetBeforePrepare(TRodiziziHighlighterPrepare AValue) { FBeforePrepare = std::move(AValue); }
  int CodeFoldingRangeCount() const noexcept { return FCodeFoldingRangeCount; }
  void SetCodeFoldingRangeCount(int AValue);
  TRodiziziCodeFoldingRegions& CodeFoldingRegions() noexcept { return FCodeFoldingRegions; }
  TStringList* CodeFoldingVoidElements() const noexcept { return FCodeFoldingVoidElements.get(); }
  TRodiziziHighlighterColors* Colors() const noexcept { return FColors.get(); }
  TRodiziziHighlighterComments* Comments() const noexcept { return FComments.get(); }
  TRodiziziSkipRegions* CompletionProposalSkipRegions() const noexcept { return FCompletionProposalSkipRegions.get(); }
  IRodiziziHighlighterOwner* Editor() const noexcept { return FEditor; }
  const TRodiziziCharSet& ExludedWordBreakCharacters() const noexcept { return FExludedWordBreakCharacters; }
  void SetExludedWordBreakCharacters(const TRodiziziCharSet& AValue) noexcept { FExludedWordBreakCharacters = AValue; }
  const TRodiziziCharSet& FoldCloseKeyChars() const noexcept { return FFoldCloseKeyChars; }
  const TRodiziziCharSet& FoldKeyChars() const noexcept { return FFoldKeyChars; }
  const TRodiziziCharSet& FoldOpenKeyChars() const noexcept { return FFoldOpenKeyChars; }
  const TRodiziziCharSet& SkipCloseKeyChars() const noexcept { return FSkipCloseKeyChars; }
  const TRodiziziCharSet& SkipOpenKeyChars() const noexcept { return FSkipOpenKeyChars; }
  bool FoldTags() const noexcept { return FFoldTags; }
  void SetFoldTags(bool AValue) noexcept { FFoldTags = AValue; }
  bool IsSharedCloseFound() const noexcept { return FIsSharedCloseFound; }
  void SetIsSharedCloseFound(bool AValue) noexcept { FIsSharedCloseFound = AValue; }
  const TStrings& JSON() const noexcept { return FJSON; }
  void SetJSON(const TStrings& AValue) { FJSON.Assign(AValue); }
  TRodiziziLines* Lines() const noexcept { return FLines; }
  void SetLines(TRodiziziLines* AValue) noexcept { FLines = AValue; }
  bool Loaded() const noexcept { return FLoaded; }
  void SetLoaded(bool AValue) noexcept { FLoaded = AValue; }
  bool Loading() const noexcept { return FLoading; }
  void SetLoading(bool AValue) noexcept { FLoading = AValue; }
  // Shared rules are the same object in every highlighter that shares them.
  TRodiziziRange* MainRules() const noexcept { return FMainRules.get(); }
  bool MatchingPairHighlight() const noexcept { return FMatchingPairHighlight; }
  void SetMatchingPairHighlight(bool AValue) noexcept { FMatchingPairHighlight = AValue; }
  std::vector<TRodiziziMatchingPairToken>& MatchingPairs() noexcept { return FMatchingPairs; }
  int MaxLengthOfContinuousString() const noexcept { return FMaxLengthOfContinuousString; }
  void SetMaxLengthOfContinuousString(int AValue) noexcept { FMaxLengthOfContinuousString = AValue; }
  const QString& Name() const noexcept { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  TRodiziziHighlighterOptions Options() const noexcept { return FOptions; }
  void SetOptions(TRodiziziHighlighterOptions AValue) noexcept { FOptions = AValue; }
  const QString& Sample() const noexcept { return FSample; }
  void SetSample(const QString& AValue) { FSample = AValue; }

private:
  friend class TRodiziziSharedRules;

  void Prepare();
  void ClearMainRules();
  static std::shared_ptr<TRodiziziRange> NewMainRules(const TRodiziziMainRulesState& AState);
  void TakeOwnRules();
  void AddAttributes(const TRodiziziRange& ARange);
  void UpdateRangeAttributes(TRodiziziRange& ARange, const TRodiziziRange* AParent);
  void UpdateAttribute(TRodiziziHighlighterAttribute& AAttribute, const TRodiziziRange* AParent) const;
  void CloseRange() noexcept;
  bool CloseByAlternative() const noexcept;
  bool CloseOnTerm() const noexcept;
  void TakeToken();
  void ScanWord();
  void ScanRightToLeft();
  static TRodiziziKeyList* NewReservedWords();

  TRodiziziCharSet FAllDelimiters;
  TRodiziziCharSet FBlankDelimiters;
  std::vector<std::pair<QString, TRodiziziHighlighterAttribute*>> FAttributes;
  TRodiziziHighlighterPrepare FBeforePrepare;
  bool FBeginningOfLine = true;
  bool FEndOfLine = false;
  bool FPreviousEndOfLine = false;
  int FCodeFoldingRangeCount = 0;
  TRodiziziCodeFoldingRegions FCodeFoldingRegions;
  std::unique_ptr<TStringList> FCodeFoldingVoidElements;
  std::unique_ptr<TRodiziziHighlighterColors> FColors;
  std::unique_ptr<TRodiziziHighlighterComments> FComments;
  std::unique_ptr<TRodiziziSkipRegions> FCompletionProposalSkipRegions;
  IRodiziziHighlighterOwner* FEditor;
  TRodiziziCharSet FExludedWordBreakCharacters;
  TRodiziziCharSet FFoldCloseKeyChars;
  TRodiziziCharSet FFoldKeyChars;
  TRodiziziCharSet FFoldOpenKeyChars;
  TRodiziziCharSet FSkipCloseKeyChars;
  TRodiziziCharSet FSkipOpenKeyChars;
  bool FFoldTags = false;
  bool FIsSharedCloseFound = false;
  bool FMatchingPairHighlight = true;
  TStringList FJSON;
  QString FLineText;
  const QChar* FLine;
  int FRunPosition = 0;
  int FTokenPosition = 0;
  TRodiziziLines* FLines = nullptr;
  bool FLoaded = false;
  bool FLoading = false;
  std::shared_ptr<TRodiziziRange> FMainRules;
  std::shared_ptr<const TRodiziziSharedRules> FSharedRules;
  std::vector<TRodiziziMatchingPairToken> FMatchingPairs;
  int FMaxLengthOfContinuousString = 500;
  QString FName;
  TRodiziziHighlighterOptions FOptions;
  TRodiziziRange* FRange = nullptr;
  bool FRightToLeftToken = false;
  QString FSample;
  bool FSkipWhitespace = false;
  std::vector<std::unique_ptr<TRodiziziToken>> FTemporaryTokens;
  TRodiziziToken* FToken = nullptr;
};
