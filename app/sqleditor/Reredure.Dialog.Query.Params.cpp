/*
 * Asks for the values of a query's parameters and macros and writes them into the caller's
 * collections. Open drives it all: the constructor reads the remembered values from the settings
 * file, MemTable gets a row per name, and each row gets a line editor that writes back into
 * MemTable. After OK, ApplyValues moves the rows to the parameters and macros and updates the
 * remembered values. The destructor saves those values with the window's size and position, after
 * OK and Cancel alike. Focus and current row are kept in step by FocusValue and eventFilter
 * together.
 */
#include "app/sqleditor/Reredure.Dialog.Query.Params.h"

#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Utils.h"
#include "platform/Firebird.Params.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/MessageDialog.h"
#include "platform/Skin.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace {

const QString SectionParameters = QStringLiteral("SQLParameters");
const QString SectionMacros = QStringLiteral("SQLMacros");
const QString SectionQueryParamsSize = QStringLiteral("QueryParamsSize");
const QString SectionQueryParamsPosition = QStringLiteral("QueryParamsPosition");
const QChar TypeParameter = QLatin1Char('P');
const QChar TypeMacro = QLatin1Char('M');

// Set by Open once the dialog is constructed and cleared by the destructor, so Instance gives null
// when no dialog exists.
TQueryParamsDialog* DialogInstance = nullptr;

// Blank means empty or made only of characters up to U+0020, such as spaces, tabs and line breaks.
// A no-break space, U+00A0, counts as a value.
bool IsBlankValue(const QString& AValue)
{
  for (const QChar c : AValue)
    if (c.unicode() > 0x20)
      return false;
  return true;
}

// The name of a macro row is followed by "(Macro)".
class TParameterDelegate : public QStyledItemDelegate
{
public:
  TParameterDelegate(const TQueryParamsModel& AModel, QObject* AParent)
    : QStyledItemDelegate(AParent), FModel(AModel)
  {
  }

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    // The row check comes first, since the second test reads the row's type from the model by that
    // index.
    if (AIndex.row() >= int(FModel.Rows().size()) || FModel.Rows()[size_t(AIndex.row())].Type != TypeMacro)
      return;
    const QString& name = FModel.Rows()[size_t(AIndex.row())].Name;
    const bool selected = AOption.state.testFlag(QStyle::State_Selected);
    APainter->save();
    APainter->setPen(AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight));
    // Starts the tag where the name ends plus a gap: a name 40 pixels wide with a scaled gap of 6
    // puts it 46 pixels from the cell's left edge.
    const int left = AOption.fontMetrics.horizontalAdvance(name) + TSkinManager::ScaleByDefault(6);
    const QRect rect = AOption.rect.adjusted(left, TSkinManager::ScaleByDefault(2), 0, 0);
    APainter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("(Macro)"));
    APainter->restore();
  }

private:
  const TQueryParamsModel& FModel;
};

} // namespace

// The first name that matches without regard to case wins. An unknown name gives an empty string,
// the same as a name remembered with an empty value.
QString TRememberedValues::Value(const QString& AName) const
{
  for (const auto& [name, value] : FPairs)
    if (name.compare(AName, Qt::CaseInsensitive) == 0)
      return value;
  return QString();
}

// A match is overwritten in place and keeps the spelling it was first stored with; setting "id"
// after "ID" changes the value of "ID" and adds no pair.
void TRememberedValues::SetValue(const QString& AName, const QString& AValue)
{
  for (auto& [name, value] : FPairs)
    if (name.compare(AName, Qt::CaseInsensitive) == 0)
    {
      value = AValue;
      return;
    }
  Append(AName, AValue);
}

int TQueryParamsModel::rowCount(const QModelIndex& AParent) const
{
  // The table is flat: a valid parent is a cell, and cells have no children.
  return AParent.isValid() ? 0 : int(FRows.size());
}

int TQueryParamsModel::columnCount(const QModelIndex& AParent) const
{
  return AParent.isValid() ? 0 : 2;
}

QVariant TQueryParamsModel::data(const QModelIndex& AIndex, int ARole) const
{
  if (!AIndex.isValid() || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
    return QVariant();
  const TRow& row = FRows[size_t(AIndex.row())];
  return AIndex.column() == 0 ? row.Name : row.Value;
}

bool TQueryParamsModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
  // Only the value column can be written, so a row's name and type stay as AddRow stored them.
  if (!AIndex.isValid() || AIndex.column() != 1 || ARole != Qt::EditRole)
    return false;
  FRows[size_t(AIndex.row())].Value = AValue.toString();
  emit dataChanged(AIndex, AIndex);
  return true;
}

QVariant TQueryParamsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
    return QVariant();
  return ASection == 0 ? QStringLiteral("Parameter") : QStringLiteral("Value");
}

Qt::ItemFlags TQueryParamsModel::flags(const QModelIndex& AIndex) const
{
  if (!AIndex.isValid())
    return Qt::NoItemFlags;
  // The name can be neither changed nor focused.
  return AIndex.column() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// The first row of a type and name stays and later ones are dropped. A parameter and a macro of
// the same name differ in type and get a row each.
void TQueryParamsModel::AddRow(QChar AType, const QString& AName, const QString& AValue)
{
  // The data layer finds names without regard to case: "a" and "A" are one parameter.
  for (const TRow& row : FRows)
    if (row.Type == AType && row.Name.compare(AName, Qt::CaseInsensitive) == 0)
      return;
  // Views learn of the new row through this pair of calls, so the row has to be pushed between
  // them.
  beginInsertRows(QModelIndex(), int(FRows.size()), int(FRows.size()));
  FRows.push_back({AType, AName, AValue});
  endInsertRows();
}

TQueryParamsDialog::TQueryParamsDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("Parameters"), QSize(314, 346))
{
  setObjectName(QStringLiteral("QueryParamsDialog"));
  ApplyAlphaBlending(*this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  DBGrid = new QTableView(this);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  DBGrid->setModel(&MemTable);
  DBGrid->setItemDelegateForColumn(0, new TParameterDelegate(MemTable, DBGrid));
  DBGrid->verticalHeader()->hide();
  DBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  DBGrid->horizontalHeader()->setFixedHeight(TSkinManager::ScaleByDefault(19));
  DBGrid->verticalHeader()->setDefaultSectionSize(TSkinManager::ScaleByDefault(17));
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the value editors take the focus: a row made current by the mouse hands it to
  // its editor, so that what is typed next goes into that row.
  DBGrid->setFocusPolicy(Qt::NoFocus);
  // The selection model exists only once setModel has run, so this must come after it. A click on
  // a name makes that cell current, and FocusValue moves on to the value beside it.
  connect(DBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& ACurrent) { FocusValue(ACurrent.row(), Qt::MouseFocusReason); });
  const int scrollBar = OptionsContainer()->ScrollBarSize();
  // A size of 0 or less leaves the scroll bars as the style draws them.
  if (scrollBar > 0)
  {
    DBGrid->verticalScrollBar()->setFixedWidth(scrollBar);
    DBGrid->horizontalScrollBar()->setFixedHeight(scrollBar);
  }
  layout->addWidget(DBGrid);

  ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  QHBoxLayout* buttons = NewButtonRow({ButtonOK, ButtonCancel});
  buttons->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(buttons);
  // The values must be loaded before Open adds the rows, which start with them.
  ReadValues();
}

TQueryParamsDialog::~TQueryParamsDialog()
{
  // Runs here while the widget and the value lists still exist, as it reads both.
  WriteSettings();
  DialogInstance = nullptr;
}

TQueryParamsDialog* TQueryParamsDialog::Instance()
{
  return DialogInstance;
}

void TQueryParamsDialog::ReadValues()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  ini.ReadSectionValues(SectionParameters, [this](QStringView AName, QStringView AValue) {
    FValuesListParams.Append(AName.toString(), AValue.toString());
  });
  ini.ReadSectionValues(SectionMacros, [this](QStringView AName, QStringView AValue) {
    FValuesListMacros.Append(AName.toString(), AValue.toString());
  });
}

void TQueryParamsDialog::WriteSettings()
{
  try
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    ini.WriteInteger(SectionQueryParamsSize, QStringLiteral("Width"), width());
    ini.WriteInteger(SectionQueryParamsSize, QStringLiteral("Height"), height());
    ini.WriteInteger(SectionQueryParamsPosition, QStringLiteral("Left"), x());
    ini.WriteInteger(SectionQueryParamsPosition, QStringLiteral("Top"), y());
    // The lists hold every pair read at the start as well as this query's, so erasing a section
    // and writing it anew keeps the values of other queries' names.
    for (const auto& [section, values] : {std::pair{SectionParameters, &FValuesListParams},
                                          std::pair{SectionMacros, &FValuesListMacros}})
    {
      ini.EraseSection(section);
      for (const auto& [name, value] : values->Pairs())
        try
        {
          ini.WriteString(section, name, value);
        }
        catch (const EArgumentException&)
        {
          // A pair the file cannot hold (a line break in the value, "=" in the name) is
          // left out alone, so that every other name keeps its value.
        }
    }
  }
  catch (const Exception&)
  {
    // A destructor cannot report: the values are only a convenience for the next run.
  }
}

void TQueryParamsDialog::FormShow()
{
  TBaseDialog::FormShow();
  int left = 0;
  int top = 0;
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    // Without saved numbers the window keeps its current size.
    resize(ini.ReadInteger(SectionQueryParamsSize, QStringLiteral("Width"), width()),
           ini.ReadInteger(SectionQueryParamsSize, QStringLiteral("Height"), height()));
    left = ini.ReadInteger(SectionQueryParamsPosition, QStringLiteral("Left"), 0);
    top = ini.ReadInteger(SectionQueryParamsPosition, QStringLiteral("Top"), 0);
  }
  SetFormPosition(*this, left, top, true);
  // With no rows there is no editor, and FocusValue returns without doing anything.
  FocusValue(0, Qt::OtherFocusReason);
}

// Finds the row by comparing editor pointers; -1 stands for any other widget, and eventFilter
// relies on that to leave its events alone.
int TQueryParamsDialog::ValueRow(const QObject* AWidget) const
{
  for (int row = 0; row < MemTable.rowCount(); ++row)
    if (DBGrid->indexWidget(MemTable.index(row, 1)) == AWidget)
      return row;
  return -1;
}

void TQueryParamsDialog::FocusValue(int ARow, Qt::FocusReason AReason)
{
  const QModelIndex index = MemTable.index(ARow, 1);
  QWidget* editor = DBGrid->indexWidget(index);
  if (!editor)
    return;
  // setFocus brings a FocusIn, which eventFilter answers by making the row current, and that calls
  // this method again. The test ends the circle, since the editor has the focus by then.
  if (!editor->hasFocus())
    editor->setFocus(AReason);
  // Also needed when no FocusIn arrives, as when the editor already has the focus. Setting the
  // index that is already current emits nothing.
  DBGrid->setCurrentIndex(index);
}

bool TQueryParamsDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AEvent->type() == QEvent::FocusIn)
  {
    if (const int row = ValueRow(AWatched); row >= 0)
      DBGrid->setCurrentIndex(MemTable.index(row, 1));
  }
  else if (AEvent->type() == QEvent::KeyPress)
  {
    // Tab goes from value to value, as in a grid, and from the last one to the buttons.
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Tab with Ctrl or Alt held, and keys from widgets that are not value editors, give -1 and go
    // on to the base class.
    const int row = tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ? ValueRow(AWatched) : -1;
    if (row >= 0)
    {
      const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
      // With three rows, Tab in row 2 gives 3 and goes to OK; Shift+Tab in row 0 gives -1 and goes
      // to Cancel.
      const int next = row + (back ? -1 : 1);
      if (next < 0)
        ButtonCancel->setFocus(Qt::BacktabFocusReason);
      else if (next >= MemTable.rowCount())
        ButtonOK->setFocus(Qt::TabFocusReason);
      else
        FocusValue(next, back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      // The key is used up here; passed on, it would move the focus a second time.
      return true;
    }
  }
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

// Called only after OK, so a cancelled dialog changes neither the caller's collections nor the
// remembered values. Names are looked up without a test, which holds because Open made the rows
// from these same collections.
void TQueryParamsDialog::ApplyValues(TIBCParams& AParams, TMacros& AMacros)
{
  for (const TQueryParamsModel::TRow& row : MemTable.Rows())
    if (row.Type == TypeParameter)
    {
      TIBCParam& param = AParams.ParamByName(row.Name);
      // A blank text clears the parameter instead of being passed on, so a value of spaces alone
      // cannot be entered.
      if (IsBlankValue(row.Value))
        param.Clear();
      else
        param.SetAsString(row.Value);
    }
  // Remembers what each parameter gives back as text after the assignment, not the text as typed.
  for (int i = 0; i < AParams.Count(); ++i)
    FValuesListParams.SetValue(AParams.Items(i).Name(), AParams.Items(i).AsString());
  for (const TQueryParamsModel::TRow& row : MemTable.Rows())
    if (row.Type == TypeMacro)
    {
      TMacro& macro = AMacros.MacroByName(row.Name);
      if (IsBlankValue(row.Value))
        macro.Clear();
      else
        macro.SetAsString(row.Value);
    }
  for (int i = 0; i < AMacros.Count(); ++i)
    FValuesListMacros.SetValue(AMacros.Items(i).Name(), AMacros.Items(i).AsString());
}

// Gives true only for OK. On any other result it returns before ApplyValues, and both collections
// stay as they were.
bool TQueryParamsDialog::Open(TIBCParams& AParams, TMacros& AMacros)
{
  // Freed after every close, so every call reads the settings again.
  std::unique_ptr<TQueryParamsDialog> dialog(new TQueryParamsDialog(QApplication::activeWindow()));
  DialogInstance = dialog.get();
  // Each row starts with the value remembered for its name, or empty if there is none. Parameters
  // come first, so they stand above the macros.
  for (int i = 0; i < AParams.Count(); ++i)
    dialog->MemTable.AddRow(TypeParameter, AParams.Items(i).Name(),
                            dialog->FValuesListParams.Value(AParams.Items(i).Name()));
  for (int i = 0; i < AMacros.Count(); ++i)
    dialog->MemTable.AddRow(TypeMacro, AMacros.Items(i).Name(), dialog->FValuesListMacros.Value(AMacros.Items(i).Name()));
  // The value editors stay open; Enter in one gives OK.
  TQueryParamsDialog& self = *dialog;
  // Runs after all rows are added: an editor is attached to an existing cell, and the index its
  // handler keeps stays right only while no row is inserted or removed.
  for (int row = 0; row < self.MemTable.rowCount(); ++row)
  {
    auto* editor = new QLineEdit(self.MemTable.Rows()[size_t(row)].Value);
    editor->setFrame(false);
    // A long text pasted for a BLOB goes over whole.
    editor->setMaxLength(std::numeric_limits<int>::max());
    const QModelIndex index = self.MemTable.index(row, 1);
    // textEdited comes only from the user's changes, so MemTable follows the typing at once and
    // ApplyValues needs no look at the editors.
    QObject::connect(editor, &QLineEdit::textEdited, &self,
                     [&self, index](const QString& AText) { self.MemTable.setData(index, AText, Qt::EditRole); });
    QObject::connect(editor, &QLineEdit::returnPressed, self.ButtonOK, &QPushButton::click);
    editor->installEventFilter(&self);
    // The view takes ownership of the editor, and ValueRow finds it again through indexWidget.
    self.DBGrid->setIndexWidget(index, editor);
  }
  if (self.ShowModal() != mrOk)
    return false;
  self.ApplyValues(AParams, AMacros);
  return true;
}
