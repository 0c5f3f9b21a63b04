/*
 * Lets the user pick or type a key column and a sequence for one table, and keeps the pair in the
 * settings file. Showing the dialog fills both boxes from the database's system tables and then
 * puts the stored pair into them, so the fill has to come before the settings are read. Clear only
 * empties the two texts. OK and Cancel both end in done(), which writes the pair for OK alone.
 */
#include "app/workspace/Reredure.Dialog.Sequence.h"

#include "app/core/Reredure.Connections.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Panel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// FormShow() reads and done() writes under this name, so both must build it here: the table ORDERS
// has the section ORDERS:SEQUENCE.
QString SequenceSection(const QString& ATable)
{
  return ATable + QStringLiteral(":SEQUENCE");
}

// Only the padding goes: a quoted name may begin with blanks.
QString StoredName(QString AName)
{
  // ID followed by three blanks becomes ID, while a blank in front of ID stays. A name of blanks
  // only ends up empty, which stops the loop.
  while (AName.endsWith(u' '))
    AName.chop(1);
  return AName;
}

} // namespace

TSequenceDialog::TSequenceDialog(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)
  : TBaseDialog(AOwner, QStringLiteral("Attach Sequence"), QSize(309, 141))
  , FConnection(AConnection)
  , FObjectName(AObjectName)
{
  setWindowTitle(QStringLiteral("Attach sequence"));
  ApplyAlphaBlending(*this);
  auto* layout = new QVBoxLayout(this);
  const auto box = [this, layout](const QString& ACaption) {
    auto* result = new TMyComboBox(this);
    // An editable box takes a stored name through setCurrentText() even when the list lacks it.
    // NoInsert keeps typed text out of the list when Enter is pressed.
    result->setEditable(true);
    result->setInsertPolicy(QComboBox::NoInsert);
    result->BoundLabel().SetCaption(ACaption);
    // Leaves room above the box for its label, which is not in the layout itself.
    layout->addSpacing(result->BoundLabel().Label()->sizeHint().height());
    layout->addWidget(result);
    return result;
  };
  DBLookupComboBoxKeyField = box(QStringLiteral("Key field"));
  DBLookupComboBoxSequence = box(QStringLiteral("Sequence"));
  layout->addStretch(1);
  auto* panelButtons = new TMyPanel(this);
  auto* buttons = new QHBoxLayout(panelButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  ButtonClear = new QPushButton(QStringLiteral("Clear"), panelButtons);
  ButtonOK = new QPushButton(QStringLiteral("&OK"), panelButtons);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), panelButtons);
  buttons->addWidget(ButtonClear);
  buttons->addStretch(1);
  buttons->addLayout(NewButtonRow({ButtonOK, ButtonCancel}));
  layout->addWidget(panelButtons);
  connect(ButtonClear, &QPushButton::clicked, this, [this] { ActionClearExecute(); });
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSequenceDialog::KeyField() const
{
  return DBLookupComboBoxKeyField->currentText();
}

QString TSequenceDialog::Sequence() const
{
  return DBLookupComboBoxSequence->currentText();
}

// AWithName must be true just for a statement that has the OBJECT_NAME parameter, which then gets
// the table's name.
void TSequenceDialog::FillComboBox(const QString& ASQL, TMyComboBox& ABox, bool AWithName)
{
  TIBCQuery query(FConnection);
  query.SetReadOnly(true);
  query.SetFetchAll(true);
  query.SetSQL(ASQL);
  if (AWithName)
    query.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(FObjectName);
  query.Open();
  // Declared after the query, so it closes the query before that is destroyed, also when a fetch
  // throws.
  const auto close = qScopeGuard([&query] { query.Close(); });
  QStringList items{QString()};
  for (; !query.Eof(); query.Next())
    items << StoredName(query.Fields(0).AsString());
  ABox.clear();
  ABox.addItems(items);
}

void TSequenceDialog::FormShow()
{
  TBaseDialog::FormShow();
  FillComboBox(QStringLiteral("SELECT rdb$field_name AS name FROM rdb$relation_fields "
                              "WHERE rdb$relation_name = :OBJECT_NAME ORDER BY rdb$field_position"),
               *DBLookupComboBoxKeyField, true);
  // A null system flag counts as 0, so such a sequence is listed as the user's own.
  FillComboBox(QStringLiteral("SELECT rdb$generator_name AS name FROM rdb$generators "
                              "WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"),
               *DBLookupComboBoxSequence, false);
  TIniFile ini(GetSettingsFileName(sfkIni));
  // A table without a stored choice reads as empty, which leaves both boxes blank.
  DBLookupComboBoxKeyField->setCurrentText(ini.ReadString(SequenceSection(FObjectName), QStringLiteral("KEYFIELD"), QString()));
  DBLookupComboBoxSequence->setCurrentText(ini.ReadString(SequenceSection(FObjectName), QStringLiteral("SEQUENCE"), QString()));
}

void TSequenceDialog::ActionClearExecute()
{
  // The settings file is untouched here: OK afterwards stores two empty texts, Cancel keeps the
  // old pair.
  DBLookupComboBoxKeyField->setCurrentText(QString());
  DBLookupComboBoxSequence->setCurrentText(QString());
}

void TSequenceDialog::done(int AResult)
{
  // Stored only when the frame takes the choice too, so that the next run reads what
  // the frame used.
  if (AResult == QDialog::Accepted)
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    ini.WriteString(SequenceSection(FObjectName), QStringLiteral("KEYFIELD"), KeyField());
    ini.WriteString(SequenceSection(FObjectName), QStringLiteral("SEQUENCE"), Sequence());
    ini.UpdateFile();
  }
  TBaseDialog::done(AResult);
}
