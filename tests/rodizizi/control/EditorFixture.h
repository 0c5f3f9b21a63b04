#pragma once

#include "rodizizi/control/Rodizizi.h"

#include <QString>
#include <QTest>
#include <QWidget>

// An editor inside a shown window, so that it has a parent, a size and is visible:
// what it needs to lay its rows out.
class TEditorFixture
{
public:
  explicit TEditorFixture(int AWidth = 400, int AHeight = 300)
  {
    Window.resize(AWidth, AHeight);
    Editor = new Rodizizi::TRodizizi(&Window);
    Editor->setGeometry(0, 0, AWidth, AHeight);
    Window.show();
    (void)QTest::qWaitForWindowExposed(&Window);
  }

  // The text "line 1" to "line N" on N lines.
  static QString NumberedLines(int ACount)
  {
    QStringList lines;
    for (int i = 1; i <= ACount; ++i)
      lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
  }

  QWidget Window;
  Rodizizi::TRodizizi* Editor;
};
