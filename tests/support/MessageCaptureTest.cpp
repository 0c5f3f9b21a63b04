/*
 * Sends boxes through MessageDlgPos to check that queued answers are used first, that the buttons
 * decide once the queue is empty, and that the earlier handler returns when the capture ends.
 */
#include "tests/support/MessageCapture.h"

#include <gtest/gtest.h>

TEST(MessageCapture, RecordsBoxesAndAnswersThemInOrder)
{
  TMessageCapture capture;
  capture.Answer(mrYes);
  TMessageDlgRequest question;
  question.Caption = QStringLiteral("Confirmation");
  question.Text = QStringLiteral("Delete 100% of the rows?");
  question.DlgType = mtConfirmation;
  question.Buttons = mbYes | mbNo;
  EXPECT_EQ(MessageDlgPos(question), mrYes);
  // Nothing queued: the box answers as Escape would.
  EXPECT_EQ(MessageDlgPos(question), mrNo);
  // Still nothing queued: the added Cancel button alone changes the result from mrNo to mrCancel.
  question.Buttons = mbYes | mbNo | mbCancel;
  EXPECT_EQ(MessageDlgPos(question), mrCancel);
  ASSERT_EQ(capture.Messages().size(), 3u);
  EXPECT_EQ(capture.Messages()[0].Text, QStringLiteral("Delete 100% of the rows?"));
  EXPECT_EQ(capture.Messages()[0].DlgType, mtConfirmation);
}

TEST(MessageCapture, RestoresThePreviousHandler)
{
  int outer = 0;
  TMessageDlgHandler previous = SetMessageDlgHandler([&outer](const TMessageDlgRequest&) { ++outer; return mrOk; });
  {
    TMessageCapture capture;
    MessageDlgPos({});
    EXPECT_EQ(capture.Messages().size(), 1u);
  }
  // The box inside the block went to the capture, so this is the first to reach the outer handler.
  MessageDlgPos({});
  EXPECT_EQ(outer, 1);
  SetMessageDlgHandler(std::move(previous));
}
