#pragma once

#include "app/core/Reredure.Form.Main.h"
#include "app/options/Reredure.Form.Options.Pages.h"
#include "app/options/Reredure.Form.Options.h"
#include "app/options/Reredure.Frame.Options.Base.h"
#include "platform/Action.h"
#include "tests/app/core/ModalDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// The options window as the main window opens it: ADrive runs on the shown window and
// closes it with OK or Cancel.
inline void RunOptionsDialog(TMainForm& AForm, const std::function<void(TOptionsForm&)>& ADrive)
{
  bool ran = false;
  WhenModalShown([&](QWidget& ADialog) {
    ran = true;
    ADrive(static_cast<TOptionsForm&>(ADialog));
  });
  AForm.ActionOptions->trigger();
  EXPECT_TRUE(ran);
}

// The page of the index, shown as a click on its tree entry shows it.
inline TMyOptionsBaseFrame& OptionsPage(TOptionsForm& AForm, int AIndex)
{
  AForm.ShowPage(AIndex, true);
  return *OptionsPageOf(AIndex, &AForm);
}

inline void TypeInto(QWidget& APage, const char* AName, const QString& AText)
{
  auto* spin = APage.findChild<QSpinBox*>(QLatin1String(AName));
  ASSERT_NE(spin, nullptr) << AName;
  QLineEdit* edit = spin->findChild<QLineEdit*>();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, AText);
}

inline void ClickInto(QWidget& APage, const char* AName)
{
  auto* box = APage.findChild<QCheckBox*>(QLatin1String(AName));
  ASSERT_NE(box, nullptr) << AName;
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}
