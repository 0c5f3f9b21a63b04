#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class TConnection;
class TIBCSQL;

// One entry of the documentation's outline: a kind ("1 TABLES", level 0) or an object
// ("1.2 EMP_LOG", level 1) with the number of its section ("SEC-1.2").
struct TDocumentOutlineItem
{
  QString Caption;
  QString HRef;
  int Level = 0;
};

// Writes the HTML report of a database's user objects: a title, one numbered section
// per kind and per object with its columns, keys, indices, triggers, dependencies,
// grants and DDL, read from the system tables of the connection. The table of contents
// is kept apart: the view shows it as an outline and a saved file gets it at the
// marker line. Every text that comes from the database is escaped; anchors are
// section numbers, never names.
class TDocumentBuilder
{
public:
  // AObjectsSQL is the connection tab's object-list SQL, with its parameter FILTER.
  TDocumentBuilder(TConnection& AConnection, const QString& AObjectsSQL);
  ~TDocumentBuilder();
  TDocumentBuilder(const TDocumentBuilder&) = delete;
  TDocumentBuilder& operator=(const TDocumentBuilder&) = delete;

  // The whole document, one entry per piece; the text is each entry followed by CR
  // LF. AColor takes the colours from the skin. Empty when the object list cannot be
  // read (the error has been shown); the "Cancelled" page when the user cancelled.
  QStringList CreateDocument(bool AColor);
  // Whether the user cancelled the latest build.
  bool Cancelled() const noexcept { return FCancelled; }
  // The table of contents of the latest build, in HTML.
  const QStringList& TableOfContents() const noexcept { return FTOC; }
  // The outline of the latest build.
  const std::vector<TDocumentOutlineItem>& Outline() const noexcept { return FOutline; }

  // The kinds the options leave out, as a filter over the object rows' column POS:
  // "NOT POS IN (4, 12)", or empty when every kind is shown.
  static QString GetObjectKindFilter();
  // The colour rules, the end of the head and the body tag.
  static QString GetColorStyles(bool AColor);
  static QString HTMLEscape(const QString& AText);
  // HTMLEscape with blanks as "&nbsp;" and CR LF as "<br>", for pre-formatted cells.
  static QString HTMLEncode(const QString& AText);
  // The entries as one text, each followed by CR LF.
  static QString JoinLines(const QStringList& ALines);
  static const char TOCMarker[];

private:
  struct TObjectRow
  {
    int Kind;
    QString Title;
    QString Name;
  };

  void ReadObjects();
  void CreateTableOfContents();
  void AddTitle(QStringList& AList) const;
  void AddSections(QStringList& AList);
  void AddObject(QStringList& AList, int AKind, const QString& AName);
  void AddDescription(QStringList& AList, const QString& AName) const;
  void AddSource(QStringList& AList, const QString& AName, int AKind);
  void AddSourceQuery(QStringList& AList, const QString& AName, const QString& ASQL, const QStringList& ACaptions);
  // AObjectType: the parameter OBJECT_TYPE of the query, the RDB$OBJECT_TYPE of the
  // object's kind; NoObjectType when the query has none.
  void AddTable(QStringList& AList, const QString& AName, const QString& ASQL, const QString& ACaption,
                const QStringList& ATitles, std::initializer_list<int> APre = {},
                std::initializer_list<int> ACentred = {}, int AObjectType = NoObjectType);
  void AddGrants(QStringList& AList, const QString& AName, int AObjectType);
  // The "Properties" table of a sequence; its value is unknown to a user without the
  // right to read it.
  void AddSequenceValue(QStringList& AList, const QString& AName);
  void ReadDescriptions();
  // The statement of the text, prepared once per build.
  TIBCSQL& Statement(const QString& ASQL);

  static constexpr int NoObjectType = -2;

  TConnection& FConnection;
  QString FObjectsSQL;
  std::vector<TObjectRow> FRows;
  bool FCancelled = false;
  QStringList FTOC;
  std::vector<TDocumentOutlineItem> FOutline;
  std::map<QString, QString> FDescriptions;
  std::map<QString, std::unique_ptr<TIBCSQL>> FStatements;
};

// The SQL of the catalogue queries, by the names of their tables' sources.
namespace DocumentQueries {
QString Columns();
QString ComputedColumns();
QString PrimaryKey();
QString ForeignKeys();
QString Checks();
QString Uniques();
QString Indices();
QString Triggers();
QString Dependencies();
QString Grants();
QString ViewColumns();
QString ViewDependencies();
QString ProcedureParameters();
QString FunctionParameters();
// Both directions for the routine of the dependency type code ATypes ("5").
QString ProcedureDependencies(const QString& ATypes);
// Both directions for the package: its users name the members they use as PACKAGE.MEMBER.
QString PackageDependencies();
QString Package();
QString Trigger();
QString TriggerProperties();
QString TriggerDependencies();
QString GeneratorProperties(const QString& ASequenceName, int ASQLDialect);
QString GeneratorDependencies();
QString ExceptionProperties();
QString ExceptionDependencies();
QString RoleProperties();
QString RoleDependencies();
QString DomainProperties();
QString DomainDependencies();
QString ConstraintPrimaryKey();
QString ConstraintForeignKeys();
QString ConstraintChecks();
QString ConstraintUniques();
QString Index();
QString UDFParameters();
QString Descriptions();
} // namespace DocumentQueries
