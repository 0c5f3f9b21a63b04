#pragma once

#include "tests/app/options/OptionsFormFixture.h"
#include "common/Reredure.Options.Container.h"
#include "platform/TrackEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

// What the user does to a control: click it, choose a list entry, or type a text
// over what it holds.
struct TInput
{
  enum { Click, Choose, Pick, Type } Kind;
  int Index = 0;
  QString Text;
};

inline TInput Click()
{
  return {TInput::Click, 0, QString()};
}
inline TInput Choose(int AIndex)
{
  return {TInput::Choose, AIndex, QString()};
}
// The list entry of that text.
inline TInput Pick(const QString& AText)
{
  return {TInput::Pick, 0, AText};
}
inline TInput Type(const QString& AText)
{
  return {TInput::Type, 0, AText};
}

inline void Apply(TOptionsForm& AForm, const char* AName, const TInput& AInput)
{
  QWidget* control = AForm.ScrollBox()->findChild<QWidget*>(QLatin1String(AName));
  ASSERT_NE(control, nullptr) << AName;
  switch (AInput.Kind)
  {
  case TInput::Click:
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
    break;
  case TInput::Choose:
    qobject_cast<QComboBox*>(control)->setCurrentIndex(AInput.Index);
    break;
  case TInput::Pick:
  {
    auto* box = qobject_cast<QComboBox*>(control);
    const int index = box->findText(AInput.Text);
    ASSERT_GE(index, 0) << AName << " has no entry " << AInput.Text.toStdString();
    box->setCurrentIndex(index);
    break;
  }
  case TInput::Type:
  {
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control))
      edit = combo->lineEdit();
    if (auto* spin = qobject_cast<QSpinBox*>(control))
      edit = spin->findChild<QLineEdit*>();
    if (auto* track = dynamic_cast<TTrackEdit*>(control))
      edit = track->Edit()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << AName;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, AInput.Text);
    break;
  }
  }
}

// The option's stored text, as the settings file holds it.
inline QString Stored(const char* AKey)
{
  for (const TIniMember& m : TOptionsContainer::IniMembers())
    if (m.Attribute.Name() == QLatin1String(AKey))
      return m.Get(OptionsContainer());
  ADD_FAILURE() << "no option " << AKey;
  return QString();
}


// A control of a page, what the user does to it, and the option's stored text after OK.
struct TPageRow
{
  int Page;
  const char* Control;
  TInput Input;
  const char* Key;
  QString Value;
};

// The options window driven by rows of page inputs.
class OptionsPageFixture : public OptionsFormFixture
{
protected:
  // Each row on these settings: the input on the page, then OK, stores the value.
  template <std::size_t N>
  void ExpectStored(const TPageRow (&ARows)[N], const QString& ASettings = QString())
  {
    for (const TPageRow& row : ARows)
    {
      SCOPED_TRACE(row.Control);
      Settings(ASettings);
      ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
        AForm.ShowPage(row.Page, false);
        Apply(AForm, row.Control, row.Input);
        ClickOK(AForm);
      }));
      EXPECT_EQ(Stored(row.Key), row.Value);
    }
  }
};
