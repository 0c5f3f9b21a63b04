/*
 * Checks that option values survive the trip through the widgets of an options page. A test ties
 * one widget to a getter and setter pair, then Load copies the option into the widget and Store
 * writes it back. The colour and font tests blank the option between the two, so the text compared
 * must come from the widget.
 */
#include "app/options/Reredure.Frame.Options.Bindings.h"
#include "controls/MyControl.ComboBox.h"

#include <QFontComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so no binding carries over. The bound widgets are
// locals of the test and die before FBindings, so Load and Store belong inside the test body.
class OptionsBindings : public ::testing::Test
{
protected:
  void SetUp() override { TIniPersist::NoIniFile(FOptions); }
  TOptionsContainer FOptions;
  TOptionsBindings FBindings;
};

} // namespace

TEST_F(OptionsBindings, ColourTextLoadsAndStoresNamesAndNumbers)
{
  TMyColorComboBox box;
  box.SetStyle(TColorBoxStyles{cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor});
  using O = TOptionsContainer;
  FBindings.ColorText(&box, &O::SpecialCharsColor, &O::SetSpecialCharsColor);
  const struct
  {
    QString Stored;
    // Text that Store must write: "no colour" comes back as clBlack, while $00123456 keeps its
    // digits although it names no colour.
    QString Back;
  } cases[] = {{QStringLiteral("clBlack"), QStringLiteral("clBlack")},
               {QStringLiteral("clNone"), QStringLiteral("clNone")},
               {QStringLiteral("$00123456"), QStringLiteral("$00123456")},
               {QStringLiteral("no colour"), QStringLiteral("clBlack")}};
  for (const auto& c : cases)
  {
    FOptions.SetSpecialCharsColor(c.Stored);
    FBindings.Load(FOptions);
    FOptions.SetSpecialCharsColor(QString());
    FBindings.Store(FOptions);
    EXPECT_EQ(FOptions.SpecialCharsColor(), c.Back) << c.Stored.toStdString();
  }
}

TEST_F(OptionsBindings, FontNameKeepsANameThatIsNotInstalled)
{
  QFontComboBox box;
  using O = TOptionsContainer;
  FBindings.FontName(&box, &O::TextFontName, &O::SetTextFontName);
  for (const QString& name : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("No Such Font 123")})
  {
    FOptions.SetTextFontName(name);
    FBindings.Load(FOptions);
    FOptions.SetTextFontName(QString());
    FBindings.Store(FOptions);
    EXPECT_EQ(FOptions.TextFontName(), name);
  }
}

TEST_F(OptionsBindings, ShortCutTextRoundTripsAndNoKeyIsNone)
{
  QKeySequenceEdit edit;
  using O = TOptionsContainer;
  FBindings.ShortCutText(&edit, &O::CompletionProposalShortcut, &O::SetCompletionProposalShortcut);
  FOptions.SetCompletionProposalShortcut(QStringLiteral("Ctrl+Space"));
  FBindings.Load(FOptions);
  EXPECT_EQ(edit.keySequence(), QKeySequence(Qt::CTRL | Qt::Key_Space));
  edit.setKeySequence(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
  FBindings.Store(FOptions);
  // Store puts Shift before Ctrl, whereas Qt's own portable text would be Ctrl+Shift+F5.
  EXPECT_EQ(FOptions.CompletionProposalShortcut(), QStringLiteral("Shift+Ctrl+F5"));
  FOptions.SetCompletionProposalShortcut(QStringLiteral("None"));
  FBindings.Load(FOptions);
  EXPECT_TRUE(edit.keySequence().isEmpty());
  FBindings.Store(FOptions);
  EXPECT_EQ(FOptions.CompletionProposalShortcut(), QStringLiteral("None"));
}

TEST_F(OptionsBindings, SpinReadsItsTextAndAnEmptyTextStoresTheGivenValue)
{
  QSpinBox spin;
  spin.setRange(-1000, 1000);
  using O = TOptionsContainer;
  FBindings.Spin(&spin, &O::TabWidth, &O::SetTabWidth, 7);
  FOptions.SetTabWidth(4);
  FBindings.Load(FOptions);
  EXPECT_EQ(spin.value(), 4);
  QLineEdit* edit = spin.findChild<QLineEdit*>();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("-12"));
  FBindings.Store(FOptions);
  EXPECT_EQ(FOptions.TabWidth(), -12);
  // An empty text leaves value() of a QSpinBox at -12, so the 7 expected below shows that Store
  // looks at the text and falls back to the last argument of Spin.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  FBindings.Store(FOptions);
  EXPECT_EQ(FOptions.TabWidth(), 7);
}
