#include "tests/app/options/OptionsFormFixture.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/options/Reredure.Form.Options.Search.h"
#include "controls/MyControl.ThemeInspector.h"

#include <QDir>
#include <QLineEdit>

// Pictures of the window on each page that exists, for a person to look at, in
// reredure-options under the temporary folder.
TEST_F(OptionsFormFixture, RendersTheWindowOnEachPage)
{
  const QString folder = QDir::temp().filePath(QStringLiteral("reredure-options"));
  QDir().mkpath(folder);
  Settings(QStringLiteral("[Options]\nDBGridsUseSystemFormatSettings=False\nDBGridsDateFormat=dd.mm.yyyy\n"
                          "DBGridsTimeFormat=hh:nn:ss\n"));
  // The theme page previews the built-in themes.
  TMainDataModule module;
  Run([&](TOptionsForm& AForm) {
    AForm.resize(751, 658);
    for (int index : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
                      42, 43, 44, 45, 46})
    {
      AForm.ShowPage(index, false);
      // The theme page with its colours and font styles open.
      if (auto* inspector = dynamic_cast<TThemeInspector*>(AForm.ScrollBox()->findChild<QTreeWidget*>(QStringLiteral("ThemeInspector")));
          index == 44 && inspector)
      {
        inspector->topLevelItem(0)->setExpanded(true);
        inspector->topLevelItem(0)->child(4)->setExpanded(true);
      }
      QCoreApplication::processEvents();
      const QImage picture = AForm.grab().toImage();
      EXPECT_FALSE(picture.isNull());
      const QString path = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(index, 2, 10, QLatin1Char('0')));
      EXPECT_TRUE(picture.save(path)) << path.toStdString();
    }
    // The search pop-up over two pages' entries.
    TOptionsSearchForm* popup = AForm.SearchForm();
    popup->SearchList() = {
      {QStringLiteral("Application"), QStringLiteral("CheckBoxStayOnTop"), 0, 0, QStringLiteral("Stay on top")},
      {QStringLiteral("Connection"), QStringLiteral("CheckBoxAskConfirmation"), 3, 3,
       QStringLiteral("Ask confirmation for closing connection")},
      {QStringLiteral("Connection"), QStringLiteral("EditBackupDirectory"), 3, 3, QStringLiteral("Backup directory")},
    };
    AForm.EditSearch()->setText(QStringLiteral("o"));
    AForm.TimerSearchTimer();
    EXPECT_TRUE(popup->grab().toImage().save(QDir(folder).filePath(QStringLiteral("search.png"))));
  });
}
