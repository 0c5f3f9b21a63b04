/*
 * Builds the code folding page, binds its controls to the options container and keeps dependent
 * controls enabled or disabled. The constructor creates the controls, connects three check boxes
 * to UpdateControlsHook and registers the bindings. InitControlsHook gives the four lists their
 * texts. UpdateControlsHook then works in three levels: the page's main box, the guide lines box
 * and the highlight box, where each level counts only if the ones before it are checked.
 */
#include "app/options/Reredure.Frame.Options.Editor.Folding.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>


TOptionsEditorFoldingFrame::TOptionsEditorFoldingFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorFoldingFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  // The option name in the last argument is the same as that of the getter bound to this control
  // below.
  SpinEditDelayInterval =
    AddSpinEdit(*this, "SpinEditDelayInterval", QStringLiteral("Delay interval (ms)"), "CodeFoldingDelayInterval");
  ComboBoxMarkStyle = AddComboBox(*this, "ComboBoxMarkStyle", QStringLiteral("Mark style"), {}, false);
  CheckBoxShowCollapsedCodeHint = AddCheckBox(*this, "CheckBoxShowCollapsedCodeHint", QStringLiteral(" Show collapsed code hint"));
  SpinEditHintRowCount =
    AddSpinEdit(*this, "SpinEditHintRowCount", QStringLiteral("Hint row count"), "CodeFoldingHintRowCount");
  CheckBoxExpandByHintClick = AddCheckBox(*this, "CheckBoxExpandByHintClick", QStringLiteral(" Expand by hint click"));
  CheckBoxShowCollapseMarkAtTheEnd =
    AddCheckBox(*this, "CheckBoxShowCollapseMarkAtTheEnd", QStringLiteral(" Show collapse mark at the end"));
  CheckBoxShowCollapsedLine = AddCheckBox(*this, "CheckBoxShowCollapsedLine", QStringLiteral(" Show collapsed line"));
  CheckBoxFoldMultilineComments = AddCheckBox(*this, "CheckBoxFoldMultilineComments", QStringLiteral(" Fold multiline comments"));
  CheckBoxHighlightMatchingPair = AddCheckBox(*this, "CheckBoxHighlightMatchingPair", QStringLiteral(" Highlight matching pair"));
  CheckBoxShowTreeLine = AddCheckBox(*this, "CheckBoxShowTreeLine", QStringLiteral(" Show tree line"));
  // Kept in a field rather than a local variable, because UpdateControlsHook enables and disables
  // the group as a whole.
  GroupBoxGuideLines = AddGroupBox(*this, "GroupBoxGuideLines", QStringLiteral("Guide lines"));
  CheckBoxGuideLinesVisible = AddCheckBox(*GroupBoxGuideLines, "CheckBoxGuideLinesVisible", QStringLiteral(" Visible"));
  CheckBoxGuideLinesHighlight = AddCheckBox(*GroupBoxGuideLines, "CheckBoxGuideLinesHighlight", QStringLiteral(" Highlight"));
  CheckBoxGuideLinesHideInActiveRow =
    AddCheckBox(*GroupBoxGuideLines, "CheckBoxGuideLinesHideInActiveRow", QStringLiteral(" Hide in actice row"));
  ComboBoxGuideLinesHideAtFirstColumn = AddComboBox(*GroupBoxGuideLines, "ComboBoxGuideLinesHideAtFirstColumn",
                                                    QStringLiteral("Hide at first column"), {}, false);
  ComboBoxGuideLinesStyle = AddComboBox(*GroupBoxGuideLines, "ComboBoxGuideLinesStyle", QStringLiteral("Style"), {}, false);
  ComboBoxGuideLinesHighlightStyle =
    AddComboBox(*GroupBoxGuideLines, "ComboBoxGuideLinesHighlightStyle", QStringLiteral("Highlight style"), {}, false);
  SpinEditGuideLinesPadding =
    AddSpinEdit(*GroupBoxGuideLines, "SpinEditGuideLinesPadding", QStringLiteral("Padding"), "CodeFoldingGuideLinesPadding");
  // These are the three boxes whose state UpdateControlsHook reads. The clicked signal comes from
  // user action and not from setChecked(), so code that changes one of them has to call the hook
  // itself to refresh the page.
  for (QCheckBox* box : {CheckBoxVisible, CheckBoxGuideLinesVisible, CheckBoxGuideLinesHighlight})
    connect(box, &QCheckBox::clicked, this, [this] { UpdateControlsHook(); });

  using O = TOptionsContainer;
  // All control fields used from here on were assigned above, so the bindings cannot be moved
  // before the Add calls.
  FBindings.Check(CheckBoxVisible, &O::ShowCodeFolding, &O::SetShowCodeFolding);
  FBindings.Spin(SpinEditDelayInterval, &O::CodeFoldingDelayInterval, &O::SetCodeFoldingDelayInterval, 300);
  FBindings.ListIndex(ComboBoxMarkStyle, &O::CodeFoldingMarkStyle, &O::SetCodeFoldingMarkStyle);
  FBindings.Check(CheckBoxShowCollapsedCodeHint, &O::ShowCollapsedCodeHint, &O::SetShowCollapsedCodeHint);
  FBindings.Spin(SpinEditHintRowCount, &O::CodeFoldingHintRowCount, &O::SetCodeFoldingHintRowCount, 40);
  FBindings.Check(CheckBoxExpandByHintClick, &O::ExpandByHintClick, &O::SetExpandByHintClick);
  FBindings.Check(CheckBoxShowCollapseMarkAtTheEnd, &O::ShowCollapseMarkAtTheEnd, &O::SetShowCollapseMarkAtTheEnd);
  FBindings.Check(CheckBoxShowCollapsedLine, &O::ShowCollapsedLine, &O::SetShowCollapsedLine);
  FBindings.Check(CheckBoxFoldMultilineComments, &O::FoldMultilineComments, &O::SetFoldMultilineComments);
  FBindings.Check(CheckBoxHighlightMatchingPair, &O::HighlightMatchingPair, &O::SetHighlightMatchingPair);
  FBindings.Check(CheckBoxShowTreeLine, &O::ShowTreeLine, &O::SetShowTreeLine);
  // The box labelled as guide lines visibility is bound to the option for indent guides, while the
  // other guide line controls use options with GuideLine in their names.
  FBindings.Check(CheckBoxGuideLinesVisible, &O::ShowIndentGuides, &O::SetShowIndentGuides);
  FBindings.Check(CheckBoxGuideLinesHighlight, &O::HighlightGuideLines, &O::SetHighlightGuideLines);
  FBindings.Check(CheckBoxGuideLinesHideInActiveRow, &O::HideGuideLinesInActiveRow, &O::SetHideGuideLinesInActiveRow);
  // This setting has three states and is bound by index, so it is not a plain yes or no: No is 1
  // and Yes is 2, with Default at 0.
  FBindings.ListIndex(ComboBoxGuideLinesHideAtFirstColumn, &O::CodeFoldingGuideLineHideAtFirstColumn,
                      &O::SetCodeFoldingGuideLineHideAtFirstColumn);
  FBindings.ListIndex(ComboBoxGuideLinesStyle, &O::CodeFoldingGuideLineStyle, &O::SetCodeFoldingGuideLineStyle);
  FBindings.ListIndex(ComboBoxGuideLinesHighlightStyle, &O::CodeFoldingGuideLineHighlightStyle,
                      &O::SetCodeFoldingGuideLineHighlightStyle);
  FBindings.Spin(SpinEditGuideLinesPadding, &O::CodeFoldingGuideLinesPadding, &O::SetCodeFoldingGuideLinesPadding, 3);
}

void TOptionsEditorFoldingFrame::InitControlsHook()
{
  // Both line style lists use these texts, so an index means the same in each: Dash is 0, Dot is 1
  // and Solid is 2.
  const QStringList lineStyles{QStringLiteral("Dash"), QStringLiteral("Dot"), QStringLiteral("Solid")};
  // Pairs each list with its texts so that one loop can fill them all. Since the lists are bound
  // through ListIndex, the order inside each set of braces is part of the setting's meaning;
  // Triangle, for example, is index 2 of the mark styles.
  const std::pair<TMyComboBox*, QStringList> lists[] = {
    {ComboBoxMarkStyle, {QStringLiteral("Circle"), QStringLiteral("Square"), QStringLiteral("Triangle")}},
    {ComboBoxGuideLinesHideAtFirstColumn, {QStringLiteral("Default"), QStringLiteral("No"), QStringLiteral("Yes")}},
    {ComboBoxGuideLinesStyle, lineStyles},
    {ComboBoxGuideLinesHighlightStyle, lineStyles}};
  for (const auto& [box, items] : lists)
  {
    // Without this a second call would append the items again and leave every text in the list
    // twice.
    box->clear();
    box->addItems(items);
  }
}

// Derives every enabled state anew from the three check boxes, so it can be called at any time and
// in any state. It changes no check mark or value: a setting that is disabled here keeps what it
// holds and is usable again when its level is switched back on.
void TOptionsEditorFoldingFrame::UpdateControlsHook()
{
  const bool visible = CheckBoxVisible->isChecked();
  // CheckBoxVisible is left out on purpose of use: once disabled, it could not be clicked to bring
  // the page back. The list type is spelled out because the controls have different classes, from
  // which the compiler could not deduce a common element type.
  for (QWidget* control : std::initializer_list<QWidget*>{
         CheckBoxExpandByHintClick, CheckBoxFoldMultilineComments, CheckBoxHighlightMatchingPair,
         CheckBoxShowCollapsedCodeHint, CheckBoxShowCollapsedLine, CheckBoxShowCollapseMarkAtTheEnd,
         CheckBoxGuideLinesVisible, CheckBoxShowTreeLine, ComboBoxMarkStyle, GroupBoxGuideLines, SpinEditDelayInterval,
         SpinEditHintRowCount})
    control->setEnabled(visible);
  // Takes both boxes into account, because a disabled check box can still be checked. With folding
  // off and guide lines checked, the result is false and the guide line controls stay disabled.
  const bool guideLines = visible && CheckBoxGuideLinesVisible->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{CheckBoxGuideLinesHighlight, CheckBoxGuideLinesHideInActiveRow,
                                                          ComboBoxGuideLinesHideAtFirstColumn, ComboBoxGuideLinesStyle,
                                                          SpinEditGuideLinesPadding})
    control->setEnabled(guideLines);
  // The third level: the style of the highlight matters only with highlighting on. With folding
  // and guide lines checked but highlight unchecked, this is the one guide line control that is
  // disabled.
  ComboBoxGuideLinesHighlightStyle->setEnabled(guideLines && CheckBoxGuideLinesHighlight->isChecked());
}

TOptionsEditorFoldingFrame* OptionsEditorFoldingFrame(QWidget* AOwner)
{
  // Qt clears this pointer when the page is deleted, so it holds either a live page or null.
  static QPointer<TOptionsEditorFoldingFrame> page;
  return OptionsPage(page, AOwner);
}
