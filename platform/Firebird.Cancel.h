#pragma once

class TFirebirdClient;

namespace Firebird {
class IAttachment;
}

// While an object of this class lives, the statement it names runs on the server and
// the thread that made the object waits for it: another thread may cancel it. Only the
// first of such objects alive at a time can be cancelled.
class TRunningOperation
{
public:
  TRunningOperation(const TFirebirdClient& AClient, Firebird::IAttachment* AAttachment);
  ~TRunningOperation();
  TRunningOperation(const TRunningOperation&) = delete;
  TRunningOperation& operator=(const TRunningOperation&) = delete;

private:
  bool FOwned = false;
};

// Cancels the statement running now, if any: it fails with "operation was cancelled".
// Callable from any thread.
void CancelRunningOperation();
