#pragma once

#include "platform/PublishedProperties.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <QTreeWidget>

// What the inspector keeps of one node: texts only, the property it stands for and the
// object it holds.
struct TThemeInspectorNodeRecord
{
  QString Caption;  // when it differs from PropertyName
  bool HasChildren = false;
  bool IsBoolean = false;  // "True" or "False", shown as a check box
  bool IsSetValue = false;  // one element of a set property
  QString OriginalPropertyValue;
  const TPropInfo* PropertyInfo = nullptr;  // for set elements: the set property
  QString PropertyName;  // groups: the prefix; set elements: the element name
  TObjectRef PropertyObject;  // for object properties: the object they hold
  QString PropertyValue;
  bool ReadOnly = false;
  int SetIndex = 0;
  const TTypeInfo* TypeInfo = nullptr;  // none for groups and set elements
};

class TThemeInspector;

// The in-place editors of the value column: a colour list, a list of the scalable fonts
// or a number box, by the property's type.
class TThemeInspectorEditLink : public QStyledItemDelegate
{
public:
  explicit TThemeInspectorEditLink(TThemeInspector* AObjectInspector);

  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
  void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

private:
  TThemeInspector* FObjectInspector;
  int FNodeHeight;
};

// A two-column property grid, "Property" | "Value", of the colours, fonts and font
// styles an object publishes as "Colors", "Fonts" and "FontStyles". Every change is
// written straight into the object; the inspector keeps only texts. Children are built
// when a node is first expanded.
class TThemeInspector : public QTreeWidget
{
public:
  explicit TThemeInspector(QWidget* AOwner = nullptr);

  const TObjectRef& InspectedObject() const noexcept { return FInspectedObject; }
  // Another object rebuilds the root nodes; none leaves the tree as it is.
  void SetInspectedObject(const TObjectRef& AValue);
  // A node built so far shows another value than it was built with.
  bool Modified() const;
  // Caption translations by property or caption name.
  QHash<QString, QString>& Language() noexcept { return FLanguage; }

  static TThemeInspectorNodeRecord& NodeRecord(QTreeWidgetItem* ANode);
  // Writes the text into the node's property and reads the node's value back.
  void SetValue(QTreeWidgetItem* ANode, const QString& AText);
  // Column texts as shown.
  QString CaptionText(QTreeWidgetItem* ANode) const;
  static QString ValueText(const TThemeInspectorNodeRecord& ARecord);
  static bool IsColorNode(const TThemeInspectorNodeRecord& ARecord);
  // Editing is allowed in the value column of a node that is not read-only, a check box
  // or a set.
  static bool CanEdit(const TThemeInspectorNodeRecord& ARecord, int AColumn);

protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

private:
  void InitChildren(QTreeWidgetItem* ANode);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* AParent, const TThemeInspectorNodeRecord& ARecord);
  void UpdateNode(QTreeWidgetItem* ANode);
  void NodeMouseDown(QTreeWidgetItem* AHit, int AColumn, const QPoint& APos);
  void Click(int AColumn);

  TObjectRef FInspectedObject;
  QHash<QString, QString> FLanguage;
  bool FFirstNodeClick = false;
  QTreeWidgetItem* FLastNode = nullptr;
  int FLastColumn = -1;
  bool FAfterDoubleClick = false;
};
