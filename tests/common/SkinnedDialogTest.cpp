/*
 * Checks that an open dialog follows the skin manager without being built again. The sample dialog
 * marks its widgets with section names, ApplySkinPatches lays further sections over the skin's,
 * and after each change the dialog is grabbed to an image so that single pixels can be compared
 * with the expected colours. The one test passes through four states in order: a light skin, a
 * dark skin, a highlight colour of the user's own, and skinning switched off. Each state starts
 * from the one before, because the same manager and dialog live through the whole test.
 */
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Utils.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A dialog built the way the program's forms are: a highlight strip, a highlighted and
// a plain tab, a lowered panel with a group box and a borderless edit, and the view
// buttons of the main window.
class TSampleDialog : public QDialog
{
public:
  // The widgets are created without a parent and get one when their layout is attached, so the
  // dialog ends up owning them all.
  TSampleDialog()
  {
    setWindowTitle(QStringLiteral("Sample"));
    auto* layout = new QVBoxLayout(this);
    // The bottom 8 pixels stay bare dialog. The test reads the window colour at x 1 and height -
    // 2, which falls into that margin; without it the point could hit a child widget.
    layout->setContentsMargins(0, 0, 0, 8);
    Strip = new QFrame;
    Strip->setFixedHeight(4);
    SetSkinSection(*Strip, QStringLiteral("HLPANEL"));
    layout->addWidget(Strip);

    auto* tabs = new QHBoxLayout;
    ActiveTab = Tab(QStringLiteral("employee.fdb"), QStringLiteral("HLTAB"));
    tabs->addWidget(ActiveTab);
    tabs->addWidget(Tab(QStringLiteral("orders.fdb"), QStringLiteral("HLTAB_NOBORDER")));
    tabs->addStretch();
    layout->addLayout(tabs);

    Panel = new QFrame;
    SetSkinSection(*Panel, QStringLiteral("PANEL_LOW"));
    auto* panelLayout = new QVBoxLayout(Panel);
    auto* box = new QGroupBox(QStringLiteral("Connection"));
    auto* boxLayout = new QVBoxLayout(box);
    auto* path = new QLineEdit(QStringLiteral("localhost:/var/lib/firebird/employee.fdb"));
    SetSkinSection(*path, QStringLiteral("EDIT_NOBORDER"));
    boxLayout->addWidget(path);
    boxLayout->addWidget(new QLineEdit(QStringLiteral("SYSDBA")));
    panelLayout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    // Stays without a section until SelectViewButton gives it one, so that call has to come before
    // the section is read.
    Selected = Button(QStringLiteral("Database"), QString(), true);
    buttons->addWidget(Selected);
    buttons->addWidget(Button(QStringLiteral("SQL Editor"), QStringLiteral("LBTN"), false));
    // Checked, unlike the button after it; the test expects the highlight colour on this one.
    MatchCase = Button(QStringLiteral("Match case"), QStringLiteral("ACCESS_BUTTON"), true);
    buttons->addWidget(MatchCase);
    buttons->addWidget(Button(QStringLiteral("Whole words"), QStringLiteral("ACCESS_BUTTON"), false));
    buttons->addStretch();
    panelLayout->addLayout(buttons);
    layout->addWidget(Panel);

    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(ok);
    SetGroupBoxCaptionStyle(*this);
    resize(460, 280);
  }

  // The view button shown as selected takes the section that suits the edit colour.
  void SelectViewButton(const TSkinManager& ASkin)
  {
    // The edit colour is looked at only during this call, so a skin change needs another call: the
    // first skin leads to SELBTN_LIGHT, the second to SELBTN_DARK.
    SetSkinSection(*Selected, IsColorDark(ASkin.GetActiveEditColor()) ? QStringLiteral("SELBTN_DARK") : QStringLiteral("SELBTN_LIGHT"));
  }

  // These pointers are for sampling only; the widgets belong to the dialog.
  QFrame* Strip = nullptr;
  QLabel* ActiveTab = nullptr;
  QFrame* Panel = nullptr;
  QToolButton* Selected = nullptr;
  QToolButton* MatchCase = nullptr;

private:
  QLabel* Tab(const QString& ACaption, const QString& ASection)
  {
    auto* tab = new QLabel(ACaption);
    // The margins keep the caption away from the corner, so that the default sampling point (2, 1)
    // meets background and not a letter.
    tab->setContentsMargins(12, 6, 12, 6);
    tab->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SetSkinSection(*tab, ASection);
    return tab;
  }

  QToolButton* Button(const QString& ACaption, const QString& ASection, bool AChecked)
  {
    auto* button = new QToolButton;
    button->setText(ACaption);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setChecked(AChecked);
    // An empty section name means that the button is left unmarked.
    if (!ASection.isEmpty())
      SetSkinSection(*button, ASection);
    return button;
  }
};

// What the main window does with the options: the program's sections over the skin's.
void ApplySkinPatches(TSkinManager& ASkin, bool AUseSkinColors, const QString& ABackground, const QString& AFont)
{
  // Both lists are asked for with the manager as it stands, so the skin has to be chosen first and
  // this called again after each change of skin or colours. The new set is handed over as one
  // joined list.
  ASkin.SetExtraSections(GetMainSkinPatchSections(ASkin, AUseSkinColors, ABackground, AFont) +
                         GetSkinPatchSections(ASkin, AUseSkinColors, ABackground, AFont));
}

// The offset is in the widget's own coordinates and the grabbed image in device pixels, hence the
// mapping and the scaling. With a ratio of 2 and a widget at (0, 0), the offset (2, 1) reads the
// pixel (4, 2).
QColor PixelAt(const QImage& AImage, const QWidget& ADialog, const QWidget& AWidget, QPoint AOffset = QPoint(2, 1))
{
  return AImage.pixelColor(AWidget.mapTo(&ADialog, AOffset) * AImage.devicePixelRatio());
}

QImage Render(QWidget& ADialog, const QString& AName)
{
  // The application hands its new palette to its widgets through the event loop.
  QCoreApplication::processEvents();
  const QImage image = ADialog.grab().toImage();
  // The picture is only there to be looked at; the result of saving is not checked, so a failed
  // write does not fail the test.
  image.save(QDir::temp().filePath(AName));
  return image;
}

} // namespace

TEST(SkinnedDialog, RepaintsInTheNewColoursAfterASkinChange)
{
  TSkinManager skin;
  skin.SetSkinName(QStringLiteral("Windows 11"));
  skin.SetActive(true);
  ApplySkinPatches(skin, true, QStringLiteral("clHighlight"), QStringLiteral("clHighlightText"));
  TSampleDialog dialog;
  dialog.SelectViewButton(skin);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  const QImage light = Render(dialog, QStringLiteral("reredure-skin-light.png"));
  const QColor highlight = ColorToQColor(skin.GetHighLightColor());
  EXPECT_EQ(PixelAt(light, dialog, *dialog.Strip), highlight);
  EXPECT_EQ(PixelAt(light, dialog, *dialog.ActiveTab), highlight);
  EXPECT_EQ(PixelAt(light, dialog, *dialog.MatchCase), highlight);
  EXPECT_EQ(PixelAt(light, dialog, dialog, QPoint(1, dialog.height() - 2)), skin.Palette().color(QPalette::Window));
  // The panel is compared for light or dark only, not for an exact colour.
  EXPECT_FALSE(IsColorDark(QColorToColor(PixelAt(light, dialog, *dialog.Panel))));
  EXPECT_EQ(SkinSection(*dialog.Selected), QStringLiteral("SELBTN_LIGHT"));

  // The main window switches the skin, renews its sections and reselects its button;
  // the open dialog follows on its next repaint.
  skin.SetSkinName(QStringLiteral("Fluent Night"));
  ApplySkinPatches(skin, true, QStringLiteral("clHighlight"), QStringLiteral("clHighlightText"));
  dialog.SelectViewButton(skin);
  const QImage dark = Render(dialog, QStringLiteral("reredure-skin-dark.png"));
  EXPECT_EQ(PixelAt(dark, dialog, *dialog.Strip), ColorToQColor(skin.GetHighLightColor()));
  EXPECT_EQ(PixelAt(dark, dialog, dialog, QPoint(1, dialog.height() - 2)), skin.Palette().color(QPalette::Window));
  EXPECT_TRUE(IsColorDark(QColorToColor(PixelAt(dark, dialog, *dialog.Panel))));
  EXPECT_EQ(SkinSection(*dialog.Selected), QStringLiteral("SELBTN_DARK"));

  // A highlight colour of the user's own reaches every highlighted widget.
  ApplySkinPatches(skin, false, QStringLiteral("$00336699"), QStringLiteral("clWhite"));
  const QImage own = Render(dialog, QStringLiteral("reredure-skin-dark-own-highlight.png"));
  // The colour text has blue first and red last: $00336699 is blue 33, green 66 and red 99, which
  // QColor takes in the order 99, 66, 33.
  EXPECT_EQ(PixelAt(own, dialog, *dialog.Strip), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(PixelAt(own, dialog, *dialog.ActiveTab), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(PixelAt(own, dialog, *dialog.MatchCase), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(PixelAt(own, dialog, dialog, QPoint(1, dialog.height() - 2)), skin.Palette().color(QPalette::Window));

  // Off, the platform's own look returns.
  skin.SetActive(false);
  const QImage plain = Render(dialog, QStringLiteral("reredure-skin-off.png"));
  // The expected colour now comes from the dialog's own palette and no longer from the skin
  // manager's.
  EXPECT_EQ(PixelAt(plain, dialog, dialog, QPoint(1, dialog.height() - 2)), dialog.palette().color(QPalette::Window));
  // The patches with the user's highlight were not withdrawn, so it is the switch alone that takes
  // the colour off the strip.
  EXPECT_NE(PixelAt(plain, dialog, *dialog.Strip), QColor(0x99, 0x66, 0x33));
}
