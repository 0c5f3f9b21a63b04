/*
 * Checks the caret settings object: its defaults, which changes reach the single OnChange handler,
 * and what Assign copies. The caret owns the parts Styles, MultiEdit, NonBlinking and Offsets, and
 * a change in one of them arrives at the caret's handler with that part as the sender. The tests
 * collect the senders in a list, so both the number and the order of the notifications count.
 */
#include "rodizizi/control/Rodizizi.Caret.h"

#include <gtest/gtest.h>

#include <QList>

TEST(CaretTest, Defaults)
{
  TRodiziziCaret caret;
  EXPECT_TRUE(caret.Visible());
  EXPECT_TRUE(caret.Options().IsEmpty());
  EXPECT_EQ(caret.Styles()->Insert(), csThinVerticalLine);
  EXPECT_EQ(caret.Styles()->Overwrite(), csThinVerticalLine);
  EXPECT_TRUE(caret.MultiEdit()->Active());
  EXPECT_EQ(caret.MultiEdit()->Options(), (TRodiziziCaretMultiEditOptions{meoShowActiveLine, meoShowGhost}));
  EXPECT_EQ(caret.MultiEdit()->Style(), csThinVerticalLine);
  EXPECT_FALSE(caret.NonBlinking()->Active());
  EXPECT_EQ(caret.Offsets()->Left(), 0);
  EXPECT_EQ(caret.Offsets()->Top(), 0);
}

TEST(CaretTest, OneHandlerHearsEveryPartAndOnlyRealChanges)
{
  TRodiziziCaret caret;
  QList<TPersistent*> senders;
  caret.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
  caret.Styles()->SetInsert(csThinVerticalLine);
  // This option and the one below do change, as the checks after them show, yet neither notifies;
  // the Insert style above is silent because it already had that value.
  caret.SetOption(coRightMouseClickMove, true);
  caret.MultiEdit()->SetOption(meoShowGhost, false);
  EXPECT_TRUE(senders.isEmpty());
  EXPECT_TRUE(caret.Options().Contains(coRightMouseClickMove));
  EXPECT_FALSE(caret.MultiEdit()->Options().Contains(meoShowGhost));

  caret.Styles()->SetInsert(csBlock);
  caret.Offsets()->SetTop(2);
  caret.MultiEdit()->SetStyle(csHalfBlock);
  caret.NonBlinking()->SetActive(true);
  caret.SetVisible(false);
  // A property of the caret itself, such as Visible, names the caret as the sender.
  EXPECT_EQ(senders, (QList<TPersistent*>{caret.Styles(), caret.Offsets(), caret.MultiEdit(), caret.NonBlinking(),
                                          &caret}));
}

TEST(CaretTest, AssignCopiesEveryPartAndNotifiesOncePerPartThenOnce)
{
  TRodiziziCaret source;
  source.Styles()->SetOverwrite(csBlock);
  source.MultiEdit()->SetActive(false);
  source.NonBlinking()->SetActive(true);
  source.Offsets()->SetLeft(3);
  source.SetOptions({coRightMouseClickMove});
  source.SetVisible(false);
  TRodiziziCaret target;
  QList<TPersistent*> senders;
  target.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
  // The handler is set before this call, so it hears the copying itself. Each part differs from
  // the source in one value and reports once, in the fixed order of Assign and not in the order in
  // which the source was filled; the caret follows last.
  target.Assign(source);
  EXPECT_EQ(senders, (QList<TPersistent*>{target.Styles(), target.MultiEdit(), target.NonBlinking(), target.Offsets(),
                                          &target}));
  EXPECT_EQ(target.Styles()->Overwrite(), csBlock);
  EXPECT_FALSE(target.MultiEdit()->Active());
  EXPECT_TRUE(target.NonBlinking()->Active());
  EXPECT_EQ(target.Offsets()->Left(), 3);
  EXPECT_EQ(target.Options(), TRodiziziCaretOptions{coRightMouseClickMove});
  EXPECT_FALSE(target.Visible());
}
