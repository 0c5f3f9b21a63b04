/*
 * Builds the page for the generated document: the color theme, the parts of its header and the
 * kinds of database objects it shows. The header boxes are members because UpdateControlsHook
 * works with them, while the boxes for the object kinds are made from a table and known only to
 * their bindings. Show title governs the date and filename boxes, and UpdateControlsHook keeps
 * them in step with it.
 */
#include "app/options/Reredure.Frame.Options.Document.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsDocumentFrame::TOptionsDocumentFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDocumentFrame"));
  using O = TOptionsContainer;
  CheckBoxUseColorTheme = AddCheckBox(*this, "CheckBoxUseColorTheme", QStringLiteral(" Use color theme"));
  QGroupBox* header = AddGroupBox(*this, "GroupBoxHeader", QStringLiteral("Header"));
  CheckBoxShowTitle = AddCheckBox(*header, "CheckBoxShowTitle", QStringLiteral(" Show title"));
  // The indent marks this box and the next as dependent on Show title; the table of contents is
  // not.
  CheckBoxShowDate = AddIndentedCheckBox(*header, "CheckBoxShowDate", QStringLiteral(" Show date"));
  CheckBoxShowFilename = AddIndentedCheckBox(*header, "CheckBoxShowFilename", QStringLiteral(" Show filename"));
  CheckBoxShowTableOfContents = AddCheckBox(*header, "CheckBoxShowTableOfContents", QStringLiteral(" Show table of contents"));
  // The clicked signal comes from the user's action and not from setChecked, so code that changes
  // the tick has to call UpdateControlsHook itself.
  connect(CheckBoxShowTitle, &QCheckBox::clicked, this, [this] { UpdateControlsHook(); });
  FBindings.Check(CheckBoxUseColorTheme, &O::DocumentUseColorTheme, &O::SetDocumentUseColorTheme);
  FBindings.Check(CheckBoxShowTitle, &O::DocumentShowTitle, &O::SetDocumentShowTitle);
  FBindings.Check(CheckBoxShowDate, &O::DocumentShowDate, &O::SetDocumentShowDate);
  FBindings.Check(CheckBoxShowFilename, &O::DocumentShowFilename, &O::SetDocumentShowFilename);
  FBindings.Check(CheckBoxShowTableOfContents, &O::DocumentShowTableOfContents, &O::SetDocumentShowTableOfContents);

  // The object kinds, in the order of their captions.
  struct TKind
  {
    const char* Name;
    const char* Caption;
    // Get and Set must belong to the same option, or the box would load one value and store it
    // into another.
    TOptionsBindings::TGetter<bool> Get;
    TOptionsBindings::TSetter<bool> Set;
  };
  // The rows give the order of the boxes in the group. To offer a further kind, one row is enough
  // once its option exists in TOptionsContainer; no member or separate binding is needed.
  const TKind kinds[] = {
    {"CheckBoxShowCollations", " Show collations", &O::DocumentShowCollations, &O::SetDocumentShowCollations},
    {"CheckBoxShowConstraints", " Show constraints", &O::DocumentShowConstraints, &O::SetDocumentShowConstraints},
    {"CheckBoxShowDomains", " Show domains", &O::DocumentShowDomains, &O::SetDocumentShowDomains},
    {"CheckBoxShowExceptions", " Show exceptions", &O::DocumentShowExceptions, &O::SetDocumentShowExceptions},
    {"CheckBoxShowFunctions", " Show functions", &O::DocumentShowFunctions, &O::SetDocumentShowFunctions},
    {"CheckBoxShowIndices", " Show indices", &O::DocumentShowIndices, &O::SetDocumentShowIndices},
    {"CheckBoxShowPackages", " Show packages", &O::DocumentShowPackages, &O::SetDocumentShowPackages},
    {"CheckBoxShowProcedures", " Show procedures", &O::DocumentShowProcedures, &O::SetDocumentShowProcedures},
    {"CheckBoxShowRoles", " Show roles", &O::DocumentShowRoles, &O::SetDocumentShowRoles},
    {"CheckBoxShowSequences", " Show sequences", &O::DocumentShowSequences, &O::SetDocumentShowSequences},
    {"CheckBoxShowTables", " Show tables", &O::DocumentShowTables, &O::SetDocumentShowTables},
    {"CheckBoxShowTriggers", " Show triggers", &O::DocumentShowTriggers, &O::SetDocumentShowTriggers},
    {"CheckBoxShowUDFs", " Show UDFs", &O::DocumentShowUDFs, &O::SetDocumentShowUDFs},
    {"CheckBoxShowViews", " Show views", &O::DocumentShowViews, &O::SetDocumentShowViews},
  };
  // Created after the header group, and filled by the loop below, which creates and binds each box
  // in one step.
  QGroupBox* objects = AddGroupBox(*this, "GroupBoxDatabaseObjects", QStringLiteral("Database objects"));
  for (const TKind& kind : kinds)
    FBindings.Check(AddCheckBox(*objects, kind.Name, QLatin1String(kind.Caption)), kind.Get, kind.Set);
}

void TOptionsDocumentFrame::UpdateControlsHook()
{
  TMyOptionsBaseFrame::UpdateControlsHook();
  // Only the enabled state changes, never the tick: with Show title cleared, a ticked Show date
  // turns grey but keeps its value and is back in force when the title is ticked again.
  CheckBoxShowDate->setEnabled(CheckBoxShowTitle->isChecked());
  CheckBoxShowFilename->setEnabled(CheckBoxShowTitle->isChecked());
}

TOptionsDocumentFrame* OptionsDocumentFrame(QWidget* AOwner)
{
  // One pointer serves all calls. It is null at first and again after the page has been destroyed.
  static QPointer<TOptionsDocumentFrame> page;
  return OptionsPage(page, AOwner);
}
