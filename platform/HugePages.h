#pragma once

#include <cstddef>

// Blocks for large structures built from millions of small objects. On Linux a block is
// aligned to a huge page and advised for transparent huge pages, so that the kernel faults
// it in 2 MiB at a time instead of 4 KiB; elsewhere it is plain aligned memory.
inline constexpr std::size_t HugePageSize = std::size_t(2) * 1024 * 1024;

// ASize must be a multiple of HugePageSize. Raises std::bad_alloc when there is no memory.
void* AllocateHugePageBlock(std::size_t ASize);
// Takes the size that the block was allocated with.
void FreeHugePageBlock(void* ABlock, std::size_t ASize) noexcept;
// Lets the system take the block's memory back whenever it needs it, while the block stays
// usable: as long as the system has not taken it, using it again costs no page faults.
// Its content is undefined afterwards.
void ReleaseHugePageBlockLazily(void* ABlock, std::size_t ASize) noexcept;
