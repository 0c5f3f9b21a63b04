/*
 * Checks the left margin's settings and arithmetic on bare objects, without an editor or a window.
 * Margin and parts report changes through one handler, which the tests use to count notifications
 * or to record who sent them. Tables of cases cover limits, digit counts, number texts and
 * scaling, mostly with a new margin for each case so that the defaults are the known starting
 * point.
 */
#include "rodizizi/control/Rodizizi.LeftMargin.h"

#include <gtest/gtest.h>

#include <QList>

TEST(LeftMarginTest, Defaults)
{
  TRodiziziLeftMargin margin;
  EXPECT_TRUE(margin.Autosize());
  EXPECT_TRUE(margin.Visible());
  EXPECT_EQ(margin.Width(), 50);
  EXPECT_EQ(margin.Bookmarks()->LeftMargin, 2);
  EXPECT_TRUE(margin.Bookmarks()->ShortCuts);
  EXPECT_EQ(margin.Marks()->DefaultImageIndex, -1);
  EXPECT_EQ(margin.Marks()->OverlappingOffset, 4);
  EXPECT_EQ(margin.MarksPanel()->Width(), 20);
  EXPECT_EQ(margin.MarksPanel()->Options, TRodiziziLeftMarginBookmarkPanelOptions{bpoToggleBookmarkByClick});
  EXPECT_EQ(margin.LineNumbers()->DigitCount(), 4);
  EXPECT_EQ(margin.LineNumbers()->AutosizeDigitCount, 4);
  EXPECT_EQ(margin.LineNumbers()->StartFrom(), 1);
  EXPECT_EQ(margin.LineNumbers()->Options(), TRodiziziLeftMarginLineNumberOptions{lnoIntens});
  EXPECT_EQ(margin.LineState()->Width(), 2);
  EXPECT_EQ(margin.LineState()->Align, lsLeft);
  EXPECT_EQ(margin.Border()->Style(), mbsNone);
}

TEST(LeftMarginTest, LimitsAndNotifications)
{
  // Given is passed to the setter, Stored is what the getter must return, and Notifies tells
  // whether the handler is called once or not at all.
  struct TCase
  {
    int Given;
    int Stored;
    bool Notifies;
  };
  // The digit count is held between 2 and 12, so 1 and -7 become 2 and 20 becomes 12. The default
  // is 4, so setting 4 changes nothing and sends no notification.
  const TCase digitCases[] = {{1, 2, true}, {20, 12, true}, {5, 5, true}, {4, 4, false}, {-7, 2, true}};
  for (const TCase& c : digitCases)
  {
    TRodiziziLeftMargin margin;
    int calls = 0;
    margin.SetOnChange([&](TPersistent*) { ++calls; });
    margin.LineNumbers()->SetDigitCount(c.Given);
    EXPECT_EQ(margin.LineNumbers()->DigitCount(), c.Stored) << c.Given;
    // Setting the digit count also resets the count that autosizing works with.
    EXPECT_EQ(margin.LineNumbers()->AutosizeDigitCount, c.Stored) << c.Given;
    EXPECT_EQ(calls, c.Notifies ? 1 : 0) << c.Given;
  }
  // Numbering may start at 0 but not below it, so -3 is stored as 0. Setting the default of 1 is
  // silent.
  const TCase startCases[] = {{-3, 0, true}, {1, 1, false}, {5, 5, true}};
  for (const TCase& c : startCases)
  {
    // The part is used here without a margin, with its own handler assigned directly.
    TRodiziziLeftMarginLineNumbers numbers;
    int calls = 0;
    numbers.OnChange = [&](TPersistent*) { ++calls; };
    numbers.SetStartFrom(c.Given);
    EXPECT_EQ(numbers.StartFrom(), c.Stored) << c.Given;
    EXPECT_EQ(calls, c.Notifies ? 1 : 0) << c.Given;
  }
  // A negative width becomes 0, and there is no upper limit among these cases. Setting the default
  // of 50 is silent.
  const TCase widthCases[] = {{-10, 0, true}, {50, 50, false}, {60, 60, true}};
  for (const TCase& c : widthCases)
  {
    TRodiziziLeftMargin margin;
    int calls = 0;
    margin.SetOnChange([&](TPersistent*) { ++calls; });
    margin.SetWidth(c.Given);
    EXPECT_EQ(margin.Width(), c.Stored) << c.Given;
    EXPECT_EQ(calls, c.Notifies ? 1 : 0) << c.Given;
  }
  TRodiziziLeftMargin margin;
  int calls = 0;
  margin.SetOnChange([&](TPersistent*) { ++calls; });
  margin.Border()->SetStyle(mbsNone);
  margin.MarksPanel()->SetOption(bpoToggleMarkByClick, true);
  EXPECT_EQ(calls, 1) << "the border notifies even unchanged; SetOption never";
}

TEST(LeftMarginTest, OneHandlerHearsAllSixParts)
{
  // Setting the handler on the margin also hands it to the parts. Each part names itself as the
  // sender, not the margin, and the list must follow the order of the calls. The values differ
  // from the defaults, since several setters stay silent when nothing changes.
  TRodiziziLeftMargin margin;
  QList<TPersistent*> senders;
  margin.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
  margin.Bookmarks()->SetVisible(false);
  margin.Border()->SetStyle(mbsRight);
  margin.LineNumbers()->SetVisible(false);
  margin.LineState()->SetWidth(3);
  margin.Marks()->SetVisible(false);
  margin.MarksPanel()->SetWidth(10);
  margin.SetAutosize(false);
  EXPECT_EQ(senders, (QList<TPersistent*>{margin.Bookmarks(), margin.Border(), margin.LineNumbers(), margin.LineState(),
                                          margin.Marks(), margin.MarksPanel(), &margin}));
}

TEST(LeftMarginTest, AutosizeDigitCountFollowsTheLastLineNumber)
{
  struct TCase
  {
    int Lines;
    int StartFrom;
    int Digits;
  };
  // The last number shown is the line count plus the start minus one, and its digits are counted,
  // with 4 as the least here. So 100000 lines from 0 end at 99999 and need 5 digits, one line more
  // needs 6, and 9999 lines from 2 end at 10000 and need 5.
  const TCase cases[] = {{99999, 1, 5}, {99, 1, 4}, {100000, 0, 5}, {100001, 0, 6}, {9999, 2, 5}, {123456789, 1, 9}};
  for (const TCase& c : cases)
  {
    TRodiziziLeftMargin margin;
    margin.LineNumbers()->SetStartFrom(c.StartFrom);
    QList<TPersistent*> senders;
    // Wired after the start number is set, so that this change is not recorded as a notification
    // of the autosizing.
    margin.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
    margin.AutosizeDigitCount(c.Lines);
    EXPECT_EQ(margin.LineNumbers()->AutosizeDigitCount, c.Digits) << c.Lines;
    // The margin is the sender, though the count lies in its line numbers, and a count that stays
    // at 4 sends nothing.
    EXPECT_EQ(senders, c.Digits == 4 ? QList<TPersistent*>{} : QList<TPersistent*>{&margin}) << c.Lines;
  }
  TRodiziziLeftMargin fixed;
  // Raises the count to 5 first, so the 4 expected below shows a return to the set digit count and
  // not a value that never moved.
  fixed.AutosizeDigitCount(99999);
  fixed.SetAutosize(false);
  fixed.AutosizeDigitCount(99999);
  EXPECT_EQ(fixed.LineNumbers()->AutosizeDigitCount, 4) << "without autosize the digit count holds";
}

TEST(LeftMarginTest, FormatLineNumber)
{
  struct TCase
  {
    int Line;
    int StartFrom;
    bool LeadingZeros;
    const char* Text;
  };
  const TCase cases[] = {
    {7, 1, false, "   7"}, {7, 1, true, "0007"}, {1, 0, false, "   0"}, {1, 0, true, "0000"},
    {12345, 1, false, "12345"}, {10, 1, true, "0010"}, {3, 10, false, "  12"},
  };
  for (const TCase& c : cases)
  {
    TRodiziziLeftMargin margin;
    margin.LineNumbers()->SetStartFrom(c.StartFrom);
    margin.LineNumbers()->SetOption(lnoLeadingZeros, c.LeadingZeros);
    EXPECT_EQ(margin.FormatLineNumber(c.Line), QLatin1String(c.Text)) << c.Line;
  }
}

TEST(LeftMarginTest, RealLeftMarginWidth)
{
  TRodiziziLeftMargin margin;
  // With a character width of 8 this is the marks panel at 20, the line state at 2, four digits at
  // 8 each and 5 more, 59 in all. The steps below hide one thing after another on the same margin,
  // so their order matters.
  EXPECT_EQ(margin.RealLeftMarginWidth(8), 20 + 2 + 32 + 5);
  margin.MarksPanel()->SetVisible(false);
  margin.Bookmarks()->SetVisible(false);
  EXPECT_EQ(margin.RealLeftMarginWidth(8), 59) << "the panel counts while the marks show";
  margin.Marks()->SetVisible(false);
  // With panel, bookmarks and marks all hidden, the panel's 20 drops out of the 59.
  EXPECT_EQ(margin.RealLeftMarginWidth(8), 39);
  margin.LineState()->SetVisible(false);
  EXPECT_EQ(margin.RealLeftMarginWidth(8), 39) << "the line-state width counts even hidden";
  margin.LineNumbers()->SetVisible(false);
  EXPECT_EQ(margin.RealLeftMarginWidth(8), 50) << "without line numbers, the stored width";
  margin.SetVisible(false);
  EXPECT_EQ(margin.RealLeftMarginWidth(8), 0);
}

TEST(LeftMarginTest, AssignLeavesTheLineStateAlone)
{
  // The source differs from the defaults in each value checked below, so a value that was copied
  // can be told from one that was not.
  TRodiziziLeftMargin source;
  source.SetWidth(70);
  source.SetAutosize(false);
  source.LineState()->SetWidth(6);
  source.LineState()->Align = lsRight;
  source.LineNumbers()->SetStartFrom(0);
  source.Marks()->OverlappingOffset = 9;
  source.MarksPanel()->SetWidth(30);
  source.MarksPanel()->Options = {};
  source.Border()->SetStyle(mbsMiddle);
  TRodiziziLeftMargin target;
  int calls = 0;
  target.SetOnChange([&](TPersistent*) { ++calls; });
  target.Assign(source);
  EXPECT_EQ(target.Width(), 70);
  EXPECT_FALSE(target.Autosize());
  EXPECT_EQ(target.LineNumbers()->StartFrom(), 0);
  EXPECT_EQ(target.Marks()->OverlappingOffset, 9);
  EXPECT_EQ(target.MarksPanel()->Width(), 30);
  // The source's options were emptied, yet the target keeps its default: the panel's width is
  // copied and its options are not.
  EXPECT_EQ(target.MarksPanel()->Options, TRodiziziLeftMarginBookmarkPanelOptions{bpoToggleBookmarkByClick});
  EXPECT_EQ(target.Border()->Style(), mbsMiddle);
  EXPECT_EQ(target.LineState()->Width(), 2);
  EXPECT_EQ(target.LineState()->Align, lsLeft);
  EXPECT_EQ(calls, 6) << "five parts and the margin";
}

TEST(LeftMarginTest, ScalingKeepsImageOffsetsCrisp)
{
  struct TCase
  {
    int Multiplier;
    int Width, BookmarkLeft, OverlappingOffset, LineStateWidth, PanelWidth;
  };
  // Widths of the margin and the panel take the exact factor: at 144 to 96, or 1.5, they go from
  // 50 to 75 and from 20 to 30. Image offsets and the line state take its whole part, so 1.5
  // leaves them alone and 2.5 doubles them, from 2 to 4 and from 4 to 8.
  const TCase cases[] = {{144, 75, 2, 4, 2, 30}, {192, 100, 4, 8, 4, 40}, {240, 125, 4, 8, 4, 50}};
  for (const TCase& c : cases)
  {
    TRodiziziLeftMargin margin;
    int calls = 0;
    margin.SetOnChange([&](TPersistent*) { ++calls; });
    margin.ChangeScale(c.Multiplier, 96);
    EXPECT_EQ(margin.Width(), c.Width) << c.Multiplier;
    EXPECT_EQ(margin.Bookmarks()->LeftMargin, c.BookmarkLeft) << c.Multiplier;
    EXPECT_EQ(margin.Marks()->LeftMargin, c.BookmarkLeft) << c.Multiplier;
    EXPECT_EQ(margin.Marks()->OverlappingOffset, c.OverlappingOffset) << c.Multiplier;
    EXPECT_EQ(margin.LineState()->Width(), c.LineStateWidth) << c.Multiplier;
    EXPECT_EQ(margin.MarksPanel()->Width(), c.PanelWidth) << c.Multiplier;
    // Several values change, but the handler is called once for the whole scaling.
    EXPECT_EQ(calls, 1) << c.Multiplier;
  }
}
