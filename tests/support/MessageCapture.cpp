/*
 * Stands in for the message boxes: the constructor installs Handle and keeps the handler it
 * replaced, which the destructor puts back, so nested captures must end in reverse order.
 */
#include "tests/support/MessageCapture.h"

#include <gtest/gtest.h>

TMessageCapture::TMessageCapture()
  : FPrevious(SetMessageDlgHandler([this](const TMessageDlgRequest& r) { return Handle(r); }))
{
}

TMessageCapture::~TMessageCapture()
{
  SetMessageDlgHandler(std::move(FPrevious));
}

QString TMessageCapture::OnlyText() const
{
  // The expectation does not end the function, so an empty list is handled below.
  EXPECT_EQ(FMessages.size(), 1u) << "expected exactly one message box";
  return FMessages.empty() ? QString() : FMessages.front().Text;
}

int TMessageCapture::Handle(const TMessageDlgRequest& ARequest)
{
  FMessages.push_back(ARequest);
  if (FAnswers.empty())
    return EscapeResult(ARequest.Buttons);
  const int answer = FAnswers.front();
  FAnswers.pop_front();
  return answer;
}

int EscapeResult(TMsgDlgButtons AButtons)
{
  // Cancel goes before No: a box with both gives mrCancel.
  if (AButtons & mbCancel)
    return mrCancel;
  if (AButtons & mbNo)
    return mrNo;
  return mrOk;
}
