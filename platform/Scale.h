#pragma once

// AValue * AMultiplier / ADivider with the product in 64 bits and the quotient rounded
// to the nearest integer, halves away from zero; -1 when ADivider is 0.
int MulDiv(int AValue, int AMultiplier, int ADivider) noexcept;

// Scales by the whole part of AMultiplier / ADivider only (1.5 keeps the value, 2.5
// doubles it), so that bitmaps and the offsets that go with them stay crisp; a factor
// below one divides by the whole part of its inverse (0.5 halves, 0.75 keeps).
int MulDivWhole(int AValue, int AMultiplier, int ADivider) noexcept;
