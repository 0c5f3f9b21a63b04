#pragma once

enum TRodiziziScrollHintFormat { shfTopLineOnly, shfTopToBottom };

// What the hint shows while the vertical scroll bar is dragged; no notification.
class TRodiziziScrollHint
{
public:
  TRodiziziScrollHintFormat Format = shfTopLineOnly;

  void Assign(const TRodiziziScrollHint& ASource) { Format = ASource.Format; }
};
