#pragma once

#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "common/Reredure.Types.h"

#include <QStringList>

#include <memory>
#include <vector>

class TDataPage;
class TDataSource;
enum class TDataPageKind;
class TOptionsContainer;
class TPageControl;
class TMyStringList;

namespace Rodizizi {
class TDBRodizizi;
}

// One column of a catalogue grid; a check box column shows its 0/1 values ticked or not.
struct TObjectGridColumn
{
  QString Field{};
  QString Title{};
  bool CheckBox = false;
};

// One page of an object frame: a read-only grid over one of the kind's queries, a
// read-only editor bound to a text field of it, or both, the editor below the grid.
// The Source page of the base stands in the list with query -1, a page whose contents
// another part of the frame makes with -2.
struct TObjectPage
{
  QString Caption{};
  int Query = -1;
  std::vector<TObjectGridColumn> Columns{};
  QStringList SingleLine{};
  // The field whose value a double click opens as an object.
  QString Navigate{};
  QString EditorField{};
  // A description: plain text in the editor.
  bool Description = false;
  // The page sits on the page control of the kind's nested page.
  bool Nested = false;
  // The field holding the kind of the object a double click opens, where objects of
  // other kinds share its name; none where the name is enough.
  QString NavigateKind{};
  // The object-list kind of every object the page's double click opens, where the page
  // names objects of one kind only; -1 for none.
  int NavigateListKind = -1;
};

// What the frame of one object kind shows: its queries, pages and source text.
struct TObjectKind
{
  TDBObjectType Kind = otTable;
  // Every parameter of a query (OBJECT_NAME, DOMAIN_NAME, TRIGGER_NAME) takes the
  // object's name.
  QStringList Queries;
  std::vector<TObjectPage> Pages;
  // The option holding the caption of the page to start on; none when null.
  QString (*DefaultTab)(const TOptionsContainer&) = nullptr;
  // Pages hidden when the object's name starts with one of the prefixes.
  QStringList SystemPrefixes;
  QStringList SystemHiddenPages;
  // Pages shown only when their query has rows (constraints).
  bool PagesNeedRows = false;
  // LoadData opens the first query.
  bool OpenMainQuery = true;
  // The caption of the page that holds the nested pages on a page control of its own.
  QString NestedCaption;
  // The source text: an optional commented DROP, CREATE, COMMENT ON, the triggers and the grants
  // under the keyword; the source is built at once when the Source page is the only one.
  bool CommentedDrop = false;
  // The relation's triggers follow the comments.
  bool ObjectTriggers = false;
  QString GrantsKeyword;
  bool BlankLineBeforeGrants = true;
};

// The frame of one object of a kind other than table and view, built from the kind's
// description.
class TDatabaseKindFrame : public TDatabaseBaseFrame
{
public:
  ~TDatabaseKindFrame() override;

  const TObjectKind& Kind() const noexcept { return FKind; }
  TIBCQuery& Query(int AIndex) const { return *FQueries.at(size_t(AIndex)); }
  // The page of the caption, nested or not, the holder of the nested pages included.
  TTabSheet* Page(const QString& ACaption) const;
  TMyDBGrid* Grid(const QString& ACaption) const;

  void PageControlChange() override;
  void PageControlNestedChange();
  void SetNestedTabSkins();
  void SetOptions() override;
  // The catalogue pages, the rows of the data page read as its own Refresh reads them,
  // and the Source page when it is on show.
  void RefreshQueries() override;
  // Writes the object's DDL into the Source page's editor; a failure of the generator
  // leaves the previous text and is shown.
  void BuildSourceText();

protected:
  friend class TDatabaseBaseFrame;
  TDatabaseKindFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName, const TObjectKind& AKind);

  void LoadData() override;
  void InitializeView() override;

  // The page control of the nested pages; null when the kind has none.
  TMyPageControl* NestedPageControl() const noexcept { return FNestedPageControl; }
  // The source text of BuildSourceText.
  virtual void AddSource(TMyStringList& ALines);
  // The rows of the object on its "Data" page, their query one of the frame's.
  TDataPage* AddDataPage(TDataPageKind AKind);

private:
  void UseFrameCopy(TDataPage& APage, TTabSheet& ASheet);

  struct TPageControls
  {
    TMyDBGrid* Grid = nullptr;
    Rodizizi::TDBRodizizi* Editor = nullptr;
  };

  void CreatePages();
  void CreatePage(int AIndex);
  static TTabSheet* NewSheet(TPageControl& APageControl, const QString& ACaption);
  void QueryBeforeOpen(int AQuery, TDataSet& ADataSet);
  void GridDblClick(int APage);

  const TObjectKind& FKind;
  std::vector<std::unique_ptr<TIBCQuery>> FQueries;
  std::vector<std::unique_ptr<TDataSource>> FSources;
  std::vector<TTabSheet*> FSheets;
  std::vector<TPageControls> FControls;
  TTabSheet* FNestedHolder = nullptr;
  TMyPageControl* FNestedPageControl = nullptr;
  TDataPage* FDataPage = nullptr;
};

// The frames by kind; the sequences frame adds the change of the value.
#define REREDURE_KIND_FRAME(Name)                                                                        \
  class Name : public TDatabaseKindFrame                                                                 \
  {                                                                                                      \
  protected:                                                                                             \
    friend class TDatabaseBaseFrame;                                                                     \
    Name(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);                         \
  };
REREDURE_KIND_FRAME(TDatabaseCollationsFrame)
REREDURE_KIND_FRAME(TDatabaseConstraintsFrame)
REREDURE_KIND_FRAME(TDatabaseDomainsFrame)
REREDURE_KIND_FRAME(TDatabaseExceptionsFrame)
REREDURE_KIND_FRAME(TDatabaseFunctionsFrame)
REREDURE_KIND_FRAME(TDatabaseIndicesFrame)
REREDURE_KIND_FRAME(TDatabasePackagesFrame)
REREDURE_KIND_FRAME(TDatabaseProceduresFrame)
REREDURE_KIND_FRAME(TDatabaseRolesFrame)
REREDURE_KIND_FRAME(TDatabaseTriggersFrame)
REREDURE_KIND_FRAME(TDatabaseUDFsFrame)
#undef REREDURE_KIND_FRAME

// The grants page over the query.
TObjectPage GrantsPage(int AQuery);
// The triggers page of a table or view over the query of RelationTriggersSQL.
TObjectPage RelationTriggersPage(int AQuery);
// A page of index facts whose grid starts with AFirst ("INDEX_ID" is followed by the
// index's name).
// A page of what an object depends on or what depends on it: OBJECT_TYPE, AName (opened
// by a double click unless ANavigate names another field) and AFields, the columns;
// each row opens the object of its OBJECT_KIND.
TObjectPage DependenciesPage(int AQuery, const QString& AName, const QString& AFields, const QString& ANavigate = {});
// APage whose double click opens objects of the kind AKind only.
TObjectPage WithListKind(TObjectPage APage, TDBObjectType AKind);
TObjectPage IndexPage(const QString& ACaption, int AQuery, const TObjectGridColumn& AFirst, const QString& ANavigate);

// The description of a kind's frame (the sequences' included); null for tables and views.
const TObjectKind* ObjectKind(TDBObjectType AKind);
