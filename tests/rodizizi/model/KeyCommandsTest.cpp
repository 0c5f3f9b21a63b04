/*
 * Checks how commands are linked to their names and keystrokes, and how shortcuts are translated
 * to and from Qt key combinations. The first tests convert names and values in both directions.
 * The next ones fill a TRodiziziKeyCommands, through ResetDefaults or item by item, and search it
 * by key, shortcut or command; a search yields an index for Items. The ShortCutQt tests then send
 * the same default bindings through Qt's key type and back, so a new default binding is covered
 * there without further work.
 */
#include "platform/ShortCutQt.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"

#include <gtest/gtest.h>

namespace {

const TShiftState Ctrl{ssCtrl};
const TShiftState CtrlShift{ssCtrl, ssShift};

} // namespace

TEST(RodiziziKeyCommands, CommandNamesConvertBothWays)
{
  TRodiziziCommand value = 0;
  EXPECT_TRUE(CommandNameToValue(QStringLiteral("tkeycommands.left"), value));
  EXPECT_EQ(value, TKeyCommands::Left);
  EXPECT_TRUE(CommandNameToValue(QStringLiteral("TKeyCommands.GoToBookmark1"), value));
  EXPECT_EQ(value, 310);
  // The prefix is part of the name: "Left" alone is not found, although its letters match.
  EXPECT_FALSE(CommandNameToValue(QStringLiteral("Left"), value));

  QString name;
  EXPECT_TRUE(CommandValueToName(12, name));
  EXPECT_EQ(name, QStringLiteral("TKeyCommands.PageRight"));
  EXPECT_FALSE(CommandValueToName(628, name));
  // A value without a name is shown as its number, so the display text is usable where
  // CommandValueToName returns false.
  EXPECT_EQ(CommandToDisplayText(2000), QStringLiteral("2000"));
  EXPECT_EQ(CommandToDisplayText(TKeyCommands::UserFirst), QStringLiteral("TKeyCommands.UserFirst"));

  // Every value that has a name turns back into the same value.
  int named = 0;
  // The counter is an int so that it can pass 0xFFFF and end the loop; a 16-bit counter would wrap
  // to 0 and run forever.
  for (int v = 0; v <= 0xFFFF; ++v)
    if (CommandValueToName(TRodiziziCommand(v), name))
    {
      ++named;
      TRodiziziCommand back = 0;
      ASSERT_TRUE(CommandNameToValue(name, back)) << name.toStdString();
      EXPECT_EQ(back, v);
    }
  // The loop skips values without a name, so it would also pass if names were lost. The fixed
  // count catches that, and it has to change whenever a named command is added or removed.
  EXPECT_EQ(named, 109);
}

TEST(RodiziziKeyCommands, CommandNamesFoldOnlyAsciiLetters)
{
  struct TCase
  {
    const char16_t* Name;
    bool Known;
  };
  // Folding by setting bit 0x20 on every character would turn 0x0E into 0x2E, which is ".", and
  // accept the fifth name. The last two cases show that a shortened name and a trailing space are
  // refused as well.
  const TCase cases[] = {
    {u"TKEYCOMMANDS.LEFT", true},
    {u"tKeYcOmMaNdS.lEfT", true},
    {u"T\u212AeyCommands.Left", false},   // Kelvin sign, whose Unicode lower case is "k"
    {u"TKeyCommand\u017F.Left", false},   // long s, whose Unicode upper case is "S"
    {u"TKeyCommands\u000ELeft", false},   // differs from "." by the case bit, but is no letter
    {u"TKeyCommands.Lef", false},
    {u"TKeyCommands.Left ", false},
  };
  for (const TCase& c : cases)
  {
    const QString name = QString::fromUtf16(c.Name);
    TRodiziziCommand value = TKeyCommands::None;
    EXPECT_EQ(CommandNameToValue(name, value), c.Known) << name.toStdString();
    // A failed conversion must leave the variable as it was, here None.
    EXPECT_EQ(value, c.Known ? TKeyCommands::Left : TKeyCommands::None) << name.toStdString();
  }
}

TEST(RodiziziKeyCommands, DefaultMapHoldsTheStandardBindings)
{
  TRodiziziKeyCommands commands;
  // This extra item must be gone after ResetDefaults; if it stayed, the count would be 92 and item
  // 0 would not be Down.
  commands.NewItem();
  commands.ResetDefaults();
  ASSERT_EQ(commands.Count(), 91);
  EXPECT_EQ(commands.Items(0)->Command(), TKeyCommands::Down);

  const int undo = commands.FindKeyCode('Z', Ctrl);
  // The shift state has to match exactly: Z gives Undo with Ctrl, Redo with Ctrl and Shift, and -1
  // with no modifier.
  const int redo = commands.FindKeyCode('Z', CtrlShift);
  ASSERT_GE(undo, 0);
  ASSERT_GE(redo, 0);
  EXPECT_EQ(commands.Items(undo)->Command(), TKeyCommands::Undo);
  EXPECT_EQ(commands.Items(redo)->Command(), TKeyCommands::Redo);
  EXPECT_EQ(commands.FindKeyCode('Z', TShiftState{}), -1);

  struct TBinding
  {
    TShortCut ShortCut;
    TRodiziziCommand Command;
  };
  const TBinding bindings[] = {
    {TextToShortCut(QStringLiteral("Shift+Del")), TKeyCommands::Cut},
    {TextToShortCut(QStringLiteral("Ctrl+Ins")), TKeyCommands::Copy},
    {TextToShortCut(QStringLiteral("Alt+Down")), TKeyCommands::SelectionDown},
    {TextToShortCut(QStringLiteral("Shift+Ctrl+9")), TKeyCommands::SetBookmark9},
    {TextToShortCut(QStringLiteral("Ctrl+/")), TKeyCommands::LineComment},
    {TextToShortCut(QStringLiteral("Shift+Ctrl+/")), TKeyCommands::BlockComment},
    {TextToShortCut(QStringLiteral("Ctrl+Alt+Up")), TKeyCommands::FoldingGoToPrevious},
    {TextToShortCut(QStringLiteral("Shift+F3")), TKeyCommands::SearchPrevious},
  };
  for (const TBinding& b : bindings)
  {
    const int index = commands.FindShortcut(b.ShortCut);
    ASSERT_GE(index, 0) << ShortCutToText(b.ShortCut).toStdString();
    EXPECT_EQ(commands.Items(index)->Command(), b.Command) << ShortCutToText(b.ShortCut).toStdString();
  }
  // Two keystrokes of one command are two bindings, in the order given.
  const int cut = commands.FindCommand(TKeyCommands::Cut);
  // FindCommand returns the first binding of Cut, Ctrl+X, and the second one follows directly at
  // cut + 1.
  EXPECT_EQ(commands.Items(cut)->ShortCut(), TextToShortCut(QStringLiteral("Ctrl+X")));
  EXPECT_EQ(commands.Items(cut + 1)->Command(), TKeyCommands::Cut);
  EXPECT_EQ(commands.Items(commands.FindCommand(TKeyCommands::Copy))->DisplayName(),
    QStringLiteral("TKeyCommands.Copy - Ctrl+C"));
}

TEST(RodiziziKeyCommands, ChordsAreFoundOnlyAsChords)
{
  TRodiziziKeyCommands commands;
  TRodiziziKeyCommand* chord = commands.NewItem();
  chord->SetCommand(TKeyCommands::UserFirst);
  chord->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+K")));
  chord->SetSecondaryShortCut(TextToShortCut(QStringLiteral("Ctrl+B")));
  // The first stroke alone must not find the chord, or its command would run before the second
  // stroke is known.
  EXPECT_EQ(commands.FindKeyCode('K', Ctrl), -1);
  EXPECT_EQ(commands.FindKeyCodes('K', Ctrl, 'B', Ctrl), 0);
  EXPECT_EQ(chord->DisplayName(), QStringLiteral("TKeyCommands.UserFirst - Ctrl+K Ctrl+B"));

  TRodiziziKeyCommands copy;
  copy.Assign(commands);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Items(0)->SecondaryShortCut(), TextToShortCut(QStringLiteral("Ctrl+B")));
  // Assign creates items of its own instead of sharing pointers, so the two collections do not
  // hold the same item.
  EXPECT_NE(copy.Items(0), chord);
}

TEST(RodiziziKeyCommands, DuplicateShortcutsAreRefused)
{
  TRodiziziKeyCommands commands;
  commands.ResetDefaults();
  TRodiziziKeyCommand* item = commands.NewItem();
  item->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+Q")));
  try
  {
    // Undo already has Ctrl+Z in the default map, so this must throw. FAIL covers the case where
    // it returns normally.
    item->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+Z")));
    FAIL() << "a duplicate shortcut was taken";
  }
  catch (const ERodiziziKeyCommandException& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Shortcut already exists"));
  }
  // The refused value is not stored: the item keeps Ctrl+Q.
  EXPECT_EQ(item->ShortCut(), TextToShortCut(QStringLiteral("Ctrl+Q")));

  // Its own value and no shortcut at all are always accepted.
  TRodiziziKeyCommand* undo = commands.Items(commands.FindCommand(TKeyCommands::Undo));
  // The search for duplicates has to leave out the item being changed, or setting a shortcut to
  // its present value would throw.
  EXPECT_NO_THROW(undo->SetShortCut(undo->ShortCut()));
  EXPECT_NO_THROW(item->SetShortCut(scNone));
  EXPECT_NO_THROW(commands.NewItem()->SetShortCut(scNone));

  // A chord differs from its first stroke alone, but not from the same chord.
  item->SetSecondaryShortCut(TextToShortCut(QStringLiteral("Ctrl+Z")));
  // The order matters: with the second stroke already set, the pair compared is Ctrl+Z Ctrl+Z,
  // which differs from the plain Ctrl+Z of Undo. Setting the first stroke before the second would
  // be refused as a duplicate.
  EXPECT_NO_THROW(item->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+Z"))));
  TRodiziziKeyCommand* other = commands.NewItem();
  other->SetSecondaryShortCut(TextToShortCut(QStringLiteral("Ctrl+Z")));
  // This call completes the same pair that item holds, so it throws and the first stroke stays
  // scNone.
  EXPECT_THROW(other->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+Z"))), ERodiziziKeyCommandException);
  EXPECT_EQ(other->ShortCut(), scNone);

  // Add does not check: lookups then return the first.
  commands.Add(TKeyCommands::Redo, Ctrl, 'Z');
  EXPECT_EQ(commands.Items(commands.FindKeyCode('Z', Ctrl))->Command(), TKeyCommands::Undo);
  // Valid indexes run from 0 to Count() - 1, so Count() itself is the first one out of range.
  EXPECT_THROW(commands.Items(commands.Count()), EStringListError);
}

TEST(RodiziziKeyCommands, HookedHandlersCompareObjectAndMethod)
{
  int method = 0;
  int first = 0;
  int second = 0;
  // Addresses of local ints are enough for the method and object parts, because Equals compares
  // them. The same method on a second object counts as a different handler.
  const TRodiziziHookedCommandHandler handler({&method, &first, nullptr}, nullptr);
  EXPECT_TRUE(handler.Equals({&method, &first, nullptr}));
  EXPECT_FALSE(handler.Equals({&method, &second, nullptr}));
}

TEST(ShortCutQt, DefaultBindingsSurviveTheWayThroughQt)
{
  TRodiziziKeyCommands commands;
  commands.ResetDefaults();
  for (int i = 0; i < commands.Count(); ++i)
  {
    const TShortCut shortCut = commands.Items(i)->ShortCut();
    const QKeyCombination qtKey = ShortCutToQtKey(shortCut);
    EXPECT_NE(qtKey.key(), Qt::Key_unknown) << ShortCutToText(shortCut).toStdString();
    // The way back must give exactly the same shortcut, so no two default shortcuts may share one
    // Qt combination.
    EXPECT_EQ(QtKeyToShortCut(qtKey), shortCut) << ShortCutToText(shortCut).toStdString();
  }
}

TEST(ShortCutQt, KeysAsQtReportsThem)
{
  struct TCase
  {
    QKeyCombination QtKey;
    const char* ShortCut;
  };
  // With Shift held, Qt can report the typed symbol instead of the key, so "!" has to lead back to
  // 1 and "?" to "/", as on a US layout. The keypad modifier counts for the digit, which becomes
  // "Num 5", but not for Enter or Home.
  const TCase cases[] = {
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Space), "Ctrl+Space"},
    {QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab), "Shift+Tab"},
    {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Exclam), "Shift+Ctrl+1"},
    {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Question), "Shift+Ctrl+/"},
    {QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter), "Enter"},
    {QKeyCombination(Qt::KeypadModifier, Qt::Key_5), "Num 5"},
    {QKeyCombination(Qt::KeypadModifier, Qt::Key_Home), "Home"},
    {QKeyCombination(Qt::AltModifier, Qt::Key_F12), "Alt+F12"},
    {QKeyCombination(Qt::Key_Minus), "-"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ShortCutToText(QtKeyToShortCut(c.QtKey)), QLatin1String(c.ShortCut)) << c.ShortCut;
  // A key with no shortcut equivalent gives scNone.
  EXPECT_EQ(QtKeyToShortCut(QKeyCombination(Qt::Key_VolumeUp)), scNone);
  // The way out names the key itself, Key_Slash, and not the shifted symbol. Key_Question with
  // these modifiers therefore comes back as Key_Slash after a full round trip from Qt.
  EXPECT_EQ(ShortCutToQtKey(TextToShortCut(QStringLiteral("Shift+Ctrl+/"))),
    QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_Slash));
  EXPECT_EQ(ShortCutToQtKey(TextToShortCut(QStringLiteral("Num 5"))), QKeyCombination(Qt::KeypadModifier, Qt::Key_5));
}
