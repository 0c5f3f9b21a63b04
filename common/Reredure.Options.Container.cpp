#include "common/Reredure.Options.Container.h"

#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

const char* const OptionsSection = "Options";

std::unique_ptr<TOptionsContainer>& Holder()
{
  static std::unique_ptr<TOptionsContainer> holder;
  return holder;
}

QString SnippetSection(int AIndex)
{
  return QStringLiteral("Snippet") + QString::number(AIndex);
}

TRodiziziViewPosition ReadPosition(TIniFile& AIni, const QString& ASection, const QString& APrefix)
{
  TRodiziziViewPosition position;
  position.Column = AIni.ReadInteger(ASection, APrefix + QStringLiteral("Column"), 1);
  position.Row = AIni.ReadInteger(ASection, APrefix + QStringLiteral("Row"), 1);
  return position;
}

void WritePosition(TIniFile& AIni, const QString& ASection, const QString& APrefix,
                   const TRodiziziViewPosition& APosition)
{
  AIni.WriteInteger(ASection, APrefix + QStringLiteral("Column"), APosition.Column);
  AIni.WriteInteger(ASection, APrefix + QStringLiteral("Row"), APosition.Row);
}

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
  TStringList text;
  AIni.ReadStrings(ASection, QStringLiteral("Snippet"), text);
  r.Snippet = text.ToStringList();
  return r;
}

void WriteSnippet(TIniFile& AIni, const QString& ASection, const TSnippetRecord& ASnippet)
{
  AIni.WriteString(ASection, QStringLiteral("Description"), ASnippet.Description);
  AIni.WriteInteger(ASection, QStringLiteral("ExecuteWith"), ASnippet.ExecuteWith);
  AIni.WriteString(ASection, QStringLiteral("GroupName"), ASnippet.GroupName);
  AIni.WriteString(ASection, QStringLiteral("Keyword"), ASnippet.Keyword);
  AIni.WriteString(ASection, QStringLiteral("ShortCut"), ShortCutToText(ASnippet.ShortCut));
  AIni.WriteBoolean(ASection, QStringLiteral("PositionActive"), ASnippet.PositionActive);
  WritePosition(AIni, ASection, QStringLiteral("Position"), ASnippet.Position);
  AIni.WriteBoolean(ASection, QStringLiteral("SelectionActive"), ASnippet.SelectionActive);
  WritePosition(AIni, ASection, QStringLiteral("SelectionFrom"), ASnippet.SelectionFrom);
  WritePosition(AIni, ASection, QStringLiteral("SelectionTo"), ASnippet.SelectionTo);
  AIni.WriteStrings(ASection, QStringLiteral("Snippet"), TStringList(ASnippet.Snippet));
}

} // namespace

TOptionsContainer::TOptionsContainer() = default;

TOptionsContainer::~TOptionsContainer()
{
  ClearSnippetList();
}

const TIniMembers& TOptionsContainer::IniMembers()
{
  static const TIniMembers members = {
#define REREDURE_OPTION_MEMBER(Type, Name, Key, Default) \
  IniProperty(&TOptionsContainer::F##Name, \
              IniValueAttribute(QLatin1String(OptionsSection), QStringLiteral(Key), QStringLiteral(Default))),
    REREDURE_OPTIONS(REREDURE_OPTION_MEMBER)
#undef REREDURE_OPTION_MEMBER
  };
  return members;
}

void TOptionsContainer::ReadIniFile(const QString& AFilename)
{
  const QString file = AFilename.isEmpty() ? GetSettingsFileName(sfkIni) : AFilename;
  const QStringList failed = TIniPersist::Load(file, *this);
  Initialize();
  ReadSnippets();
  if (!failed.isEmpty())
    ShowErrorMessage(QStringLiteral("These settings in \"%1\" could not be read and were set to their defaults: %2")
                       .arg(file, failed.join(QStringLiteral(", "))));
}

void TOptionsContainer::WriteIniFile(const QString& AFilename) const
{
  TIniPersist::Save(AFilename.isEmpty() ? GetSettingsFileName(sfkIni) : AFilename, *this);
}

void TOptionsContainer::Initialize()
{
  if (FDBGridsDateFormat.isEmpty())
    FDBGridsDateFormat = LocaleShortDateFormat();
  if (FDBGridsTimeFormat.isEmpty())
    FDBGridsTimeFormat = LocaleLongTimeFormat();
}

void TOptionsContainer::ReadSnippets()
{
  if (!FSnippetList)
    FSnippetList = std::make_unique<TSnippetList>();
  const QString file = GetSettingsFileName(sfkSnippets);
  if (!QFile::exists(file))
    return;
  ClearSnippetList();
  TIniFile ini(file, TEncoding::Unicode());
  for (int n = 0; ini.SectionExists(SnippetSection(n)); ++n)
    FSnippetList->push_back(ReadSnippet(ini, SnippetSection(n)));
}

void TOptionsContainer::WriteSnippets() const
{
  if (!FSnippetList)
    return;
  const QString file = GetSettingsFileName(sfkSnippets);
  if (FSnippetList->empty())
  {
    if (QFile::exists(file) && !QFile::remove(file))
      ShowErrorMessage(QStringLiteral("Cannot delete file \"%1\".").arg(QDir::toNativeSeparators(file)));
    return;
  }
  // Built in memory, without reading the old file, and saved once: the old file is
  // replaced only by a complete new one.
  TIniFile ini(QString(), TEncoding::Unicode());
  for (int i = 0; i < int(FSnippetList->size()); ++i)
    WriteSnippet(ini, SnippetSection(i), FSnippetList->at(std::size_t(i)));
  ini.Rename(file, false);
  ini.FlushBuffers(false, true);
}

void TOptionsContainer::ClearSnippetList()
{
  if (FSnippetList)
    FSnippetList->clear();
}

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

QString TOptionsContainer::GetConnectionDefaultDirectory() const
{
  if (FConnectionDefaultDirectoryLatest)
    return FConnectionDefaultLatestDirectory;
  if (FConnectionDefaultDirectoryCurrentWindows)
    return QDir::currentPath();
  return FConnectionDefaultCustomDirectory;
}

TOptionsContainer* OptionsContainer()
{
  if (!Holder())
    Holder() = std::make_unique<TOptionsContainer>();
  return Holder().get();
}

void FreeOptionsContainer()
{
  Holder().reset();
}

QString LocaleShortDateFormat()
{
  // Qt writes the month as "M"; the platform's letters are case-blind for dates.
  return QLocale::system().dateFormat(QLocale::ShortFormat).toLower();
}

QString LocaleLongTimeFormat()
{
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // The platform's time formats have no time-zone letter.
  format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
  format.replace(QLatin1Char('H'), QLatin1Char('h'));
  format.replace(QLatin1Char('m'), QLatin1Char('n'));
  format.replace(QLatin1String("AP"), QLatin1String("AMPM")).replace(QLatin1String("ap"), QLatin1String("ampm"));
  return format.trimmed();
}
