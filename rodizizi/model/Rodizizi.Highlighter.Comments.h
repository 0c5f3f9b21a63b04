#pragma once

#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>

// The comment tokens of the loaded language, for the comment commands.
class TRodiziziHighlighterComments
{
public:
  TRodiziziHighlighterComments() = default;
  TRodiziziHighlighterComments(const TRodiziziHighlighterComments&) = delete;
  TRodiziziHighlighterComments& operator=(const TRodiziziHighlighterComments&) = delete;

  // A pair listed already (both tokens exactly) is not added again.
  void AddBlockComment(const QString& AOpenToken, const QString& ACloseToken);
  void AddLineComment(const QString& AToken);
  void Assign(const TRodiziziHighlighterComments& ASource);
  void Clear();

  // Low 8 bits of every character of every comment token.
  const TRodiziziCharSet& Chars() const noexcept { return FChars; }
  // Element 2k opens and element 2k + 1 closes pair k.
  const TRodiziziArrayOfString& BlockComments() const noexcept { return FBlockComments; }
  bool BlockCommentsFound() const noexcept { return FBlockCommentsFound; }
  const TRodiziziArrayOfString& LineComments() const noexcept { return FLineComments; }
  bool LineCommentsFound() const noexcept { return FLineCommentsFound; }

private:
  void AddChars(const QString& AToken);

  TRodiziziCharSet FChars;
  TRodiziziArrayOfString FBlockComments;
  bool FBlockCommentsFound = false;
  TRodiziziArrayOfString FLineComments;
  bool FLineCommentsFound = false;
};
