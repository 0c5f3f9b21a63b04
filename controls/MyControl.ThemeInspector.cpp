/*
 * Turns the published properties of an object into tree nodes and carries edits back into that
 * object. SetInspectedObject makes the root nodes, and expanding a node fills in its children from
 * the object its record holds. The tree and its delegate share these records: both column texts,
 * the painting and the choice of editor come from them. A mouse press selects or expands, and the
 * release after it opens an editor or flips a check box through Click. Whatever the input, the new
 * text ends in SetValue, which finds the owning object by way of the parent nodes, so the nesting
 * built by InitChildren and the lookup in SetValue must change together.
 */
#include "controls/MyControl.ThemeInspector.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/Color.h"
#include "platform/SpinEdit.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <climits>

namespace {

// Qt keeps the item types below UserType for itself.
constexpr int InspectorNodeType = QTreeWidgetItem::UserType + 1;

// A tree item that owns its record by value, so the record lives exactly as long as the node.
// NodeRecord relies on the items of this tree being of this class.
class TThemeInspectorNode : public QTreeWidgetItem
{
public:
  explicit TThemeInspectorNode(const TThemeInspectorNodeRecord& ARecord) : QTreeWidgetItem(InspectorNodeType), Data(ARecord) {}
  TThemeInspectorNodeRecord Data;
};

// The colour groups of "Colors": each lists the colour properties that begin with it.
const char* const ColorGroups[] = {"ActiveLine", "CaretMultiEdit", "CodeFolding", "CompletionProposal", "Editor",
                                   "LeftMargin", "MatchingPair", "Minimap", "Right", "Ruler", "Search", "Selection",
                                   "SyncEdit", "WordWrap"};

// "ActiveLine" reads "Active line": each capital after the first letter lower-cased and
// preceded by a blank.
QString SplitCaption(const QString& AName)
{
  QString result = AName.left(1);
  for (int i = 1; i < AName.size(); ++i)
    if (AName.at(i).isUpper())
      result += QLatin1Char(' ') + AName.at(i).toLower();
    else
      result += AName.at(i);
  return result;
}

// A colour identifier without "cl", split before each capital but not right after a
// leading "3": "clMoneyGreen" gives "Money Green", "cl3DLight" "3D Light".
QString SplitColorName(const QString& AIdent)
{
  const QString name = AIdent.mid(2);
  QString result;
  for (int i = 0; i < name.size(); ++i)
  {
    if (i > 0 && name.at(i).isUpper() && !(i == 1 && name.at(0) == QLatin1Char('3')))
      result += QLatin1Char(' ');
    result += name.at(i);
  }
  return result;
}

// The colour a value text names: an identifier or a decimal number; black for neither.
TColor ValueTextColor(const QString& AText)
{
  TColor color = clBlack;
  if (IdentToColor(AText, color))
    return color;
  // toInt gives 0 for text that is not a number, which is how unknown text ends up black.
  return TColor(AText.toInt());
}

// Tries three forms in turn: the name the colour list uses, the split identifier where the list
// only has "Custom...", and hex digits where the colour has no identifier. In the last case
// 11259375 reads "$00ABCDEF"; the unsigned cast keeps a minus sign out of it.
QString ColorDisplayName(const QString& AValueText)
{
  const TColor color = ValueTextColor(AValueText);
  QString ident;
  if (!ColorToIdent(color, ident))
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
  const QString listed = ColorBoxName(color);
  return listed == QLatin1String("Custom...") ? SplitColorName(ident) : listed;
}

// Takes a snapshot of the property as text. The current and the original value start out equal, so
// a new node counts as unmodified. The record keeps the address of AProp, not a copy, so the
// property description has to outlive the node.
TThemeInspectorNodeRecord PropertyRecord(const TObjectRef& AObject, const TPropInfo& AProp)
{
  TThemeInspectorNodeRecord record;
  record.PropertyInfo = &AProp;
  record.TypeInfo = AProp.PropType;
  record.PropertyName = AProp.Name;
  record.PropertyValue = GetPropValueText(AObject, AProp);
  record.OriginalPropertyValue = record.PropertyValue;
  record.ReadOnly = !AProp.Set;
  const TTypeKind kind = AProp.PropType ? AProp.PropType->Kind : tkOther;
  if (kind == tkClass)
    record.PropertyObject = GetObjectProp(AObject, AProp);
  // Booleans are told from other enumerations by their current text, not by their type.
  record.IsBoolean = kind == tkEnumeration && (record.PropertyValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                                               record.PropertyValue.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
  // An object property that holds no object gets no children, since there would be nothing to
  // list.
  record.HasChildren = kind == tkSet || (kind == tkClass && record.PropertyObject);
  return record;
}

// Any text other than "True", in whatever case, counts as false, the empty text included.
bool IsTrue(const QString& AText)
{
  return AText.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

// --- TThemeInspector ----------------------------------------------------------------

TThemeInspector::TThemeInspector(QWidget* AOwner) : QTreeWidget(AOwner)
{
  setColumnCount(2);
  setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  header()->resizeSection(0, 160);
  header()->setStretchLastSection(true);
  header()->setSectionsClickable(true);
  setIndentation(14);
  // No trigger of the view opens an editor; Click does so through editItem, after the mouse
  // handlers have settled which node and column are meant.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // NodeMouseDown expands and collapses by itself, and the view's own handling would toggle the
  // node a second time.
  setExpandsOnDoubleClick(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Holds because the delegate's sizeHint gives each row the same height.
  setUniformRowHeights(true);
  setItemDelegate(new TThemeInspectorEditLink(this));
  // Runs on each expansion, but InitChildren returns at once for a node that already has children.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* ANode) { InitChildren(ANode); });
}

// The cast is unchecked and depends on AddNode being the place where nodes are made. The reference
// points into the node and ends with it.
TThemeInspectorNodeRecord& TThemeInspector::NodeRecord(QTreeWidgetItem* ANode)
{
  return static_cast<TThemeInspectorNode*>(ANode)->Data;
}

// The same object again is ignored, so its values are not read anew. Passing none first and then
// the object does rebuild the tree, because the stored reference is emptied in between; the
// rebuilt nodes take the present values as their originals.
void TThemeInspector::SetInspectedObject(const TObjectRef& AValue)
{
  if (AValue.Instance == FInspectedObject.Instance && AValue.ClassInfo == FInspectedObject.ClassInfo)
    return;
  FInspectedObject = AValue;
  if (!AValue)
    return;
  setUpdatesEnabled(false);
  clear();
  // clear() has deleted the nodes. A stale pointer here could equal the address of a new node, and
  // the first click on that one would pass for a second.
  FLastNode = nullptr;
  for (const TPropInfo* prop : GetPropList(*AValue.ClassInfo))
  {
    const QString& name = prop->Name;
    if (name.compare(QLatin1String("Colors"), Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String("Fonts"), Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String("FontStyles"), Qt::CaseInsensitive) != 0)
      continue;
    TThemeInspectorNodeRecord record = PropertyRecord(AValue, *prop);
    // Root nodes serve as headings: they can always be expanded and never edited, even if the
    // property has a setter.
    record.IsBoolean = false;
    record.HasChildren = true;
    record.ReadOnly = true;
    // Without an object behind it, the heading would show an expand mark and open to nothing.
    if (prop->PropType && prop->PropType->Kind == tkClass && !record.PropertyObject)
      continue;
    AddNode(nullptr, record);
  }
  setUpdatesEnabled(true);
}

// Stores a copy of the record, so changes the caller makes to its own record afterwards don't
// reach the node.
QTreeWidgetItem* TThemeInspector::AddNode(QTreeWidgetItem* AParent, const TThemeInspectorNodeRecord& ARecord)
{
  auto* node = new TThemeInspectorNode(ARecord);
  if (AParent)
    AParent->addChild(node);
  else
    addTopLevelItem(node);
  // editItem refuses an item without this flag, and Qt does not set it by default. It is decided
  // once, from the record as it is now.
  if (CanEdit(ARecord, 1))
    node->setFlags(node->flags() | Qt::ItemIsEditable);
  // Lazily filled nodes need the mark before they have children. Colour groups come with
  // HasChildren off and show the mark as soon as a leaf is added, so a group without matching
  // properties stays plain.
  node->setChildIndicatorPolicy(ARecord.HasChildren ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  UpdateNode(node);
  return node;
}

void TThemeInspector::UpdateNode(QTreeWidgetItem* ANode)
{
  ANode->setText(0, CaptionText(ANode));
  ANode->setText(1, ValueText(NodeRecord(ANode)));
}

// Builds one level below an object or a set. Colour groups are the exception: they get their
// leaves at once and are not filled here later, as their HasChildren is off.
void TThemeInspector::InitChildren(QTreeWidgetItem* ANode)
{
  TThemeInspectorNodeRecord& record = NodeRecord(ANode);
  if (ANode->childCount() > 0 || !record.HasChildren)
    return;
  const TTypeKind kind = record.TypeInfo ? record.TypeInfo->Kind : tkOther;
  setUpdatesEnabled(false);
  if (kind == tkClass && record.PropertyObject)
  {
    const TObjectRef& object = record.PropertyObject;
    const std::vector<const TPropInfo*> props = GetPropList(*object.ClassInfo);
    if (record.PropertyName == QLatin1String("Colors"))
      for (const char* prefix : ColorGroups)
      {
        // A group has neither type nor object. SetValue recognises it by the missing type and goes
        // one level further up for the object.
        TThemeInspectorNodeRecord group;
        group.PropertyName = QLatin1String(prefix);
        group.ReadOnly = true;
        QTreeWidgetItem* groupNode = AddNode(ANode, group);
        // No prefix in ColorGroups begins with another, so a property lands in one group at most;
        // one that matches none is not shown. "LeftMarginBorder" would appear under "LeftMargin"
        // with the caption "Border". A name equal to its prefix leaves the caption empty, and
        // CaptionText then falls back to the full name.
        for (const TPropInfo* prop : props)
          if (prop->Name.startsWith(group.PropertyName, Qt::CaseSensitive))
          {
            TThemeInspectorNodeRecord leaf = PropertyRecord(object, *prop);
            leaf.Caption = prop->Name.mid(group.PropertyName.size());
            leaf.IsBoolean = false;
            leaf.HasChildren = prop->PropType && prop->PropType->Kind == tkSet;
            AddNode(groupNode, leaf);
          }
      }
    else
      for (const TPropInfo* prop : props)
      {
        const TTypeKind propKind = prop->PropType ? prop->PropType->Kind : tkOther;
        if (prop->Name.compare(QLatin1String("Style"), Qt::CaseInsensitive) == 0)
          continue;
        // Besides nested objects and sets, only Name and Size pass. Style has been dropped above
        // whatever its kind.
        if (propKind != tkSet && propKind != tkClass && prop->Name.compare(QLatin1String("Name"), Qt::CaseInsensitive) != 0 &&
            prop->Name.compare(QLatin1String("Size"), Qt::CaseInsensitive) != 0)
          continue;
        AddNode(ANode, PropertyRecord(object, *prop));
      }
  }
  else if (kind == tkSet && ANode->parent())
  {
    const TObjectRef& owner = NodeRecord(ANode->parent()).PropertyObject;
    // Read from the object rather than from the node's record, so the elements start from the
    // present value.
    const quint32 value = StringToSet(*record.TypeInfo, GetPropValueText(owner, *record.PropertyInfo));
    for (int i = 0; i < record.TypeInfo->ElementNames.size(); ++i)
    {
      TThemeInspectorNodeRecord element;
      element.PropertyInfo = record.PropertyInfo;
      element.PropertyName = record.TypeInfo->ElementNames.at(i);
      // Cuts the two-letter prefix: "fsBold" becomes "Bold". PropertyName keeps the full element
      // name.
      element.Caption = element.PropertyName.mid(2);
      // Element i stands for bit i: a value of 5 makes elements 0 and 2 true. The bound comes
      // first because shifting a 32-bit value by 32 or more is undefined.
      element.PropertyValue = (i < 32 && (value & (1u << i))) ? QStringLiteral("True") : QStringLiteral("False");
      element.OriginalPropertyValue = element.PropertyValue;
      element.IsBoolean = true;
      element.IsSetValue = true;
      element.SetIndex = i;
      AddNode(ANode, element);
    }
  }
  setUpdatesEnabled(true);
}

// Compares texts, so a value changed and then set back counts as unmodified. Collapsed nodes are
// visited too. The cast is there because the iterator takes a non-const tree; nothing is changed
// through it.
bool TThemeInspector::Modified() const
{
  for (QTreeWidgetItemIterator it(const_cast<TThemeInspector*>(this)); *it; ++it)
  {
    const TThemeInspectorNodeRecord& record = NodeRecord(*it);
    if (record.PropertyValue != record.OriginalPropertyValue)
      return true;
  }
  return false;
}

QString TThemeInspector::CaptionText(QTreeWidgetItem* ANode) const
{
  const TThemeInspectorNodeRecord& record = NodeRecord(ANode);
  const QString name = record.Caption.isEmpty() ? record.PropertyName : record.Caption;
  // Translations are looked up by the unsplit name, "ActiveLine" and not "Active line", and are
  // shown as they stand.
  const auto found = FLanguage.constFind(name);
  return found != FLanguage.constEnd() ? *found : SplitCaption(name);
}

bool TThemeInspector::IsColorNode(const TThemeInspectorNodeRecord& ARecord)
{
  return ARecord.TypeInfo && ARecord.TypeInfo->Name == QLatin1String("TColor");
}

QString TThemeInspector::ValueText(const TThemeInspectorNodeRecord& ARecord)
{
  if (IsColorNode(ARecord))
    return ColorDisplayName(ARecord.PropertyValue);
  // Strips the prefix from a copy, so "fsBold,fsItalic" reads "Bold,Italic". The record must keep
  // the full names, since SetValue parses them back into bits.
  if (ARecord.TypeInfo && ARecord.TypeInfo->Kind == tkSet)
    return QString(ARecord.PropertyValue).remove(QLatin1String("fs"));
  return ARecord.PropertyValue;
}

// Sets are changed through their element nodes and booleans by a click, so neither gets an editor.
// AddNode, Click and createEditor all ask here, which keeps the flag, the click and the editor in
// agreement.
bool TThemeInspector::CanEdit(const TThemeInspectorNodeRecord& ARecord, int AColumn)
{
  return AColumn == 1 && !ARecord.ReadOnly && !ARecord.IsBoolean && !ARecord.IsSetValue &&
         !(ARecord.TypeInfo && ARecord.TypeInfo->Kind == tkSet);
}

// There are two routes. A set element changes its bit in the parent's value and lets the parent
// write the whole set; other nodes write their own property. Where no object or property is found,
// only the text in the record changes.
void TThemeInspector::SetValue(QTreeWidgetItem* ANode, const QString& AText)
{
  TThemeInspectorNodeRecord& record = NodeRecord(ANode);
  QTreeWidgetItem* parent = ANode->parent();
  TObjectRef object = parent ? NodeRecord(parent).PropertyObject : TObjectRef();
  if (record.IsSetValue && parent)
  {
    const TThemeInspectorNodeRecord& set = NodeRecord(parent);
    // Starts from the parent's text, which each earlier change has updated. With a value of 1,
    // turning on element 2 gives 5, and turning off element 0 after that gives 4.
    quint32 value = set.TypeInfo ? StringToSet(*set.TypeInfo, set.PropertyValue) : 0;
    if (record.SetIndex >= 0 && record.SetIndex < 32)
    {
      if (IsTrue(AText))
        value |= 1u << record.SetIndex;
      else
        value &= ~(1u << record.SetIndex);
    }
    // This call takes the other route: it writes the set into the object and refreshes the parent
    // node's text.
    if (set.TypeInfo)
      SetValue(parent, SetToString(*set.TypeInfo, value, false));
    record.PropertyValue = AText;
    UpdateNode(ANode);
    viewport()->update();
    return;
  }
  // A colour leaf sits below a group that holds no object; the object is on the "Colors" node
  // above the group.
  if (IsColorNode(record) && parent && parent->parent() && !NodeRecord(parent).TypeInfo)
    object = NodeRecord(parent->parent()).PropertyObject;
  if (object && record.PropertyInfo)
  {
    SetPropValueText(object, *record.PropertyInfo, AText);
    // Reads back what the object now holds, which may be written differently from the text passed
    // in.
    record.PropertyValue = GetPropValueText(object, *record.PropertyInfo);
  }
  else
    record.PropertyValue = AText;
  UpdateNode(ANode);
  viewport()->update();
}

// Makes the node current and selected, which Click later relies on, and expands or collapses it
// where the hit allows. A press beside the rows changes nothing.
void TThemeInspector::NodeMouseDown(QTreeWidgetItem* AHit, int AColumn, const QPoint& APos)
{
  if (!AHit)
    return;
  clearSelection();
  setCurrentItem(AHit);
  AHit->setSelected(true);
  FLastNode = AHit;
  const TThemeInspectorNodeRecord& record = NodeRecord(AHit);
  const TTypeKind kind = record.TypeInfo ? record.TypeInfo->Kind : tkOther;
  bool toggle = false;
  if (AColumn == 0)
  {
    const QRect cell = visualItemRect(AHit);
    // The blank part of the cell right of the caption works as an expand button. With the cell
    // starting at 14, a caption 50 wide and an unscrolled column of 160, x from 69 to 159 toggles.
    toggle = APos.x() > cell.left() + fontMetrics().horizontalAdvance(AHit->text(0)) + 4 &&
             APos.x() < header()->sectionViewportPosition(0) + header()->sectionSize(0);
  }
  else if (AColumn == 1)
    toggle = !record.TypeInfo || kind == tkSet || kind == tkClass;
  // Set elements have no type either and so ask for a toggle above; having no children, they are
  // stopped here.
  if (toggle && (record.HasChildren || AHit->childCount() > 0))
    AHit->setExpanded(!AHit->isExpanded());
}

void TThemeInspector::Click(int AColumn)
{
  QTreeWidgetItem* node = currentItem();
  if (!node || !node->isSelected())
    return;
  TThemeInspectorNodeRecord& record = NodeRecord(node);
  if (CanEdit(record, AColumn))
    editItem(node, AColumn);
  // The first click on a node just selects it, and a further click flips the check box. Editors
  // above open on the first click already.
  if (!FFirstNodeClick && AColumn == 1 && record.IsBoolean)
    SetValue(node, IsTrue(record.PropertyValue) ? QStringLiteral("False") : QStringLiteral("True"));
}

void TThemeInspector::mousePressEvent(QMouseEvent* AEvent)
{
  QTreeWidgetItem* hit = itemAt(AEvent->position().toPoint());
  const int column = columnAt(AEvent->position().toPoint().x());
  QTreeWidget::mousePressEvent(AEvent);
  // Must come before NodeMouseDown, which makes the hit node the last one; afterwards the two
  // would always be equal.
  FFirstNodeClick = hit != FLastNode;
  FLastColumn = column;
  NodeMouseDown(hit, column, AEvent->position().toPoint());
}

void TThemeInspector::mouseReleaseEvent(QMouseEvent* AEvent)
{
  QTreeWidget::mouseReleaseEvent(AEvent);
  // The release that ends a double click is swallowed, because mouseDoubleClickEvent has already
  // called Click. Otherwise a check box would flip twice.
  if (FAfterDoubleClick)
  {
    FAfterDoubleClick = false;
    return;
  }
  if (itemAt(AEvent->position().toPoint()))
    Click(FLastColumn);
}

void TThemeInspector::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  QTreeWidgetItem* hit = itemAt(AEvent->position().toPoint());
  const int column = columnAt(AEvent->position().toPoint().x());
  QTreeWidget::mouseDoubleClickEvent(AEvent);
  // A double click counts as a repeated click, so it flips a check box even on a node not clicked
  // before.
  FFirstNodeClick = false;
  QTreeWidgetItem* last = FLastNode;
  FLastColumn = column;
  NodeMouseDown(hit, column, AEvent->position().toPoint());
  FLastNode = last;
  FAfterDoubleClick = true;
  Click(column);
}

// --- TThemeInspectorEditLink --------------------------------------------------------

TThemeInspectorEditLink::TThemeInspectorEditLink(TThemeInspector* AObjectInspector)
  : QStyledItemDelegate(AObjectInspector), FObjectInspector(AObjectInspector), FNodeHeight(TSpinEdit().sizeHint().height() + 1)
{
}

QWidget* TThemeInspectorEditLink::createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const
{
  QTreeWidgetItem* node = FObjectInspector->itemFromIndex(AIndex);
  if (!node)
    return nullptr;
  const TThemeInspectorNodeRecord& record = TThemeInspector::NodeRecord(node);
  if (!TThemeInspector::CanEdit(record, AIndex.column()) || !record.TypeInfo)
    return nullptr;
  // Commits before closing, since closing discards the editor and with it the chosen value. The
  // signals are non-const while createEditor is const, hence the cast.
  const auto endEdit = [this](QWidget* AEditor) {
    auto* self = const_cast<TThemeInspectorEditLink*>(this);
    emit self->commitData(AEditor);
    emit self->closeEditor(AEditor);
  };
  if (TThemeInspector::IsColorNode(record))
  {
    auto* box = new TMyColorComboBox(AParent);
    box->SetStyle({cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor});
    // activated comes from a choice by the user and not from code, so filling the box in
    // setEditorData does not commit it.
    connect(box, &QComboBox::activated, box, [box, endEdit] { endEdit(box); });
    return box;
  }
  switch (record.TypeInfo->Kind)
  {
  case tkString:
  {
    auto* box = new TMyFontComboBox(AParent);
    box->setFontFilters(QFontComboBox::ScalableFonts);
    connect(box, &QComboBox::activated, box, [box, endEdit] { endEdit(box); });
    return box;
  }
  // Has no link to endEdit: the number is committed by the delegate's usual handling of Enter and
  // loss of focus.
  case tkInteger:
  {
    auto* edit = new TSpinEdit(AParent);
    edit->setRange(1, INT_MAX);
    edit->setAlignment(Qt::AlignVCenter);
    return edit;
  }
  default:
    return nullptr;
  }
}

void TThemeInspectorEditLink::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
  const TThemeInspectorNodeRecord& record = TThemeInspector::NodeRecord(FObjectInspector->itemFromIndex(AIndex));
  if (auto* colors = dynamic_cast<TMyColorComboBox*>(AEditor))
    colors->SetSelected(ValueTextColor(record.PropertyValue));
  else if (auto* fonts = dynamic_cast<TMyFontComboBox*>(AEditor))
  {
    // A font that is not installed gives -1, which clears the selection. The text is therefore set
    // afterwards, so that the stored name still shows.
    fonts->setCurrentIndex(fonts->findText(record.PropertyValue));
    fonts->setEditText(record.PropertyValue);
  }
  else if (auto* spin = dynamic_cast<TSpinEdit*>(AEditor))
    spin->findChild<QLineEdit*>()->setText(record.PropertyValue);
}

// Bypasses the model, whose texts are display forms such as "$00ABCDEF". SetValue stores the real
// value and then refreshes those texts.
void TThemeInspectorEditLink::setModelData(QWidget* AEditor, QAbstractItemModel*, const QModelIndex& AIndex) const
{
  QTreeWidgetItem* node = FObjectInspector->itemFromIndex(AIndex);
  if (auto* colors = dynamic_cast<TMyColorComboBox*>(AEditor))
    FObjectInspector->SetValue(node, colors->ColorText());
  else if (auto* fonts = dynamic_cast<TMyFontComboBox*>(AEditor))
    FObjectInspector->SetValue(node, fonts->currentText());
  else if (auto* spin = dynamic_cast<TSpinEdit*>(AEditor))
    FObjectInspector->SetValue(node, spin->text());
}

void TThemeInspectorEditLink::updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption, const QModelIndex&) const
{
  AEditor->setGeometry(AOption.rect);
}

QSize TThemeInspectorEditLink::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
  // The height comes from a number box plus one pixel, so that the editor fits into the row.
  return QSize(QStyledItemDelegate::sizeHint(AOption, AIndex).width(), FNodeHeight);
}

void TThemeInspectorEditLink::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
  QTreeWidgetItem* node = FObjectInspector->itemFromIndex(AIndex);
  if (!node)
    return;
  const TThemeInspectorNodeRecord& record = TThemeInspector::NodeRecord(node);
  QStyleOptionViewItem option(AOption);
  initStyleOption(&option, AIndex);
  const QString text = option.text;
  // The style draws background and selection with the text removed; the text follows below in its
  // own colour, font and position.
  option.text.clear();
  QStyle* style = option.widget ? option.widget->style() : FObjectInspector->style();
  style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, option.widget);

  const QPalette& palette = FObjectInspector->palette();
  const QColor background = palette.color(QPalette::Base);
  // 384 is half of 3 * 256: a mid grey of 128, 128, 128 just counts as light, while 30, 30, 30
  // sums to 90 and is dark.
  const bool light = background.red() + background.green() + background.blue() >= 384;
  QColor color = AIndex.column() == 0 ? palette.color(QPalette::WindowText)
                                      : (light ? QColor(0, 0, 128) : palette.color(QPalette::WindowText));
  // Later assignments win: grey for read-only nodes overrides the column colour, and the selection
  // colour overrides both, as it must stay readable on the highlight.
  if (light && record.ReadOnly)
    color = Qt::gray;
  if (option.state & QStyle::State_Selected)
    color = palette.color(QPalette::HighlightedText);
  QFont font = option.font;
  // The same comparison as in Modified, so bold values are the ones that make it return true.
  font.setBold(AIndex.column() == 1 && record.PropertyValue != record.OriginalPropertyValue);

  QRect textRect = option.rect.adjusted(0, 1, -1, -1);
  if (AIndex.column() == 1)
  {
    if (record.IsBoolean)
    {
      QStyleOptionButton check;
      const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
      check.rect = QRect(option.rect.left() + 4, option.rect.top() + (option.rect.height() - side) / 2, side, side);
      check.state = QStyle::State_Enabled | (IsTrue(record.PropertyValue) ? QStyle::State_On : QStyle::State_Off);
      style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, APainter, option.widget);
      // QRect::right() is the last pixel inside, hence the 1. A 13-pixel box from x 164 ends at
      // 176, and the text begins at 183.
      textRect.setLeft(check.rect.right() + 1 + 2 + 4);
    }
    else if (TThemeInspector::IsColorNode(record))
    {
      // Leaves 4 pixels above and below: a row of 22 gives a square of 14.
      const int side = option.rect.height() - 8;
      const QRect swatch(option.rect.left() + 4, option.rect.top() + 4, side, side);
      APainter->fillRect(swatch, ColorToQColor(ValueTextColor(record.PropertyValue)));
      APainter->setPen(Qt::black);
      // drawRect with a one-pixel pen reaches one pixel past the width and height, so the frame is
      // shrunk to stay on the filled square.
      APainter->drawRect(swatch.adjusted(0, 0, -1, -1));
      textRect.setLeft(swatch.right() + 5);
    }
  }
  APainter->save();
  APainter->setFont(font);
  APainter->setPen(color);
  APainter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
  APainter->restore();
}
