#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// A page of the SQL formatter: its rows act on the formatter's own options object,
// which the window writes on OK, not on the application's options.
class TOptionsSQLFormatterPage : public TMyOptionsBaseFrame
{
public:
  using TMyOptionsBaseFrame::TMyOptionsBaseFrame;

  void LoadOptionsHook() override;
  void StoreOptionsHook() override;

protected:
  TSQLFormatterBindings FFormatterBindings;
};

// "SQL Formatter": how statements are broken and expanded.
class TOptionsSQLFormatterFrame : public TOptionsSQLFormatterPage
{
public:
  explicit TOptionsSQLFormatterFrame(QWidget* AOwner);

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
};

TOptionsSQLFormatterFrame* OptionsSQLFormatterFrame(QWidget* AOwner);
