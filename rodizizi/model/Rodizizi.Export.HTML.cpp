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
#include <QStringEncoder>

namespace {

const QString BlankEntity = QStringLiteral("&nbsp;");
const QString LineBreak = QStringLiteral("\r\n");
const QString SpanEnd = QStringLiteral("</span>");
const QString NoElement;
// A stream export makes the document in pieces of about this many characters, which stay
// in the processor's cache: it writes each piece and reuses its buffer, so that the
// document of a large text is never held whole.
constexpr qsizetype ChunkSize = 64 * 1024;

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

}  // namespace

TRodiziziExportHTML::TRodiziziExportHTML(TCustomRodizizi* ARodizizi, const TFont* AFont, const QString& ACharSet)
  : FCharSet(ACharSet.isEmpty() ? QStringLiteral("utf-8") : ACharSet), FFont(AFont), FRodizizi(ARodizizi)
{
}

QString TRodiziziExportHTML::ColorToHTML(TColor AColor)
{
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
  StartOutput();
  Write(FEncoding->GetPreamble());
  CreateHTMLDocument();
  Flush();
  FStream = nullptr;
}

QString TRodiziziExportHTML::AsText(bool AClipboardFormat)
{
  FStream = nullptr;
  StartOutput();
  if (AClipboardFormat)
    CreateLines();
  else
    CreateHTMLDocument();
  return std::move(FOutput);
}

void TRodiziziExportHTML::StartOutput()
{
  FOutput.clear();
  FOutput.reserve(ChunkSize + ChunkSize / 4);
}

void TRodiziziExportHTML::AddLine(QStringView ALine)
{
  FOutput += ALine;
  EndLine();
}

void TRodiziziExportHTML::EndLine()
{
  FOutput += LineBreak;
  if (FStream && FOutput.size() >= ChunkSize)
    Flush();
}

void TRodiziziExportHTML::Flush()
{
  if (FEncoding == TEncoding::UTF8())
    WriteUTF8();
  else
    Write(FEncoding->GetBytes(FOutput));
  FOutput.resize(0);
}

// Into one byte buffer kept for the whole export: a new one per piece cost more than the
// conversion.
void TRodiziziExportHTML::WriteUTF8()
{
  QStringEncoder encoder(QStringEncoder::Utf8);
  const qsizetype room = encoder.requiredSpace(FOutput.size());
  if (FBytes.size() < room)
    FBytes.resize(room);
  const char* end = encoder.appendToBuffer(FBytes.data(), FOutput);
  Write(QByteArrayView(FBytes.constData(), end - FBytes.constData()));
}

void TRodiziziExportHTML::Write(QByteArrayView ABytes)
{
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

const QString& TRodiziziExportHTML::GetSpan(const TRodiziziHighlighterAttribute* AAttribute)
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
  return *FSpans.insert(AAttribute, QStringLiteral("<span style=\"%1\">").arg(style));
}

// The cell is as wide as the last index's digits and one more, in the letter X.
QString TRodiziziExportHTML::LineNumberTemplate(int ALastIndex) const
{
  const TFont* font = FRodizizi->Fonts()->LineNumbers();
  const QString letters(QString::number(ALastIndex).size() + 1, QLatin1Char('X'));
  const int width = QFontMetrics(FRodizizi->Fonts()->Text()->ToQFont()).horizontalAdvance(letters);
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
  TRodiziziLines* lines = FRodizizi->Lines();
  int firstLine = 0;
  int lastLine = lines->Count() - 1;
  if (FRodizizi->SelectionAvailable())
  {
    firstLine = std::max(FRodizizi->SelectionBeginPosition().Line, 0);
    lastLine = std::min(FRodizizi->SelectionEndPosition().Line, lastLine);
  }
  const bool lineNumbers = FRodizizi->Options().Contains(eoShowLineNumbersInHTMLExport);
  const QString lineNumberTemplate = lineNumbers ? LineNumberTemplate(lastLine) : QString();
  const QString paragraph = QStringLiteral("<p style=\"box-sizing:border-box;margin:0px;line-height:%1pt;color:%2;"
                                           "background-color:%3\">")
                              .arg(FRodizizi->Fonts()->Text()->Size() + 1)
                              .arg(ColorToHTML(ResolveForeground(FRodizizi->Colors()->EditorForeground())),
                                   ColorToHTML(ResolveBackground(FRodizizi->Colors()->EditorBackground())));
  const QString lineEnd = QStringLiteral("<br style=\"box-sizing:border-box\"></p>");

  TRodiziziHighlighter* highlighter = FRodizizi->Highlighter();
  for (int line = firstLine; line <= lastLine; ++line)
  {
    // A line whose previous state was never worked out starts from the main rules.
    if (void* range = line > 0 ? lines->Ranges(line - 1) : nullptr)
      highlighter->SetRange(static_cast<TRodiziziRange*>(range));
    else
      highlighter->ResetRange();
    const QString text = lines->ExpandedStrings(line);
    highlighter->SetLine(text);
    FOutput += paragraph;
    if (lineNumbers)
      FOutput += lineNumberTemplate.arg(line + 1);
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
      if (attribute && attribute != currentAttribute)
      {
        currentAttribute = attribute;
        if (*currentElement != attribute->Element())
        {
          if (!currentElement->isEmpty())
            FOutput += SpanEnd;
          FOutput += GetSpan(attribute);
          currentElement = &attribute->Element();
        }
      }
      for (; pendingBlanks > 0; --pendingBlanks)
        FOutput += BlankEntity;
      AppendHTMLEncoded(FOutput, token);
    }
    FOutput += lineEnd;
    EndLine();
  }
}
