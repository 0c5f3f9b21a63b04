#include "tests/app/options/OptionsFormFixture.h"

#include <QSlider>
#include <QSpinBox>

#include <map>
#include <set>

namespace {

using OptionRangesTest = OptionsFormFixture;

using TStoredOptions = std::map<QString, QString>;

TStoredOptions StoredOptions()
{
  TStoredOptions options;
  for (const TIniMember& member : TOptionsContainer::IniMembers())
    options[member.Attribute.Name()] = member.Get(OptionsContainer());
  return options;
}

// The keys whose stored text differs between the two.
QStringList Changed(const TStoredOptions& ABefore, const TStoredOptions& AAfter)
{
  QStringList keys;
  for (const auto& [key, value] : AAfter)
    if (ABefore.at(key) != value)
      keys.append(key);
  return keys;
}

TMyOptionsBaseFrame* ShownPage(TOptionsForm& AForm)
{
  for (auto* page : AForm.ScrollBox()->findChildren<TMyOptionsBaseFrame*>())
    if (page->isVisible())
      return page;
  return nullptr;
}

// A number control of a page: a spin box, or a slider that is not the twin of a spin box.
struct TNumberControl
{
  QWidget* Control;
  int Minimum;
  int Maximum;
  int Value;
  std::function<void(int)> SetValue;
};

std::vector<TNumberControl> NumberControls(QWidget& APage)
{
  std::vector<TNumberControl> controls;
  for (QSpinBox* spin : APage.findChildren<QSpinBox*>())
    controls.push_back({spin, spin->minimum(), spin->maximum(), spin->value(), [spin](int AValue) { spin->setValue(AValue); }});
  for (QSlider* slider : APage.findChildren<QSlider*>())
    if (!slider->parentWidget()->findChild<QSpinBox*>(QString(), Qt::FindDirectChildrenOnly))
      controls.push_back({slider, slider->minimum(), slider->maximum(), slider->value(),
                          [slider](int AValue) { slider->setValue(AValue); }});
  return controls;
}

} // namespace

// Each number control of every page is found by what it stores: it is set to another
// value and the page stores. The option it reached must have the control's range in the
// table the options object checks a settings file against, and every option of that
// table must be reached by some control.
TEST_F(OptionRangesTest, EveryPageNumberControlHasTheRangeTheOptionsObjectChecks)
{
  Settings(QString());
  std::set<QString> reached;
  Run([&](TOptionsForm& AForm) {
    for (int index = 0; index < 50; ++index)
    {
      AForm.ShowPage(index, false);
      TMyOptionsBaseFrame* page = ShownPage(AForm);
      if (!page)
        continue;
      page->PostData();
      for (const TNumberControl& number : NumberControls(*page))
      {
        SCOPED_TRACE(qPrintable(page->objectName() + QLatin1Char('.') + number.Control->objectName()));
        const TStoredOptions before = StoredOptions();
        number.SetValue(number.Value == number.Minimum ? number.Minimum + 1 : number.Minimum);
        page->PostData();
        const QStringList keys = Changed(before, StoredOptions());
        number.SetValue(number.Value);
        page->PostData();
        ASSERT_LE(keys.size(), 1) << keys.join(QLatin1Char(' ')).toStdString();
        if (keys.isEmpty())
          continue;
        const QString& key = keys.first();
        reached.insert(key);
        ASSERT_TRUE(OptionRanges().contains(key)) << key.toStdString() << " has no range";
        EXPECT_EQ(OptionRanges().value(key).Minimum, number.Minimum) << key.toStdString();
        EXPECT_EQ(OptionRanges().value(key).Maximum, number.Maximum) << key.toStdString();
      }
    }
  });
  for (const QString& key : OptionRanges().keys())
    EXPECT_TRUE(reached.count(key)) << key.toStdString() << " is reached by no page control";
}
