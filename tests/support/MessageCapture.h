#pragma once

#include "platform/MessageDialog.h"

#include <deque>
#include <vector>

// While it lives, every message box is recorded instead of shown and answered with
// the next queued answer; with none queued, the box answers as if Escape was pressed.
class TMessageCapture
{
public:
  TMessageCapture();
  ~TMessageCapture();
  TMessageCapture(const TMessageCapture&) = delete;
  TMessageCapture& operator=(const TMessageCapture&) = delete;

  void Answer(int AModalResult) { FAnswers.push_back(AModalResult); }
  const std::vector<TMessageDlgRequest>& Messages() const { return FMessages; }
  // The text of the only box shown; fails the test when there was not exactly one.
  QString OnlyText() const;

private:
  int Handle(const TMessageDlgRequest& ARequest);

  TMessageDlgHandler FPrevious;
  std::vector<TMessageDlgRequest> FMessages;
  std::deque<int> FAnswers;
};

// The result of pressing Escape on a box with these buttons.
int EscapeResult(TMsgDlgButtons AButtons);
