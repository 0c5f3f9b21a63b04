// TCustomRodizizi: text dropped on the control, from itself, from another editor or
// from another program, and the name of the editor a drag comes from.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <QCoreApplication>
#include <QHash>
#include <QMimeData>

namespace {

// The editors that started a drag, by the number their drags carry.
QHash<quint64, QPointer<TCustomRodizizi>>& DragSources()
{
  static QHash<quint64, QPointer<TCustomRodizizi>> sources;
  return sources;
}

QString DragSourceMimeType()
{
  return QStringLiteral("application/x-rodizizi-source");
}

QByteArray ProcessPrefix()
{
  return QByteArray::number(QCoreApplication::applicationPid()) + '/';
}

}  // namespace

void TCustomRodizizi::NameAsDragSource(QMimeData& AData)
{
  static quint64 lastNumber = 0;
  QHash<quint64, QPointer<TCustomRodizizi>>& sources = DragSources();
  sources.removeIf([](const auto& AItem) { return AItem.value().isNull(); });
  sources.insert(++lastNumber, this);
  AData.setData(DragSourceMimeType(), ProcessPrefix() + QByteArray::number(lastNumber));
}

// The editor of this program that the drag comes from, while it exists.
TCustomRodizizi* TCustomRodizizi::DragSourceOf(const QMimeData* AData)
{
  const QByteArray name = AData->data(DragSourceMimeType());
  const QByteArray prefix = ProcessPrefix();
  if (!name.startsWith(prefix))
    return nullptr;
  bool valid = false;
  const quint64 number = name.mid(prefix.size()).toULongLong(&valid);
  return valid ? DragSources().value(number).data() : nullptr;
}

void TCustomRodizizi::DragDrop(TCustomRodizizi* ASource, const QString& AText, int X, int Y,
                               Qt::KeyboardModifiers AModifiers)
{
  if (ReadOnly() || (ASource ? !ASource->SelectionAvailable() : AText.isEmpty()))
    return;
  struct TDropEnd
  {
    TCustomRodizizi* Editor;
    bool PastEndOfLine;
    ~TDropEnd()
    {
      Editor->Scroll()->SetOption(soPastEndOfLine, PastEndOfLine);
      Editor->FState.Flags.Exclude(sfDragging);
      Editor->DecPaintLock();
    }
  };
  IncPaintLock();
  const TDropEnd dropEnd{this, Scroll()->Options().Contains(soPastEndOfLine)};
  TRodiziziTextPosition drop = PixelsToTextPosition(X, Y);
  const bool move = ASource == this ? !AModifiers.testFlag(Qt::ControlModifier)
                                    : ASource && AModifiers.testFlag(Qt::ShiftModifier) && !ASource->ReadOnly();
  TRodiziziTextPosition begin;
  TRodiziziTextPosition end;
  if (ASource)
  {
    begin = ASource->SelectionBeginPosition();
    end = ASource->SelectionEndPosition();
  }
  bool after = false;
  if (ASource == this)
  {
    // Moving onto an edge of the selection changes nothing; copying there does.
    after = drop.Line > end.Line || (drop.Line == end.Line && (drop.Char > end.Char || (!move && drop.Char == end.Char)));
    const bool before = drop.Line < begin.Line
                        || (drop.Line == begin.Line && (drop.Char < begin.Char || (!move && drop.Char == begin.Char)));
    if (!after && !before)
      return;
  }

  TRodiziziUndoBlock block(*FUndoList);
  FUndoList->AddChange(crCaret, TextPosition(), SelectionBeginPosition(), SelectionEndPosition(), QString(),
                       Selection()->ActiveMode());
  const QString text = ASource ? ASource->SelectedText() : AText;
  if (move)
  {
    ASource->SetSelectedTextEmpty();
    if (after)
    {
      // What stood after the selection on its last line now follows its begin.
      if (drop.Line == end.Line)
        drop.Char = begin.Char + drop.Char - end.Char;
      drop.Line -= end.Line - begin.Line;
    }
  }
  Scroll()->SetOption(soPastEndOfLine, true);
  SetTextPositionAndSelection(drop, drop, drop);
  DoInsertText(text);
  const TRodiziziTextPosition dropped = TextPosition();
  SetTextPositionAndSelection(dropped, drop, dropped);
}
