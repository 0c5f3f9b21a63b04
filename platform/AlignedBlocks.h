#pragma once

#include <cstddef>

// Blocks aligned to their own size, for structures of millions of small parts that find
// their block from a part's address. A block's memory goes back to the system as soon as it
// is freed, so that a structure that frees its blocks while it works lowers the peak of the
// process; untouched parts of a block cost no memory.

// ASize must be a power of two. Raises std::bad_alloc when there is no memory.
void* AllocateAlignedBlock(std::size_t ASize);
// Takes the size that the block was allocated with.
void FreeAlignedBlock(void* ABlock, std::size_t ASize) noexcept;
