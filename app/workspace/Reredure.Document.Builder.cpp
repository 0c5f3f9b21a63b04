/*
 * Writes an HTML document about the objects of a database, as a list of text pieces.
 * CreateDocument() reads the object rows, builds the table of contents from them, and then writes
 * a section per object with the queries that suit its kind. Contents and sections walk the same
 * rows with the same counting, which is what makes links and anchors meet. Statements are prepared
 * once per SQL text and dropped when the run ends. Cancelling empties the list, and a short page
 * takes its place.
 */
#include "app/workspace/Reredure.Document.Builder.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Queries.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Types.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Statement.h"
#include "platform/Skin.h"
#include "platform/StringList.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QProgressBar>
#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <set>

namespace {

// The page is put together from pieces that leave elements open for the next one: this one opens
// the head, HTMLStyles opens the style block, GetColorStyles() closes both and opens the body, and
// HTMLFooter closes the rest. They must be added in that order.
const char HTMLHeader[] = "<!DOCTYPE html>\r\n"
                          "<html>\r\n"
                          "<head>\r\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\r\n"
                          "<meta charset=\"utf-8\" http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />";

// The rule for the active class has to stay behind the one for nested: both have equal weight, so
// the later one wins when the script gives a list both classes. The doubled backslash puts a
// single one into the CSS.
const char HTMLStyles[] =
  "<style>\r\n"
  "table.prettytable { margin: 1em 1em 1em 2em; border-collapse: collapse; border-width: 0px 1px 0px 1px; "
  "border-color: silver; border-style: solid; }\r\n"
  "table.prettytable th, table.prettytable td { border-width: 1px 0px 1px 0px; border-color: silver; "
  "border-style: solid; padding: 0.3em; font-size: 0.8em; }\r\n"
  "table.prettytable th { text-align: left; font-size: 0.8em; }\r\n"
  "table.prettytable th.left { text-align: left; }\r\n"
  "table.prettytable th.center { text-align: center; }\r\n"
  "table.prettytable th.right { text-align: right; }\r\n"
  "table.prettytable td.left { text-align: left; }\r\n"
  "table.prettytable td.center { text-align: center; }\r\n"
  "table.prettytable td.right { text-align: right; }\r\n"
  "table.prettytable caption { margin-left: inherit; margin-right: inherit; }\r\n"
  "body { padding: 2em 1em 2em 2em; margin: 0; font-family: Arial, Helvetica, sans-serif; font-size: 0.7em; }\r\n"
  "h1 { font: 170% Arial; }\r\n"
  "h2 { font: 140% Arial; }\r\n"
  "h3 { font: 120% Arial; }\r\n"
  "h4 { font: bold 100% Arial; margin-left: 2em; }\r\n"
  "h5 { font: italic 100% Arial; }\r\n"
  "h6 { font: small-caps 100% Arial; }\r\n"
  "p { margin-left: 4em; }\r\n"
  "pre { margin-left: 4em; }\r\n"
  ".nomargin { margin: 0; font-family: Consolas, Verdana, Arial, Helvetica; font-size: 1em; }\r\n"
  "pre { font-family: Consolas, Verdana, Arial, Helvetica; font-size: 1em; }\r\n"
  "hr { border: 0; height: 0; border-top: 1px solid #D4D6DE; }\r\n"
  "ul, #content { list-style-type: none; }\r\n"
  "#content { margin: 0; padding: 0; }\r\n"
  ".caret { cursor: pointer; -webkit-user-select: none; -moz-user-select: none; -ms-user-select: none; "
  "user-select: none; }\r\n"
  ".caret::before { content: \"\\25B6\"; display: inline-block; margin-right: 6px; }\r\n"
  ".caret-down::before { -ms-transform: rotate(90deg); -webkit-transform: rotate(90deg); transform: rotate(90deg); }\r\n"
  ".nested { display: none; }\r\n"
  ".active { display: block; }";

// The script stands at the end of the body, so the elements it looks for exist when it runs. It
// expects the shape CreateTableOfContents() writes: the caret and the nested list inside the same
// list item.
const char HTMLFooter[] = "<script type=\"text/javascript\">\r\n"
                          "var toggler = document.getElementsByClassName(\"caret\");\r\n"
                          "for (var i = 0; i < toggler.length; i++) {\r\n"
                          "  toggler[i].addEventListener(\"click\", function() {\r\n"
                          "    this.parentElement.querySelector(\".nested\").classList.toggle(\"active\");\r\n"
                          "    this.classList.toggle(\"caret-down\");\r\n"
                          "  });\r\n"
                          "}\r\n"
                          "</script>\r\n"
                          "</body>\r\n"
                          "</html>";

// "#RRGGBB", system colours resolved.
QString ColorToHTML(TColor AColor)
{
  // Red sits in the lowest byte of the colour and comes first in the text, so the bytes are taken
  // from the low end up: 0x0080FF gives #FF8000. The width of 2 with a zero fill keeps a small
  // value such as 8 at two digits.
  const TColor rgb = ColorToRGB(AColor);
  return QStringLiteral("#%1%2%3")
    .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
    .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
    .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
    .toUpper();
}

// A name or a description comes as the bytes the database keeps.
QString CellText(const TIBCSQLField& AField)
{
  // Bytes that cannot be read as text give an empty cell, not an error, so one bad value does not
  // end the document.
  return AField.IsBinary() ? StoredText(AField.AsBytes()).value_or(QString()) : AField.AsString();
}

QString Number(int AGroup, int AObject)
{
  // The third object of the second group is 2.3. The contents, the outline and the section
  // headings all use this form, as the links depend on it.
  return QStringLiteral("%1.%2").arg(AGroup).arg(AObject);
}

// The anchor is closed by its end tag: HTML knows no "<a/>", and a browser would keep it
// open over the rest of the section, repeating its id.
QString Heading(const QString& ATag, const QString& ANumber, const QString& AText)
{
  // AText goes in as it is, so the caller must have escaped it. All three values are replaced in
  // one pass, so a percent sign with a digit inside a name is not taken for a placeholder.
  return QStringLiteral("<%1><a id=\"sec-%2\" name=\"sec-%2\"></a>%2 %3</%1>").arg(ATag, ANumber, AText);
}

} // namespace

// Being an HTML comment, the marker stays invisible in a browser. CreateDocument() writes only the
// marker; the contents themselves are kept apart in FTOC.
const char TDocumentBuilder::TOCMarker[] = "<!-- ADD TOC HERE -->";

TDocumentBuilder::TDocumentBuilder(TConnection& AConnection, const QString& AObjectsSQL)
  : FConnection(AConnection)
  , FObjectsSQL(AObjectsSQL)
{
}

// Defined here, where TIBCSQL is a complete type, as deleting the statements held by unique_ptr
// requires.
TDocumentBuilder::~TDocumentBuilder() = default;

QString TDocumentBuilder::HTMLEscape(const QString& AText)
{
  QString result;
  result.reserve(AText.size());
  // Going character by character means that the ampersand of an inserted entity is not escaped
  // again. Both kinds of quotes are covered, so the result also fits inside an attribute value.
  for (const QChar c : AText)
    switch (c.unicode())
    {
    case '&': result += QLatin1String("&amp;"); break;
    case '<': result += QLatin1String("&lt;"); break;
    case '>': result += QLatin1String("&gt;"); break;
    case '"': result += QLatin1String("&quot;"); break;
    case '\'': result += QLatin1String("&#39;"); break;
    default: result += c;
    }
  return result;
}

QString TDocumentBuilder::HTMLEncode(const QString& AText)
{
  // Escaping has to come first, or the entities and line breaks put in here would be escaped
  // themselves. Only the pair of carriage return and line feed becomes a break element; a lone
  // line feed is kept as it is.
  return HTMLEscape(AText).replace(QLatin1Char(' '), QLatin1String("&nbsp;")).replace(QLatin1String("\r\n"), QLatin1String("<br>"));
}

QString TDocumentBuilder::JoinLines(const QStringList& ALines)
{
  QString text;
  // The last line gets its line end too: the lines a and b give a text with two line ends.
  for (const QString& line : ALines)
    text += line + QLatin1String("\r\n");
  return text;
}

QString TDocumentBuilder::GetObjectKindFilter()
{
  const TOptionsContainer& options = *OptionsContainer();
  // The position in this array is the kind code that ReadObjects() compares with the first column
  // of the object list, so the order must not change. With views (1) and packages (4) switched
  // off, the result is "NOT POS IN (1, 4)"; with everything shown it is empty.
  const bool shown[] = {options.DocumentShowTables(),     options.DocumentShowViews(),
                        options.DocumentShowProcedures(), options.DocumentShowFunctions(),
                        options.DocumentShowPackages(),   options.DocumentShowTriggers(),
                        options.DocumentShowSequences(),  options.DocumentShowExceptions(),
                        options.DocumentShowRoles(),      options.DocumentShowDomains(),
                        options.DocumentShowIndices(),    options.DocumentShowConstraints(),
                        options.DocumentShowUDFs(),       options.DocumentShowCollations()};
  QStringList codes;
  for (int kind = 0; kind < int(std::size(shown)); ++kind)
    if (!shown[kind])
      codes.append(QString::number(kind));
  return codes.isEmpty() ? QString() : QStringLiteral("NOT POS IN (%1)").arg(codes.join(QLatin1String(", ")));
}

QString TDocumentBuilder::GetColorStyles(bool AColor)
{
  TSkinManager* skin = TSkinManager::Default();
  // Without colours or without a skin the system's window colour stands in. Only the coloured
  // document uses this value, for the dark test and for the body.
  const TColor background = ColorToRGB(AColor && skin ? skin->GetActiveEditColor() : TColor(clWindow));
  // The plain document is dark on white: its headings take the system's text colour, not a skin's.
  const QPalette platform = skin ? skin->PlatformPalette() : QApplication::palette();
  const TColor font = AColor && skin ? ColorToRGB(skin->GetActiveEditFontColor()) : ColorToRGB(clWindowText, &platform);
  // The plain document never counts as dark, whatever the system's window colour is, because its
  // body is fixed to a white background.
  const bool dark = AColor && IsColorDark(background);
  QString block = QStringLiteral("h1, h2 { color: %1; }\r\n").arg(ColorToHTML(font));
  if (!AColor)
    block += QLatin1String("table.prettytable { background: whitesmoke; } table.prettytable th { background: gainsboro; }\r\n");
  else if (dark)
    block += QLatin1String("table.prettytable { border-color: #393B48; } table.prettytable th, table.prettytable td { "
                           "border-color: #393B48; }");
  // Closes the style block that HTMLStyles left open, so the colour rules above come after the
  // general ones and win over them where both set the same property.
  block += QLatin1String("</style>\r\n</head>\r\n");
  if (!AColor)
    return block + QLatin1String("<body style=\"color: #111; background-color: #fff\">");
  return block + QStringLiteral("<body style=\"color: %1; background-color: %2\">")
                   .arg(dark ? QStringLiteral("#C2C4D0") : ColorToHTML(font), ColorToHTML(background));
}

// The SQL text is the key: a hundred tables share one prepared statement for their columns, and
// only the parameters change. The reference holds until FStatements is cleared at the end of
// CreateDocument(), and a caller has to close the statement before it is run again for the next
// object.
TIBCSQL& TDocumentBuilder::Statement(const QString& ASQL)
{
  std::unique_ptr<TIBCSQL>& statement = FStatements[ASQL];
  if (!statement)
  {
    statement = std::make_unique<TIBCSQL>(&FConnection);
    statement->SetSQL(ASQL);
    statement->Prepare();
  }
  return *statement;
}

QStringList TDocumentBuilder::CreateDocument(bool AColor)
{
  QStringList list;
  FCancelled = false;
  // Runs on each way out, exceptions included, so no prepared statement outlives the run that
  // needed it.
  const auto done = qScopeGuard([this] { FStatements.clear(); });
  try
  {
    ReadObjects();
  }
  catch (const Exception& e)
  {
    // Without the object list there is nothing to document: the user sees the message and the
    // caller gets an empty list. Errors raised later, while sections are written, are not caught
    // here and reach the caller.
    FRows.clear();
    ShowErrorMessage(e.Message());
    return list;
  }
  // Needs the rows from ReadObjects() but none of the sections, since the numbers follow from the
  // order of the rows alone.
  CreateTableOfContents();
  list << QLatin1String(HTMLHeader) << QLatin1String(HTMLStyles) << GetColorStyles(AColor);
  AddTitle(list);
  list << QLatin1String(TOCMarker) << QStringLiteral("<br/>");
  AddSections(list);
  // The header is already in the list by now, so an empty list can only mean that AddSections()
  // cleared it after a cancel. The page is then started afresh, and the footer below closes it as
  // usual.
  if (list.isEmpty())
    list << QLatin1String(HTMLHeader) << QLatin1String(HTMLStyles) << GetColorStyles(AColor) << QStringLiteral("Cancelled");
  list << QLatin1String(HTMLFooter);
  return list;
}

void TDocumentBuilder::ReadObjects()
{
  FRows.clear();
  const QString filter = GetObjectKindFilter();
  std::vector<bool> excluded(14, false);
  // Takes the codes back out of the filter text. The opening part is 12 characters long and the
  // closing bracket is one more, hence 12 and 13: "NOT POS IN (1, 4)" has 17 characters, and the 4
  // from position 12 are "1, 4".
  if (!filter.isEmpty())
    for (const QString& code : filter.mid(12, filter.size() - 13).split(QLatin1String(", ")))
      excluded[size_t(code.toInt())] = true;
  TIBCSQL query(&FConnection);
  query.SetSQL(FObjectsSQL);
  query.ParamByName(QStringLiteral("FILTER")).SetAsInteger(3);
  query.Execute();
  std::vector<TObjectRow> rows;
  std::set<QString> udfs;
  // All rows are read before any is dropped, because the row that marks a name as a UDF may come
  // after the one that lists it as a function. Names of UDFs are collected even when that kind is
  // switched off, so they do not turn up among the functions then.
  while (query.Fetch())
  {
    rows.push_back({query.Fields(0).AsInteger(), query.Fields(1).AsString(), CellText(query.Fields(2))});
    if (rows.back().Kind == otUDF)
      udfs.insert(rows.back().Name);
  }
  for (TObjectRow& row : rows)
  {
    // Without a local filter on the rows, the excluded kinds are skipped here. The object
    // list names a UDF among the functions too; it has its own section.
    if ((row.Kind >= 0 && row.Kind < int(excluded.size()) && excluded[size_t(row.Kind)]) ||
        (row.Kind == otFunction && udfs.count(row.Name) > 0))
      continue;
    FRows.push_back(std::move(row));
  }
}

void TDocumentBuilder::CreateTableOfContents()
{
  FTOC.clear();
  FOutline.clear();
  FTOC << QStringLiteral("<h2>TABLE OF CONTENTS</h2><ul id=\"content\">");
  int group = 0;
  // A new group starts wherever the kind changes, so the rows of a kind must be adjacent; a kind
  // met again later would get a second group. The outer loop needs no step of its own: the inner
  // one takes at least the row that opened the group.
  for (size_t row = 0; row < FRows.size();)
  {
    ++group;
    const int kind = FRows[row].Kind;
    const QString title = FRows[row].Title.toUpper();
    // The outline holds the same entries as the contents, each with its text, its anchor and its
    // level: 0 for a group, 1 for an object. Its text is not HTML and so is not escaped.
    FOutline.push_back({QStringLiteral("%1 %2").arg(group).arg(title), QStringLiteral("SEC-%1").arg(group), 0});
    FTOC << QStringLiteral("<li><span class=\"caret\">%1 <a href=\"#sec-%1\">%2</a></span><ul class=\"nested\">")
              .arg(group)
              .arg(HTMLEscape(title));
    for (int object = 1; row < FRows.size() && FRows[row].Kind == kind; ++object, ++row)
    {
      const QString number = Number(group, object);
      FOutline.push_back({number + u' ' + FRows[row].Name.toUpper(), QStringLiteral("SEC-") + number, 1});
      FTOC << QStringLiteral("<li>%1 <a href=\"#sec-%1\">%2</a></li>").arg(number, HTMLEscape(FRows[row].Name));
    }
    FTOC << QStringLiteral("</ul></li>");
  }
  FTOC << QStringLiteral("</ul><hr/>");
}

void TDocumentBuilder::AddTitle(QStringList& AList) const
{
  const TOptionsContainer& options = *OptionsContainer();
  // The file name and the date belong to the title: with the title off, neither is written,
  // whatever their own options say.
  if (!options.DocumentShowTitle())
    return;
  // The date brings its own leading blank, so the heading has none at its end when the date is
  // off.
  const QString date = options.DocumentShowDate() ? u' ' + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) : QString();
  AList << QStringLiteral("<h1>DATABASE DOCUMENT%1</h1>").arg(HTMLEscape(date));
  if (options.DocumentShowFilename())
    AList << QStringLiteral("<h3>%1</h3>").arg(HTMLEscape(FConnection.Database()));
  AList << QStringLiteral("<hr/>");
}

void TDocumentBuilder::AddSections(QStringList& AList)
{
  // One query reads the descriptions for the whole run, so that AddDescription() needs only a
  // lookup. They are dropped again once the sections are written.
  ReadDescriptions();
  auto progress = std::make_unique<TProgressDialog>(nullptr, 0, int(FRows.size()), QStringLiteral("Generating document..."),
                                                    false, true);
  progress->ProgressBar->hide();
  progress->Gauge->show();
  progress->show();
  int group = 0;
  // Must count as CreateTableOfContents() does, or the links would lead to other sections. The
  // outer loop tests for a cancel as well, since the break below leaves only the inner one.
  for (size_t row = 0; row < FRows.size() && !progress->Cancelled();)
  {
    ++group;
    const int kind = FRows[row].Kind;
    AList << Heading(QStringLiteral("h2"), QString::number(group), HTMLEscape(FRows[row].Title.toUpper()));
    for (int object = 1; row < FRows.size() && FRows[row].Kind == kind; ++object, ++row)
    {
      if (progress->Cancelled())
        break;
      AList << Heading(QStringLiteral("h3"), Number(group, object), HTMLEscape(FRows[row].Name.toUpper()));
      // The object's queries would send its name: the section says why it stays empty.
      if (NameCanBeSent(FConnection, FRows[row].Name))
        AddObject(AList, kind, FRows[row].Name);
      else
        AList << QStringLiteral("<p>%1</p>").arg(HTMLEscape(QStringLiteral("\"%1\" cannot be read: %2.")
                                                              .arg(FRows[row].Name, UnsentNameReason(FConnection))));
      // One step for each object, also for one whose name cannot be sent, so the gauge reaches the
      // number of rows it was set up with.
      progress->GaugeAddProgress(1);
    }
  }
  FCancelled = progress->Cancelled();
  // A half-written document is not handed on: the empty list tells CreateDocument() to write the
  // cancelled page.
  if (FCancelled)
    AList.clear();
  FDescriptions.clear();
}

void TDocumentBuilder::ReadDescriptions()
{
  FDescriptions.clear();
  TIBCSQL& query = Statement(DocumentQueries::Descriptions());
  query.Execute();
  while (query.Fetch())
  {
    // A description that is no UTF-8 is left out.
    if (const std::optional<QString> text = StoredText(query.Fields(1).AsBytes()))
      FDescriptions[CellText(query.Fields(0))] = *text;
  }
}

void TDocumentBuilder::AddDescription(QStringList& AList, const QString& AName) const
{
  // An object without a description gets no heading either.
  const auto found = FDescriptions.find(AName);
  if (found != FDescriptions.end())
    AList << QStringLiteral("<h4>Description</h4><p>%1</p>").arg(HTMLEscape(found->second));
}

void TDocumentBuilder::AddSource(QStringList& AList, const QString& AName, int AKind)
{
  // The SQL generator writes the object's statement into these lines. Each line becomes a piece of
  // its own, so the line breaks inside the preformatted block come from joining the list, as
  // JoinLines() does.
  TStringList lines;
  SQLGeneratorDataModule()->CreateObject(FConnection, AName, TDBObjectType(AKind), QString(), lines);
  AList << QStringLiteral("<h4>Source</h4><pre>");
  for (int line = 0; line < lines.Count(); ++line)
    AList << HTMLEscape(lines.Strings(line));
  AList << QStringLiteral("</pre>");
}

// For statements that give one row: column 0 goes under the first caption, column 1 under the
// second, and so on. There must not be more captions than columns. Without a row nothing is
// written.
void TDocumentBuilder::AddSourceQuery(QStringList& AList, const QString& AName, const QString& ASQL,
                                      const QStringList& ACaptions)
{
  TIBCSQL& query = Statement(ASQL);
  query.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AName);
  query.Execute();
  // The statement stays in FStatements after this call, so it is closed on each way out, the early
  // return included, and is ready for the next object.
  const auto close = qScopeGuard([&query] { query.Close(); });
  if (!query.Fetch())
    return;
  for (int column = 0; column < ACaptions.size(); ++column)
    AList << QStringLiteral("<h4>%1</h4><pre>%2</pre>").arg(ACaptions[column], HTMLEscape(CellText(query.Fields(column))));
}

// Writes the rows of a query as a table under a caption. APre and ACentred hold column positions
// counted from 0; a preformatted column keeps its blanks and line breaks, and a centred one has
// its title centred too. Titles and caption go in unescaped, so they must be fixed texts. The
// order of ATitles has to follow the columns of the query, as nothing matches them by name.
void TDocumentBuilder::AddTable(QStringList& AList, const QString& AName, const QString& ASQL, const QString& ACaption,
                                const QStringList& ATitles, std::initializer_list<int> APre,
                                std::initializer_list<int> ACentred, int AObjectType)
{
  TIBCSQL& query = Statement(ASQL);
  // Both parameters are optional: the statement for a sequence's value is built with the name
  // already given, and only some statements ask for an object type.
  if (TIBCParam* name = query.Params().FindParam(QStringLiteral("OBJECT_NAME")))
    name->SetAsString(AName);
  if (TIBCParam* type = query.Params().FindParam(QStringLiteral("OBJECT_TYPE")))
    type->SetAsInteger(AObjectType);
  query.Execute();
  const auto close = qScopeGuard([&query] { query.Close(); });
  const auto has = [](std::initializer_list<int> AColumns, int AColumn) {
    return std::find(AColumns.begin(), AColumns.end(), AColumn) != AColumns.end();
  };
  bool first = true;
  while (query.Fetch())
  {
    // The heading waits for the first row, so a query without rows leaves no trace in the
    // document. AddObject() relies on this and runs each query of a kind without asking whether it
    // applies.
    if (first)
    {
      QString header = QStringLiteral("<h4>%1</h4><table class=\"prettytable\"><tr>").arg(ACaption);
      for (int title = 0; title < ATitles.size(); ++title)
        header += (has(ACentred, title) ? QLatin1String("<th class=\"center\">") : QLatin1String("<th>")) + ATitles[title] +
                  QLatin1String("</th>");
      AList << header + QLatin1String("</tr>");
      first = false;
    }
    QString row = QStringLiteral("<tr>");
    for (int column = 0; column < query.FieldCount(); ++column)
    {
      row += has(ACentred, column) ? QLatin1String("<td class=\"center\">") : QLatin1String("<td>");
      const QString value = CellText(query.Fields(column));
      if (has(APre, column))
        row += QLatin1String("<pre class=\"nomargin\">") + HTMLEncode(value) + QLatin1String("</pre></td>");
      else
        row += HTMLEscape(value) + QLatin1String("</td>");
    }
    AList << row + QLatin1String("</tr>");
  }
  if (!first)
    AList << QStringLiteral("</table>");
}

// AObjectType is the number the query compares with, not the kind code of AddObject(): tables and
// views both pass 0.
void TDocumentBuilder::AddGrants(QStringList& AList, const QString& AName, int AObjectType)
{
  AddTable(AList, AName, DocumentQueries::Grants(), QStringLiteral("Grants"),
           {QStringLiteral("User"), QStringLiteral("Grantor"), QStringLiteral("Privilege"), QStringLiteral("Grant option")},
           {}, {}, AObjectType);
}

void TDocumentBuilder::AddSequenceValue(QStringList& AList, const QString& AName)
{
  const QString caption = QStringLiteral("Properties");
  const QString title = QStringLiteral("Value");
  try
  {
    // AddTable() adds to the list only after its first row has been fetched. When preparing or
    // running the statement fails, nothing has been written yet, and the table below does not
    // follow a half-finished one.
    AddTable(AList, AName, DocumentQueries::GeneratorProperties(AName, FConnection.SQLDialect()), caption, {title});
  }
  catch (const EIBCError& e)
  {
    // Reading the value needs the USAGE right on the sequence, which the rest of its
    // section does not: a user without it still gets the document.
    if (e.ErrorCode() != isc_no_priv)
      throw;
    AList << QStringLiteral("<h4>%1</h4><table class=\"prettytable\"><tr><th>%2</th></tr>").arg(caption, title)
          << QStringLiteral("<tr><td>unknown (%1)</td></tr>").arg(HTMLEscape(e.Message().trimmed()))
          << QStringLiteral("</table>");
  }
}

// Chooses the queries for one object by its kind. The order of the calls is the order of the parts
// in the section, and parts without data vanish by themselves. The heading has already been
// written by AddSections().
void TDocumentBuilder::AddObject(QStringList& AList, int AKind, const QString& AName)
{
  using namespace DocumentQueries;
  // Lists of titles that more than one kind uses; changing one changes each table that names it.
  const QStringList dependencyTitles = {QStringLiteral("Type"), QStringLiteral("Name"), QStringLiteral("Columns")};
  const QStringList triggerTitles = {QStringLiteral("Position"), QStringLiteral("Name"),   QStringLiteral("Type"),
                                     QStringLiteral("Active"),   QStringLiteral("Source"), QStringLiteral("Description")};
  const QStringList computedTitles = {QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Source")};
  const QStringList keyTitles = {QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Column")};
  const QStringList parameterTitles = {QStringLiteral("Parameter type"), QStringLiteral("Parameter name"),
                                       QStringLiteral("Data type"), QStringLiteral("Domain"), QStringLiteral("Description")};
  switch (AKind)
  {
  case otTable:
    AddDescription(AList, AName);
    AddTable(AList, AName, Columns(), QStringLiteral("Columns"),
             {QStringLiteral("#"), QStringLiteral("PK"), QStringLiteral("FK"), QStringLiteral("Unique"),
              QStringLiteral("Column name"), QStringLiteral("Data type"), QStringLiteral("Domain"),
              QStringLiteral("Nullable"), QStringLiteral("Default"), QStringLiteral("Charset"),
              QStringLiteral("Collation"), QStringLiteral("Computed"), QStringLiteral("Description")},
             {12}, {0, 1, 2, 3, 8, 11});
    AddTable(AList, AName, ComputedColumns(), QStringLiteral("Computed columns"), computedTitles, {2});
    AddTable(AList, AName, PrimaryKey(), QStringLiteral("Primary key"), keyTitles, {}, {0});
    AddTable(AList, AName, ForeignKeys(), QStringLiteral("Foreign keys"),
             {QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Column"), QStringLiteral("Reference table"),
              QStringLiteral("Reference column"), QStringLiteral("Update rule"), QStringLiteral("Delete rule")},
             {}, {0});
    AddTable(AList, AName, Checks(), QStringLiteral("Checks"), {QStringLiteral("Name"), QStringLiteral("Source")}, {1});
    AddTable(AList, AName, Uniques(), QStringLiteral("Uniques"), keyTitles, {}, {0});
    AddTable(AList, AName, Indices(), QStringLiteral("Indices"),
             {QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Columns"), QStringLiteral("PK"),
              QStringLiteral("FK"), QStringLiteral("Unique"), QStringLiteral("Active"), QStringLiteral("Direction"),
              QStringLiteral("Description"), QStringLiteral("Computed by")},
             {8, 9}, {0, 3, 4, 5, 6, 7});
    AddTable(AList, AName, Triggers(), QStringLiteral("Triggers"), triggerTitles, {4, 5}, {0, 3});
    AddTable(AList, AName, Dependencies(), QStringLiteral("Dependencies"), dependencyTitles);
    AddGrants(AList, AName, 0);
    break;
  case otView:
    AddDescription(AList, AName);
    AddTable(AList, AName, ViewColumns(), QStringLiteral("Columns"),
             {QStringLiteral("#"), QStringLiteral("Column name"), QStringLiteral("Data type"), QStringLiteral("Domain"),
              QStringLiteral("Charset"), QStringLiteral("Nullable"), QStringLiteral("Computed"), QStringLiteral("Default"),
              QStringLiteral("Description")},
             {8}, {0, 5, 6, 7});
    AddTable(AList, AName, ComputedColumns(), QStringLiteral("Computed columns"), computedTitles, {2});
    AddTable(AList, AName, Triggers(), QStringLiteral("Triggers"), triggerTitles, {4, 5}, {0, 2});
    AddTable(AList, AName, ViewDependencies(), QStringLiteral("Dependencies"), dependencyTitles);
    AddSource(AList, AName, otView);
    AddGrants(AList, AName, 0);
    break;
  case otProcedure:
  case otFunction:
    // Procedures and functions differ only in the parameter query and in a number, 5 or 15, which
    // must be the same for the dependencies and for the grants. The dependency query takes it as
    // text, so each of the two has its own cached statement.
    AddTable(AList, AName, AKind == otProcedure ? ProcedureParameters() : FunctionParameters(),
             QStringLiteral("Parameters"), parameterTitles, {4});
    AddSource(AList, AName, AKind);
    AddTable(AList, AName, ProcedureDependencies(QString::number(AKind == otProcedure ? 5 : 15)),
             QStringLiteral("Dependencies"), dependencyTitles);
    AddGrants(AList, AName, AKind == otProcedure ? 5 : 15);
    break;
  case otPackage:
    // The query's first column must be the header and its second the body, in the order of the
    // captions.
    AddSourceQuery(AList, AName, Package(), {QStringLiteral("Header"), QStringLiteral("Body")});
    AddTable(AList, AName, PackageDependencies(), QStringLiteral("Dependencies"), dependencyTitles);
    AddGrants(AList, AName, 18);
    break;
  case otTrigger:
    // Position 4 is the description, kept with its line breaks; 0 and 3 are the position and the
    // active mark, which are centred.
    AddTable(AList, AName, TriggerProperties(), QStringLiteral("Properties"),
             {QStringLiteral("Position"), QStringLiteral("Relation name"), QStringLiteral("Type"),
              QStringLiteral("Active"), QStringLiteral("Description")},
             {4}, {0, 3});
    AddSourceQuery(AList, AName, Trigger(), {QStringLiteral("Source")});
    AddTable(AList, AName, TriggerDependencies(), QStringLiteral("Dependencies"), dependencyTitles);
    break;
  case otSequence:
    AddSequenceValue(AList, AName);
    // Two titles only, unlike the shared dependency titles: there is no list of columns here.
    // Exceptions do the same.
    AddTable(AList, AName, GeneratorDependencies(), QStringLiteral("Dependencies"),
             {QStringLiteral("Type"), QStringLiteral("Name")});
    AddGrants(AList, AName, 14);
    break;
  case otException:
    AddTable(AList, AName, ExceptionProperties(), QStringLiteral("Properties"),
             {QStringLiteral("Number"), QStringLiteral("Message")});
    AddTable(AList, AName, ExceptionDependencies(), QStringLiteral("Dependencies"),
             {QStringLiteral("Type"), QStringLiteral("Name")});
    break;
  case otRole:
    AddTable(AList, AName, RoleProperties(), QStringLiteral("Properties"),
             {QStringLiteral("Owner"), QStringLiteral("Description")}, {1});
    AddTable(AList, AName, RoleDependencies(), QStringLiteral("Dependencies"),
             {QStringLiteral("Relation name"), QStringLiteral("Grantor"), QStringLiteral("Privilege"),
              QStringLiteral("Grant option")});
    break;
  case otDomain:
    AddTable(AList, AName, DomainProperties(), QStringLiteral("Properties"),
             {QStringLiteral("Type"), QStringLiteral("Charset"), QStringLiteral("Collate"), QStringLiteral("Nullable"),
              QStringLiteral("Check"), QStringLiteral("Default")},
             {}, {3, 5});
    AddTable(AList, AName, DomainDependencies(), QStringLiteral("Dependencies"), dependencyTitles);
    break;
  case otIndex:
    AddTable(AList, AName, Index(), QStringLiteral("Index"),
             {QStringLiteral("Relation name"), QStringLiteral("Columns"), QStringLiteral("Unique"),
              QStringLiteral("Active"), QStringLiteral("Description"), QStringLiteral("Computed by")},
             {4, 5}, {2, 3});
    break;
  case otConstraint:
    // The kind of constraint is not known here, so all four queries run; those that find nothing
    // for this name add nothing.
    AddTable(AList, AName, ConstraintPrimaryKey(), QStringLiteral("Primary key"),
             {QStringLiteral("Relation name"), QStringLiteral("Columns")});
    AddTable(AList, AName, ConstraintForeignKeys(), QStringLiteral("Foreign key"),
             {QStringLiteral("Relation name"), QStringLiteral("Column"), QStringLiteral("Reference table"),
              QStringLiteral("Reference column"), QStringLiteral("Update rule"), QStringLiteral("Delete rule")});
    AddTable(AList, AName, ConstraintChecks(), QStringLiteral("Check"),
             {QStringLiteral("Relation name"), QStringLiteral("Type"), QStringLiteral("Source")}, {2});
    AddTable(AList, AName, ConstraintUniques(), QStringLiteral("Unique"),
             {QStringLiteral("Relation name"), QStringLiteral("Column")});
    break;
  case otUDF:
    AddTable(AList, AName, UDFParameters(), QStringLiteral("Parameters"),
             {QStringLiteral("#"), QStringLiteral("Kind"), QStringLiteral("Data type"), QStringLiteral("Charset")}, {},
             {0});
    break;
  case otCollation:
    // The generated statement is all that is written for a collation.
    AddSource(AList, AName, otCollation);
    break;
  // A row of some other kind keeps its heading and its entry in the contents, with nothing below.
  default:
    break;
  }
}
