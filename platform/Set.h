#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>

// A set of the members of an enumeration, as the settings and option sets use them.
// Members are the enumeration's values counted from 0; up to 256 members.
template <typename T>
class TSet
{
public:
  static constexpr std::size_t Capacity = 256;

  constexpr TSet() = default;
  TSet(std::initializer_list<T> AMembers)
  {
    for (T m : AMembers)
      Include(m);
  }

  bool Contains(T AMember) const { return FBits.test(Index(AMember)); }
  void Include(T AMember) { FBits.set(Index(AMember)); }
  void Exclude(T AMember) { FBits.reset(Index(AMember)); }
  void Toggle(T AMember, bool AInclude) { FBits.set(Index(AMember), AInclude); }
  bool IsEmpty() const { return FBits.none(); }
  std::size_t Count() const { return FBits.count(); }
  void Clear() { FBits.reset(); }

  TSet operator+(const TSet& AOther) const { return TSet(FBits | AOther.FBits); }
  TSet operator-(const TSet& AOther) const { return TSet(FBits & ~AOther.FBits); }
  TSet operator*(const TSet& AOther) const { return TSet(FBits & AOther.FBits); }
  TSet& operator+=(const TSet& AOther) { FBits |= AOther.FBits; return *this; }
  TSet& operator-=(const TSet& AOther) { FBits &= ~AOther.FBits; return *this; }
  TSet& operator*=(const TSet& AOther) { FBits &= AOther.FBits; return *this; }
  TSet operator+(T AMember) const { TSet r(*this); r.Include(AMember); return r; }
  TSet operator-(T AMember) const { TSet r(*this); r.Exclude(AMember); return r; }
  TSet& operator+=(T AMember) { Include(AMember); return *this; }
  TSet& operator-=(T AMember) { Exclude(AMember); return *this; }
  bool operator==(const TSet& AOther) const { return FBits == AOther.FBits; }
  bool operator!=(const TSet& AOther) const { return FBits != AOther.FBits; }
  // True when every member of this set is in the other.
  bool IsSubsetOf(const TSet& AOther) const { return (FBits & ~AOther.FBits).none(); }

private:
  explicit TSet(const std::bitset<Capacity>& ABits) : FBits(ABits) {}
  static std::size_t Index(T AMember) { return static_cast<std::size_t>(AMember); }

  std::bitset<Capacity> FBits;
};
