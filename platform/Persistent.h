#pragma once

#include <functional>

// The common base of objects that report their changes to an owner through one
// event, with themselves as sender: option objects, fonts and pictures.
class TPersistent
{
public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;
};

using TNotifyEvent = std::function<void(TPersistent* ASender)>;

// The change-setter rule: stores a different value and answers true; an equal one is
// left alone.
template <typename T>
bool StoreChanged(T& AField, const T& AValue)
{
  if (AField == AValue)
    return false;
  AField = AValue;
  return true;
}
