/*
 * Drives the theme inspector, a tree of captions and values, against a live editor and checks both
 * sides of a change: the text in the row and the property on the editor. Tests reach rows by their
 * caption path through the fixture, then write either straight through SetValue or by clicking the
 * value column and using the control that opens there. Where a test changes the editor or the
 * captions itself, it hands the inspector an empty reference and then the editor again, because
 * handing over the same object keeps the old tree.
 */
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.ThemeInspector.h"
#include "controls/Rodizizi.PublishedProperties.h"
#include "platform/SpinEdit.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.h"

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The inspector on a real editor, shown so that clicks reach it.
class ThemeInspectorTest : public ::testing::Test
{
protected:
  ThemeInspectorTest()
  {
    Inspector.resize(420, 600);
    Inspector.SetInspectedObject(PublishedObject(Editor));
    Inspector.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Inspector));
  }

  // The node along the path of captions from the top, each expanded on the way.
  QTreeWidgetItem* Node(const QStringList& APath)
  {
    // A null node stands for the top of the tree, so the same loop searches the roots first and
    // then the children of each match.
    QTreeWidgetItem* node = nullptr;
    for (const QString& caption : APath)
    {
      QTreeWidgetItem* found = nullptr;
      const int count = node ? node->childCount() : Inspector.topLevelItemCount();
      for (int i = 0; i < count && !found; ++i)
      {
        QTreeWidgetItem* child = node ? node->child(i) : Inspector.topLevelItem(i);
        if (child->text(0) == caption)
          found = child;
      }
      EXPECT_NE(found, nullptr) << caption.toStdString();
      // EXPECT_NE only records the failure and goes on, so this return keeps the next lines from
      // using a null node.
      if (!found)
        return nullptr;
      node = found;
      // Children are made on first expansion, so without this the next caption would find nothing.
      // The last node is expanded too, which lets Captions read the result directly.
      node->setExpanded(true);
    }
    return node;
  }

  // Reads only children that have been made: a node that was never expanded gives an empty list.
  static QStringList Captions(QTreeWidgetItem* ANode)
  {
    QStringList captions;
    for (int i = 0; i < ANode->childCount(); ++i)
      captions.append(ANode->child(i)->text(0));
    return captions;
  }

  // Sends a real click to the viewport, 8 pixels into column 1 at the row's middle height. The
  // node's ancestors must be expanded, or it has no visible rectangle to click.
  void ClickValue(QTreeWidgetItem* ANode)
  {
    const QRect cell = Inspector.visualItemRect(ANode);
    const int x = Inspector.header()->sectionViewportPosition(1) + 8;
    QTest::mouseClick(Inspector.viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
  }

  // Declared before the inspector, so it is built first and destroyed last, and the inspector does
  // not outlive the object it shows.
  Rodizizi::TRodizizi Editor;
  TThemeInspector Inspector;
};

} // namespace

TEST_F(ThemeInspectorTest, BuildsTheThreeRootsAndTheColourGroups)
{
  ASSERT_EQ(Inspector.topLevelItemCount(), 3);
  EXPECT_EQ(Inspector.topLevelItem(0)->text(0), QStringLiteral("Colors"));
  EXPECT_EQ(Inspector.topLevelItem(1)->text(0), QStringLiteral("Fonts"));
  EXPECT_EQ(Inspector.topLevelItem(2)->text(0), QStringLiteral("Font styles"));
  QTreeWidgetItem* colors = Inspector.topLevelItem(0);
  EXPECT_EQ(colors->childCount(), 0);  // children are made on first expansion
  colors->setExpanded(true);
  EXPECT_EQ(Captions(colors),
            QStringList({"Active line", "Caret multi edit", "Code folding", "Completion proposal", "Editor", "Left margin",
                         "Matching pair", "Minimap", "Right", "Ruler", "Search", "Selection", "Sync edit", "Word wrap"}));
  EXPECT_EQ(Captions(Node({"Colors", "Right"})), QStringList({"Margin", "Moving edge"}));
  EXPECT_EQ(Captions(Node({"Colors", "Active line"})),
            QStringList({"Background", "Background unfocused", "Foreground", "Foreground unfocused"}));
  EXPECT_EQ(Captions(Node({"Fonts"})),
            QStringList({"Code folding hint", "Completion proposal", "Line numbers", "Minimap", "Ruler", "Text"}));
  EXPECT_EQ(Captions(Node({"Fonts", "Text"})), QStringList({"Name", "Size"}));
  // Compared with the editor's own size, so the test does not depend on a particular default.
  EXPECT_EQ(Node({"Fonts", "Text", "Size"})->text(1), QString::number(Editor.Fonts()->Text()->Size()));
  EXPECT_FALSE(Inspector.Modified());

  // The same object again keeps the tree; none keeps it too; an object without the
  // three properties gives an empty tree.
  QTreeWidgetItem* first = Inspector.topLevelItem(0);
  Inspector.SetInspectedObject(PublishedObject(Editor));
  // The same item pointer shows that the tree was kept, not rebuilt with equal captions.
  EXPECT_EQ(Inspector.topLevelItem(0), first);
  Inspector.SetInspectedObject(TObjectRef());
  EXPECT_EQ(Inspector.topLevelItemCount(), 3);
  TClassInfo bare{QStringLiteral("TBare"), {}};
  int instance = 0;
  // The int only gives the reference a non-null instance, which sets this case apart from the
  // empty reference above.
  Inspector.SetInspectedObject(TObjectRef{&instance, &bare, {}});
  EXPECT_EQ(Inspector.topLevelItemCount(), 0);
}

TEST_F(ThemeInspectorTest, ColoursShowTheirNamesOrTheirValue)
{
  // 3881787 is 0x3B3B3B and has no name, so it shows as $ and eight hex digits; the others show a
  // readable name, such as Button Face for clBtnFace.
  const struct
  {
    TColor Color;
    const char* Shown;
  } cases[] = {{TColor(3881787), "$003B3B3B"}, {clMedGray, "Medium Gray"}, {clBtnFace, "Button Face"},
               {clMoneyGreen, "Money Green"}, {clWindow, "Window Background"}, {cl3DLight, "3D Light"},
               {clNone, "None"}, {clRed, "Red"}};
  for (const auto& c : cases)
  {
    Editor.Colors()->SetEditorBackground(c.Color);
    Inspector.SetInspectedObject(TObjectRef());
    Inspector.SetInspectedObject(PublishedObject(Editor));
    // The rebuild replaces the items, so the row is looked up anew in each round.
    EXPECT_EQ(Node({"Colors", "Editor", "Background"})->text(1), QLatin1String(c.Shown));
  }
}

TEST_F(ThemeInspectorTest, ASetValueBackAtItsStartIsNoLongerModified)
{
  // The start value has to be in place before the tree is rebuilt, because Modified is judged
  // against it: clRed differs from white, and the return to clWhite at the end clears the state.
  Editor.Colors()->SetEditorBackground(clWhite);
  Inspector.SetInspectedObject(TObjectRef());
  Inspector.SetInspectedObject(PublishedObject(Editor));
  QTreeWidgetItem* background = Node({"Colors", "Editor", "Background"});
  // SetValue takes the identifier clRed, while the row then shows the readable name Red.
  Inspector.SetValue(background, QStringLiteral("clRed"));
  EXPECT_EQ(Editor.Colors()->EditorBackground(), clRed);
  EXPECT_EQ(background->text(1), QStringLiteral("Red"));
  EXPECT_TRUE(Inspector.Modified());
  Inspector.SetValue(background, QStringLiteral("$00123456"));
  EXPECT_EQ(Editor.Colors()->EditorBackground(), TColor(0x123456));
  EXPECT_EQ(background->text(1), QStringLiteral("$00123456"));
  // A text that names no colour sets black.
  Inspector.SetValue(background, QStringLiteral("sky blue"));
  EXPECT_EQ(Editor.Colors()->EditorBackground(), clBlack);
  Inspector.SetValue(background, QStringLiteral("clWhite"));
  EXPECT_FALSE(Inspector.Modified());

  QTreeWidgetItem* size = Node({"Fonts", "Text", "Size"});
  const QString start = size->text(1);
  // Text that is not a number is taken as 0, not refused.
  Inspector.SetValue(size, QStringLiteral("abc"));
  EXPECT_EQ(size->text(1), QStringLiteral("0"));
  Inspector.SetValue(size, QStringLiteral("14"));
  EXPECT_EQ(Editor.Fonts()->Text()->Size(), 14);
  EXPECT_TRUE(Inspector.Modified());
  Inspector.SetValue(size, start);
  EXPECT_FALSE(Inspector.Modified());
}

TEST_F(ThemeInspectorTest, StyleElementsToggleTheirSet)
{
  // An empty set to begin with, so the texts below hold just the elements switched on here.
  Editor.FontStyles()->SetEditor({});
  Inspector.SetInspectedObject(TObjectRef());
  Inspector.SetInspectedObject(PublishedObject(Editor));
  QTreeWidgetItem* set = Node({"Font styles", "Editor"});
  EXPECT_EQ(set->text(1), QStringLiteral("[]"));
  set->setExpanded(true);
  EXPECT_EQ(Captions(set), QStringList({"Bold", "Italic", "Underline", "Strike out"}));
  // Writing an element's row updates the parent's text and the editor's set together: Bold gives
  // [Bold], adding Italic gives [Bold,Italic], and clearing Bold leaves [Italic].
  Inspector.SetValue(set->child(0), QStringLiteral("True"));
  EXPECT_EQ(set->text(1), QStringLiteral("[Bold]"));
  Inspector.SetValue(set->child(1), QStringLiteral("True"));
  EXPECT_EQ(set->text(1), QStringLiteral("[Bold,Italic]"));
  EXPECT_EQ(Editor.FontStyles()->Editor(), TFontStyles({fsBold, fsItalic}));
  Inspector.SetValue(set->child(0), QStringLiteral("False"));
  EXPECT_EQ(set->text(1), QStringLiteral("[Italic]"));
  EXPECT_EQ(Editor.FontStyles()->Editor(), TFontStyles({fsItalic}));
}

TEST_F(ThemeInspectorTest, FirstClickOnACheckRowSelectsAndTheSecondToggles)
{
  Editor.FontStyles()->SetComment({});
  Inspector.SetInspectedObject(TObjectRef());
  Inspector.SetInspectedObject(PublishedObject(Editor));
  QTreeWidgetItem* bold = Node({"Font styles", "Comment", "Bold"});
  // Lets pending layout events run after the expansion, so the click lands on the row's current
  // position.
  QCoreApplication::processEvents();
  ClickValue(bold);
  EXPECT_TRUE(bold->isSelected());
  EXPECT_EQ(Inspector.NodeRecord(bold).PropertyValue, QStringLiteral("False"));
  ClickValue(bold);
  EXPECT_EQ(Inspector.NodeRecord(bold).PropertyValue, QStringLiteral("True"));
  EXPECT_TRUE(Editor.FontStyles()->Comment().Contains(fsBold));
  EXPECT_EQ(bold->parent()->text(1), QStringLiteral("[Bold]"));
  // The row is still selected, so this click toggles at once and turns the value back.
  ClickValue(bold);
  EXPECT_EQ(Inspector.NodeRecord(bold).PropertyValue, QStringLiteral("False"));
}

TEST_F(ThemeInspectorTest, EditorsWriteTheValueColumn)
{
  QTreeWidgetItem* size = Node({"Fonts", "Ruler", "Size"});
  QCoreApplication::processEvents();
  ClickValue(size);
  // The control opened by the click is a child of the viewport, so it is searched for there.
  auto* spin = Inspector.viewport()->findChild<TSpinEdit*>();
  ASSERT_NE(spin, nullptr);
  auto* edit = spin->findChild<QLineEdit*>();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("17"));
  QTest::keyClick(edit, Qt::Key_Return);
  // Waits with the event loop running, since the value may reach the editor after the key press
  // returns.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Editor.Fonts()->Ruler()->Size() == 17; }));
  EXPECT_TRUE(size->font(1).bold() || Inspector.Modified());

  QTreeWidgetItem* color = Node({"Colors", "Selection", "Background"});
  QCoreApplication::processEvents();
  ClickValue(color);
  auto* colors = Inspector.viewport()->findChild<TMyColorComboBox*>();
  ASSERT_NE(colors, nullptr);
  const int red = colors->findText(QStringLiteral("Red"));
  ASSERT_GE(red, 0);
  colors->setCurrentIndex(red);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
  // itself.
  emit colors->activated(red);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Editor.Colors()->SelectionBackground() == clRed; }));
  EXPECT_EQ(color->text(1), QStringLiteral("Red"));

  const QString folder = QDir::temp().filePath(QStringLiteral("reredure-options"));
  // Saving an image does not create missing folders.
  QDir().mkpath(folder);
  EXPECT_TRUE(Inspector.grab().save(QDir(folder).filePath(QStringLiteral("theme-inspector.png"))));
}

TEST_F(ThemeInspectorTest, CaptionsComeFromTheLanguageFirst)
{
  Inspector.Language().insert(QStringLiteral("Colors"), QStringLiteral("Farben"));
  Inspector.SetInspectedObject(TObjectRef());
  Inspector.SetInspectedObject(PublishedObject(Editor));
  EXPECT_EQ(Inspector.topLevelItem(0)->text(0), QStringLiteral("Farben"));
  // This caption has no entry in the language, so it keeps its own text.
  EXPECT_EQ(Node({"Font styles", "Comment", "Strike out"})->text(0), QStringLiteral("Strike out"));
}
