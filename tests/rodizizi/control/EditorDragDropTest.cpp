#include "tests/rodizizi/control/EditorFixture.h"

#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Two shown editors side by side.
class TTwoEditors
{
public:
  TTwoEditors()
  {
    Window.resize(800, 300);
    for (Rodizizi::TRodizizi*& editor : {std::ref(Left), std::ref(Right)})
      editor = new Rodizizi::TRodizizi(&Window);
    Left->setGeometry(0, 0, 400, 300);
    Right->setGeometry(400, 0, 400, 300);
    Window.show();
    (void)QTest::qWaitForWindowExposed(&Window);
  }

  // The viewport point of a text position's character cell.
  static QPoint At(TCustomRodizizi& AEditor, const TRodiziziTextPosition& APosition)
  {
    return AEditor.ViewPositionToPixels(AEditor.TextToViewPosition(APosition)) + QPoint(1, AEditor.LineHeight() / 2);
  }

  QWidget Window;
  Rodizizi::TRodizizi* Left = nullptr;
  Rodizizi::TRodizizi* Right = nullptr;
};

// The MIME data a drag from the editor carries, as its mouse drag makes it.
std::unique_ptr<QMimeData> DragData(TCustomRodizizi& ASource)
{
  // Where the platform runs the drag in a loop of its own, a key press gives it up.
  QTimer escape;
  escape.setSingleShot(true);
  QObject::connect(&escape, &QTimer::timeout, [&] { QTest::keyClick(&ASource, Qt::Key_Escape); });
  escape.start(200);
  const TRodiziziTextPosition begin = ASource.SelectionBeginPosition();
  const QPoint from = TTwoEditors::At(ASource, {begin.Char + 1, begin.Line});
  const QPoint to = from + QPoint(QApplication::startDragDistance() + 4, 0);
  QTest::mousePress(ASource.viewport(), Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, to, ASource.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(ASource.viewport(), &move);
  const QList<QDrag*> drags = ASource.findChildren<QDrag*>();
  std::unique_ptr<QMimeData> data;
  if (!drags.isEmpty())
  {
    data = std::make_unique<QMimeData>();
    for (const QString& format : drags.last()->mimeData()->formats())
      data->setData(format, drags.last()->mimeData()->data(format));
  }
  QTest::mouseRelease(ASource.viewport(), Qt::LeftButton, {}, to);
  return data;
}

void Drop(TCustomRodizizi& ATarget, const QMimeData& AData, const QPoint& APoint, Qt::KeyboardModifiers AModifiers)
{
  QDragEnterEvent enter(APoint, Qt::CopyAction | Qt::MoveAction, &AData, Qt::LeftButton, AModifiers);
  QApplication::sendEvent(ATarget.viewport(), &enter);
  QDragMoveEvent move(APoint, Qt::CopyAction | Qt::MoveAction, &AData, Qt::LeftButton, AModifiers);
  QApplication::sendEvent(ATarget.viewport(), &move);
  QDropEvent drop(APoint, Qt::CopyAction | Qt::MoveAction, &AData, Qt::LeftButton, AModifiers);
  QApplication::sendEvent(ATarget.viewport(), &drop);
}

}  // namespace

// From another editor the text is copied, with Shift moved; the dropped text ends up
// selected, and one undo takes the drop back.
TEST(RodiziziDragDrop, BetweenTwoEditors)
{
  struct TCase
  {
    const char* Name;
    Qt::KeyboardModifiers Modifiers;
    QString Source;
    QString Target;
  };
  const TCase cases[] = {{"copy", Qt::NoModifier, "select name\nfrom t", "where a = 1"},
                         {"move", Qt::ShiftModifier, "select \nfrom t", "where a = name1"}};
  for (const TCase& c : cases)
  {
    TTwoEditors e;
    e.Left->SetText(QStringLiteral("select name\nfrom t"));
    e.Right->SetText(QStringLiteral("where a = 1"));
    e.Left->SetSelectionBeginPosition({8, 0});
    e.Left->SetSelectionEndPosition({12, 0});
    const std::unique_ptr<QMimeData> data = DragData(*e.Left);
    ASSERT_NE(data, nullptr) << c.Name;
    EXPECT_EQ(data->text(), QStringLiteral("name"));
    Drop(*e.Right, *data, TTwoEditors::At(*e.Right, {11, 0}), c.Modifiers);
    EXPECT_EQ(e.Left->Text(), c.Source) << c.Name;
    EXPECT_EQ(e.Right->Text(), c.Name == QStringLiteral("copy") ? QStringLiteral("where a = name1") : c.Target) << c.Name;
    EXPECT_EQ(e.Right->SelectedText(), QStringLiteral("name")) << c.Name;
    e.Right->CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
    EXPECT_EQ(e.Right->Text(), QStringLiteral("where a = 1")) << c.Name;
  }
}

// Within one editor the text moves, with Ctrl it is copied; a drop inside the selection
// (or on its edge when moving) changes nothing. A move to a point after the selection
// on its last line lands where the pointer was.
TEST(RodiziziDragDrop, WithinOneEditor)
{
  struct TCase
  {
    const char* Name;
    TRodiziziTextPosition Drop;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    QString Selected;
  };
  const TCase cases[] = {
    {"move after, same line", {14, 0}, Qt::NoModifier, "ab gh icd ef j kl\nmn", "cd ef "},
    {"move to a later line", {2, 1}, Qt::NoModifier, "ab gh ij kl\nmcd ef n", "cd ef "},
    {"move before", {1, 0}, Qt::NoModifier, "cd ef ab gh ij kl\nmn", "cd ef "},
    {"copy with Ctrl", {1, 1}, Qt::ControlModifier, "ab cd ef gh ij kl\ncd ef mn", "cd ef "},
    {"copy at the end", {10, 0}, Qt::ControlModifier, "ab cd ef cd ef gh ij kl\nmn", "cd ef "},
    {"move onto the end", {10, 0}, Qt::NoModifier, "ab cd ef gh ij kl\nmn", "cd ef "},
    {"inside", {6, 0}, Qt::ControlModifier, "ab cd ef gh ij kl\nmn", "cd ef "},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f(600, 200);
    f.Editor->SetText(QStringLiteral("ab cd ef gh ij kl\nmn"));
    f.Editor->SetSelectionBeginPosition({4, 0});
    f.Editor->SetSelectionEndPosition({10, 0});
    const std::unique_ptr<QMimeData> data = DragData(*f.Editor);
    ASSERT_NE(data, nullptr) << c.Name;
    const int undoItems = f.Editor->UndoList()->ItemCount();
    Drop(*f.Editor, *data, TTwoEditors::At(*f.Editor, c.Drop), c.Modifiers);
    EXPECT_EQ(f.Editor->Text(), c.Text) << c.Name;
    EXPECT_EQ(f.Editor->SelectedText(), c.Selected) << c.Name;
    if (f.Editor->UndoList()->ItemCount() == undoItems)
      continue;
    f.Editor->CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab cd ef gh ij kl\nmn")) << c.Name << ": one undo";
  }
}

// Text from another program goes in as a copy; other data and read-only editors are left
// alone.
TEST(RodiziziDragDrop, TextFromElsewhere)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("ab"));
  QMimeData text;
  text.setText(QStringLiteral("x\ny"));
  Drop(*f.Editor, text, TTwoEditors::At(*f.Editor, {2, 0}), Qt::ShiftModifier);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("ax\nyb"));
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("x\ny"));

  QMimeData image;
  image.setImageData(QImage(4, 4, QImage::Format_RGB32));
  Drop(*f.Editor, image, TTwoEditors::At(*f.Editor, {1, 0}), Qt::NoModifier);
  f.Editor->SetReadOnly(true);
  Drop(*f.Editor, text, TTwoEditors::At(*f.Editor, {1, 0}), Qt::NoModifier);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("ax\nyb"));
}

// A selection of several lines, with trailing blanks and tabs, moved or copied inside
// the editor: undo gives the text back as it was and redo the drop again.
TEST(RodiziziDragDrop, SeveralLinesWithBlanksUndoAndRedoExactly)
{
  struct TCase
  {
    const char* Name;
    TRodiziziTextPosition Drop;
    Qt::KeyboardModifiers Modifiers;
    bool Trim;
    QString Text;
  };
  const QString start = QStringLiteral("ab  \ncd\t\nef gh\nij");
  const TCase cases[] = {
    {"move to a later line", {5, 2}, Qt::NoModifier, false, "ab\t\nef g  \ncdh\nij"},
    {"move to the last line", {2, 3}, Qt::NoModifier, false, "ab\t\nef gh\ni  \ncdj"},
    {"move before", {1, 0}, Qt::NoModifier, false, "  \ncdab\t\nef gh\nij"},
    {"copy", {3, 3}, Qt::ControlModifier, false, "ab  \ncd\t\nef gh\nij  \ncd"},
    {"move with trimming", {2, 3}, Qt::NoModifier, true, "ab\t\nef gh\ni\ncdj"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TEditorFixture f(600, 200);
    f.Editor->SetOption(eoTrimTrailingSpaces, c.Trim);
    f.Editor->SetText(start);
    f.Editor->SetSelectionBeginPosition({3, 0});
    f.Editor->SetSelectionEndPosition({3, 1});
    const std::unique_ptr<QMimeData> data = DragData(*f.Editor);
    ASSERT_NE(data, nullptr);
    Drop(*f.Editor, *data, TTwoEditors::At(*f.Editor, c.Drop), c.Modifiers);
    EXPECT_EQ(f.Editor->Text().toStdString(), c.Text.toStdString());
    while (f.Editor->CanUndo())
      f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text().toStdString(), start.toStdString());
    while (f.Editor->CanRedo())
      f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text().toStdString(), c.Text.toStdString());
  }
}
