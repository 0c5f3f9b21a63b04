#pragma once

#include <cstddef>

// Tells AddressSanitizer which parts of a block that a structure manages itself may be
// used, so that the sanitizer build reports a read of a freed or never handed-out part as
// it does for the heap. Without the sanitizer these do nothing.
#if defined(__SANITIZE_ADDRESS__)
#define REREDURE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REREDURE_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef REREDURE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>

inline void PoisonMemory(const void* AData, std::size_t ASize) noexcept
{
  ASAN_POISON_MEMORY_REGION(AData, ASize);
}

inline void UnpoisonMemory(const void* AData, std::size_t ASize) noexcept
{
  ASAN_UNPOISON_MEMORY_REGION(AData, ASize);
}
#else
inline void PoisonMemory(const void*, std::size_t) noexcept {}
inline void UnpoisonMemory(const void*, std::size_t) noexcept {}
#endif
