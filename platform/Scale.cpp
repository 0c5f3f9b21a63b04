#include "platform/Scale.h"

#include <cstdint>
#include <limits>

int MulDiv(int AValue, int AMultiplier, int ADivider) noexcept
{
  if (ADivider == 0)
    return -1;
  std::int64_t product = std::int64_t(AValue) * AMultiplier;
  std::int64_t divider = ADivider;
  if (divider < 0)
  {
    product = -product;
    divider = -divider;
  }
  const std::int64_t half = divider / 2;
  const std::int64_t quotient = product >= 0 ? (product + half) / divider : (product - half) / divider;
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
    return -1;
  return int(quotient);
}

int MulDivWhole(int AValue, int AMultiplier, int ADivider) noexcept
{
  if (ADivider == 0)
    return AValue;
  // Below one the factor is the inverse of a whole one, so that scaling back from 200 %
  // halves a size instead of making it 0.
  if (AMultiplier > 0 && AMultiplier < ADivider)
    return MulDiv(AValue, 1, ADivider / AMultiplier);
  return MulDiv(AValue, (AMultiplier / ADivider) * ADivider, ADivider);
}
