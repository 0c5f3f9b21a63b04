/*
 * Builds the page that chooses a default tab for each kind of database object. The constructor
 * makes one fixed drop-down list per kind through a small local helper and binds it to its option,
 * while InitControlsHook supplies the tab names. The bindings go by the text of an entry and not
 * by its position, so entries can be reordered, but a renamed one no longer matches a value stored
 * earlier.
 */
#include "app/options/Reredure.Frame.Options.Defaults.h"

#include "controls/MyControl.ComboBox.h"

#include <QStringList>

#include <utility>

TOptionsDefaultsFrame::TOptionsDefaultsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDefaultsFrame"));
  // The final false makes the list fixed, so the user can pick an entry but not type one.
  const auto list = [this](const char* AName, const char* ALabel) {
    TMyComboBox* box = AddComboBox(*this, AName, QLatin1String(ALabel), {}, false);
    // The longest list, that of the tables, has 8 entries, so each list opens without scrolling.
    box->setMaxVisibleItems(9);
    return box;
  };
  ComboBoxTableTab = list("ComboBoxTableTab", "Table tab");
  ComboBoxViewTab = list("ComboBoxViewTab", "View tab");
  ComboBoxFunction = list("ComboBoxFunction", "Function tab");
  ComboBoxProcedure = list("ComboBoxProcedure", "Procedure tab");
  ComboBoxPackage = list("ComboBoxPackage", "Package tab");
  ComboBoxTrigger = list("ComboBoxTrigger", "Trigger tab");
  ComboBoxSequence = list("ComboBoxSequence", "Sequence tab");
  ComboBoxException = list("ComboBoxException", "Exception tab");
  ComboBoxDomain = list("ComboBoxDomain", "Domain tab");
  ComboBoxIndex = list("ComboBoxIndex", "Index tab");

  using O = TOptionsContainer;
  FBindings.ListText(ComboBoxTableTab, &O::DefaultTableTab, &O::SetDefaultTableTab);
  FBindings.ListText(ComboBoxViewTab, &O::DefaultViewTab, &O::SetDefaultViewTab);
  FBindings.ListText(ComboBoxFunction, &O::DefaultFunctionTab, &O::SetDefaultFunctionTab);
  FBindings.ListText(ComboBoxProcedure, &O::DefaultProcedureTab, &O::SetDefaultProcedureTab);
  FBindings.ListText(ComboBoxPackage, &O::DefaultPackageTab, &O::SetDefaultPackageTab);
  FBindings.ListText(ComboBoxTrigger, &O::DefaultTriggerTab, &O::SetDefaultTriggerTab);
  FBindings.ListText(ComboBoxSequence, &O::DefaultSequenceTab, &O::SetDefaultSequenceTab);
  FBindings.ListText(ComboBoxException, &O::DefaultExceptionTab, &O::SetDefaultExceptionTab);
  FBindings.ListText(ComboBoxDomain, &O::DefaultDomainTab, &O::SetDefaultDomainTab);
  FBindings.ListText(ComboBoxIndex, &O::DefaultIndexTab, &O::SetDefaultIndexTab);
}

void TOptionsDefaultsFrame::InitControlsHook()
{
  // These names occur in several lists. Sharing the strings keeps their spelling the same
  // everywhere, which matters because the entries are matched by text.
  const QString dependencies = QStringLiteral("Dependencies");
  const QString source = QStringLiteral("Source");
  const QString grants = QStringLiteral("Grants");
  // Functions and procedures share this list, and triggers, sequences, exceptions and domains
  // share the next one; a change to either reaches all kinds that use it.
  const QStringList routine = {QStringLiteral("Parameters"), QStringLiteral("Description"), dependencies, source, grants};
  const QStringList properties = {QStringLiteral("Properties"), dependencies, source};
  // Pairs each box with its entries. "Source" stands at position 6 for tables but at 1 for
  // indices, so a position would not mean the same tab across kinds.
  const std::pair<TMyComboBox*, QStringList> lists[] = {
    {ComboBoxTableTab,
     {QStringLiteral("Columns"), QStringLiteral("Constraints"), QStringLiteral("Indices"), QStringLiteral("Triggers"),
      QStringLiteral("Data"), dependencies, source, grants}},
    {ComboBoxViewTab, {QStringLiteral("Columns"), QStringLiteral("Triggers"), QStringLiteral("Data"), dependencies, source, grants}},
    {ComboBoxFunction, routine},
    {ComboBoxProcedure, routine},
    {ComboBoxPackage,
     {QStringLiteral("Header"), QStringLiteral("Body"), QStringLiteral("Description"), dependencies, source, grants}},
    {ComboBoxTrigger, properties},
    {ComboBoxSequence, properties},
    {ComboBoxException, properties},
    {ComboBoxDomain, properties},
    {ComboBoxIndex, {QStringLiteral("Indices"), source}},
  };
  // A box missing from the table above would stay empty. Clearing before adding lets the hook run
  // again without doubling entries.
  for (const auto& [box, items] : lists)
  {
    box->clear();
    box->addItems(items);
  }
}

TOptionsDefaultsFrame* OptionsDefaultsFrame(QWidget* AOwner)
{
  static QPointer<TOptionsDefaultsFrame> page;
  return OptionsPage(page, AOwner);
}
