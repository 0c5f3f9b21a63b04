/*
 * Builds the page of check boxes for how the SQL formatter breaks and expands statements, and
 * implements the load and store hooks shared by the formatter pages. A page's constructor creates
 * its controls and registers each in FFormatterBindings with a getter and a setter. The hooks then
 * run all registered bindings against the formatter's options object, so a derived page needs no
 * load or store code for bound rows.
 */
#include "app/options/Reredure.Frame.Options.SQL.Formatter.h"

#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include <QCheckBox>

TOptionsSQLFormatterFrame::TOptionsSQLFormatterFrame(QWidget* AOwner) : TOptionsSQLFormatterPage(AOwner)
{
  setObjectName(QStringLiteral("OptionsSQLFormatterFrame"));
  CheckBoxAlignKeywordsRightInStatements =
    AddCheckBox(*this, "CheckBoxAlignKeywordsRightInStatements", QStringLiteral(" Align keywords right in statements"));
  CheckBoxBreakJoinOnSections = AddCheckBox(*this, "CheckBoxBreakJoinOnSections", QStringLiteral(" Break JOIN ON sections"));
  // Shares its caption with a main row further down but has its own option: this one belongs to
  // the JOIN ON row above it, and the indent is what tells the two apart for the user.
  CheckBoxExpandJoinOnBooleanExpressions =
    AddIndentedCheckBox(*this, "CheckBoxExpandJoinOnBooleanExpressions", QStringLiteral(" Expand boolean expressions"));
  CheckBoxExpandBetweenConditions =
    AddCheckBox(*this, "CheckBoxExpandBetweenConditions", QStringLiteral(" Expand between conditions"));
  CheckBoxExpandBooleanExpressions =
    AddCheckBox(*this, "CheckBoxExpandBooleanExpressions", QStringLiteral(" Expand boolean expressions"));
  CheckBoxExpandCaseStatements = AddCheckBox(*this, "CheckBoxExpandCaseStatements", QStringLiteral(" Expand CASE statements"));
  CheckBoxExpandCommaLists = AddCheckBox(*this, "CheckBoxExpandCommaLists", QStringLiteral(" Expand comma lists"));
  // This row and the next are indented as details of "Expand comma lists", so they have to be
  // created right after it. Each is still bound to an option of its own.
  CheckBoxTrailingCommas = AddIndentedCheckBox(*this, "CheckBoxTrailingCommas", QStringLiteral(" Trailing commas"));
  CheckBoxSpaceAfterComma = AddIndentedCheckBox(*this, "CheckBoxSpaceAfterComma", QStringLiteral(" Space after comma"));
  CheckBoxExpandGroupByClause = AddCheckBox(*this, "CheckBoxExpandGroupByClause", QStringLiteral(" Expand GROUP BY clause"));
  CheckBoxExpandInLists = AddCheckBox(*this, "CheckBoxExpandInLists", QStringLiteral(" Expand IN lists"));
  CheckBoxExpandInsertStatements =
    AddCheckBox(*this, "CheckBoxExpandInsertStatements", QStringLiteral(" Expand INSERT statements"));
  CheckBoxExpandOrderByClause = AddCheckBox(*this, "CheckBoxExpandOrderByClause", QStringLiteral(" Expand ORDER BY clause"));

  using O = TSQLFormatterOptionsContainer;
  // A check box added above also needs a line here; without one it would show on the page but
  // neither load nor store its option.
  TSQLFormatterBindings& b = FFormatterBindings;
  b.Check(CheckBoxAlignKeywordsRightInStatements, &O::AlignKeywordsRightInStatements, &O::SetAlignKeywordsRightInStatements);
  b.Check(CheckBoxBreakJoinOnSections, &O::BreakJoinOnSections, &O::SetBreakJoinOnSections);
  b.Check(CheckBoxExpandJoinOnBooleanExpressions, &O::ExpandJoinOnBooleanExpressions, &O::SetExpandJoinOnBooleanExpressions);
  b.Check(CheckBoxExpandBetweenConditions, &O::ExpandBetweenConditions, &O::SetExpandBetweenConditions);
  b.Check(CheckBoxExpandBooleanExpressions, &O::ExpandBooleanExpressions, &O::SetExpandBooleanExpressions);
  b.Check(CheckBoxExpandCaseStatements, &O::ExpandCaseStatements, &O::SetExpandCaseStatements);
  b.Check(CheckBoxExpandCommaLists, &O::ExpandCommaLists, &O::SetExpandCommaLists);
  b.Check(CheckBoxTrailingCommas, &O::TrailingCommas, &O::SetTrailingCommas);
  b.Check(CheckBoxSpaceAfterComma, &O::SpaceAfterComma, &O::SetSpaceAfterComma);
  b.Check(CheckBoxExpandGroupByClause, &O::ExpandGroupByClause, &O::SetExpandGroupByClause);
  b.Check(CheckBoxExpandInLists, &O::ExpandInLists, &O::SetExpandInLists);
  b.Check(CheckBoxExpandInsertStatements, &O::ExpandInsertStatements, &O::SetExpandInsertStatements);
  b.Check(CheckBoxExpandOrderByClause, &O::ExpandOrderByClause, &O::SetExpandOrderByClause);
}

// Replaces the base hook without calling it, so a row that a derived page put in FBindings would
// not be loaded from here. The accessor's result is dereferenced unchecked and must not be null.
void TOptionsSQLFormatterPage::LoadOptionsHook()
{
  FFormatterBindings.Load(*SQLFormatterOptionsContainer());
}

// Copies the controls' values into the same object that LoadOptionsHook reads. Like that hook, it
// leaves out the base class's version.
void TOptionsSQLFormatterPage::StoreOptionsHook()
{
  FFormatterBindings.Store(*SQLFormatterOptionsContainer());
}

TOptionsSQLFormatterFrame* OptionsSQLFormatterFrame(QWidget* AOwner)
{
  // Holds the page without owning it: QPointer resets to null when Qt deletes the page.
  static QPointer<TOptionsSQLFormatterFrame> page;
  return OptionsPage(page, AOwner);
}
