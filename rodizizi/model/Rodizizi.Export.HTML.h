#pragma once

#include "platform/Color.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

class QIODevice;
class TCustomRodizizi;
class TEncoding;
class TFont;
class TRodiziziHighlighterAttribute;

// The editor's text as HTML with inline styles: one paragraph per line, one span per run
// of tokens of one highlighter element, in the colours the editor paints them. Made
// for one export; it moves the highlighter through the exported lines and changes
// nothing else.
class TRodiziziExportHTML
{
public:
  // An empty character-set name writes "utf-8".
  TRodiziziExportHTML(TCustomRodizizi* ARodizizi, const TFont* AFont, const QString& ACharSet);
  TRodiziziExportHTML(const TRodiziziExportHTML&) = delete;
  TRodiziziExportHTML& operator=(const TRodiziziExportHTML&) = delete;

  // The whole document with the encoding's preamble, every line ended by CR LF;
  // UTF-8 without an encoding. Written in pieces as it is made.
  void SaveToStream(QIODevice* AStream, TEncoding* AEncoding = nullptr);
  // The paragraphs alone for the clipboard, else the whole document.
  QString AsText(bool AClipboardFormat);

  // The colour as painting resolves it, written as #rrggbb.
  static QString ColorToHTML(TColor AColor);

  // Markup made once and written many times, in both forms a document takes.
  struct TPiece
  {
    TPiece() = default;
    explicit TPiece(const QString& AText) : Text(AText), Bytes(AText.toUtf8()) {}
    QString Text;
    QByteArray Bytes;
  };

private:
  void CreateHTMLDocument();
  void CreateHeader();
  void CreateLines();
  template <typename TSink>
  void CreateLines(TSink& ASink);
  void CreateFooter();
  // A line of the document and its CR LF; a stream export writes what has gathered once
  // a chunk is full.
  void StartOutput();
  void AddLine(QStringView ALine);
  void EndLine();
  void Flush();
  void Write(QByteArrayView ABytes);
  QString LineNumberTemplate(int ALastIndex) const;
  // The opening span with the inline style of an attribute, made once per attribute.
  const TPiece& GetSpan(const TRodiziziHighlighterAttribute* AAttribute);
  TColor ResolveForeground(TColor AColor) const;
  TColor ResolveBackground(TColor AColor) const;

  QString FCharSet;
  const TFont* FFont;
  // The document made so far, or the piece of it not yet written to FStream: as UTF-8
  // in FBytes when the stream takes UTF-8, else as text in FOutput.
  QString FOutput;
  QByteArray FBytes;
  bool FDirectUTF8 = false;
  QIODevice* FStream = nullptr;
  TEncoding* FEncoding = nullptr;
  TCustomRodizizi* FRodizizi;
  QHash<const TRodiziziHighlighterAttribute*, TPiece> FSpans;
};
