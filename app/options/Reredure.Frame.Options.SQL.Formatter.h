#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "SQL Formatter": how statements are broken and expanded. The page edits the
// formatter's own options object, which the window writes on OK.
class TOptionsSQLFormatterFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSQLFormatterFrame(QWidget* AOwner);

  void LoadOptionsHook() override;
  void StoreOptionsHook() override;

  QCheckBox* CheckBoxAlignKeywordsRightInStatements;
  QCheckBox* CheckBoxBreakJoinOnSections;
  QCheckBox* CheckBoxExpandJoinOnBooleanExpressions;
  QCheckBox* CheckBoxExpandBetweenConditions;
  QCheckBox* CheckBoxExpandBooleanExpressions;
  QCheckBox* CheckBoxExpandCaseStatements;
  QCheckBox* CheckBoxExpandCommaLists;
  QCheckBox* CheckBoxTrailingCommas;
  QCheckBox* CheckBoxSpaceAfterComma;
  QCheckBox* CheckBoxExpandGroupByClause;
  QCheckBox* CheckBoxExpandInLists;
  QCheckBox* CheckBoxExpandInsertStatements;
  QCheckBox* CheckBoxExpandOrderByClause;

private:
  TSQLFormatterBindings FFormatterBindings;
};

TOptionsSQLFormatterFrame* OptionsSQLFormatterFrame(QWidget* AOwner);
