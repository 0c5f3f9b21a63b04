#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types the text into the widget key by key, as a keyboard of the user's language does:
// an ASCII character as its key, any other as a key that carries its text, a character
// beyond the first plane as one key of both its units.
inline void TypeText(QWidget* AWidget, const QString& AText)
{
  for (qsizetype i = 0; i < AText.size();)
  {
    const qsizetype units = AText[i].isHighSurrogate() && i + 1 < AText.size() ? 2 : 1;
    if (AText[i].unicode() < 128)
      QTest::keyClick(AWidget, char(AText[i].unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key_unknown, AText.mid(i, units), Qt::NoModifier);
    i += units;
  }
}
