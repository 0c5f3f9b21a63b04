/*
 * Builds the options page for the editor's fonts: one check box, then six roll-out panels that
 * each hold a font box and a size box. The constructor creates the controls from a table, which
 * also says which member receives each pointer, and then ties every control to a getter and setter
 * of TOptionsContainer through FBindings. UpdateControlsHook reads the check box and switches the
 * twelve font controls on or off together. Callers reach the page through OptionsEditorFontFrame,
 * which keeps a pointer to it between calls.
 */
#include "app/options/Reredure.Frame.Options.Editor.Font.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A roll-out panel: a caption button that shows or hides the panel's controls.
QWidget* AddRollOutPanel(QWidget& AParent, const char* AName, const QString& ACaption, bool AExpanded)
{
  auto* button = new QToolButton(&AParent);
  button->setObjectName(QLatin1String(AName));
  button->setText(ACaption);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setCheckable(true);
  // The controls go into a widget of their own, so one setVisible call shows or hides them all
  // while the button stays in view.
  auto* content = new QWidget(&AParent);
  CreatePageLayout(*content);
  const auto expand = [button, content](bool AOn) {
    button->setArrowType(AOn ? Qt::DownArrow : Qt::RightArrow);
    content->setVisible(AOn);
  };
  // With content as the context object, Qt drops the connection when content is destroyed, so the
  // lambda can't run on a dead widget.
  QObject::connect(button, &QToolButton::toggled, content, expand);
  button->setChecked(AExpanded);
  // A new button is unchecked, so setChecked(false) changes nothing and emits no toggled signal.
  // Without this direct call a panel that starts closed would keep its content visible and show no
  // right arrow. When AExpanded is true it only repeats what the signal has done.
  expand(AExpanded);
  AddLabeled(AParent, QString(), button);
  AddLabeled(AParent, QString(), content);
  return content;
}

} // namespace

TOptionsEditorFontFrame::TOptionsEditorFontFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorFontFrame"));
  CheckBoxUseSameSettingsForAllColorThemes = AddCheckBox(*this, "CheckBoxUseSameSettingsForAllColorThemes",
                                                         QStringLiteral(" Use same settings for all color themes"));
  // The clicked signal comes from the user's action and not from setChecked, so a state set by
  // code does not reach UpdateControlsHook this way.
  connect(CheckBoxUseSameSettingsForAllColorThemes, &QCheckBox::clicked, this, [this] { UpdateControlsHook(); });
  // Font and Size hold the addresses of the members, not their values, because the controls don't
  // exist yet. The loop below writes each new control through them.
  const struct
  {
    const char* Panel;
    const char* Caption;
    const char* FontBox;
    const char* SpinEdit;
    const char* SizeKey;
    TMyFontComboBox** Font;
    TSpinEdit** Size;
  } panels[] = {
    {"RollOutText", "Text", "FontComboBoxText", "SpinEditText", "TextFontSize", &FontComboBoxText, &SpinEditText},
    {"RollOutRuler", "Ruler", "FontComboBoxRuler", "SpinEditRuler", "RulerFontSize", &FontComboBoxRuler, &SpinEditRuler},
    {"RollOutMinimap", "Minimap", "FontComboBoxMinimap", "SpinEditMinimap", "MinimapFontSize", &FontComboBoxMinimap,
     &SpinEditMinimap},
    {"RollOutLineNumbers", "Line numbers", "FontComboBoxLineNumbers", "SpinEditLineNumbers", "LineNumbersFontSize",
     &FontComboBoxLineNumbers, &SpinEditLineNumbers},
    {"RollOutCompletionProposal", "Completion proposal", "FontComboBoxCompletionProposal", "SpinEditCompletionProposal",
     "CompletionProposalFontSize", &FontComboBoxCompletionProposal, &SpinEditCompletionProposal},
    {"RollOutCodeFoldingHint", "Code folding hint", "FontComboBoxCodeFoldingHint", "SpinEditCodeFoldingHint",
     "CodeFoldingHintFontSize", &FontComboBoxCodeFoldingHint, &SpinEditCodeFoldingHint},
  };
  for (const auto& panel : panels)
  {
    // Comparing member addresses picks out the Text row, so that panel starts open and the other
    // five start closed.
    QWidget* content = AddRollOutPanel(*this, panel.Panel, QLatin1String(panel.Caption), panel.Font == &FontComboBoxText);
    *panel.Font = AddFontComboBox(*content, panel.FontBox, QStringLiteral("Font"));
    *panel.Size = AddSpinEdit(*content, panel.SpinEdit, QStringLiteral("Font size"), panel.SizeKey);
  }

  using O = TOptionsContainer;
  // The bindings must follow the loop, since the font and size members hold no valid pointer until
  // it has run.
  FBindings.Check(CheckBoxUseSameSettingsForAllColorThemes, &O::UseSameFontSettingsForAllColorThemes,
                  &O::SetUseSameFontSettingsForAllColorThemes);
  FBindings.FontName(FontComboBoxText, &O::TextFontName, &O::SetTextFontName);
  FBindings.SpinValue(SpinEditText, &O::TextFontSize, &O::SetTextFontSize);
  FBindings.FontName(FontComboBoxRuler, &O::RulerFontName, &O::SetRulerFontName);
  FBindings.SpinValue(SpinEditRuler, &O::RulerFontSize, &O::SetRulerFontSize);
  FBindings.FontName(FontComboBoxMinimap, &O::MinimapFontName, &O::SetMinimapFontName);
  FBindings.SpinValue(SpinEditMinimap, &O::MinimapFontSize, &O::SetMinimapFontSize);
  FBindings.FontName(FontComboBoxLineNumbers, &O::LineNumbersFontName, &O::SetLineNumbersFontName);
  FBindings.SpinValue(SpinEditLineNumbers, &O::LineNumbersFontSize, &O::SetLineNumbersFontSize);
  FBindings.FontName(FontComboBoxCompletionProposal, &O::CompletionProposalFontName, &O::SetCompletionProposalFontName);
  FBindings.SpinValue(SpinEditCompletionProposal, &O::CompletionProposalFontSize, &O::SetCompletionProposalFontSize);
  FBindings.FontName(FontComboBoxCodeFoldingHint, &O::CodeFoldingHintFontName, &O::SetCodeFoldingHintFontName);
  FBindings.SpinValue(SpinEditCodeFoldingHint, &O::CodeFoldingHintFontSize, &O::SetCodeFoldingHintFontSize);
}

void TOptionsEditorFontFrame::UpdateControlsHook()
{
  const bool enabled = CheckBoxUseSameSettingsForAllColorThemes->isChecked();
  // The element type is spelled out because the list mixes two control classes, from which no
  // common type could be deduced. A new font panel needs its two controls added here as well as in
  // the table and the bindings. The caption buttons are left out, so panels still open and close
  // while their controls are disabled.
  for (QWidget* control : std::initializer_list<QWidget*>{
         FontComboBoxText, SpinEditText, FontComboBoxRuler, SpinEditRuler, FontComboBoxMinimap, SpinEditMinimap,
         FontComboBoxLineNumbers, SpinEditLineNumbers, FontComboBoxCompletionProposal, SpinEditCompletionProposal,
         FontComboBoxCodeFoldingHint, SpinEditCodeFoldingHint})
    control->setEnabled(enabled);
}

TOptionsEditorFontFrame* OptionsEditorFontFrame(QWidget* AOwner)
{
  // QPointer turns null by itself when the page is destroyed, for instance along with its parent,
  // so the pointer kept between calls never dangles.
  static QPointer<TOptionsEditorFontFrame> page;
  return OptionsPage(page, AOwner);
}
