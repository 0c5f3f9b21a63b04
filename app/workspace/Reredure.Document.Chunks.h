#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The report cut at its section headings into pieces of about AChunkSize characters.
// Qt lays out one document in a time that grows with the square of its tables, so a
// long report is laid out a piece at a time. Each piece is laid out as a document of its
// own, the head (styles and body tag) before it and the heading that starts the next
// piece after it: where that heading lands is where the next piece goes on.
class TDocumentChunks
{
public:
  TDocumentChunks(const QString& AHtml, qsizetype AChunkSize) : FHtml(AHtml)
  {
    const qsizetype body = AHtml.indexOf(QLatin1String("<body"));
    const qsizetype bodyEnd = body < 0 ? -1 : AHtml.indexOf(QLatin1Char('>'), body);
    FHeadEnd = bodyEnd < 0 ? 0 : bodyEnd + 1;
    qsizetype from = FHeadEnd;
    for (qsizetype at = FHeadEnd; (at = AHtml.indexOf(QLatin1String("><a id=\"sec-"), at)) >= 0; ++at)
    {
      const qsizetype start = at - 3;
      if (start < from + AChunkSize || !IsHeadingAt(start))
        continue;
      const qsizetype end = AHtml.indexOf(QStringLiteral("</%1>").arg(AHtml.mid(start + 1, 2)), start);
      if (end < 0)
        break;
      FCuts.push_back({start, end + 5});
      from = start;
    }
  }

  int Count() const { return int(FCuts.size()) + 1; }
  bool IsLast(int AIndex) const { return AIndex == int(FCuts.size()); }

  // The piece's HTML: the head, its sections and, but for the last piece, the next
  // piece's first heading.
  QString Text(int AIndex) const
  {
    const qsizetype from = AIndex == 0 ? FHeadEnd : FCuts[size_t(AIndex - 1)].Start;
    return WithHead(from, IsLast(AIndex) ? FHtml.size() : FCuts[size_t(AIndex)].HeadingEnd);
  }

private:
  QString WithHead(qsizetype AFrom, qsizetype AEnd) const
  {
    QString text;
    text.reserve(FHeadEnd + AEnd - AFrom);
    text.append(QStringView(FHtml).first(FHeadEnd)).append(QStringView(FHtml).sliced(AFrom, AEnd - AFrom));
    return text;
  }

  bool IsHeadingAt(qsizetype AAt) const
  {
    return AAt >= 0 && FHtml.at(AAt) == u'<' && FHtml.at(AAt + 1) == u'h' &&
           (FHtml.at(AAt + 2) == u'2' || FHtml.at(AAt + 2) == u'3');
  }

  struct TCut
  {
    qsizetype Start;
    qsizetype HeadingEnd;
  };
  const QString& FHtml;
  qsizetype FHeadEnd = 0;
  std::vector<TCut> FCuts;
};
