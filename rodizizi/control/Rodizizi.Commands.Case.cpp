// TCustomRodizizi: the case commands over the selection, the keyword case over the
// whole text, and the text codings of Encode and Decode.
#include "rodizizi/control/Rodizizi.h"

#include "platform/Encoding.h"
#include "platform/StringList.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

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
  for (int i = 0; i < keywords.Count(); ++i)
  {
    const QString keyword = keywords.Strings(i);
    if (keyword.isEmpty())
      continue;
    const QString converted = KeywordCase(ACommand, keyword);
    SearchAll(keyword);
    const QList<TRodiziziSearchItem> results = Search()->Items();
    for (auto result = results.crbegin(); result != results.crend(); ++result)
    {
      if (GetTextBetween(result->BeginTextPosition, result->EndTextPosition) == converted)
        continue;
      FPosition.SelectionBegin = result->BeginTextPosition;
      FPosition.SelectionEnd = result->EndTextPosition;
      SetTextPosition(result->EndTextPosition);
      ReplaceSelectedText(converted, keyword, rtaReplace);
    }
  }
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
