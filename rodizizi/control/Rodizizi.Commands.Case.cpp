// TCustomRodizizi: the case commands over the selection, the keyword case over the
// whole text, and the text codings of Encode and Decode.
#include "rodizizi/control/Rodizizi.h"

#include "platform/Encoding.h"
#include "platform/StringList.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Search.Normal.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString ConvertCase(TRodiziziCommand ACommand, const QString& AText)
{
  const QLocale locale;
  switch (ACommand)
  {
    case TKeyCommands::UpperCase:
    case TKeyCommands::UpperCaseBlock:
      return locale.toUpper(AText);
    case TKeyCommands::LowerCase:
    case TKeyCommands::LowerCaseBlock:
      return locale.toLower(AText);
    case TKeyCommands::AlternatingCase:
    case TKeyCommands::AlternatingCaseBlock:
      return ToggleCase(AText);
    case TKeyCommands::SentenceCase:
      return locale.toUpper(AText.left(1)) + locale.toLower(AText.mid(1));
    default:
      return TitleCase(AText);
  }
}

QString KeywordCase(TRodiziziCommand ACommand, const QString& AKeyword)
{
  const QLocale locale;
  if (ACommand == TCustomRodizizi::KeywordUpperCase)
    return locale.toUpper(AKeyword);
  if (ACommand == TCustomRodizizi::KeywordLowerCase)
    return locale.toLower(AKeyword);
  return TitleCase(AKeyword);
}

// The character entities of HTML; numeric ones of any code point are read back too.
QString HTMLDecode(const QString& AText)
{
  static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|amp|lt|gt|quot|apos);"));
  QString result;
  qsizetype from = 0;
  for (QRegularExpressionMatchIterator it = entity.globalMatch(AText); it.hasNext();)
  {
    const QRegularExpressionMatch match = it.next();
    result += AText.mid(from, match.capturedStart() - from);
    const QString name = match.captured(1);
    bool ok = true;
    char32_t code = 0;
    if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
      code = name.mid(2).toUInt(&ok, 16);
    else if (name.startsWith(u'#'))
      code = name.mid(1).toUInt(&ok, 10);
    else
      code = name == QLatin1String("amp") ? U'&' : name == QLatin1String("lt") ? U'<' : name == QLatin1String("gt") ? U'>'
             : name == QLatin1String("quot") ? U'"' : U'\'';
    if (ok && code > 0 && code <= 0x10FFFF)
      result += QString::fromUcs4(&code, 1);
    else
      result += match.captured();
    from = match.capturedEnd();
  }
  return result + AText.mid(from);
}

const TNetEncoding* HexTransform(const TEncoding* AEncoding, bool ASpaces)
{
  if (AEncoding && AEncoding->CodePage() == TEncoding::BigEndianUnicode()->CodePage())
    return ASpaces ? static_cast<const TNetEncoding*>(HexBigEndianEncoding()) : HexBigEndianWithoutSpacesEncoding();
  if (AEncoding && AEncoding->CodePage() == TEncoding::Unicode()->CodePage())
    return ASpaces ? static_cast<const TNetEncoding*>(HexLittleEndianEncoding()) : HexLittleEndianWithoutSpacesEncoding();
  return ASpaces ? static_cast<const TNetEncoding*>(HexEncoding()) : HexWithoutSpacesEncoding();
}

// The string-to-string transform of a coding; none for those that code bytes.
const TNetEncoding* StringTransform(TRodiziziCoding ACoding, const TEncoding* AEncoding)
{
  switch (ACoding)
  {
    case eASCIIDecimal: return ASCIIDecimalEncoding();
    case eBase32: return Base32Encoding();
    case eBase64: return Base64NoLineBreaksEncoding();
    case eBase85: return Base85Encoding();
    case eBase91: return Base91Encoding();
    case eBase128: return Base128Encoding();
    case eBase256: return Base256Encoding();
    case eBase1024: return Base1024Encoding();
    case eBase4096: return Base4096Encoding();
    case eBinary: return BinaryEncoding();
    case eHex: return HexTransform(AEncoding, true);
    case eHexWithoutSpaces: return HexTransform(AEncoding, false);
    case eOctal: return OctalEncoding();
    case eRotate5: return Rotate5Encoding();
    case eRotate13: return Rotate13Encoding();
    case eRotate18: return Rotate18Encoding();
    case eRotate47: return Rotate47Encoding();
    default: return nullptr;
  }
}

// The codings that work on the text's bytes in the line store's encoding.
QString TransformBytes(TRodiziziCoding ACoding, bool AEncode, const QString& AText, const TEncoding& AEncoding)
{
  switch (ACoding)
  {
    case eBase64WithLineBreaks:
      return AEncode ? QString::fromLatin1(TNetEncoding::Base64()->Encode(AEncoding.GetBytes(AText)))
                     : AEncoding.GetString(TNetEncoding::Base64()->Decode(AText.toLatin1()));
    case eURL:
      return AEncode ? QString::fromLatin1(AEncoding.GetBytes(AText).toPercentEncoding())
                     : AEncoding.GetString(QByteArray::fromPercentEncoding(AText.toLatin1()));
    default:
      return AEncode ? AText.toHtmlEscaped() : HTMLDecode(AText);
  }
}

}  // namespace

void TCustomRodizizi::DoChangeCase(TRodiziziCommand ACommand)
{
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const TRodiziziTextPosition end = SelectionEndPosition();
  const TRodiziziTextPosition caret = TextPosition();
  struct TRestore
  {
    TCustomRodizizi* Editor;
    TRodiziziTextPosition Begin, End, Caret;
    ~TRestore()
    {
      Editor->FPosition.SelectionBegin = Begin;
      Editor->FPosition.SelectionEnd = End;
      Editor->SetTextPosition(Caret);
    }
  } restore{this, begin, end, caret};
  const QString text = SelectionText(false);
  if (text.isEmpty())
    return;
  if (ACommand >= KeywordUpperCase)
  {
    ChangeKeywordCase(ACommand);
    return;
  }
  const QString converted = ConvertCase(ACommand, text);
  TRodiziziUndoBlock block(*FUndoList);
  SetSelectedTextEmpty(converted);
}

// Every whole-word keyword of the language in the whole text; later results first, so
// that a keyword whose case form has another length leaves the earlier ones in place.
void TCustomRodizizi::ChangeKeywordCase(TRodiziziCommand ACommand)
{
  Replace()->SetOptions({roReplaceAll, roWholeWordsOnly});
  Replace()->SetEngine(seNormal);
  IncPaintLock();
  const TRodiziziSelectionMode mode = Selection()->ActiveMode();
  struct TEnd
  {
    TCustomRodizizi* Editor;
    TRodiziziSelectionMode Mode;
    ~TEnd()
    {
      Editor->Search()->ClearItems();
      Editor->FUndoList->EndBlock();
      Editor->FState.ReplaceLock = false;
      Editor->Selection()->SetActiveMode(Mode);
      Editor->DecPaintLock();
    }
  } end{this, mode};
  FUndoList->BeginBlock(KeywordCaseBlock);
  FState.ReplaceLock = true;
  Selection()->SetActiveMode(smNormal);
  TStringList keywords;
  FHighlighter->GetKeywords(&keywords);
  QStringList words;
  QStringList converted;
  for (int i = 0; i < keywords.Count(); ++i)
    if (const QString keyword = keywords.Strings(i); !keyword.isEmpty())
    {
      words << keyword;
      converted << KeywordCase(ACommand, keyword);
    }
  if (ChangeKeywordCaseInPlace(words, converted))
    return;
  for (qsizetype i = 0; i < words.size(); ++i)
  {
    SearchAll(words[i]);
    const QList<TRodiziziSearchItem> results = Search()->Items();
    for (auto result = results.crbegin(); result != results.crend(); ++result)
    {
      if (GetTextBetween(result->BeginTextPosition, result->EndTextPosition) == converted[i])
        continue;
      FPosition.SelectionBegin = result->BeginTextPosition;
      FPosition.SelectionEnd = result->EndTextPosition;
      SetTextPosition(result->EndTextPosition);
      ReplaceSelectedText(converted[i], words[i], rtaReplace);
    }
  }
}

// The replacements of the passes above made at once, where no pass can change what a later
// one finds: every case form keeps its keyword's length and lower case, so that the hits
// of all keywords are those in the text as it stands, and line breaks stay out of the
// keywords, so that each is found line by line. The text is then changed line by line in
// keyword order, a later keyword's form over an earlier one's where they overlap, and in
// one undo step. False, with nothing changed, where that does not hold.
bool TCustomRodizizi::ChangeKeywordCaseInPlace(const QStringList& AKeywords, const QStringList& AConverted)
{
  auto* engine = dynamic_cast<TRodiziziNormalSearch*>(FSearchEngine.get());
  if (!engine)
    return false;
  for (qsizetype i = 0; i < AKeywords.size(); ++i)
    if (RodiziziLowerCase(AKeywords[i]) != RodiziziLowerCase(AConverted[i]))
      return false;
  engine->SetCaseSensitive(Replace()->Options().Contains(roCaseSensitive));
  engine->SetWholeWordsOnly(Replace()->Options().Contains(roWholeWordsOnly));
  for (const QString& keyword : AKeywords)
  {
    engine->SetPattern(keyword);
    if (!engine->FindsWithinLines())
      return false;
  }
  Search()->ClearItems();
  if (!Search()->Enabled())
    return true;

  struct THit
  {
    TRodiziziSearchItem Item;
    int Keyword;
  };
  std::vector<THit> hits;
  const TRodiziziLineRecords& records = FLines->Items();
  const int lineCount = FLines->Count();
  for (qsizetype keyword = 0; keyword < AKeywords.size(); ++keyword)
  {
    engine->SetPattern(AKeywords[keyword]);
    const int length = int(AKeywords[keyword].size());
    for (int line = 0; line < lineCount; ++line)
      for (qsizetype at = engine->FindInLine(records[line].TextLine, 0); at >= 0;
           at = engine->FindInLine(records[line].TextLine, at + length))
        hits.push_back({{{int(at) + 1, line}, {int(at) + 1 + length, line}}, int(keyword)});
  }
  // In text order for the filter, keyword order kept among hits on one line.
  std::stable_sort(hits.begin(), hits.end(), [](const THit& A, const THit& B) {
    const TRodiziziTextPosition& a = A.Item.BeginTextPosition;
    const TRodiziziTextPosition& b = B.Item.BeginTextPosition;
    return a.Line < b.Line || (a.Line == b.Line && a.Char < b.Char);
  });
  QList<TRodiziziSearchItem> kept;
  kept.reserve(qsizetype(hits.size()));
  for (const THit& hit : hits)
    kept.append(hit.Item);
  FilterSearchItems(kept);
  if (kept.size() != qsizetype(hits.size()))
  {
    // The filter keeps a subsequence; equal items are kept or dropped together.
    qsizetype next = 0;
    std::erase_if(hits, [&kept, &next](const THit& AHit) {
      if (next < kept.size() && kept[next].BeginTextPosition == AHit.Item.BeginTextPosition
          && kept[next].EndTextPosition == AHit.Item.EndTextPosition)
      {
        ++next;
        return false;
      }
      return true;
    });
  }
  std::stable_sort(hits.begin(), hits.end(), [](const THit& A, const THit& B) {
    const int a = A.Item.BeginTextPosition.Line;
    const int b = B.Item.BeginTextPosition.Line;
    return a < b || (a == b && A.Keyword < B.Keyword);
  });

  std::vector<std::pair<int, QString>> changed;
  for (auto hit = hits.cbegin(); hit != hits.cend();)
  {
    const int line = hit->Item.BeginTextPosition.Line;
    QString text = records[line].TextLine;
    for (; hit != hits.cend() && hit->Item.BeginTextPosition.Line == line; ++hit)
    {
      const QString& form = AConverted[hit->Keyword];
      const qsizetype at = hit->Item.BeginTextPosition.Char - 1;
      if (QStringView(text).sliced(at, form.size()) != form)
        text.replace(at, form.size(), form);
    }
    if (text != records[line].TextLine)
      changed.emplace_back(line, std::move(text));
  }
  if (changed.empty())
    return true;
  RewriteLineRange({changed.front().first, changed.back().first},
                   [&changed](TRodiziziLines& ALines, int, int) {
                     for (const auto& [line, text] : changed)
                       ALines.Put(line, text);
                   });
  if (CodeFolding()->Visible())
    RescanCodeFoldingRanges();
  ResetCharacterCount();
  DoChange();
  return true;
}

void TCustomRodizizi::Encode(TRodiziziCoding ACoding)
{
  TransformSelection(ACoding, true);
}

void TCustomRodizizi::Decode(TRodiziziCoding ACoding)
{
  TransformSelection(ACoding, false);
}

// A transform that fails leaves the text as it is; its error goes to the caller.
void TCustomRodizizi::TransformSelection(TRodiziziCoding ACoding, bool AEncode)
{
  struct TEnd
  {
    TCustomRodizizi* Editor;
    ~TEnd()
    {
      Editor->FUndoList->EndBlock();
      Editor->Invalidate();
    }
  } end{this};
  FUndoList->BeginBlock();
  FUndoList->AddChange(crCaret, TextPosition(), SelectionBeginPosition(), SelectionEndPosition(), QString(),
                       Selection()->ActiveMode());
  if (!SelectionAvailable())
    SelectAll();
  const QString text = SelectionText(false);
  const TEncoding* encoding = FLines->Encoding() ? FLines->Encoding() : TEncoding::UTF8();
  QString result;
  if (const TNetEncoding* transform = StringTransform(ACoding, encoding))
    result = AEncode ? transform->Encode(text) : transform->Decode(text);
  else
    result = TransformBytes(ACoding, AEncode, text, *encoding);
  if (!result.isEmpty())
    SetSelectedTextEmpty(result);
}
