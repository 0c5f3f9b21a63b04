// TCustomRodizizi: the code-folding range scanner. The token scan reads every shown line
// once, left to right, and matches the fold regions of the loaded definition; the text
// scan folds by indentation or by a leading outline character.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <bitset>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool InKeySet(const TRodiziziCharSet& ASet, ushort AChar)
{
  return AChar < 256 && ASet.Contains(quint8(AChar));
}

inline bool IsFoldBlank(ushort AChar) noexcept
{
  return AChar == ' ' || AChar == '\t' || AChar == 26;
}

// The characters that glue a token to its neighbours when BreakCharFollows is set.
inline bool IsFoldWordChar(ushort AChar) noexcept
{
  return (AChar >= '0' && AChar <= '9') || (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z')
    || AChar == '@' || AChar == '\\' || AChar == '_';
}

// Regions with more items than this look their open tokens up.
constexpr int IndexedItemCount = 32;

inline bool IsFoldAlphanumeric(ushort AChar) noexcept
{
  return (AChar >= '0' && AChar <= '9') || (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z');
}

QString TrimmedBelow33(QStringView AText)
{
  qsizetype first = 0;
  qsizetype last = AText.size();
  const auto cut = [](QChar AChar) { return AChar.unicode() < 33 && AChar.unicode() != 26; };
  while (first < last && cut(AText[first]))
    ++first;
  while (last > first && cut(AText[last - 1]))
    --last;
  return AText.mid(first, last - first).toString();
}

}  // namespace

class TCustomRodizizi::TFoldScanner
{
public:
  explicit TFoldScanner(TCustomRodizizi& AEditor) :
    FEditor(AEditor), FHighlighter(*AEditor.FHighlighter), FLines(*AEditor.FLines),
    FAllRanges(AEditor.FCodeFoldings.AllRanges.get())
  {}

  void Run() { Begin(); Finish(); }
  // The steps before the first line.
  void Begin();
  // Scans the records that were not scanned yet, in order from the first, until AHalting.
  void ScanRecords(std::span<const TRodiziziStringRecord> ARecords, const std::atomic<bool>& AHalting);
  std::size_t Scanned() const noexcept { return std::size_t(FScanned); }
  // Scans the rows whose lines were not scanned yet, and closes what the text's end closes.
  void Finish();

private:
  void ScanLine();
  void PrepareStops();
  void PreparePairs();
  // Does what the steps of ScanLine do where no token can begin: passes over control
  // characters, and over a character with the letters and digits after it. It stops
  // where the character and the next one may begin a token, and at characters from 256 on.
  void PassOverWords();
  bool AtEnd() const noexcept { return FPos >= FLength; }
  ushort Char(int APos) const noexcept { return APos >= 0 && APos < FLength ? FText[APos].unicode() : 0; }
  ushort UpperAt(int APos) const noexcept { return FoldUpper(Char(APos)); }
  void SkipControlChars();
  void SkipAlphanumerics();
  // Matches the upper-case token at the cursor and moves past it; an empty token never matches.
  bool MatchUpper(const QString& AToken);
  bool MatchUpperAt(int APos, const QString& AToken) const;
  bool BreakCharsAround(int AStart, int AEnd) const;
  bool IsEscaped() const;
  bool MatchSkipToken(const QString& AToken, bool ASkipEmptyChars);
  bool MultiHighlighterOpen();
  void MultiHighlighterClose();
  bool SkipRegionsOpen();
  bool SkipRegionsClose();
  void RegionItemsClose();
  bool RegionItemsOpen();
  // Steps of RegionItemsOpen for one item; true when the item was decided on.
  bool TryOpenItem(TRodiziziCodeFoldingRegionItem* AItem, TRodiziziCodeFoldingRange* ALast, bool& ABreaksLine);
  // The items whose open token stands at the cursor, in collection order.
  void IndexedCandidates(std::vector<int>& ACandidates);
  bool FoundAfterOpenToken(const TRodiziziCodeFoldingRegionItem& AItem);
  bool IsIfThenOneLiner() const;
  bool MatchExtraToken(const QString& AToken);
  void OpenRange(TRodiziziCodeFoldingRegionItem* AItem, TRodiziziCodeFoldingRange* ALast);
  void SetCodeFoldingRangeToLine(TRodiziziCodeFoldingRange* ARange) const;
  void PopOpenRange(std::size_t AIndex) { FOpenRanges.erase(FOpenRanges.begin() + std::ptrdiff_t(AIndex)); }
  int IndentLevel() const;
  void CloseAtTextEnd();
  void SetLine(int ALineNumber, const QString& AText);
  // A line before the one scanned: beside a load, from the records the load gave.
  const QString& EarlierLineText(int AIndex) const;

  TCustomRodizizi& FEditor;
  TRodiziziHighlighter& FHighlighter;
  TRodiziziLines& FLines;
  TRodiziziAllCodeFoldingRanges* FAllRanges;
  std::vector<int> FCandidates;
  // The item after the last one the index gave: tags come in the order of their items.
  int FGuess = 0;
  TRodiziziCodeFoldingRegion* FRegion = nullptr;
  std::vector<int> FRegionIndexes;
  std::vector<TRodiziziSkipRegionItem*> FSkipRegions;
  std::vector<TRodiziziCodeFoldingRange*> FOpenRanges;
  // By character below 256: whether a step of ScanLine may find a token there, outside
  // and inside a skip region. Blanks and control characters never stop.
  std::array<bool, 256> FStopsOutside{};
  std::array<bool, 256> FStopsInside{};
  // By the character at the cursor and the next one, both below 256, outside and inside a
  // skip region: whether a step of ScanLine may find a token there. A word whose first
  // two characters begin no token is passed over as a whole.
  std::bitset<65536> FPairsOutside;
  std::bitset<65536> FPairsInside;
  const QChar* FText = nullptr;
  int FLength = 0;
  int FPos = 0;
  int FLineNumber = 0;
  bool FBeginningOfLine = true;
  // The lines from the first that ScanRecords scanned, and the records it was last given.
  int FScanned = 0;
  std::span<const TRodiziziStringRecord> FRecords;
};

// The token scan of a load on a thread of its own, over the lines that the load has given
// it so far. The thread scans line after line and stops between two when the load halts it.
class TCustomRodizizi::TFoldScanBesideLoad
{
public:
  explicit TFoldScanBesideLoad(TCustomRodizizi& AEditor);
  ~TFoldScanBesideLoad() { EndThread(); }
  TFoldScanBesideLoad(const TFoldScanBesideLoad&) = delete;
  TFoldScanBesideLoad& operator=(const TFoldScanBesideLoad&) = delete;

  // On the loading thread: ARecords stay where and as they are until Halt.
  void Loaded(std::span<const TRodiziziStringRecord> ARecords);
  // Returns once the thread reads no record and no range; it goes on at the next Loaded.
  void Halt();
  // Ends the thread and scans the rest of the text on this one.
  void Finish();

private:
  void Run();
  void EndThread();

  TFoldScanner FScanner;
  std::mutex FMutex;
  std::condition_variable FChanged;
  // Guarded by FMutex.
  std::span<const TRodiziziStringRecord> FRecords;
  bool FHalted = true;
  bool FScanning = false;
  bool FEnded = false;
  std::exception_ptr FError;
  // Looked at by the thread between two lines.
  std::atomic<bool> FHalting = false;
  std::thread FThread;
};

// Scans by indentation or by a leading outline character.
class TCustomRodizizi::TTextFoldScanner
{
public:
  explicit TTextFoldScanner(TCustomRodizizi& AEditor) : FEditor(AEditor) {}
  void Run();

private:
  // Whether comment rules leave the line out of the folding.
  bool SkipForComments(const QString& AText);
  int LevelOf(const QString& AText) const;
  void AddRange(int ALine, int ALevel, TRodiziziCodeFoldingRanges* AParentList);

  TCustomRodizizi& FEditor;
  std::vector<TRodiziziCodeFoldingRange*> FOpen;
  bool FInBlockComment = false;
  QString FBlockCommentClose;
};

void TCustomRodizizi::ScanCodeFoldingRanges()
{
  if (FLineNumbers.Cache.size() <= 1 || !CodeFolding()->Visible() || FLines->Count() <= 1)
    return;
  if (CodeFolding()->TextFolding()->Active)
    TTextFoldScanner(*this).Run();
  else if (const std::shared_ptr<TFoldScanBesideLoad> besideLoad = std::exchange(FLoadFoldScan, nullptr))
    besideLoad->Finish();
  else
    TFoldScanner(*this).Run();
}

// A load that the rebuild after it would scan row by row from the first line scans the
// lines on a thread of its own as they come in: the scan is already done but for the
// last chunk when the load ends. Not with tag folds, whose items come from the whole text
// before the scan.
void TCustomRodizizi::BeginFoldScanBesideLoad()
{
  if (FState.ReplaceLock || !isVisible() || !CodeFolding()->Visible() || CodeFolding()->TextFolding()->Active
      || FHighlighter->FoldTags())
    return;
  FLoadFoldScan = std::make_shared<TFoldScanBesideLoad>(*this);
  // A scan that ended or was dropped while the load goes on scans no more.
  const std::weak_ptr<TFoldScanBesideLoad> scan = FLoadFoldScan;
  FLines->BesideLoad.Loaded = [scan](std::span<const TRodiziziStringRecord> ARecords) {
    if (const std::shared_ptr<TFoldScanBesideLoad> going = scan.lock())
      going->Loaded(ARecords);
  };
  FLines->BesideLoad.Halt = [scan] {
    if (const std::shared_ptr<TFoldScanBesideLoad> going = scan.lock())
      going->Halt();
  };
}

void TCustomRodizizi::EndFoldScanBesideLoad()
{
  FLines->BesideLoad = {};
  FLoadFoldScan.reset();
}

TCustomRodizizi::TFoldScanBesideLoad::TFoldScanBesideLoad(TCustomRodizizi& AEditor) : FScanner(AEditor)
{
  FScanner.Begin();
  FThread = std::thread([this] { Run(); });
}

void TCustomRodizizi::TFoldScanBesideLoad::Loaded(std::span<const TRodiziziStringRecord> ARecords)
{
  {
    const std::lock_guard lock(FMutex);
    FRecords = ARecords;
    FHalted = false;
    FHalting = false;
  }
  FChanged.notify_all();
}

void TCustomRodizizi::TFoldScanBesideLoad::Halt()
{
  FHalting = true;
  std::unique_lock lock(FMutex);
  FHalted = true;
  FChanged.wait(lock, [this] { return !FScanning; });
}

void TCustomRodizizi::TFoldScanBesideLoad::Finish()
{
  EndThread();
  if (FError)
    std::rethrow_exception(FError);
  FScanner.Finish();
}

void TCustomRodizizi::TFoldScanBesideLoad::EndThread()
{
  {
    const std::lock_guard lock(FMutex);
    FEnded = true;
    FHalting = true;
  }
  FChanged.notify_all();
  if (FThread.joinable())
    FThread.join();
}

void TCustomRodizizi::TFoldScanBesideLoad::Run()
{
  std::unique_lock lock(FMutex);
  while (!FError)
  {
    FChanged.wait(lock, [this] { return FEnded || (!FHalted && FScanner.Scanned() < FRecords.size()); });
    if (FEnded)
      return;
    const std::span<const TRodiziziStringRecord> records = FRecords;
    FScanning = true;
    lock.unlock();
    std::exception_ptr error;
    try
    {
      FScanner.ScanRecords(records, FHalting);
    }
    catch (...)
    {
      error = std::current_exception();
    }
    lock.lock();
    FError = error;
    FScanning = false;
    FChanged.notify_all();
  }
}

// The rebuild scans as the load began to, every line its own row, and no line changed
// since it was scanned: a NUL taken for code 26 once the whole text was in scans otherwise.
bool TCustomRodizizi::FoldScanBesideLoadHolds() const
{
  return isVisible() && CodeFolding()->Visible() && !CodeFolding()->TextFolding()->Active && !FHighlighter->FoldTags()
         && FLines->Count() > 1 && FLineNumbers.Plain && FLineNumbers.Cache.size() == std::size_t(FLines->Count()) + 1
         && !FLines->SubstitutesNulls();
}

void TCustomRodizizi::RescanCodeFoldingRanges()
{
  // A rescan while a load goes on, from a handler of its progress, takes the ranges that
  // the scan beside the load still builds on.
  EndFoldScanBesideLoad();
  FCodeFoldings.Rescan = false;
  const auto dropped = [](const TRodiziziCodeFoldingRange& ARange) { return !ARange.Collapsed() && !ARange.ParentCollapsed(); };
  for (TRodiziziLineLookup<TRodiziziCodeFoldingRange*>* lookup : {&FCodeFoldings.RangeFromLine, &FCodeFoldings.RangeToLine})
    lookup->ForEach([&dropped](TRodiziziCodeFoldingRange*& ARange) {
      if (ARange && dropped(*ARange))
        ARange = nullptr;
    });
  if (FHighlightedFoldRange && dropped(*FHighlightedFoldRange))
    FHighlightedFoldRange = nullptr;
  FCodeFoldings.AllRanges->DeleteWhere(dropped);
  // The scan walks the rows: a collapse since their last build must show in them.
  CreateLineNumbersCache();
  ScanCodeFoldingRanges();
  UpdateFoldingLookups();
  Invalidate();
}

void TCustomRodizizi::CountFoldScanProgress(int& ACount, int& AThreshold, int AStep)
{
  if (!FLines->ShowProgress() || ++ACount < AThreshold)
    return;
  FLines->SetProgressPosition(quint8(FLines->ProgressPosition() + 1));
  if (OnLoadingProgress)
    OnLoadingProgress(this);
  else
    viewport()->repaint();
  AThreshold += AStep;
}

// Token scan

void TCustomRodizizi::TFoldScanner::Begin()
{
  if (FHighlighter.FoldTags())
    FEditor.AddTagFolds();
  FRegionIndexes.push_back(0);
  if (FHighlighter.CodeFoldingRangeCount() > 0)
    FRegion = FHighlighter.CodeFoldingRegions()[0].get();
  PrepareStops();
}

void TCustomRodizizi::TFoldScanner::ScanRecords(std::span<const TRodiziziStringRecord> ARecords,
                                                const std::atomic<bool>& AHalting)
{
  FRecords = ARecords;
  for (; Scanned() < ARecords.size() && !AHalting.load(std::memory_order_relaxed); ++FScanned)
  {
    SetLine(FScanned + 1, ARecords[Scanned()].TextLine);
    ScanLine();
  }
}

const QString& TCustomRodizizi::TFoldScanner::EarlierLineText(int AIndex) const
{
  return std::size_t(AIndex) < FRecords.size() ? FRecords[std::size_t(AIndex)].TextLine : FEditor.LineText(AIndex);
}

void TCustomRodizizi::TFoldScanner::Finish()
{
  // The load may have moved the records since.
  FRecords = {};
  const std::vector<int>& cache = FEditor.FLineNumbers.Cache;
  const int step = int(cache.size() - 1) / 100;
  int count = 0;
  int threshold = step;
  if (FLines.ShowProgress())
  {
    FLines.SetProgressPosition(0);
    FLines.SetProgressType(ptProcessing);
  }
  const auto& fromLine = FEditor.FCodeFoldings.RangeFromLine;
  const TRodiziziLineRecords& records = FLines.Items();
  int previous = 0;
  for (std::size_t j = 1; j < cache.size(); ++j)
  {
    const int line = cache[j];
    if (line >= 0 && std::size_t(line) < fromLine.size() && fromLine[std::size_t(line)]
        && fromLine[std::size_t(line)]->Collapsed())
      continue;
    if (line != previous && line > FScanned && line <= FLines.Count())
    {
      SetLine(line, records[std::size_t(line - 1)].TextLine);
      ScanLine();
    }
    previous = line;
    if (FLines.ShowProgress())
      FEditor.CountFoldScanProgress(count, threshold, step);
  }
  CloseAtTextEnd();
}

void TCustomRodizizi::TFoldScanner::SetLine(int ALineNumber, const QString& AText)
{
  FLineNumber = ALineNumber;
  FText = AText.constData();
  FLength = int(AText.size());
  FPos = 0;
}

void TCustomRodizizi::TFoldScanner::PrepareStops()
{
  for (ushort c = 0; c < 256; ++c)
  {
    const ushort upper = FoldUpper(c);
    const bool blank = c >= 1 && c <= 32;
    FStopsOutside[c] = !blank
      && (InKeySet(FHighlighter.SkipOpenKeyChars(), c) || InKeySet(FHighlighter.FoldOpenKeyChars(), upper)
          || InKeySet(FHighlighter.FoldCloseKeyChars(), upper));
    FStopsInside[c] = !blank && InKeySet(FHighlighter.SkipCloseKeyChars(), c);
  }
  PreparePairs();
}

namespace {

// Sets the pairs that begin with AFirst (as is, or its upper case with AUpper) and go on
// with ASecond; with no second character, every pair that begins with AFirst.
void MarkPairs(std::bitset<65536>& APairs, ushort AFirst, const ushort* ASecond, bool AUpper)
{
  const auto matches = [AUpper](ushort AText, ushort AToken) {
    return (AUpper ? TCustomRodizizi::FoldUpper(AText) : AText) == AToken;
  };
  for (ushort first = 0; first < 256; ++first)
    if (matches(first, AFirst))
      for (ushort second = 0; second < 256; ++second)
        if (!ASecond || matches(second, *ASecond))
          APairs.set(std::size_t(first) << 8 | second);
}

// The pairs at which AToken may begin; ALoose lets any character follow the first.
void MarkToken(std::bitset<65536>& APairs, const QString& AToken, bool AUpper, bool ALoose)
{
  if (AToken.isEmpty())
    return;
  const ushort second = AToken.size() > 1 ? AToken[1].unicode() : 0;
  MarkPairs(APairs, AToken[0].unicode(), ALoose || AToken.size() == 1 ? nullptr : &second, AUpper);
}

}  // namespace

void TCustomRodizizi::TFoldScanner::PreparePairs()
{
  FPairsOutside.reset();
  FPairsInside.reset();
  if (!FRegion)
    return;
  const TRodiziziSkipRegions& skipRegions = *FRegion->SkipRegions();
  for (int i = 0; i < skipRegions.Count(); ++i)
  {
    const TRodiziziSkipRegionItem& item = *skipRegions.SkipRegionItems(i);
    // Blanks of a skip token stand for any control characters of the text.
    MarkToken(FPairsOutside, item.OpenToken(), false, item.SkipEmptyChars());
    MarkToken(FPairsInside, item.CloseToken(), false, item.SkipEmptyChars());
  }
  if (FRegion->Count() > IndexedItemCount)
  {
    // Every character that opens or closes a fold, whatever follows it.
    for (ushort first = 0; first < 256; ++first)
      if (InKeySet(FHighlighter.FoldOpenKeyChars(), FoldUpper(first))
          || InKeySet(FHighlighter.FoldCloseKeyChars(), FoldUpper(first)))
        MarkPairs(FPairsOutside, first, nullptr, false);
    return;
  }
  for (int i = 0; i < FRegion->Count(); ++i)
  {
    const TRodiziziCodeFoldingRegionItem& item = *FRegion->Items(i);
    MarkToken(FPairsOutside, item.OpenToken(), true, false);
    MarkToken(FPairsOutside, item.CloseToken(), true, false);
    // The expected token's first character is compared as it is; blanks may come after it.
    MarkToken(FPairsOutside, item.BreakIfNotFoundBeforeNextRegion(), false, true);
  }
}

void TCustomRodizizi::TFoldScanner::PassOverWords()
{
  const bool outside = FSkipRegions.empty();
  const std::array<bool, 256>& stops = outside ? FStopsOutside : FStopsInside;
  const std::bitset<65536>& pairs = outside ? FPairsOutside : FPairsInside;
  // In locals rather than members: this loop runs over nearly every character of the text.
  const char16_t* const text = reinterpret_cast<const char16_t*>(FText);
  const int length = FLength;
  // Whether the pass stops at a character where a word may begin. Characters from 256
  // on stop: some of them upper-case into a key character.
  const auto stopsAt = [&stops, &pairs, text, length](int APos) {
    const char16_t c = text[APos];
    if (c >= 256)
      return true;
    if (!stops[c])
      return false;
    const char16_t next = APos + 1 < length ? text[APos + 1] : 0;
    return next >= 256 || pairs.test(std::size_t(c) << 8 | next);
  };
  int pos = FPos;
  bool passed = false;
#if defined(__SSE2__)
  // Eight characters at a time: a word may begin only where a character is no letter or
  // digit, or follows a blank, and only the blocks' such characters that are no blanks
  // themselves are looked at one by one. The last block of a line ends with it.
  if (length - pos >= 8)
  {
    const int start = pos;
    const __m128i zero = _mm_setzero_si128();
    const auto within = [&zero](__m128i AValues, short AFirst, short ACount) {
      const __m128i offsets = _mm_sub_epi16(AValues, _mm_set1_epi16(AFirst));
      return _mm_cmpeq_epi16(_mm_subs_epu16(offsets, _mm_set1_epi16(ACount)), zero);
    };
    for (int from = pos; from < length;)
    {
      const int block = std::min(from, length - 8);
      const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block));
      const __m128i letters = within(_mm_or_si128(values, _mm_set1_epi16(0x20)), 'a', 25);
      const __m128i alphanumeric = _mm_or_si128(within(values, '0', 9), letters);
      const unsigned bits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(alphanumeric, within(values, 1, 31))));
      const unsigned blanks = bits >> 8;
      unsigned decides = ~bits | blanks << 1;
      if (from == start || (from == block && text[block - 1] >= 1 && text[block - 1] <= 32))
        decides |= 1u << (from - block);
      for (unsigned candidates = decides & ~blanks & (0xFFu << (from - block)) & 0xFFu; candidates != 0;
           candidates &= candidates - 1)
      {
        const int at = block + std::countr_zero(candidates);
        if (stopsAt(at))
        {
          FPos = at;
          if (passed)
            FBeginningOfLine = false;
          return;
        }
        passed = true;
      }
      from = block + 8;
    }
    pos = length;
  }
#endif
  while (pos < length)
  {
    if (stopsAt(pos))
      break;
    const bool blank = text[pos] >= 1 && text[pos] <= 32;
    ++pos;
    if (!blank)
    {
      while (pos < length && IsFoldAlphanumeric(text[pos]))
        ++pos;
      passed = true;
    }
  }
  FPos = pos;
  if (passed)
    FBeginningOfLine = false;
}

void TCustomRodizizi::TFoldScanner::ScanLine()
{
  FBeginningOfLine = true;
  // Another region's open or close token may stand anywhere.
  const bool multiHighlighter = FHighlighter.Options().Contains(hoMultiHighlighter);
  while (!AtEnd())
  {
    // The pass leaves the cursor on no control character.
    if (multiHighlighter)
      SkipControlChars();
    else
      PassOverWords();
    if (AtEnd())
      return;
    if (multiHighlighter && !MultiHighlighterOpen())
      MultiHighlighterClose();
    if (SkipRegionsClose())
      continue;
    if (SkipRegionsOpen())
      return;
    SkipControlChars();
    if (AtEnd())
      return;
    if (FSkipRegions.empty())
    {
      RegionItemsClose();
      if (RegionItemsOpen())
        return;
    }
    if (!AtEnd())
    {
      ++FPos;
      SkipAlphanumerics();
    }
    FBeginningOfLine = false;
  }
}

void TCustomRodizizi::TFoldScanner::SkipControlChars()
{
  while (FPos < FLength && FText[FPos].unicode() >= 1 && FText[FPos].unicode() <= 32)
    ++FPos;
}

void TCustomRodizizi::TFoldScanner::SkipAlphanumerics()
{
  while (FPos < FLength && IsFoldAlphanumeric(FText[FPos].unicode()))
    ++FPos;
}

bool TCustomRodizizi::TFoldScanner::MatchUpperAt(int APos, const QString& AToken) const
{
  const int length = int(AToken.size());
  if (length == 0 || APos + length > FLength)
    return false;
  const QChar* token = AToken.constData();
  for (int i = 0; i < length; ++i)
    if (FoldUpper(FText[APos + i].unicode()) != token[i].unicode())
      return false;
  return true;
}

bool TCustomRodizizi::TFoldScanner::MatchUpper(const QString& AToken)
{
  if (!MatchUpperAt(FPos, AToken))
    return false;
  FPos += int(AToken.size());
  return true;
}

bool TCustomRodizizi::TFoldScanner::BreakCharsAround(int AStart, int AEnd) const
{
  return !(AStart > 0 && IsFoldWordChar(Char(AStart - 1))) && !(AEnd < FLength && IsFoldWordChar(Char(AEnd)));
}

bool TCustomRodizizi::TFoldScanner::IsEscaped() const
{
  const ushort escape = FRegion ? FRegion->StringEscapeChar().unicode() : 0;
  if (escape == 0)
    return false;
  int count = 0;
  for (int i = FPos - 1; i >= 0 && FText[i].unicode() == escape; --i)
    ++count;
  return count % 2 == 1;
}

// Exact characters; with ASkipEmptyChars control characters of the text are passed over
// and blanks of the token may stand for them.
bool TCustomRodizizi::TFoldScanner::MatchSkipToken(const QString& AToken, bool ASkipEmptyChars)
{
  const int length = int(AToken.size());
  if (length == 0)
    return false;
  int token = 0;
  while (FPos < FLength && token < length)
  {
    const ushort c = FText[FPos].unicode();
    if (c != AToken[token].unicode() && !(ASkipEmptyChars && c < 33))
      break;
    if (!(ASkipEmptyChars && IsFoldBlank(c)))
      ++token;
    ++FPos;
  }
  return token == length;
}

bool TCustomRodizizi::TFoldScanner::MultiHighlighterOpen()
{
  if (!FSkipRegions.empty())
    return false;
  TRodiziziCodeFoldingRegions& regions = FHighlighter.CodeFoldingRegions();
  for (int i = 1; i < FHighlighter.CodeFoldingRangeCount(); ++i)
    if (MatchUpperAt(FPos, regions[std::size_t(i)]->OpenToken()))
    {
      FRegionIndexes.push_back(i);
      FRegion = regions[std::size_t(i)].get();
      return true;
    }
  return false;
}

void TCustomRodizizi::TFoldScanner::MultiHighlighterClose()
{
  if (!FSkipRegions.empty())
    return;
  TRodiziziCodeFoldingRegions& regions = FHighlighter.CodeFoldingRegions();
  for (int i = 1; i < FHighlighter.CodeFoldingRangeCount(); ++i)
    if (MatchUpperAt(FPos, regions[std::size_t(i)]->CloseToken()))
    {
      if (!FRegionIndexes.empty())
        FRegionIndexes.pop_back();
      FRegion = regions[std::size_t(FRegionIndexes.empty() ? 0 : FRegionIndexes.back())].get();
      return;
    }
}

bool TCustomRodizizi::TFoldScanner::SkipRegionsOpen()
{
  if (!FSkipRegions.empty() || !FRegion || AtEnd() || !InKeySet(FHighlighter.SkipOpenKeyChars(), Char(FPos)))
    return false;
  const TRodiziziSkipRegions& skipRegions = *FRegion->SkipRegions();
  const ushort c = Char(FPos);
  for (int i = 0; i < skipRegions.Count(); ++i)
  {
    TRodiziziSkipRegionItem* item = skipRegions.SkipRegionItems(i);
    const QString& open = item->OpenToken();
    const ushort nextIsNot = item->SkipIfNextCharIsNot().unicode();
    if (open.isEmpty() || c != open[0].unicode() || IsEscaped()
        || (nextIsNot != 0 && Char(FPos + int(open.size())) == nextIsNot))
      continue;
    const int start = FPos;
    if (!MatchSkipToken(open, item->SkipEmptyChars()))
    {
      FPos = start;
      continue;
    }
    switch (item->RegionType())
    {
      case ritSingleLineComment:
        return true;
      case ritSingleLineString:
      {
        const ushort close = item->CloseToken().isEmpty() ? 0 : item->CloseToken()[0].unicode();
        while (FPos < FLength && !(FText[FPos].unicode() == close && !IsEscaped()))
          ++FPos;
        if (FPos < FLength)
          ++FPos;
        break;
      }
      default:
        FSkipRegions.push_back(item);
        break;
    }
    --FPos;
    return false;
  }
  return false;
}

bool TCustomRodizizi::TFoldScanner::SkipRegionsClose()
{
  if (FSkipRegions.empty() || AtEnd() || !InKeySet(FHighlighter.SkipCloseKeyChars(), Char(FPos)) || IsEscaped())
    return false;
  const TRodiziziSkipRegionItem& item = *FSkipRegions.back();
  const int start = FPos;
  if (MatchSkipToken(item.CloseToken(), item.SkipEmptyChars()))
  {
    FSkipRegions.pop_back();
    return true;
  }
  FPos = start;
  return false;
}

void TCustomRodizizi::TFoldScanner::SetCodeFoldingRangeToLine(TRodiziziCodeFoldingRange* ARange) const
{
  if (!(ARange->RegionItem() && ARange->RegionItem()->TokenEndIsPreviousLine()))
  {
    ARange->SetToLine(FLineNumber);
    return;
  }
  int line = FLineNumber - 1;
  while (line >= 1 && EarlierLineText(line - 1).isEmpty())
    --line;
  // A close on the open token's own line leaves a one-line range, never one that ends
  // before it begins.
  ARange->SetToLine(std::max(line, ARange->FromLine()));
}

void TCustomRodizizi::TFoldScanner::RegionItemsClose()
{
  if (!FSkipRegions.empty() || FOpenRanges.empty() || AtEnd()
      || !InKeySet(FHighlighter.FoldCloseKeyChars(), UpperAt(FPos)))
    return;
  for (int k = 1;; ++k)
  {
    const int index = int(FOpenRanges.size()) - k;
    if (index < 0)
      return;
    TRodiziziCodeFoldingRange* range = FOpenRanges[std::size_t(index)];
    const TRodiziziCodeFoldingRegionItem& item = *range->RegionItem();
    if (item.CloseTokenBeginningOfLine() && !FBeginningOfLine)
      return;
    const int start = FPos;
    if (MatchUpper(item.CloseToken()) && (!item.BreakCharFollows() || BreakCharsAround(start, FPos)))
    {
      PopOpenRange(std::size_t(index));
      if (!range->IsExtraTokenFound() && !item.BreakIfNotFoundBeforeNextRegion().isEmpty())
      {
        FPos = start;
        return;
      }
      SetCodeFoldingRangeToLine(range);
      const int tokenEnd = FPos;
      if (FHighlighter.IsSharedCloseFound())
        for (int i = int(FOpenRanges.size()) - 1; i >= 0; --i)
        {
          TRodiziziCodeFoldingRange* shared = FOpenRanges[std::size_t(i)];
          if (shared->RegionItem()->SharedClose() && MatchUpperAt(start, shared->RegionItem()->CloseToken()))
          {
            SetCodeFoldingRangeToLine(shared);
            PopOpenRange(std::size_t(i));
          }
        }
      // The shared closes were compared without moving the cursor. A token that closes
      // once leaves the cursor on its last character, so that the scan goes on right
      // after it; otherwise it goes back so that the token may close another range.
      FPos = item.NoDuplicateClose() ? tokenEnd - 1 : start;
    }
    else
      FPos = start;
    if (item.BreakIfNotFoundBeforeNextRegion().isEmpty() || index - 1 < 0)
      return;
  }
}

bool TCustomRodizizi::TFoldScanner::MatchExtraToken(const QString& AToken)
{
  const int length = int(AToken.size());
  int token = 0;
  while (FPos < FLength && token < length)
  {
    const ushort tokenChar = AToken[token].unicode();
    const ushort c = FText[FPos].unicode();
    if (!IsFoldBlank(tokenChar) && !IsFoldBlank(c) && FoldUpper(c) != tokenChar)
      return false;
    if (IsFoldBlank(tokenChar) || !IsFoldBlank(c))
      ++token;
    ++FPos;
  }
  return length > 0 && token == length;
}

bool TCustomRodizizi::TFoldScanner::FoundAfterOpenToken(const TRodiziziCodeFoldingRegionItem& AItem)
{
  const QStringList& words = AItem.SkipIfFoundAfterOpenTokenArray();
  for (int pos = FPos; pos < FLength; ++pos)
  {
    if (QChar(FText[pos]).isSpace())
      continue;
    for (const QString& word : words)
      if (word.isEmpty() || MatchUpperAt(pos, word))
        return true;
  }
  FPos = FLength;
  return false;
}

bool TCustomRodizizi::TFoldScanner::IsIfThenOneLiner() const
{
  const QString rest = TrimmedBelow33(QStringView(FText + FPos, FLength - FPos));
  qsizetype then = -1;
  for (qsizetype i = 0; i + 4 <= rest.size() && then < 0; ++i)
    if (FoldUpper(rest[i].unicode()) == 'T' && FoldUpper(rest[i + 1].unicode()) == 'H'
        && FoldUpper(rest[i + 2].unicode()) == 'E' && FoldUpper(rest[i + 3].unicode()) == 'N')
      then = i;
  return then >= 0 && then + 1 + 4 < rest.size();
}

bool TCustomRodizizi::TFoldScanner::RegionItemsOpen()
{
  if (!FSkipRegions.empty() || !FRegion || AtEnd() || !InKeySet(FHighlighter.FoldOpenKeyChars(), UpperAt(FPos)))
    return false;
  TRodiziziCodeFoldingRange* last = FOpenRanges.empty() ? nullptr : FOpenRanges.back();
  if (last && last->RegionItem()->NoSubs())
    return false;
  bool breaksLine = false;
  // An expected token of the open range is looked for at every item: only the plain
  // walk does that.
  if (FRegion->Count() > IndexedItemCount && !(last && !last->RegionItem()->BreakIfNotFoundBeforeNextRegion().isEmpty()))
  {
    IndexedCandidates(FCandidates);
    for (int i : FCandidates)
      if (TryOpenItem(FRegion->Items(i), last, breaksLine))
        return breaksLine;
    return false;
  }
  for (int i = 0; i < FRegion->Count(); ++i)
    if (TryOpenItem(FRegion->Items(i), last, breaksLine))
      return breaksLine;
  return false;
}

void TCustomRodizizi::TFoldScanner::IndexedCandidates(std::vector<int>& ACandidates)
{
  const TRodiziziFoldItemIndex& index = FRegion->ItemIndex();
  ACandidates.clear();
  quint64 hash = 0;
  int length = 0;
  for (const TRodiziziFoldItemIndex::TLength& entry : index.Lengths())
  {
    const int wanted = entry.Length;
    if (FPos + wanted > FLength)
      break;
    if (!entry.Last.Has(UpperAt(FPos + wanted - 1))
        || !entry.Second.Has(UpperAt(FPos + TRodiziziFoldItemIndex::SecondPlace(wanted)))
        || !entry.BeforeLast.Has(UpperAt(FPos + TRodiziziFoldItemIndex::BeforeLastPlace(wanted))))
      continue;
    for (; length < wanted; ++length)
      hash = TRodiziziFoldItemIndex::HashStep(hash, UpperAt(FPos + length));
    const int first = index.First(TRodiziziFoldItemIndex::Key(hash, wanted), FGuess);
    if (first >= FGuess)
      FGuess = first + 1;
    for (int i = first; i >= 0; i = index.Next(i))
      ACandidates.push_back(i);
  }
  std::sort(ACandidates.begin(), ACandidates.end());
}

bool TCustomRodizizi::TFoldScanner::TryOpenItem(TRodiziziCodeFoldingRegionItem* AItem, TRodiziziCodeFoldingRange* ALast,
                                               bool& ABreaksLine)
{
  if (AItem->OpenTokenBeginningOfLine() && !FBeginningOfLine)
    return false;
  if (ALast)
  {
    const QString& extra = ALast->RegionItem()->BreakIfNotFoundBeforeNextRegion();
    if (!extra.isEmpty() && Char(FPos) == extra[0].unicode())
    {
      const int start = FPos;
      if (MatchExtraToken(extra))
      {
        ALast->SetIsExtraTokenFound(true);
        return false;
      }
      FPos = start;
    }
  }
  const QString& open = AItem->OpenToken();
  if (open.isEmpty() || UpperAt(FPos) != open[0].unicode())
    return false;
  const int start = FPos;
  if (!MatchUpper(open))
  {
    FPos = start;
    return false;
  }
  if (MatchUpperAt(FPos, AItem->OpenTokenCanBeFollowedBy()))
    FPos += int(AItem->OpenTokenCanBeFollowedBy().size());
  const ushort escape = FRegion->EscapeChar().unicode();
  if ((AItem->BreakCharFollows() && !BreakCharsAround(start, FPos)) || (escape != 0 && Char(start - 1) == escape)
      || (AItem->SkipIfFoundAfterOpenTokenArrayCount() > 0 && FoundAfterOpenToken(*AItem))
      || (AItem->CheckIfThenOneLiner() && IsIfThenOneLiner()))
  {
    FPos = start;
    return false;
  }
  OpenRange(AItem, ALast);
  ABreaksLine = AItem->OpenTokenBreaksLine();
  return true;
}

void TCustomRodizizi::TFoldScanner::OpenRange(TRodiziziCodeFoldingRegionItem* AItem, TRodiziziCodeFoldingRange* ALast)
{
  if (ALast && !ALast->RegionItem()->BreakIfNotFoundBeforeNextRegion().isEmpty() && !ALast->IsExtraTokenFound()
      && !AItem->RemoveRange())
    FOpenRanges.pop_back();
  TRodiziziCodeFoldingRanges* parent = FOpenRanges.empty() ? FAllRanges : FOpenRanges.back()->SubCodeFoldingRanges();
  TRodiziziCodeFoldingRange* range =
    parent->Add(FAllRanges, FLineNumber, IndentLevel(), int(FOpenRanges.size()), AItem, FLineNumber);
  FOpenRanges.push_back(range);
  --FPos;
  if (AItem->OpenTokenBreaksLine() && AItem->RemoveRange())
    FOpenRanges.pop_back();
}

int TCustomRodizizi::TFoldScanner::IndentLevel() const
{
  const int tabWidth = FEditor.Tabs()->Width();
  int width = 0;
  for (int i = 0; i < FLength && IsFoldBlank(FText[i].unicode()); ++i)
    if (FText[i].unicode() != '\t')
      ++width;
    else
      width += FLines.Columns() && tabWidth > 0 ? tabWidth - width % tabWidth : tabWidth;
  return width;
}

// Ranges whose open token also closes them end with the text; others stay unclosed.
void TCustomRodizizi::TFoldScanner::CloseAtTextEnd()
{
  int line = FLines.Count() - 1;
  while (line >= 0 && IsBlankText(FEditor.LineText(line)))
    --line;
  if (line < 0)
    return;
  SetLine(line + 1, FEditor.LineText(line));
  while (!FOpenRanges.empty())
  {
    TRodiziziCodeFoldingRange* range = FOpenRanges.back();
    line = std::min(line + 1, FLines.Count());
    FLineNumber = line;
    FOpenRanges.pop_back();
    // Only a range that the end of the text closed lets the last line close the next
    // one: the last line's tokens were counted once already.
    if (range->RegionItem()->OpenIsClose())
    {
      range->SetToLine(line);
      RegionItemsClose();
    }
  }
}

// Markup: one fold item per distinct opening tag

namespace {

// Walks the lines as one text joined by line feeds, on the lines' own characters.
class TJoinedTextReader
{
public:
  explicit TJoinedTextReader(const TRodiziziLines& ALines) :
    FRecords(ALines.Items()), FCount(ALines.Count())
  {
    EnterLine();
  }

  bool AtEnd() const noexcept { return FLine >= FCount; }
  char16_t Char() const noexcept
  {
    if (AtEnd())
      return 0;
    return FPos < FSize ? FText[FPos] : u'\n';
  }
  void Advance() noexcept
  {
    if (AtEnd())
      return;
    if (FPos < FSize)
      ++FPos;
    else
    {
      ++FLine;
      FPos = 0;
      EnterLine();
    }
  }
  // Moves to the next AChar at or after the cursor; false at the end of the text.
  bool SkipTo(char16_t AChar) noexcept
  {
    for (; !AtEnd(); ++FLine, FPos = 0, EnterLine())
      if (const char16_t* found = std::find(FText + FPos, FText + FSize, AChar); found != FText + FSize)
      {
        FPos = found - FText;
        return true;
      }
    return false;
  }
  // The character before the cursor on its line; a line feed at the line start.
  char16_t Previous() const noexcept { return FPos == 0 ? u'\n' : FText[FPos - 1]; }

private:
  void EnterLine() noexcept
  {
    if (AtEnd())
      return;
    const QString& text = FRecords[FLine].TextLine;
    FText = reinterpret_cast<const char16_t*>(text.constData());
    FSize = text.size();
  }

  const TRodiziziLineRecords& FRecords;
  int FCount;
  int FLine = 0;
  qsizetype FPos = 0;
  const char16_t* FText = nullptr;
  qsizetype FSize = 0;
};

}  // namespace

// A tag costs a hash and one lookup in the region's item index, which outlives the scan;
// its tokens are read into buffers kept between tags, and only a new tag makes strings
// of them.
void TCustomRodizizi::AddTagFolds()
{
  if (FHighlighter->CodeFoldingRangeCount() == 0)
    return;
  TRodiziziCodeFoldingRegion& region = *FHighlighter->CodeFoldingRegions()[0];
  // The item after the last one found: a text scanned before meets its tags in the order
  // their items were added.
  int guess = 0;
  const auto isKnown = [&region, &guess](QStringView AOpen, QStringView AClose) {
    quint64 hash = 0;
    for (QChar c : AOpen)
      hash = TRodiziziFoldItemIndex::HashStep(hash, c.unicode());
    const TRodiziziFoldItemIndex& index = region.ItemIndex();
    const int first = index.First(TRodiziziFoldItemIndex::Key(hash, int(AOpen.size())), guess);
    if (first >= guess)
      guess = first + 1;
    for (int i = first; i >= 0; i = index.Next(i))
      if (region.Items(i)->OpenToken() == AOpen && region.Items(i)->CloseToken() == AClose)
        return true;
    return false;
  };
  const auto endsName = [](char16_t AChar) { return AChar == 0 || AChar == ' ' || AChar == '>' || AChar == '\r' || AChar == '\n'; };
  const auto fold = [](char16_t AChar) { return char16_t(FoldUpper(AChar)); };
  bool added = false;
  TJoinedTextReader reader(*FLines);
  // "<NAME ATTRIBUTES>" and "</NAME>", upper-cased as the scanner compares them.
  std::u16string open;
  std::u16string close;
  QString name;
  for (; reader.SkipTo(u'<'); reader.Advance())
  {
    reader.Advance();
    const char16_t nextChar = reader.Char();
    if (nextChar == '!' || nextChar == '/' || nextChar == '?')
      continue;
    open.assign(1, u'<');
    for (; !endsName(reader.Char()); reader.Advance())
      open += fold(reader.Char());
    const QStringView tagName = QStringView(open).mid(1);
    name.resize(0);
    name += tagName;
    if (FHighlighter->InCodeFoldingVoidElements(name))
      continue;
    if (reader.Char() == ' ')
      for (char16_t c = reader.Char(); c != 0 && c != '/' && c != '>' && c != '\r' && c != '\n'; c = reader.Char())
      {
        open += fold(c);
        reader.Advance();
        if (c == '"' || c == '\'')
        {
          for (; reader.Char() != 0 && reader.Char() != '"' && reader.Char() != '\''; reader.Advance())
            open += fold(reader.Char());
          if (reader.Char() != 0)
          {
            open += reader.Char();
            reader.Advance();
          }
        }
      }
    if (name.isEmpty() || reader.Char() != '>' || reader.Previous() == '/')
      continue;
    open += u'>';
    close.assign(u"</");
    close.append(open, 1, std::size_t(name.size()));
    close += u'>';
    if (!isKnown(open, close))
    {
      region.Add(QStringView(open).toString(), QStringView(close).toString())->SetBreakCharFollows(false);
      added = true;
    }
  }
  if (added)
  {
    FHighlighter->AddKeyChar(ctFoldOpen, QLatin1Char('<'));
    FHighlighter->AddKeyChar(ctFoldClose, QLatin1Char('<'));
  }
}

// Text folding

void TCustomRodizizi::TTextFoldScanner::Run()
{
  TCustomRodizizi& editor = FEditor;
  const std::vector<int>& cache = editor.FLineNumbers.Cache;
  const auto& fromLine = editor.FCodeFoldings.RangeFromLine;
  TRodiziziAllCodeFoldingRanges* all = editor.FCodeFoldings.AllRanges.get();
  const int step = int(cache.size() - 1) / 100;
  int count = 0;
  int threshold = step;
  if (editor.FLines->ShowProgress())
  {
    editor.FLines->SetProgressPosition(0);
    editor.FLines->SetProgressType(ptProcessing);
  }
  int previousLevel = -1;
  int previousLine = -1;
  for (std::size_t j = 1; j < cache.size(); ++j)
  {
    const int line = cache[j];
    if (!fromLine.empty() && std::size_t(line) >= fromLine.size())
      break;
    if (line >= 0 && std::size_t(line) < fromLine.size() && fromLine[std::size_t(line)]
        && fromLine[std::size_t(line)]->Collapsed())
    {
      previousLine = line;
      continue;
    }
    const QString& text = editor.LineText(line - 1);
    if (editor.CodeFolding()->Outlining && !IsBlankText(text) && SkipForComments(text))
      continue;
    if (line != previousLine)
    {
      TRodiziziCodeFoldingRanges* lineList = FOpen.empty() ? all : FOpen.back()->SubCodeFoldingRanges();
      const int level = LevelOf(text);
      if (IsBlankText(text))
      {
        for (TRodiziziCodeFoldingRange* range : FOpen)
          range->SetToLine(line - 1);
        FOpen.clear();
      }
      else if (level > previousLevel)
        AddRange(line, level, lineList);
      else if (level < previousLevel && !FOpen.empty())
      {
        while (!FOpen.empty() && FOpen.back()->FoldRangeLevel() > level)
        {
          FOpen.back()->SetToLine(line - 1);
          FOpen.pop_back();
        }
        // The range goes under the range that still spans its line.
        if (FOpen.empty() || FOpen.back()->FoldRangeLevel() != level)
          AddRange(line, level, FOpen.empty() ? all : FOpen.back()->SubCodeFoldingRanges());
      }
      else if (FOpen.empty())
        AddRange(line, level, lineList);
      previousLevel = level;
    }
    previousLine = line;
    editor.CountFoldScanProgress(count, threshold, step);
  }
  int last = editor.FLines->Count() - 1;
  while (last >= 0 && IsBlankText(editor.LineText(last)))
    --last;
  if (last < 0)
    return;
  for (TRodiziziCodeFoldingRange* range : FOpen)
  {
    last = std::min(last + 1, editor.FLines->Count());
    range->SetToLine(last);
  }
  FOpen.clear();
}

bool TCustomRodizizi::TTextFoldScanner::SkipForComments(const QString& AText)
{
  const TRodiziziHighlighterComments& comments = *FEditor.FHighlighter->Comments();
  if (FInBlockComment)
  {
    if (!AText.contains(FBlockCommentClose))
      return true;
    FInBlockComment = false;
    return false;
  }
  const QString trimmed = TrimmedBelow33(AText);
  for (const QString& token : comments.LineComments())
    if (!token.isEmpty() && trimmed.startsWith(token))
      return true;
  if (FEditor.CodeFolding()->Options().Contains(cfoFoldMultilineComments))
    return false;
  const TRodiziziArrayOfString& block = comments.BlockComments();
  for (qsizetype i = 0; i + 1 < block.size(); i += 2)
    if (!block[i].isEmpty() && AText.contains(block[i]) && !AText.contains(block[i + 1]))
    {
      FInBlockComment = true;
      FBlockCommentClose = block[i + 1];
      return true;
    }
  return false;
}

// The leading blanks' width as auto-indent counts it, or the leading outline characters.
int TCustomRodizizi::TTextFoldScanner::LevelOf(const QString& AText) const
{
  const TRodiziziTextFolding& folding = *FEditor.CodeFolding()->TextFolding();
  int level = 0;
  if (!folding.OutlinedBySpacesAndTabs)
  {
    while (level < AText.size() && AText[level] == folding.OutlineCharacter)
      ++level;
    return level;
  }
  if (!FEditor.Options().Contains(eoAutoIndent))
    return 0;
  const TRodiziziTabRule rule = FEditor.TabRule();
  for (QChar c : AText)
    if (c == QLatin1Char('\t'))
      level += rule.Stop(level + 1);
    else if (c == QLatin1Char(' '))
      ++level;
    else
      break;
  return level;
}

void TCustomRodizizi::TTextFoldScanner::AddRange(int ALine, int ALevel, TRodiziziCodeFoldingRanges* AParentList)
{
  FOpen.push_back(AParentList->Add(FEditor.FCodeFoldings.AllRanges.get(), ALine, 0, ALevel, nullptr, ALine));
}
