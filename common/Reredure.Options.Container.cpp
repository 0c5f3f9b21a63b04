/*
 * Holds the program's options in memory and carries them from the settings files to the editors
 * and back. One macro list, REREDURE_OPTIONS, yields both the table that ties each field to its
 * ini key and the field-by-field copy between containers. Reading runs in a fixed order: load the
 * values, put those out of range right, fill empty date and time formats from the locale, then
 * read the snippets from a file of their own. Two flags about that snippets file pass between
 * reading and writing, so that neither an unreadable file nor a refused save costs the user
 * snippets. AssignTo then hands the values to an editor, one group of settings after another.
 */
#include "common/Reredure.Options.Container.h"

#include "common/Reredure.EditorFonts.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.OptionObjects.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The ini section under which the table in IniMembers places the options; a different name here
// would leave the values in existing settings files unfound.
const char* const OptionsSection = "Options";

// The one place that owns the shared container. It is returned by reference so that
// OptionsContainer can fill it and FreeOptionsContainer can empty it; being local to the function,
// it is set up on the first call, whichever source file makes it.
std::unique_ptr<TOptionsContainer>& Holder()
{
  static std::unique_ptr<TOptionsContainer> holder;
  return holder;
}

// Index 0 gives "Snippet0", the first section of the snippets file. ReadSnippets and WriteSnippets
// both build their names here, so a file written by one is found by the other.
QString SnippetSection(int AIndex)
{
  return QStringLiteral("Snippet") + QString::number(AIndex);
}

// The prefix tells apart the positions within one section: "SelectionFrom" reads
// SelectionFromColumn and SelectionFromRow. Columns and rows count from 1, so a missing key gives
// the first character of the first row.
TRodiziziViewPosition ReadPosition(TIniFile& AIni, const QString& ASection, const QString& APrefix)
{
  TRodiziziViewPosition position;
  position.Column = AIni.ReadInteger(ASection, APrefix + QStringLiteral("Column"), 1);
  position.Row = AIni.ReadInteger(ASection, APrefix + QStringLiteral("Row"), 1);
  return position;
}

// Names as the snippets file compares them: A to Z in either case.
QString AsciiLower(QStringView AName)
{
  // Works on a copy and moves just the 26 ASCII letters: 'S' is 83 and becomes 115, 's', while
  // accented letters stay as they are. A full Unicode lowering could make names equal that are
  // meant to differ.
  QString result = AName.toString();
  for (QChar& c : result)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + ('a' - 'A'));
  return result;
}

// The text lines in one pass over the section, as ReadStrings gives them: looked up one
// by one, each line of a long text would search all the lines before it.
QStringList ReadSnippetText(TIniFile& AIni, const QString& ASection)
{
  // The stored count is capped by the number of items in the section, so a damaged SnippetCount of
  // 1000000 in a section of 20 items asks for 20 lines at most. A missing or negative count gives
  // an empty text.
  const int count = std::min(AIni.ReadInteger(ASection, QStringLiteral("SnippetCount"), 0),
                             AIni.GetSectionItemCount(ASection));
  // Keyed by the lowered name, so the lookups below must ask for "snippet0" in lower case although
  // WriteSnippet writes "Snippet0".
  QHash<QString, QString> values;
  AIni.ReadSectionValues(ASection, [&values](QStringView AName, QStringView AValue) {
    // The first line of a name counts, as for a single key.
    if (const QString name = AsciiLower(AName); !values.contains(name))
      values.insert(name, AValue.toString());
  });
  // The lines are put together by number, not by their order in the file. A missing number gives
  // an empty line, which keeps the lines after it in their places and so keeps the stored caret
  // and selection rows right.
  QStringList text;
  for (int i = 0; i < count; ++i)
    text.append(values.value(QStringLiteral("snippet") + QString::number(i)));
  return text;
}

// The counterpart of WriteSnippet: the key names must match on both sides, and a new field needs a
// line in each. Missing keys do not fail; they take the defaults given here, such as -1 for
// ExecuteWith and no shortcut text.
TSnippetRecord ReadSnippet(TIniFile& AIni, const QString& ASection)
{
  TSnippetRecord r;
  r.Description = AIni.ReadString(ASection, QStringLiteral("Description"), QString());
  r.ExecuteWith = AIni.ReadInteger(ASection, QStringLiteral("ExecuteWith"), -1);
  r.GroupName = AIni.ReadString(ASection, QStringLiteral("GroupName"), QString());
  r.Keyword = AIni.ReadString(ASection, QStringLiteral("Keyword"), QString());
  r.ShortCut = TextToShortCut(AIni.ReadString(ASection, QStringLiteral("ShortCut"), QString()));
  r.PositionActive = AIni.ReadBoolean(ASection, QStringLiteral("PositionActive"), false);
  r.Position = ReadPosition(AIni, ASection, QStringLiteral("Position"));
  r.SelectionActive = AIni.ReadBoolean(ASection, QStringLiteral("SelectionActive"), false);
  r.SelectionFrom = ReadPosition(AIni, ASection, QStringLiteral("SelectionFrom"));
  r.SelectionTo = ReadPosition(AIni, ASection, QStringLiteral("SelectionTo"));
  r.Snippet = ReadSnippetText(AIni, ASection);
  return r;
}

// The section written whole, its keys in this order: key by key, each line of a long text
// would search all the lines before it.
void WriteSnippet(TIniFile& AIni, const QString& ASection, const TSnippetRecord& ASnippet)
{
  // Gathers the section as "name=value" lines, in the order in which they will stand in the file,
  // and hands them over in one call.
  TStringList values;
  const auto add = [&values](const QString& AName, const QString& AValue) { values.Add(AName + QLatin1Char('=') + AValue); };
  const auto addPosition = [&add](const QString& APrefix, const TRodiziziViewPosition& APosition) {
    add(APrefix + QStringLiteral("Column"), QString::number(APosition.Column));
    add(APrefix + QStringLiteral("Row"), QString::number(APosition.Row));
  };
  add(QStringLiteral("Description"), ASnippet.Description);
  add(QStringLiteral("ExecuteWith"), QString::number(ASnippet.ExecuteWith));
  add(QStringLiteral("GroupName"), ASnippet.GroupName);
  add(QStringLiteral("Keyword"), ASnippet.Keyword);
  add(QStringLiteral("ShortCut"), ShortCutToText(ASnippet.ShortCut));
  add(QStringLiteral("PositionActive"), IniBoolToStr(ASnippet.PositionActive));
  addPosition(QStringLiteral("Position"), ASnippet.Position);
  add(QStringLiteral("SelectionActive"), IniBoolToStr(ASnippet.SelectionActive));
  addPosition(QStringLiteral("SelectionFrom"), ASnippet.SelectionFrom);
  addPosition(QStringLiteral("SelectionTo"), ASnippet.SelectionTo);
  // ReadSnippetText takes the number of lines from this key; without it the count reads as 0 and
  // the text comes back empty, even with all the Snippet lines present.
  add(QStringLiteral("SnippetCount"), QString::number(ASnippet.Snippet.size()));
  for (int i = 0; i < ASnippet.Snippet.size(); ++i)
    add(QStringLiteral("Snippet") + QString::number(i), ASnippet.Snippet.at(i));
  AIni.WriteSectionValues(ASection, values);
}

// An ordinal stored in the settings becomes the member it counts; one outside the
// enumeration leaves the editor's value alone.
template <typename TEnum, typename TSetter>
void SetOrdinal(int AValue, TEnum ALast, TSetter ASetter)
{
  // ALast must be the last member of its enumeration, and the members must count up from 0 without
  // gaps; otherwise the cast could make a value that no member has. A member added at the end of
  // an enumeration needs ALast changed in the call too.
  if (AValue >= 0 && AValue <= int(ALast))
    ASetter(TEnum(AValue));
}

// Takes the set by value, switches the listed members and returns the result, so members not
// listed keep the state the editor gave them and the caller sets the whole set in one step. TEnum
// is deduced from ASet alone, since the braced pairs carry no type; a member of another
// enumeration in the list therefore does not compile, which helps where scroll, search and
// selection members all begin with "so".
template <typename TEnum>
TSet<TEnum> Toggled(TSet<TEnum> ASet, std::initializer_list<std::pair<TEnum, bool>> AMembers)
{
  for (const auto& [member, on] : AMembers)
    ASet.Toggle(member, on);
  return ASet;
}

void AssignFont(TFont& AFont, const QString& AName, int ASize)
{
  AFont.SetName(AName);
  AFont.SetSize(ASize);
}

// Copies one stored snippet into an editor's proposal item. The group name is not passed on; it
// stays with the record in the container.
void AssignSnippet(TRodiziziCompletionProposalSnippetItem& AItem, const TSnippetRecord& ASnippet)
{
  AItem.SetDescription(ASnippet.Description);
  AItem.SetExecuteWith(quint8(ASnippet.ExecuteWith));
  AItem.SetKeyword(ASnippet.Keyword);
  AItem.Position()->SetActive(ASnippet.PositionActive);
  AItem.Position()->SetColumn(ASnippet.Position.Column);
  AItem.Position()->SetRow(ASnippet.Position.Row);
  AItem.Selection()->SetActive(ASnippet.SelectionActive);
  AItem.Selection()->SetFromColumn(ASnippet.SelectionFrom.Column);
  AItem.Selection()->SetFromRow(ASnippet.SelectionFrom.Row);
  AItem.Selection()->SetToColumn(ASnippet.SelectionTo.Column);
  AItem.Selection()->SetToRow(ASnippet.SelectionTo.Row);
  AItem.SetShortCut(ASnippet.ShortCut);
  // The text is kept as separate lines in the record but goes to the item as one string: the lines
  // "BEGIN" and "END" become "BEGIN\r\nEND", with no line break after the last.
  AItem.SetSnippet({ASnippet.Snippet.join(QLatin1String("\r\n"))});
}

// A font without a name is no font the user chose.
const QStringList& FontNameKeys()
{
  // Spelled exactly as the ini keys, because DefaultValuesOutsideTheirPages compares the text as
  // it is. A new font name option must be added here, or an empty name in the settings would be
  // accepted.
  static const QStringList keys = {QStringLiteral("CodeFoldingHintFontName"), QStringLiteral("CompletionProposalFontName"),
                                   QStringLiteral("LineNumbersFontName"),     QStringLiteral("MinimapFontName"),
                                   QStringLiteral("RulerFontName"),           QStringLiteral("TextFontName"),
                                   QStringLiteral("FileFontName")};
  return keys;
}

} // namespace

// The largest font size the platform's font dialog takes: a larger one would leave an
// editor nothing but a few giant letters, and its layout would take ages.
constexpr int LargestFontSize = 512;

// Limits by ini key; an option without an entry has no range to fail. An entry with one number
// sets the least value alone, and the third member asks for clamping instead of a return to the
// default. A TextFontSize of 600 is thus above 512 and goes back to its default, while an
// AlphaBlendValue of 20 becomes 50.
const QHash<QString, TOptionRange>& OptionRanges()
{
  // A size or width below its least value would leave the editors and the tab bars
  // without text; a window fully transparent could not be found again to undo it.
  static const QHash<QString, TOptionRange> ranges = {
    {QStringLiteral("HintHideInterval"), {1}},
    {QStringLiteral("HintShowInterval"), {1}},
    {QStringLiteral("AlphaBlendValue"), {50, 255, true}},
    {QStringLiteral("IconBlend"), {0, 255}},
    {QStringLiteral("ConnectionTabHeight"), {1}},
    {QStringLiteral("ConnectionTabMargin"), {0}},
    {QStringLiteral("ConnectionTabSpacing"), {0}},
    {QStringLiteral("CompletionProposalNumberOfRows"), {1}},
    {QStringLiteral("CompletionProposalAliasDelayInterval"), {1}},
    {QStringLiteral("CodeFoldingHintRowCount"), {1}},
    {QStringLiteral("CodeFoldingDelayInterval"), {1}},
    {QStringLiteral("CodeFoldingGuideLinesPadding"), {1}},
    {QStringLiteral("CodeFoldingHintFontSize"), {1, LargestFontSize}},
    {QStringLiteral("CompletionProposalFontSize"), {1, LargestFontSize}},
    {QStringLiteral("LineNumbersFontSize"), {1, LargestFontSize}},
    {QStringLiteral("MinimapFontSize"), {1, LargestFontSize}},
    {QStringLiteral("RulerFontSize"), {1, LargestFontSize}},
    {QStringLiteral("TextFontSize"), {1, LargestFontSize}},
    {QStringLiteral("LeftMarginLineNumbersStartFrom"), {0}},
    {QStringLiteral("LeftMarginWidth"), {1}},
    {QStringLiteral("LeftMarginBookmarkPanelWidth"), {1}},
    {QStringLiteral("MinimapWidth"), {1}},
    {QStringLiteral("EditorBorderWidth"), {0}},
    {QStringLiteral("LineSpacing"), {0}},
    {QStringLiteral("SQLEditorFetchRowsCount"), {1}},
    {QStringLiteral("SQLHistoryItemsCount"), {1}},
    {QStringLiteral("DataPumpCommitFrequencyValue"), {1}},
    {QStringLiteral("DBObjectsFetchRowsCount"), {1}},
    {QStringLiteral("DBGridsAutosizeMaxRows"), {}},
    {QStringLiteral("DBGridsColumnViewWidth"), {}},
    {QStringLiteral("RightMarginPosition"), {1}},
    {QStringLiteral("RulerHeight"), {1}},
    {QStringLiteral("SearchSearchOnTypingDelayInterval"), {1}},
    {QStringLiteral("TabWidth"), {1}},
    {QStringLiteral("FileFontSize"), {1, LargestFontSize}},
    {QStringLiteral("FileTabHeight"), {1}},
    {QStringLiteral("FileTabMargin"), {0}},
    {QStringLiteral("FileTabSpacing"), {0}},
    {QStringLiteral("PrintMarginLeft"), {1}},
    {QStringLiteral("PrintMarginTop"), {1}},
    {QStringLiteral("PrintMarginRight"), {1}},
    {QStringLiteral("PrintMarginBottom"), {1}},
    {QStringLiteral("ArrowButtonsSize"), {12, 36}},
    {QStringLiteral("ScrollBarSize"), {12, 36}},
  };
  return ranges;
}

TOptionsContainer::TOptionsContainer() = default;

TOptionsContainer::~TOptionsContainer()
{
  ClearSnippetList();
}

// The table through which the options are read, checked and saved. It is built on the first call
// and shared by all containers, which works because it holds pointers to members and not to the
// fields of one object; the object is named when a value is fetched or set.
const TIniMembers& TOptionsContainer::IniMembers()
{
  // For each option the macro below makes one entry: the field, the section, the key and the
  // default as text. An option added to REREDURE_OPTIONS therefore gets its reading, its saving
  // and its copy in Assign without further code.
  static const TIniMembers members = {
#define REREDURE_OPTION_MEMBER(Type, Name, Key, Default) \
  IniProperty(&TOptionsContainer::F##Name, \
              IniValueAttribute(QLatin1String(OptionsSection), QStringLiteral(Key), QStringLiteral(Default))),
    REREDURE_OPTIONS(REREDURE_OPTION_MEMBER)
#undef REREDURE_OPTION_MEMBER
  };
  return members;
}

// AFilename names the options file alone, with the usual settings file standing in when it is
// empty. The snippets come from their own settings file whatever name is given.
void TOptionsContainer::ReadIniFile(const QString& AFilename)
{
  const QString file = AFilename.isEmpty() ? GetSettingsFileName(sfkIni) : AFilename;
  // Load must come first, as the next step checks the values now in the fields. The keys that
  // either step had to reset are collected in one list, so the user gets one message rather than
  // one for each setting.
  QStringList failed = TIniPersist::Load(file, *this);
  failed += DefaultValuesOutsideTheirPages();
  // After the checks, so that a format left empty in the file, or set back to an empty default, is
  // still filled from the locale.
  Initialize();
  ReadSnippets();
  if (!failed.isEmpty())
    ShowErrorMessage(QStringLiteral("These settings in \"%1\" could not be read and were set to their defaults: %2")
                       .arg(file, failed.join(QStringLiteral(", "))));
}

// Saves the options alone; changed snippets need a call of WriteSnippets as well.
void TOptionsContainer::WriteIniFile(const QString& AFilename) const
{
  TIniPersist::Save(AFilename.isEmpty() ? GetSettingsFileName(sfkIni) : AFilename, *this);
}

// Goes over the whole table and corrects the fields in place. The result names the keys that fell
// back to their defaults; clamped values are not in it, so they are corrected without a message.
QStringList TOptionsContainer::DefaultValuesOutsideTheirPages()
{
  QStringList keys;
  for (const TIniMember& member : IniMembers())
  {
    const QString& key = member.Attribute.Name();
    const QString value = member.Get(this);
    const auto range = OptionRanges().constFind(key);
    // Parsed for text options too, where it gives 0; that does no harm because the number counts
    // only when the key has a range. In 64 bits, so that it can be compared with the limits
    // without being cut first.
    const qint64 number = value.toLongLong();
    const bool outside = range != OptionRanges().cend() && (number < range->Minimum || number > range->Maximum);
    // The nearest limit replaces the value: for AlphaBlendValue, 20 becomes 50 and 300 becomes
    // 255.
    if (outside && range->Clamped)
      member.Set(this, QString::number(std::clamp<qint64>(number, range->Minimum, range->Maximum)));
    else if (outside || (FontNameKeys().contains(key) && value.trimmed().isEmpty()))
    {
      // The default goes in as text, the way a value from the file does. A CodeFoldingHintRowCount
      // of 0, below its least value of 1, ends here, and so does a font name made of blanks.
      member.Set(this, member.Attribute.DefaultValue());
      keys.append(key);
    }
  }
  return keys;
}

// Fills the grids' date and time formats from the system's locale, but only where they are empty,
// so a format the user chose is kept. It has to follow the loading, which would otherwise
// overwrite what it sets.
void TOptionsContainer::Initialize()
{
  if (FDBGridsDateFormat.isEmpty())
    FDBGridsDateFormat = LocaleShortDateFormat();
  if (FDBGridsTimeFormat.isEmpty())
    FDBGridsTimeFormat = LocaleLongTimeFormat();
}

// Reads the snippets into the list and notes whether the file held something that could not be
// understood. It may be called again at any time; what the flags say then decides whether the list
// in memory or the file wins.
void TOptionsContainer::ReadSnippets()
{
  // Made even when there is no file to read. From here on an empty list means "no snippets", while
  // a null one means "not read yet", and WriteSnippets treats the two differently.
  if (!FSnippetList)
    FSnippetList = std::make_unique<TSnippetList>();
  // The snippets a refused save left unsaved are the ones in force, not the file's.
  if (FSnippetsUnsaved)
    return;
  const QString file = GetSettingsFileName(sfkSnippets);
  // Reset before the test for the file: when there is none, nothing needs protection from a later
  // save. The list in memory then stays as it is.
  FSnippetsFileUnread = false;
  if (!QFile::exists(file))
    return;
  // The loop below appends, so without this a second reading would hold each snippet twice.
  ClearSnippetList();
  TIniFile ini(file, TEncoding::Unicode());
  // Reading ends at the first missing number: with Snippet0, Snippet1 and Snippet3 in the file,
  // two snippets are read. WriteSnippets numbers without gaps to suit this.
  for (int n = 0; ini.SectionExists(SnippetSection(n)); ++n)
    FSnippetList->push_back(ReadSnippet(ini, SnippetSection(n)));
  // A file of no more than a byte-order mark holds nothing to keep.
  FSnippetsFileUnread = FSnippetList->empty() && QFileInfo(file).size() > 2;
  // The flag outlives the message: as long as it is set, an empty list does not make WriteSnippets
  // delete the file.
  if (FSnippetsFileUnread)
    ShowErrorMessage(QStringLiteral("No snippet could be read from \"%1\". The file is kept as it is until snippets are saved.")
                       .arg(QDir::toNativeSeparators(file)));
}

// Brings the snippets file in line with the list: an empty list means no file, any other a file
// written whole. It is const because the options do not change; FSnippetsUnsaved, which it sets,
// merely records whether the file has fallen behind.
void TOptionsContainer::WriteSnippets() const
{
  // A null list was never read, so nothing is known about the file. Going on would treat the
  // user's snippets as deleted.
  if (!FSnippetList)
    return;
  const QString file = GetSettingsFileName(sfkSnippets);
  if (FSnippetList->empty())
  {
    // Here the list is empty because the file could not be understood, not because the user
    // removed the snippets, so the file must survive.
    if (FSnippetsFileUnread)
      return;
    // True only when the file is there and cannot be removed; a file that was never there counts
    // as saved. While it is true, ReadSnippets keeps the empty list instead of bringing the
    // deleted snippets back from the file.
    FSnippetsUnsaved = QFile::exists(file) && !QFile::remove(file);
    if (FSnippetsUnsaved)
      ShowErrorMessage(QStringLiteral("Cannot delete file \"%1\".").arg(QDir::toNativeSeparators(file)));
    return;
  }
  // Built in memory, without reading the old file, and saved once: the old file is
  // replaced only by a complete new one.
  TIniFile ini(QString(), TEncoding::Unicode());
  // Sections are numbered by position in the list, from 0 up, so removing a snippet moves the
  // later ones down and leaves no gap at which reading would stop.
  for (int i = 0; i < int(FSnippetList->size()); ++i)
    WriteSnippet(ini, SnippetSection(i), FSnippetList->at(std::size_t(i)));
  // The ini was made without a file name and gets its target only now, with all sections in it;
  // the flush that follows needs the name to know where to write.
  ini.Rename(file, false);
  ini.FlushBuffers(false, true);
  // After a failed save the file still holds the older snippets. The flag makes the next
  // ReadSnippets keep the list in memory rather than replace it with those.
  FSnippetsUnsaved = ini.SaveFailed();
}

// Empties the list but keeps the list object, so that "read and empty" does not turn into the null
// that stands for "not read".
void TOptionsContainer::ClearSnippetList()
{
  if (FSnippetList)
    FSnippetList->clear();
}

// Makes this container a full copy of the source, its snippets included. The records are copied
// rather than shared, so later changes in one container do not show in the other.
void TOptionsContainer::Assign(const TOptionsContainer& ASource)
{
// One assignment for each option of the macro list; the fields outside that list are copied by
// hand below, and a new one of that kind needs its own line there.
#define REREDURE_OPTION_ASSIGN(Type, Name, Key, Default) F##Name = ASource.F##Name;
  REREDURE_OPTIONS(REREDURE_OPTION_ASSIGN)
#undef REREDURE_OPTION_ASSIGN
  if (!ASource.FSnippetList)
    FSnippetList.reset();
  else if (FSnippetList)
    *FSnippetList = *ASource.FSnippetList;
  else
    FSnippetList = std::make_unique<TSnippetList>(*ASource.FSnippetList);
  // The two flags describe the list just copied and must travel with it: without them the copy
  // could delete a file that could not be read, or load old snippets over unsaved ones.
  FSnippetsFileUnread = ASource.FSnippetsFileUnread;
  FSnippetsUnsaved = ASource.FSnippetsUnsaved;
  FDefaultLineBreak = ASource.FDefaultLineBreak;
}

// The formats are stored as one yes-or-no option each and gathered here into the set the grids
// work with. The set starts empty, so with all six options off the result holds no format.
TGridClipboardFormats TOptionsContainer::GetDBGridsClipboardFormats() const
{
  TGridClipboardFormats formats;
  formats.Toggle(gcfText, FDBGridsClipboardFormatText);
  formats.Toggle(gcfUnicodeText, FDBGridsClipboardFormatUnicodeText);
  formats.Toggle(gcfCSV, FDBGridsClipboardFormatCSV);
  formats.Toggle(gcfRTF, FDBGridsClipboardFormatRTF);
  formats.Toggle(gcfGridData, FDBGridsClipboardFormatGridData);
  formats.Toggle(gcfXML, FDBGridsClipboardFormatXML);
  return formats;
}

// The order of the tests settles which choice wins when more than one is on: the latest directory
// comes before the current one, and the custom directory is used when both are off. The current
// directory is asked for at each call, so the answer can change while the program runs.
QString TOptionsContainer::GetConnectionDefaultDirectory() const
{
  if (FConnectionDefaultDirectoryLatest)
    return FConnectionDefaultLatestDirectory;
  if (FConnectionDefaultDirectoryCurrentWindows)
    return QDir::currentPath();
  return FConnectionDefaultCustomDirectory;
}

// Creates the shared container on the first call, without reading a file; the stored settings are
// in it only after ReadIniFile. The caller gets a plain pointer and must not delete it.
TOptionsContainer* OptionsContainer()
{
  if (!Holder())
    Holder() = std::make_unique<TOptionsContainer>();
  return Holder().get();
}

// Pointers handed out by OptionsContainer are invalid from here on. A later call of
// OptionsContainer does not fail but makes a fresh container, without the values read before.
void FreeOptionsContainer()
{
  Holder().reset();
}

// A locale with "dd.MM.yyyy" gives "dd.mm.yyyy".
QString LocaleShortDateFormat()
{
  // Qt writes the month as "M"; the platform's letters are case-blind for dates.
  return QLocale::system().dateFormat(QLocale::ShortFormat).toLower();
}

// Turns Qt's time format into the platform's letters step by step. "h:mm:ss AP t" loses its time
// zone and becomes "h:mm:ss AP", then "h:nn:ss AP" and at last "h:nn:ss AMPM"; "HH:mm:ss t" ends
// as "hh:nn:ss".
QString LocaleLongTimeFormat()
{
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // The platform's time formats have no time-zone letter.
  format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
  format.replace(QLatin1Char('H'), QLatin1Char('h'));
  // Minutes are "n" in the platform's formats. This has to come before the next line puts in
  // "ampm", whose own letters "m" would otherwise turn it into "anpn".
  format.replace(QLatin1Char('m'), QLatin1Char('n'));
  format.replace(QLatin1String("AP"), QLatin1String("AMPM")).replace(QLatin1String("ap"), QLatin1String("ampm"));
  return format.trimmed();
}

namespace {

void AssignEditorOptions(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  ADest.SetBorderWidth(O.EditorBorderWidth());
  ADest.SetLineSpacing(O.LineSpacing());
  ADest.Lines()->SetLineBreak(O.DefaultLineBreak());
  // The two font members are the reverse of the user's option: with one set of fonts for all color
  // themes, a theme must not bring its own names and sizes, since AssignFonts sets them. Both
  // places have to test the same option.
  ADest.SetOptions(Toggled(ADest.Options(), {{eoShowNullCharacters, O.SQLEditorShowNullCharacters()},
                                             {eoShowNonBreakingSpaceAsSpace, O.SQLEditorShowNonBreakingSpaceAsSpace()},
                                             {eoShowControlCharacters, O.SQLEditorShowControlCharacters()},
                                             {eoShowZeroWidthSpaces, O.SQLEditorShowZeroWidthSpaceCharacters()},
                                             {eoAutoIndent, O.AutoIndent()},
                                             {eoDragDropEditing, O.DragDropEditing()},
                                             {eoDropFiles, O.DropFiles()},
                                             {eoTrimTrailingSpaces, O.TrimTrailingSpaces()},
                                             {eoTrailingLineBreak, O.TrailingLineBreak()},
                                             {eoLoadFontNames, !O.UseSameFontSettingsForAllColorThemes()},
                                             {eoLoadFontSizes, !O.UseSameFontSettingsForAllColorThemes()}}));
  ADest.Undo()->SetOptions(
    Toggled(ADest.Undo()->Options(), {{uoGroupUndo, O.GroupUndo()}, {uoUndoAfterSave, O.UndoAfterSave()}}));
}

void AssignCaret(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  TRodiziziCaret& caret = *ADest.Caret();
  caret.MultiEdit()->SetActive(O.MultipleCaretsActive());
  caret.MultiEdit()->SetOptions(Toggled(caret.MultiEdit()->Options(), {{meoShowActiveLine, O.MultipleCaretsShowActiveLine()},
                                                                       {meoShowGhost, O.MultipleCaretsShowGhost()}}));
  caret.NonBlinking()->SetActive(O.ShowNonblinkingCaret());
  caret.SetOptions(Toggled(caret.Options(), {{coRightMouseClickMove, O.RightMouseClickMovesCaret()}}));
  SetOrdinal(O.InsertCaret(), csBlock, [&](TRodiziziCaretStyle AStyle) { caret.Styles()->SetInsert(AStyle); });
  SetOrdinal(O.OverwriteCaret(), csBlock, [&](TRodiziziCaretStyle AStyle) { caret.Styles()->SetOverwrite(AStyle); });
  caret.SetVisible(O.ShowCaret());
  ADest.Colors()->SetCaretNonBlinkingBackground(StringToColor(O.NonblinkingCaretBackgroundColor()));
  ADest.Colors()->SetCaretNonBlinkingForeground(StringToColor(O.NonblinkingCaretForegroundColor()));
}

// The guide line styles and the mark style are stored as numbers and pass through SetOrdinal.
// Hiding at the first column has three states: 0 changes nothing, 1 switches the option off and 2
// switches it on.
void AssignCodeFolding(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  TRodiziziCodeFolding& folding = *ADest.CodeFolding();
  folding.CollapsedRowCharacterCount = O.CodeFoldingCollapsedRowCharacterCount();
  folding.DelayInterval = O.CodeFoldingDelayInterval();
  TRodiziziCodeFoldingGuideLines& guideLines = *folding.GuideLines();
  guideLines.Padding = O.CodeFoldingGuideLinesPadding();
  guideLines.SetOption(cfgHighlightIndentGuides, O.HighlightGuideLines());
  guideLines.SetOption(cgfHideInActiveRow, O.HideGuideLinesInActiveRow());
  SetOrdinal(O.CodeFoldingGuideLineStyle(), lsSolid,
             [&](TRodiziziCodeFoldingGuideLineStyle AStyle) { guideLines.Style = AStyle; });
  guideLines.Visible = O.ShowIndentGuides();
  SetOrdinal(O.CodeFoldingGuideLineHighlightStyle(), lsSolid,
             [&](TRodiziziCodeFoldingGuideLineStyle AStyle) { guideLines.HighlightStyle = AStyle; });
  // 0 leaves the editor's own choice; 2 hides the lines at the first column.
  if (O.CodeFoldingGuideLineHideAtFirstColumn() > 0)
    guideLines.SetOption(cfgHideAtFirstColumn, O.CodeFoldingGuideLineHideAtFirstColumn() == 2);
  folding.Hint()->Indicator()->Visible = O.ShowCollapsedCodeHint();
  folding.Hint()->RowCount = O.CodeFoldingHintRowCount();
  SetOrdinal(O.CodeFoldingMarkStyle(), msTriangle,
             [&](TRodiziziCodeFoldingMarkStyle AStyle) { folding.SetMarkStyle(AStyle); });
  folding.SetOptions(Toggled(folding.Options(), {{cfoExpandByHintClick, O.ExpandByHintClick()},
                                                 {cfoFoldMultilineComments, O.FoldMultilineComments()},
                                                 {cfoHighlightMatchingPair, O.HighlightMatchingPair()},
                                                 {cfoShowCollapseMarkAtTheEnd, O.ShowCollapseMarkAtTheEnd()},
                                                 {cfoShowCollapsedLine, O.ShowCollapsedLine()},
                                                 {cfoShowTreeLine, O.ShowTreeLine()}}));
  // Folding shows only when the user wants it and the editor has regions to fold. The question is
  // asked at this moment, so ADest needs its regions before the options are assigned; ones that
  // come later call for another AssignTo.
  folding.SetVisible(O.ShowCodeFolding() && ADest.HasCodeFoldingRegions());
}

void AssignCompletionProposal(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  TRodiziziCompletionProposal& proposal = *ADest.CompletionProposal();
  proposal.SetActive(O.CompletionProposalActive());
  // With the proposal switched off its shortcut is taken away as well, so that the keys do not
  // stay bound to something inactive. The stored shortcut remains in the options for when it is
  // switched on again.
  proposal.SetShortCut(O.CompletionProposalActive() ? TextToShortCut(O.CompletionProposalShortcut()) : scNone);
  proposal.SetOptions(Toggled(proposal.Options(), {{cpoCaseSensitive, O.CompletionProposalCaseSensitive()},
                                                   {cpoAutoInvoke, O.CompletionProposalAutoInvoke()}}));
  // Unlike the settings that go through SetOrdinal, a number without a case of its own, 0
  // included, is not ignored but gives upper case.
  switch (O.CompletionProposalKeywordCase())
  {
    case 1: proposal.SetKeywordCase(kcLowerCase); break;
    case 2: proposal.SetKeywordCase(kcSentenceCase); break;
    default: proposal.SetKeywordCase(kcUpperCase); break;
  }
  proposal.SetVisibleLines(O.CompletionProposalNumberOfRows());
  proposal.Trigger()->SetInterval(O.CompletionProposalAliasDelayInterval());
  proposal.Snippets()->SetActive(O.CompletionProposalShowSnippets());
  TRodiziziCompletionProposalSnippetItems& items = *proposal.Snippets()->Items();
  // The items are added one by one below, so assigning the options to the same editor again would
  // double its snippets without this. A container whose snippets were never read leaves the editor
  // with none.
  items.Clear();
  if (O.SnippetList())
    for (const TSnippetRecord& snippet : *O.SnippetList())
      AssignSnippet(*items.Add(), snippet);
}

void AssignLeftMargin(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  TRodiziziLeftMargin& margin = *ADest.LeftMargin();
  margin.SetVisible(O.LeftMarginVisible());
  margin.SetAutosize(O.LeftMarginAutosize());
  margin.Bookmarks()->SetVisible(O.LeftMarginShowBookmarks());
  margin.MarksPanel()->SetVisible(O.LeftMarginShowBookmarkPanel());
  margin.LineState()->SetVisible(O.LeftMarginShowLineState());
  TRodiziziLeftMarginLineNumbers& numbers = *margin.LineNumbers();
  numbers.SetVisible(O.LeftMarginLineNumbersVisible());
  numbers.SetOptions(Toggled(numbers.Options(), {{lnoIntens, O.LeftMarginLineNumbersShowInTens()},
                                                 {lnoLeadingZeros, O.LeftMarginLineNumbersShowLeadingZeros()},
                                                 {lnoAfterLastLine, O.LeftMarginLineNumbersShowAfterLastLine()}}));
  // The first line may have the number 0, which OptionRanges allows for this option, in contrast
  // to the widths below, which start at 1.
  numbers.SetStartFrom(O.LeftMarginLineNumbersStartFrom());
  margin.SetWidth(O.LeftMarginWidth());
  margin.MarksPanel()->SetWidth(O.LeftMarginBookmarkPanelWidth());
  ADest.Colors()->SetBookmarkLineBackground(StringToColor(O.LeftMarginBookmarkLineColor()));
}

void AssignMatchingPairsAndMinimap(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  TRodiziziMatchingPairs& pairs = *ADest.MatchingPairs();
  pairs.AutoComplete = O.MatchingPairAutoComplete();
  pairs.Active = O.MatchingPairActive();
  // The underline is the reverse of the highlight option: a matching pair is marked in one of the
  // two ways, and switching the highlight off does not leave it unmarked.
  pairs.Options = Toggled(pairs.Options, {{mpoHighlightAfterToken, O.MatchingPairHighlightAfterToken()},
                                          {mpoHighlightUnmatched, O.MatchingPairHighlightUnmatched()},
                                          {mpoUnderline, !O.MatchingPairHighlight()}});
  TRodiziziMinimap& minimap = *ADest.Minimap();
  minimap.Options = Toggled(minimap.Options, {{moShowBookmarks, O.MinimapShowBookmarks()},
                                              {moShowSearchResults, O.MinimapShowSearchResults()},
                                              {moShowSelection, O.MinimapShowSelection()}});
  minimap.Indicator()->Options = Toggled(minimap.Indicator()->Options, {{ioShowBorder, O.MinimapShowBorder()},
                                                                        {ioUseBlending, O.MinimapUseBlending()},
                                                                        {ioInvertBlending, O.MinimapInvertBlending()}});
  minimap.Shadow()->SetVisible(O.MinimapShowShadow());
  minimap.SetWidth(O.MinimapWidth());
  SetOrdinal(O.MinimapAlign(), maRight, [&](TRodiziziMinimapAlign AAlign) { minimap.SetAlign(AAlign); });
  minimap.SetVisible(O.MinimapVisible());
}

void AssignMarginsAndScroll(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  TRodiziziRightMargin& rightMargin = *ADest.RightMargin();
  rightMargin.SetVisible(O.RightMarginVisible());
  rightMargin.Options = Toggled(rightMargin.Options, {{rmoAutoLinebreak, O.RightMarginAutoLineBreak()},
                                                      {rmoMouseMove, O.RightMarginMouseMove()},
                                                      {rmoShowMovingHint, O.RightMarginShowMovingHint()}});
  rightMargin.SetPosition(O.RightMarginPosition());
  TRodiziziRuler& ruler = *ADest.Ruler();
  ruler.SetVisible(O.RulerVisible());
  ruler.SetOption(roShowSelection, O.RulerShowSelection());
  ruler.SetHeight(O.RulerHeight());
  TRodiziziScroll& scroll = *ADest.Scroll();
  // Mind the word "Marker", which stands on opposite sides in two pairs: soPastEndOfFileMarker
  // takes ScrollPastEndOfFile, and soPastEndOfLine takes ScrollPastEndOfLineMarker. The pairs
  // belong together by what follows "PastEndOf".
  scroll.SetOptions(Toggled(scroll.Options(), {{soHalfPage, O.ScrollHalfPage()},
                                               {soHintFollows, O.ScrollHintFollows()},
                                               {soPastEndOfFileMarker, O.ScrollPastEndOfFile()},
                                               {soPastEndOfLine, O.ScrollPastEndOfLineMarker()},
                                               {soShowVerticalScrollHint, O.ScrollShowHint()}}));
  const bool horizontal = O.ScrollShowHorizontalScrollBar();
  const bool vertical = O.ScrollShowVerticalScrollBar();
  // Two separate options become one of four values: horizontal on and vertical off gives
  // ssHorizontal, both on ssBoth, both off ssNone.
  scroll.SetBars(horizontal ? (vertical ? ssBoth : ssHorizontal) : (vertical ? ssVertical : ssNone));
  scroll.Shadow()->SetVisible(O.ScrollShowShadow());
}

void AssignSearch(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  TRodiziziSearch& search = *ADest.Search();
  search.Map().SetVisible(O.ShowSearchMap());
  SetOrdinal(O.SearchMapAlign(), saRight, [&](TRodiziziSearchMapAlign AAlign) { search.Map().SetAlign(AAlign); });
  search.SetOptions(Toggled(search.Options(), {{soBeepIfStringNotFound, O.SearchBeepIfSearchStringNotFound()},
                                               {soCaseSensitive, O.SearchCaseSensitive()},
                                               {soEntireScope, O.SearchEntireScope()},
                                               {soHighlightResults, O.SearchHighlightResult()},
                                               {soSearchOnTyping, O.SearchSearchOnTyping()},
                                               {soShowSearchStringNotFound, O.SearchShowSearchStringNotFound()},
                                               {soShowSearchMatchNotFound, O.SearchShowSearchMatchNotFound()},
                                               {soWholeWordsOnly, O.SearchWholeWordsOnly()},
                                               {soWrapAround, O.SearchWrapAround()}}));
}

void AssignSelectionAndSpecialChars(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  TRodiziziSelection& selection = *ADest.Selection();
  selection.SetVisible(O.SelectionVisible());
  selection.SetOptions(Toggled(selection.Options(), {{soALTSetsColumnMode, O.ALTSetsColumnMode()},
                                                     {soAutoCopyToClipboard, O.SelectionAutoCopyToClipboard()},
                                                     {soExpandRealNumbers, O.SelectionExpandRealNumbers()},
                                                     {soExpandPrefix, O.SelectionExpandPrefixCharacters()},
                                                     {soHighlightSimilarTerms, O.HighlightSimilarTerms()},
                                                     {soTermsCaseSensitive, O.SelectionTermsCaseSensitive()},
                                                     {soTripleClickRowSelect, O.TripleClickRowSelect()}}));
  selection.PrefixCharacters = O.SelectionPrefixCharacters();
  // What the option enables is the column mode; switched off, it sets the normal mode explicitly,
  // so an editor left in column mode goes back.
  selection.SetMode(O.SelectionModeEnabled() ? smColumn : smNormal);
  TRodiziziSpecialChars& chars = *ADest.SpecialChars();
  chars.SetVisible(O.SpecialCharsEnabled());
  chars.SetOptions(Toggled(chars.Options(), {{scoTextColor, O.SpecialCharsUseTextColor()},
                                             {scoMiddleColor, O.SpecialCharsUseMiddleColor()}}));
  chars.SetColor(StringToColor(O.SpecialCharsColor()));
  SetOrdinal(O.SpecialCharsStyle(), scsSolid, [&](TRodiziziSpecialCharsStyle AStyle) { chars.SetStyle(AStyle); });
  chars.LineBreak()->SetVisible(O.SpecialCharsLineBreakVisible());
  chars.LineBreak()->SetColor(StringToColor(O.SpecialCharsLineBreakColor()));
  SetOrdinal(O.SpecialCharsLineBreakStyle(), eolPilcrow,
             [&](TRodiziziSpecialCharsLineBreakStyle AStyle) { chars.LineBreak()->SetStyle(AStyle); });
  chars.Selection()->SetVisible(O.SpecialCharsSelectionVisible());
  chars.Selection()->SetColor(StringToColor(O.SpecialCharsSelectionColor()));
}

void AssignSyncEditTabsAndWordWrap(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  ADest.SyncEdit()->SetActive(O.SyncEditActive());
  ADest.SyncEdit()->SetOption(seCaseSensitive, O.SyncEditCaseSensitive());
  ADest.SyncEdit()->Activator()->SetVisible(O.SyncEditShowActivateIcon());
  TRodiziziTabs& tabs = *ADest.Tabs();
  tabs.SetOptions(Toggled(tabs.Options(), {{toSelectedBlockIndent, O.SelectedBlockIndent()},
                                           {toTabsToSpaces, O.TabsToSpaces()},
                                           {toColumns, O.TabsColumns()},
                                           {toPreviousLineIndent, O.TabsPreviousLineIndent()}}));
  tabs.SetWidth(O.TabWidth());
  ADest.WordWrap()->SetActive(O.WordWrapActive());
  // A stored number outside the enumeration leaves the wrap width as it was, while the wrapping
  // itself is still switched on or off by the line above.
  SetOrdinal(O.WordWrapWidth(), wwwRightMargin,
             [&](TRodiziziWordWrapWidth AWidth) { ADest.WordWrap()->SetWidth(AWidth); });
}

void AssignFonts(const TOptionsContainer& O, TRodiziziOptionObjects& ADest)
{
  // Without common font settings the fonts belong to the color theme, and the names and sizes
  // already in the editor must stay.
  if (!O.UseSameFontSettingsForAllColorThemes())
    return;
  TRodiziziFonts& fonts = *ADest.Fonts();
  AssignFont(*fonts.CodeFoldingHint(), O.CodeFoldingHintFontName(), O.CodeFoldingHintFontSize());
  AssignFont(*fonts.CompletionProposal(), O.CompletionProposalFontName(), O.CompletionProposalFontSize());
  AssignFont(*fonts.LineNumbers(), O.LineNumbersFontName(), O.LineNumbersFontSize());
  AssignFont(*fonts.Minimap(), O.MinimapFontName(), O.MinimapFontSize());
  AssignFont(*fonts.Ruler(), O.RulerFontName(), O.RulerFontSize());
  AssignFont(*fonts.Text(), O.TextFontName(), O.TextFontSize());
  // Has to come after the names are set, as it checks what the fonts now hold. It changes the
  // editor's fonts and not the options: a chosen font that is not installed is replaced on screen,
  // its size kept, while the settings still hold the user's choice.
  MapMissingFonts(fonts);
}

} // namespace

// Passes the settings to one editor and may be called again after each change. Apart from the
// numbers that SetOrdinal tests, values go on without a range check, so widths, heights and sizes
// rely on the check in ReadIniFile; code that sets an option by other means must keep to
// OptionRanges itself.
void TOptionsContainer::AssignTo(TRodiziziOptionObjects& ADest) const
{
  AssignEditorOptions(*this, ADest);
  AssignCaret(*this, ADest);
  AssignCodeFolding(*this, ADest);
  AssignCompletionProposal(*this, ADest);
  AssignLeftMargin(*this, ADest);
  AssignMatchingPairsAndMinimap(*this, ADest);
  AssignMarginsAndScroll(*this, ADest);
  AssignSearch(*this, ADest);
  AssignSelectionAndSpecialChars(*this, ADest);
  AssignSyncEditTabsAndWordWrap(*this, ADest);
  AssignFonts(*this, ADest);
}
