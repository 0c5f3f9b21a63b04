/*
 * Delivers one described key to an editor as a press followed by a release, both handled before
 * Press returns, because sendEvent calls the receiver directly instead of queuing.
 */
#pragma once

#include "rodizizi/control/Rodizizi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>

// One key press and release as the keyboard sends it.
struct TKey
{
  TKey(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, const QString& AText = QString())
    : Key(AKey), Modifiers(AModifiers), Text(AText)
  {
  }

  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  QString Text;
};

inline void Press(TCustomRodizizi& AEditor, const TKey& AKey)
{
  // The events can live on the stack, since sendEvent does not take ownership.
  QKeyEvent press(QEvent::KeyPress, AKey.Key, AKey.Modifiers, AKey.Text);
  QApplication::sendEvent(&AEditor, &press);
  QKeyEvent release(QEvent::KeyRelease, AKey.Key, AKey.Modifiers, AKey.Text);
  QApplication::sendEvent(&AEditor, &release);
}
