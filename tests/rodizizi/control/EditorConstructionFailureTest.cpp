// A failure at any allocation of the control's own construction frees what was built:
// the leak checker and the address checker watch every step. Allocations made inside
// the Qt libraries are left alone, since Qt is not built to unwind through them.
#include "tests/rodizizi/control/EditorFixture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

// Armed by the test: the allocation number that fails, counted from arming.
long FailingAllocation = 0;
long AllocationCount = 0;
bool Armed = false;

bool CalledFromThisProgram(void* AReturnAddress)
{
  static Dl_info self = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&CalledFromThisProgram), &info);
    return info;
  }();
  Dl_info caller{};
  return dladdr(AReturnAddress, &caller) != 0 && caller.dli_fbase == self.dli_fbase;
}

void* Allocate(std::size_t ASize, void* AReturnAddress)
{
  if (Armed && CalledFromThisProgram(AReturnAddress) && ++AllocationCount == FailingAllocation)
    throw std::bad_alloc();
  if (void* memory = std::malloc(ASize ? ASize : 1))
    return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t ASize)
{
  return Allocate(ASize, __builtin_return_address(0));
}

void* operator new[](std::size_t ASize)
{
  return Allocate(ASize, __builtin_return_address(0));
}

// The sanitizer's own nothrow forms would hand out memory that the deletes below free
// with free(); the standard library's temporary buffers use them.
void* operator new(std::size_t ASize, const std::nothrow_t&) noexcept
{
  return std::malloc(ASize ? ASize : 1);
}

void* operator new[](std::size_t ASize, const std::nothrow_t&) noexcept
{
  return std::malloc(ASize ? ASize : 1);
}

void operator delete(void* AMemory) noexcept
{
  std::free(AMemory);
}

void operator delete[](void* AMemory) noexcept
{
  std::free(AMemory);
}

void operator delete(void* AMemory, std::size_t) noexcept
{
  std::free(AMemory);
}

void operator delete[](void* AMemory, std::size_t) noexcept
{
  std::free(AMemory);
}

TEST(RodiziziLifeCycle, AFailurePartWayThroughConstructionFreesWhatWasBuilt)
{
  QWidget window;
  window.show();
  // How many allocations a whole construction makes, once the first controls have
  // made what all controls share.
  long allocations = 0;
  for (int warmUp = 0; warmUp < 3; ++warmUp)
  {
    Armed = true;
    AllocationCount = 0;
    FailingAllocation = -1;
    auto* complete = new Rodizizi::TRodizizi(&window);
    allocations = AllocationCount;
    Armed = false;
    delete complete;
  }
  ASSERT_GT(allocations, 50);

  int failures = 0;
  for (long failing = 1; failing <= allocations; ++failing)
  {
    Armed = true;
    AllocationCount = 0;
    FailingAllocation = failing;
    Rodizizi::TRodizizi* editor = nullptr;
    try
    {
      editor = new Rodizizi::TRodizizi(&window);
    }
    catch (const std::bad_alloc&)
    {
      ++failures;
    }
    Armed = false;
    delete editor;
  }
  EXPECT_EQ(failures, allocations);
  // The window is still sound: a complete control can be built and used.
  Rodizizi::TRodizizi editor(&window);
  editor.SetText(TEditorFixture::NumberedLines(3));
  EXPECT_EQ(editor.Lines()->Count(), 3);
}
