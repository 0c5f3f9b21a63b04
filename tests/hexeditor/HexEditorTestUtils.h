#pragma once

#include "hexeditor/HexEditor.Editor.Core.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <initializer_list>

inline QByteArray Bytes(std::initializer_list<int> AValues)
{
  QByteArray result;
  for (int value : AValues)
    result.append(char(value));
  return result;
}

// 0, 1, 2 ... ACount - 1 (mod 256).
inline QByteArray Counting(int ACount)
{
  QByteArray result(ACount, Qt::Uninitialized);
  for (int i = 0; i < ACount; ++i)
    result[i] = char(i);
  return result;
}

inline void Load(THexEditorCore& AEditor, QByteArray AData)
{
  QBuffer buffer(&AData);
  buffer.open(QIODevice::ReadOnly);
  AEditor.LoadFromStream(buffer);
}

// Runs AAction and returns the message of the EHexEditor it raised, or "" when none.
template <typename TAction>
QString HexEditorError(TAction AAction)
{
  try
  {
    AAction();
  }
  catch (const EHexEditor& e)
  {
    return e.Message();
  }
  return QString();
}

// An editor measured in a character of 8 x 16 pixels, in a client area of 1000 x 400.
template <typename TEditor>
class THexEditorFixture : public ::testing::Test
{
protected:
  THexEditorFixture()
  {
    Editor.SetCharSize(8, 16);
    Editor.SetClientSize(1000, 400);
  }

  void CaretTo(int APosition, bool ASecondDigit = false, bool AInCharField = false)
  {
    TGridCoord cell = Editor.GetCursorAtPos(APosition, AInCharField);
    if (ASecondDigit)
      ++cell.X;
    Editor.DoMoveColRow(cell.X, cell.Y, true);
  }

  TEditor Editor;
};

using THexEditorTest = THexEditorFixture<THexEditorCore>;
