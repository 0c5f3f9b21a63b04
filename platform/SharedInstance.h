#pragma once

#include <atomic>
#include <memory>

// One process-wide instance of T, created on first use and freed at shutdown. Two
// threads racing on the first call may both create one; the compare-and-exchange
// makes exactly one of them the shared instance and the loser frees its own.
template <class T>
class TSharedInstance
{
public:
  TSharedInstance() = default;
  TSharedInstance(const TSharedInstance&) = delete;
  TSharedInstance& operator=(const TSharedInstance&) = delete;
  ~TSharedInstance() { delete FInstance.exchange(nullptr); }

  T* Get() { return Get([] { return std::make_unique<T>(); }); }

  // ACreate returns a std::unique_ptr to a new instance (of T or a class derived from it).
  template <class TCreate>
  T* Get(TCreate ACreate)
  {
    if (T* current = FInstance.load(std::memory_order_acquire))
      return current;
    std::unique_ptr<T> created = ACreate();
    T* expected = nullptr;
    if (FInstance.compare_exchange_strong(expected, created.get(), std::memory_order_acq_rel))
      return created.release();
    return expected;
  }

private:
  std::atomic<T*> FInstance{nullptr};
};

// The shared instance of T, reached through a function-local holder so that no global
// object runs code before main.
template <class T>
T* SharedInstance()
{
  static TSharedInstance<T> holder;
  return holder.Get();
}
