/*
 * Keeps one record of the attachment whose statement is running, guarded by RunningLock, so that a
 * cancel from another thread cannot reach the attachment through it once its TRunningOperation has
 * ended.
 */
#include "platform/Firebird.Cancel.h"

#include "platform/Firebird.Error.h"

#include <ibase.h>
#include <mutex>

namespace {

struct TRunning
{
  const TFirebirdClient* Client = nullptr;
  Firebird::IAttachment* Attachment = nullptr;
  bool Cancelled = false;
};

std::mutex RunningLock;
TRunning Running;

void Cancel(const TRunning& ARunning, int AOption)
{
  TFirebirdStatus status(*ARunning.Client);
  ARunning.Attachment->cancelOperation(&status, AOption);
}

} // namespace

TRunningOperation::TRunningOperation(const TFirebirdClient& AClient, Firebird::IAttachment* AAttachment)
{
  const std::lock_guard lock(RunningLock);
  if (Running.Attachment || !AAttachment)
    return;
  // An object made while another one is recorded does not get here: it owns nothing, and its
  // destructor leaves the other's record alone.
  Running = {&AClient, AAttachment, false};
  FOwned = true;
}

TRunningOperation::~TRunningOperation()
{
  if (!FOwned)
    return;
  const std::lock_guard lock(RunningLock);
  // A cancel that came as the statement ended would fail the attachment's next call:
  // disabling cancels drops it.
  if (Running.Cancelled)
  {
    Cancel(Running, fb_cancel_disable);
    Cancel(Running, fb_cancel_enable);
  }
  Running = {};
}

void CancelRunningOperation()
{
  const std::lock_guard lock(RunningLock);
  // A second cancel of the same statement is dropped.
  if (!Running.Attachment || Running.Cancelled)
    return;
  Cancel(Running, fb_cancel_raise);
  Running.Cancelled = true;
}
