/*
 * Turns the editor's text, or the lines its selection touches, into HTML that carries the
 * highlighter's colours and font styles as inline styles. SaveToStream and AsText first settle the
 * output state, then share one line writer, which walks the highlighter's tokens and hands markup,
 * numbers and escaped text to a sink. One sink appends to the UTF-16 buffer FOutput, the other to
 * the UTF-8 buffer FBytes, and FDirectUTF8 decides which is in use. With a stream set, a full
 * buffer is written and emptied at a line end, and SaveToStream writes the remainder.
 */
#include "rodizizi/model/Rodizizi.Export.HTML.h"

#include "platform/Encoding.h"
#include "platform/FileError.h"
#include "platform/Font.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Attributes.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <QFontMetrics>
#include <QIODevice>

#include <charconv>

namespace {

// Browsers collapse runs of ordinary spaces, so indentation needs the non-breaking form.
const QString BlankEntity = QStringLiteral("&nbsp;");
const QString LineBreak = QStringLiteral("\r\n");
const QString SpanEnd = QStringLiteral("</span>");
const QString NoElement;
// A stream export makes the document in pieces of about this many characters, which stay
// in the processor's cache: it writes each piece and reuses its buffer, so that the
// document of a large text is never held whole.
constexpr qsizetype ChunkSize = 64 * 1024;

// Returns null for a character that needs no escaping. The strings are static, so the returned
// pointers outlive the call.
const QString* Entity(QChar AChar)
{
  static const QString quot = QStringLiteral("&quot;");
  static const QString amp = QStringLiteral("&amp;");
  static const QString lt = QStringLiteral("&lt;");
  static const QString gt = QStringLiteral("&gt;");
  switch (AChar.unicode())
  {
    case '"': return &quot;
    case '&': return &amp;
    case '<': return &lt;
    case '>': return &gt;
    default: return nullptr;
  }
}

// Double quote, ampersand and angle brackets as entities; everything else unchanged,
// taken over in runs.
void AppendHTMLEncoded(QString& AOutput, QStringView AText)
{
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const QString* entity = Entity(AText[i]);
    if (!entity)
      continue;
    // For a<b the run "a" goes out at i = 1, the entity follows and runStart becomes 2; the line
    // after the loop then adds "b". Two adjacent special characters just give an empty run between
    // them.
    AOutput += AText.sliced(runStart, i - runStart);
    AOutput += *entity;
    runStart = i + 1;
  }
  AOutput += AText.sliced(runStart);
}

QString HTMLEncoded(QStringView AText)
{
  QString result;
  AppendHTMLEncoded(result, AText);
  return result;
}


// The document as text (for the clipboard and encodings other than UTF-8).
class TTextSink
{
public:
  explicit TTextSink(QString& AOutput) : FOutput(AOutput) {}
  void Add(const TRodiziziExportHTML::TPiece& APiece) { FOutput += APiece.Text; }
  void AddNumber(int ANumber) { FOutput += QString::number(ANumber); }
  void AddEncoded(QStringView AText) { AppendHTMLEncoded(FOutput, AText); }

private:
  QString& FOutput;
};

// The document as UTF-8, written straight into the byte buffer: a UTF-16 document made
// first and converted after cost more than the making. Surrogates pair across pieces
// as they do in one conversion of the whole text; one without its partner becomes the
// replacement character, as the converter writes it.
class TUTF8Sink
{
  static constexpr const char* Replacement = "\xEF\xBF\xBD";

public:
  explicit TUTF8Sink(QByteArray& AOutput) : FOutput(AOutput) {}
  void Add(const TRodiziziExportHTML::TPiece& APiece)
  {
    // Markup separates the text before it from the text after it, so a high surrogate still
    // waiting can no longer meet its partner and must be written first.
    EndPending();
    FOutput += APiece.Bytes;
  }
  void AddNumber(int ANumber)
  {
    EndPending();
    // to_chars writes no terminating zero, so the length comes from the returned end. The longest
    // 32-bit value, with its sign, takes 11 characters.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, ANumber).ptr;
    FOutput.append(digits, end - digits);
  }
  void AddEncoded(QStringView AText);

private:
  void EndPending()
  {
    if (FPendingHigh == 0)
      return;
    FOutput += Replacement;
    FPendingHigh = 0;
  }
  void AddCodePoint(char32_t ACode);

  QByteArray& FOutput;
  // The high surrogate that ended the last piece of text, or 0 for none; surrogates start at
  // 0xD800, so 0 is free to mean that.
  char16_t FPendingHigh = 0;
};

// Needs a code of 0x80 or more, since the shortest form made here has two bytes; AddEncoded
// handles ASCII itself. Each branch writes the leading bytes and the shared last step adds the low
// six bits: U+00E9 gives C3 A9, U+20AC gives E2 82 AC.
void TUTF8Sink::AddCodePoint(char32_t ACode)
{
  char bytes[4];
  int size = 0;
  if (ACode < 0x800)
  {
    bytes[size++] = char(0xC0 | (ACode >> 6));
  }
  else if (ACode < 0x10000)
  {
    bytes[size++] = char(0xE0 | (ACode >> 12));
    bytes[size++] = char(0x80 | ((ACode >> 6) & 0x3F));
  }
  else
  {
    bytes[size++] = char(0xF0 | (ACode >> 18));
    bytes[size++] = char(0x80 | ((ACode >> 12) & 0x3F));
    bytes[size++] = char(0x80 | ((ACode >> 6) & 0x3F));
  }
  bytes[size++] = char(0x80 | (ACode & 0x3F));
  FOutput.append(bytes, size);
}

void TUTF8Sink::AddEncoded(QStringView AText)
{
  const char16_t* text = AText.utf16();
  const qsizetype size = AText.size();
  qsizetype i = 0;
  // A pair split between two tokens is joined here, and i = 1 skips the half already used. If the
  // text starts with anything else, EndPending below writes the replacement for the waiting half.
  if (FPendingHigh != 0 && size > 0 && QChar::isLowSurrogate(text[0]))
  {
    AddCodePoint(QChar::surrogateToUcs4(FPendingHigh, text[0]));
    FPendingHigh = 0;
    i = 1;
  }
  EndPending();
  while (i < size)
  {
    // A run of plain ASCII goes over as it is.
    qsizetype run = i;
    while (run < size && text[run] < 0x80 && text[run] != '"' && text[run] != '&' && text[run] != '<' && text[run] != '>')
      ++run;
    if (run > i)
    {
      // Every unit in the run is below 0x80 and so takes exactly one byte, which lets the buffer
      // grow once and be filled directly.
      const qsizetype start = FOutput.size();
      FOutput.resize(start + (run - i));
      char* out = FOutput.data() + start;
      for (qsizetype k = i; k < run; ++k)
        *out++ = char(text[k]);
      i = run;
      continue;
    }
    const char16_t c = text[i++];
    if (c < 0x80)
    {
      // An ASCII character gets here only by stopping the run above at its first position, so it
      // is one of the four with an entity and the pointer is not null. The run's condition and
      // Entity must therefore list the same characters.
      const QString* entity = Entity(QChar(c));
      for (QChar e : *entity)
        FOutput += char(e.unicode());
    }
    else if (QChar::isHighSurrogate(c))
    {
      // The partner may open the next token, so the decision is put off until the next call on the
      // sink.
      if (i == size)
        FPendingHigh = c;
      else if (QChar::isLowSurrogate(text[i]))
      {
        AddCodePoint(QChar::surrogateToUcs4(c, text[i]));
        ++i;
      }
      else
        FOutput += Replacement;
    }
    else if (QChar::isLowSurrogate(c))
      FOutput += Replacement;
    else
      AddCodePoint(c);
  }
}

}  // namespace

// An empty charset name becomes utf-8. The name goes only into the meta element and does not
// select the encoding given to SaveToStream, so the caller has to keep the two in agreement. The
// editor and the font are read during the export and must still exist then.
TRodiziziExportHTML::TRodiziziExportHTML(TCustomRodizizi* ARodizizi, const TFont* AFont, const QString& ACharSet)
  : FCharSet(ACharSet.isEmpty() ? QStringLiteral("utf-8") : ACharSet), FFont(AFont), FRodizizi(ARodizizi)
{
}

QString TRodiziziExportHTML::ColorToHTML(TColor AColor)
{
  // The red component is in the lowest byte and HTML wants it first: an RGB value of 0x00FF8000
  // gives #0080ff. The padding to two digits keeps small components from shortening the result.
  const TColor rgb = ColorToRGB(AColor);
  return QStringLiteral("#%1%2%3")
    .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
    .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
    .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Unset colours take the editor's, as painting does; the editor's own colours left at
// their default are the window's.
TColor TRodiziziExportHTML::ResolveForeground(TColor AColor) const
{
  // Only clNone falls back to the editor's colour; an attribute set to clDefault goes straight to
  // the window text colour below.
  if (AColor == clNone)
    AColor = FRodizizi->Colors()->EditorForeground();
  return AColor == clNone || AColor == clDefault ? clWindowText : AColor;
}

TColor TRodiziziExportHTML::ResolveBackground(TColor AColor) const
{
  if (AColor == clNone)
    AColor = FRodizizi->Colors()->EditorBackground();
  return AColor == clNone || AColor == clDefault ? clWindow : AColor;
}

void TRodiziziExportHTML::SaveToStream(QIODevice* AStream, TEncoding* AEncoding)
{
  FStream = AStream;
  FEncoding = AEncoding ? AEncoding : TEncoding::UTF8();
  // This compares instances, not kinds of encoding: a different UTF-8 object, such as one without
  // a byte-order mark, goes through FOutput and its own GetBytes. The flag must be set before
  // StartOutput, which prepares the buffer it selects.
  FDirectUTF8 = FEncoding == TEncoding::UTF8();
  StartOutput();
  // The preamble goes directly to the stream, ahead of anything buffered, so it is at the very
  // start of the output.
  Write(FEncoding->GetPreamble());
  CreateHTMLDocument();
  Flush();
  FStream = nullptr;
  FDirectUTF8 = false;
}

QString TRodiziziExportHTML::AsText(bool AClipboardFormat)
{
  // Without a stream EndLine never flushes, so the whole result gathers in FOutput. The clipboard
  // form has only the line paragraphs, without the header and footer.
  FStream = nullptr;
  FDirectUTF8 = false;
  StartOutput();
  if (AClipboardFormat)
    CreateLines();
  else
    CreateHTMLDocument();
  // A member is not moved from implicitly on return, so the move avoids a copy; StartOutput clears
  // the buffer again before the next export.
  return std::move(FOutput);
}

void TRodiziziExportHTML::StartOutput()
{
  FOutput.clear();
  FBytes.clear();
  // The extra quarter, 16384 on top of 65536, leaves room for the line that crosses the flush
  // limit; a longer line merely makes the buffer grow.
  if (FDirectUTF8)
    FBytes.reserve(ChunkSize + ChunkSize / 4);
  else
    FOutput.reserve(ChunkSize + ChunkSize / 4);
}

void TRodiziziExportHTML::AddLine(QStringView ALine)
{
  if (FDirectUTF8)
    FBytes += ALine.toUtf8();
  else
    FOutput += ALine;
  EndLine();
}

void TRodiziziExportHTML::EndLine()
{
  if (FDirectUTF8)
    FBytes += "\r\n";
  else
    FOutput += LineBreak;
  // The size is checked only after a line break, so each piece passed to GetBytes ends on a
  // complete line and no surrogate pair is cut between two conversions.
  if (FStream && (FDirectUTF8 ? FBytes.size() : FOutput.size()) >= ChunkSize)
    Flush();
}

void TRodiziziExportHTML::Flush()
{
  if (FDirectUTF8)
  {
    Write(FBytes);
    // Resizing to zero, unlike clear, keeps the allocated memory for the next piece.
    FBytes.resize(0);
    return;
  }
  Write(FEncoding->GetBytes(FOutput));
  FOutput.resize(0);
}

void TRodiziziExportHTML::Write(QByteArrayView ABytes)
{
  // A short write counts as a failure just as an error result does; an empty preamble passes, as
  // zero bytes are asked for and written.
  if (FStream->write(ABytes.data(), ABytes.size()) != ABytes.size())
    throw EWriteError(FStream->errorString());
}

void TRodiziziExportHTML::CreateHTMLDocument()
{
  CreateHeader();
  CreateLines();
  CreateFooter();
}

void TRodiziziExportHTML::CreateHeader()
{
  for (const QString& line : {QStringLiteral("<!DOCTYPE HTML>"), QString(), QStringLiteral("<html>"),
                              QStringLiteral("<head>"), QStringLiteral("  <meta charset=\"%1\">").arg(HTMLEncoded(FCharSet)),
                              QStringLiteral("</head>"), QString(), QStringLiteral("<body>")})
    AddLine(line);
}

void TRodiziziExportHTML::CreateFooter()
{
  AddLine(u"</body>");
  AddLine(u"</html>");
}

// The opening tag for an attribute is built on the first request and then reused, keyed by the
// attribute's address. Font name and size come from the export font; the attribute supplies only
// colours and styles.
const TRodiziziExportHTML::TPiece& TRodiziziExportHTML::GetSpan(const TRodiziziHighlighterAttribute* AAttribute)
{
  auto found = FSpans.find(AAttribute);
  if (found != FSpans.end())
    return *found;
  const TFontStyles styles = AAttribute->FontStyles();
  QString style = QStringLiteral("box-sizing:border-box;font-family:%1;font-size:%2pt;color:%3;background-color:%4")
                    .arg(HTMLEncoded(FFont->Name()))
                    .arg(FFont->Size())
                    .arg(ColorToHTML(ResolveForeground(AAttribute->Foreground())),
                         ColorToHTML(ResolveBackground(AAttribute->Background())));
  style += styles.Contains(fsBold) ? QLatin1String(";font-weight:700") : QLatin1String(";font-weight:400");
  if (styles.Contains(fsItalic))
    style += QLatin1String(";font-style:italic");
  if (styles.Contains(fsUnderline))
    style += QLatin1String(";text-decoration:underline");
  if (styles.Contains(fsStrikeOut))
    style += QLatin1String(";text-decoration:line-through");
  return *FSpans.insert(AAttribute, TPiece(QStringLiteral("<span style=\"%1\">").arg(style)));
}

// The cell is as wide as the last index's digits and one more, in the letter X.
QString TRodiziziExportHTML::LineNumberTemplate(int ALastIndex) const
{
  const TFont* font = FRodizizi->Fonts()->LineNumbers();
  // The index counts from zero while the printed number is one higher: last index 99 has two
  // digits and gives three letters, enough for the printed 100.
  const QString letters(QString::number(ALastIndex).size() + 1, QLatin1Char('X'));
  const int width = QFontMetrics(FRodizizi->Fonts()->Text()->ToQFont()).horizontalAdvance(letters);
  // The last argument puts a literal %1 back in as the marker for the line number. It has to come
  // last, because a later arg call would replace it.
  return QStringLiteral("<span style=\"display:inline-block;text-align:right;text-valign:center;;font-family:%1"
                        ";font-size:%2pt;color:%3;background-color:%4;width:%5px\">%6&nbsp;</span>")
    .arg(HTMLEncoded(font->Name()))
    .arg(font->Size())
    .arg(ColorToHTML(ResolveForeground(FRodizizi->Colors()->LeftMarginLineNumbers())),
         ColorToHTML(ResolveBackground(FRodizizi->Colors()->LeftMarginBackground())))
    .arg(width)
    .arg(QLatin1String("%1"));
}

void TRodiziziExportHTML::CreateLines()
{
  if (FDirectUTF8)
  {
    TUTF8Sink sink(FBytes);
    CreateLines(sink);
  }
  else
  {
    TTextSink sink(FOutput);
    CreateLines(sink);
  }
}

template <typename TSink>
void TRodiziziExportHTML::CreateLines(TSink& ASink)
{
  TRodiziziLines* lines = FRodizizi->Lines();
  int firstLine = 0;
  // For an empty text this is -1, so the loop below writes no lines.
  int lastLine = lines->Count() - 1;
  if (FRodizizi->SelectionAvailable())
  {
    // Only the line numbers of the selection are used, so a line selected in part is exported
    // whole.
    firstLine = std::max(FRodizizi->SelectionBeginPosition().Line, 0);
    lastLine = std::min(FRodizizi->SelectionEndPosition().Line, lastLine);
  }
  const bool lineNumbers = FRodizizi->Options().Contains(eoShowLineNumbersInHTMLExport);
  // The cell around the number, split where the number goes.
  const QString numberCell = lineNumbers ? LineNumberTemplate(lastLine) : QString();
  // Searching from the end finds the marker even if the font name contains the same characters.
  // Without line numbers the result is -1, and both parts stay empty.
  const qsizetype numberAt = numberCell.lastIndexOf(QLatin1String("%1"));
  const TPiece numberStart(numberCell.left(numberAt));
  const TPiece numberEnd(numberAt < 0 ? QString() : numberCell.mid(numberAt + 2));
  const TPiece paragraph(QStringLiteral("<p style=\"box-sizing:border-box;margin:0px;line-height:%1pt;color:%2;"
                                        "background-color:%3\">")
                           .arg(FRodizizi->Fonts()->Text()->Size() + 1)
                           .arg(ColorToHTML(ResolveForeground(FRodizizi->Colors()->EditorForeground())),
                                ColorToHTML(ResolveBackground(FRodizizi->Colors()->EditorBackground()))));
  const TPiece lineEnd(QStringLiteral("<br style=\"box-sizing:border-box\"></p>"));
  const TPiece blank(BlankEntity);
  const TPiece spanEnd(SpanEnd);

  TRodiziziHighlighter* highlighter = FRodizizi->Highlighter();
  for (int line = firstLine; line <= lastLine; ++line)
  {
    // A line whose previous state was never worked out starts from the main rules.
    if (void* range = line > 0 ? lines->Ranges(line - 1) : nullptr)
      highlighter->SetRange(static_cast<TRodiziziRange*>(range));
    else
      highlighter->ResetRange();
    // The token views below point into this string, and the highlighter's positions index it, so
    // it has to live for the whole pass over the line.
    const QString text = lines->ExpandedStrings(line);
    highlighter->SetLine(text);
    ASink.Add(paragraph);
    if (lineNumbers)
    {
      ASink.Add(numberStart);
      ASink.AddNumber(line + 1);
      ASink.Add(numberEnd);
    }
    // Single-space tokens are only counted until the next other token arrives, so they neither
    // open a span nor look up an attribute. A count left at the end of the line is not written.
    int pendingBlanks = 0;
    // Runs of tokens of one element share a span; the element is compared only when the
    // attribute changes.
    const TRodiziziHighlighterAttribute* currentAttribute = nullptr;
    const QString* currentElement = &NoElement;
    for (; !highlighter->EndOfLine(); highlighter->Next())
    {
      const QStringView token = QStringView(text).mid(highlighter->TokenPosition(), highlighter->TokenLength());
      // The one token of an empty line writes nothing, not even an empty span.
      if (token.isEmpty())
        continue;
      if (token.size() == 1 && token.at(0) == QLatin1Char(' '))
      {
        ++pendingBlanks;
        continue;
      }
      const TRodiziziHighlighterAttribute* attribute = highlighter->TokenAttribute();
      // A token without an attribute stays in whatever span is open.
      if (attribute && attribute != currentAttribute)
      {
        currentAttribute = attribute;
        // When only the attribute differs and the element is the same, the open span continues
        // with the style of the attribute that opened it.
        if (*currentElement != attribute->Element())
        {
          if (!currentElement->isEmpty())
            ASink.Add(spanEnd);
          ASink.Add(GetSpan(attribute));
          currentElement = &attribute->Element();
        }
      }
      // Held blanks follow any span change, so they lie inside the span of the token after them
      // and take its background.
      for (; pendingBlanks > 0; --pendingBlanks)
        ASink.Add(blank);
      ASink.AddEncoded(token);
    }
    ASink.Add(lineEnd);
    EndLine();
  }
}
