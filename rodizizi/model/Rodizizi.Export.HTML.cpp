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

namespace {

const QString BlankEntity = QStringLiteral("&nbsp;");

// Double quote, ampersand and angle brackets as entities; everything else unchanged.
void AppendHTMLEncoded(QString& AOutput, QStringView AText)
{
  for (QChar c : AText)
    switch (c.unicode())
    {
      case '"': AOutput += QLatin1String("&quot;"); break;
      case '&': AOutput += QLatin1String("&amp;"); break;
      case '<': AOutput += QLatin1String("&lt;"); break;
      case '>': AOutput += QLatin1String("&gt;"); break;
      default: AOutput += c;
    }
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
  CreateHTMLDocument();
  TEncoding* encoding = AEncoding ? AEncoding : TEncoding::UTF8();
  const QByteArray bytes = encoding->GetPreamble() + encoding->GetBytes(JoinedLines());
  if (AStream->write(bytes) != bytes.size())
    throw EWriteError(AStream->errorString());
}

QString TRodiziziExportHTML::AsText(bool AClipboardFormat)
{
  FStringList.clear();
  if (AClipboardFormat)
    CreateLines();
  else
    CreateHTMLDocument();
  return JoinedLines();
}

// Sized once: the document of a large text runs to hundreds of megabytes, and growing it
// line by line spent most of the export copying it.
QString TRodiziziExportHTML::JoinedLines() const
{
  qsizetype size = 0;
  for (const QString& line : FStringList)
    size += line.size() + 2;
  QString text;
  text.reserve(size);
  for (const QString& line : FStringList)
  {
    text += line;
    text += QLatin1String("\r\n");
  }
  return text;
}

void TRodiziziExportHTML::CreateHTMLDocument()
{
  CreateHeader();
  CreateLines();
  CreateFooter();
}

void TRodiziziExportHTML::CreateHeader()
{
  FStringList << QStringLiteral("<!DOCTYPE HTML>") << QString() << QStringLiteral("<html>") << QStringLiteral("<head>")
              << QStringLiteral("  <meta charset=\"%1\">").arg(HTMLEncoded(FCharSet)) << QStringLiteral("</head>")
              << QString() << QStringLiteral("<body>");
}

void TRodiziziExportHTML::CreateFooter()
{
  FStringList << QStringLiteral("</body>") << QStringLiteral("</html>");
}

const QString& TRodiziziExportHTML::GetStyle(const TRodiziziHighlighterAttribute* AAttribute)
{
  auto found = FStyles.find(AAttribute);
  if (found != FStyles.end())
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
  return *FStyles.insert(AAttribute, style);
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
  QString lineText;
  QString pendingBlanks;
  for (int line = firstLine; line <= lastLine; ++line)
  {
    // A line whose previous state was never worked out starts from the main rules.
    if (void* range = line > 0 ? lines->Ranges(line - 1) : nullptr)
      highlighter->SetRange(static_cast<TRodiziziRange*>(range));
    else
      highlighter->ResetRange();
    const QString text = lines->ExpandedStrings(line);
    highlighter->SetLine(text);
    // One working buffer for every line keeps its room; the list takes an exact copy.
    lineText.resize(0);
    lineText += paragraph;
    if (lineNumbers)
      lineText += lineNumberTemplate.arg(line + 1);
    pendingBlanks.clear();
    QString currentElement;
    for (; !highlighter->EndOfLine(); highlighter->Next())
    {
      const QStringView token = QStringView(text).mid(highlighter->TokenPosition(), highlighter->TokenLength());
      // The one token of an empty line writes nothing, not even an empty span.
      if (token.isEmpty())
        continue;
      if (token.size() == 1 && token.at(0) == QLatin1Char(' '))
      {
        pendingBlanks += BlankEntity;
        continue;
      }
      if (const TRodiziziHighlighterAttribute* attribute = highlighter->TokenAttribute())
      {
        if (currentElement != attribute->Element())
        {
          if (!currentElement.isEmpty())
            lineText += QLatin1String("</span>");
          lineText += QLatin1String("<span style=\"");
          lineText += GetStyle(attribute);
          lineText += QLatin1String("\">");
          currentElement = attribute->Element();
        }
      }
      lineText += pendingBlanks;
      pendingBlanks.clear();
      AppendHTMLEncoded(lineText, token);
    }
    lineText += lineEnd;
    FStringList << QString(lineText.constData(), lineText.size());
  }
}
