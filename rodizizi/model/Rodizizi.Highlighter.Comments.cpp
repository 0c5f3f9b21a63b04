/*
 * Collects the distinct comment tokens of a language together with the set of characters they are
 * made of. Block tokens lie in one flat list, so an opening and a closing token are always
 * appended together.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"

void TRodiziziHighlighterComments::AddBlockComment(const QString& AOpenToken, const QString& ACloseToken)
{
  // Compares whole pairs: a known opening token with a different closing token is a new pair.
  for (qsizetype i = 0; i + 1 < FBlockComments.size(); i += 2)
    if (FBlockComments.at(i) == AOpenToken && FBlockComments.at(i + 1) == ACloseToken)
      return;
  FBlockComments << AOpenToken << ACloseToken;
  FBlockCommentsFound = true;
  AddChars(AOpenToken);
  AddChars(ACloseToken);
}

void TRodiziziHighlighterComments::AddLineComment(const QString& AToken)
{
  if (FLineComments.contains(AToken))
    return;
  FLineComments << AToken;
  FLineCommentsFound = true;
  AddChars(AToken);
}

void TRodiziziHighlighterComments::Assign(const TRodiziziHighlighterComments& ASource)
{
  FChars = ASource.FChars;
  FBlockComments = ASource.FBlockComments;
  FBlockCommentsFound = ASource.FBlockCommentsFound;
  FLineComments = ASource.FLineComments;
  FLineCommentsFound = ASource.FLineCommentsFound;
}

void TRodiziziHighlighterComments::Clear()
{
  FBlockCommentsFound = false;
  FLineCommentsFound = false;
  FBlockComments.clear();
  FLineComments.clear();
  FChars.Clear();
}

void TRodiziziHighlighterComments::AddChars(const QString& AToken)
{
  // Characters with the same low byte share an entry: U+0141 is entered as 0x41, like the letter
  // A.
  for (QChar c : AToken)
    FChars.Include(quint8(c.unicode() & 0xFF));
}
