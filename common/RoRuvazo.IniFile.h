#pragma once

#include "platform/CustomIniFile.h"
#include "platform/StringList.h"
#include "platform/Encoding.h"

#include <QIODevice>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// The program's own ini file: the whole file in memory as a list of lines, sections
// found through a 256-bucket hash, a line split into name and value only when it is
// first reached, the file read at the first access and written back only when changed.

enum TIniKeyType { ikIdent, ikEmptyIdent, ikRawIdent, ikSection, ikBlank };

struct TIniItem
{
  TIniKeyType FKeyType = ikBlank;
  quint32 FIdentHash = 0;
  QString FIdentStr;
  QString FValueStr;
};

using TCompareFunction = bool (*)(QStringView ALeft, QStringView ARight);
using THashOfFunction = quint32 (*)(QStringView AValue);

struct TSectionItem
{
  TSectionItem* FNext = nullptr;
  int FIndex = 0;  // the first line after the header
  QString FName;
  quint32 FHash = 0;  // of FName, compared before the names are
};

class TSectionItems
{
public:
  TSectionItems() = default;
  TSectionItems(const TSectionItems&) = delete;
  TSectionItems& operator=(const TSectionItems&) = delete;
  ~TSectionItems();

  void SetFunctions(TCompareFunction ACompare, THashOfFunction AHashOf);
  // At the head of its chain, so that of equal names the one added last is found.
  TSectionItem* Add(const QString& AName, int AIndex);
  TSectionItem* Find(QStringView AName) const;
  void Delete(TSectionItem* AItem);
  void Clear();
  // Adds ADelta to the index of every section that starts after the line AIndex.
  void Shift(int AIndex, int ADelta);

private:
  std::array<TSectionItem*, 256> FBuckets{};
  TCompareFunction FCompareFunction = nullptr;
  THashOfFunction FHashOfFunction = nullptr;
};

class TIniItems
{
public:
  TIniItems();
  TIniItems(const TIniItems&) = delete;
  TIniItems& operator=(const TIniItems&) = delete;
  virtual ~TIniItems();

  // The line record; a raw line is split first. Its strings may be views into the
  // loaded text: copy them (Owned) before they leave the object.
  TIniItem& Items(int AIndex);
  TIniKeyType KeyType(int AIndex) const { return FList.at(std::size_t(AIndex)).FKeyType; }
  QString Names(int AIndex);
  QString Values(int AIndex);
  // The line as it is written.
  QString Strings(int AIndex) const;
  int Count() const noexcept { return int(FList.size()); }
  int Capacity() const noexcept { return int(FList.capacity()); }
  // The last text set went on after a NUL character, where reading stops: the lines
  // hold only a part of it.
  bool StoppedAtNul() const noexcept { return FStoppedAtNul; }
  void SetCapacity(int AValue);

  // Replaces every line by the lines of the text.
  virtual void SetStrings(const QString& AText);
  // Raise EFOpenError when the file cannot be opened and EEncodingError when its
  // bytes are not valid in the encoding. A null encoding: the byte-order mark
  // chooses UTF-8 or UTF-16, else Windows-1252.
  virtual void LoadFromFile(const QString& AFileName, const TEncoding* AEncoding);
  virtual void LoadFromStream(QIODevice& AStream, const TEncoding* AEncoding);
  // Replaces the file only once the new content is complete; raises EFCreateError
  // with the file's name and the system's reason.
  virtual void SaveToFile(const QString& AFileName, const TEncoding* AEncoding) const;
  virtual void SaveToStream(QIODevice& AStream, const TEncoding* AEncoding) const;

  // The first line after the section's header, or -1; AForce appends a missing section.
  int IndexOfSection(const QString& ASection, bool AForce, bool* ACreated = nullptr);
  // The line of the first matching name in the section, or -1; AForce inserts a
  // missing name (and section) with an empty value.
  int IndexOfIdent(const QString& ASection, const QString& AIdent, bool AForce, bool* ACreated = nullptr);
  // The line of the next header at or after AIndex, or Count.
  int SectionEnd(int AIndex) const;
  void Insert(int AIndex, TIniItem AItem);
  void Insert(int AIndex, std::vector<TIniItem> AItems);
  // The line of the section's last key or key-less line, or the header's line when it
  // has none: where a new key goes.
  int LastKeyLine(int ASection);
  // Deletes the lines, given in ascending order, of one section in one pass.
  void DeleteLines(const std::vector<int>& AIndexes);
  void Add(TIniItem AItem);
  void Delete(int AIndex);
  void Delete(int AIndex, int ACount);
  void Clear();

  void SetFunctions(TCompareFunction ACompare, THashOfFunction AHashOf);
  TCompareFunction CompareFunction() const noexcept { return FCompareFunction; }
  THashOfFunction HashOfFunction() const noexcept { return FHashOfFunction; }
  TSectionItem* LastSectionItem() const noexcept { return FLastSectionItem; }
  void ForgetSection(TSectionItem* AItem);
  TSectionItem* FindSection(QStringView AName);
  TSectionItem* AddSection(const QString& AName, int AIndex);

private:
  void Split(TIniItem& AItem) const;
  void Grow();
  QByteArray Encode(const TEncoding* AEncoding) const;
  // A part of FText without a copy, or a copy of any other text.
  QString Part(QStringView AText) const;

  // The loaded text: the lines that were read hold views into it, which are copied
  // whenever a line's text is handed out.
  QString FText;
  bool FStoppedAtNul = false;
  std::vector<TIniItem> FList;
  TSectionItems FSections;
  TSectionItem* FLastSectionItem = nullptr;
  TCompareFunction FCompareFunction = nullptr;
  THashOfFunction FHashOfFunction = nullptr;
};

enum TInsertPosition { ipAppend, ipBeforeSection, ipAfterSection, ipBeforeIdent, ipAfterIdent };

class TIniFile : public TCustomIniFile
{
public:
  // UTF-8, written with its byte-order mark.
  explicit TIniFile(const QString& AFileName);
  TIniFile(const QString& AFileName, const TEncoding* AEncoding);
  // Saves the changes.
  ~TIniFile() override;

  int Count();
  const TEncoding* Encoding() const noexcept { return FEncoding; }
  void SetEncoding(const TEncoding* AValue) { FEncoding = AValue; }
  int SectionItemCount(const QString& ASection) { return GetSectionItemCount(ASection); }
  int GetSectionItemCount(const QString& ASection);
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue);
  bool UseAnsiCompare() const noexcept { return FUseAnsiCompare; }
  void SetUseAnsiCompare(bool AValue);
  bool Modified() const noexcept { return FModified; }
  // Whether the last save, told to the user already, left the file without the changes.
  bool SaveFailed() const noexcept { return FSaveFailed; }

  bool SectionExists(const QString& ASection) override;
  bool ValueExist(const QString& ASection, const QString& AIdent);
  QString ReadString(const QString& ASection, const QString& AIdent, const QString& ADefault) override;
  void WriteString(const QString& ASection, const QString& AIdent, const QString& AValue) override;
  bool ReadBoolean(const QString& ASection, const QString& AIdent, bool ADefault);
  void WriteBoolean(const QString& ASection, const QString& AIdent, bool AValue);
  void ReadStrings(const QString& ASection, const QString& AIdent, TStrings& AValues);
  void WriteStrings(const QString& ASection, const QString& AIdent, const TStrings& AValues);
  // ISO 8601 in UTC.
  QDateTime ReadDateTime(const QString& ASection, const QString& AName, const QDateTime& ADefault) override;
  void WriteDateTime(const QString& ASection, const QString& AName, const QDateTime& AValue) override;
  void ReadSection(const QString& ASection, TStrings& AStrings) override;
  void ReadSections(TStrings& AStrings) override;
  // One pass over the section; a name given twice reads the first one's value, as
  // ReadString does.
  void ReadSectionValues(const QString& ASection, TStrings& AStrings) override;
  // Hands the name and value of each line of the section to AVisit in file order, in
  // one pass; a name given twice comes twice. The views are valid during the call.
  void ReadSectionValues(const QString& ASection, const std::function<void(QStringView AName, QStringView AValue)>& AVisit);
  // Erases the section and writes it again after the last line, with the name=value
  // lines in order; one pass, where a WriteString per key would search the section
  // for each. A section that holds these lines already is left as it is.
  void WriteSectionValues(const QString& ASection, const TStrings& AValues);
  // A missing section leaves the file unchanged.
  void EraseSection(const QString& ASection) override;
  void ClearSection(const QString& ASection);
  void DeleteKey(const QString& ASection, const QString& AIdent) override;
  bool AppendSection(const QString& ASection);
  bool InsertSection(const QString& ASection, const QString& ANewSection, TInsertPosition AInsertPosition);
  bool RenameSection(const QString& AOldName, const QString& ANewName);
  void UpdateFile() override;
  void Release();
  void Rename(const QString& AFileName, bool AReload);

  virtual int CompareStringLists(const TStrings& A, const TStrings& B) const;
  virtual void ClearBuffers();
  virtual void LoadBuffers();
  // Reads only the named sections, for a few keys from a file that also holds long
  // sections; the file is then never saved from this object. A file in an encoding
  // whose bytes below 128 may be part of another character is read whole.
  void LoadSections(const QStringList& ASections);
  virtual void FlushBuffers(bool ASorted, bool AForce);

private:
  void Load();
  void ChooseFunctions();
  // Raise EArgumentException for a text that the file cannot hold as it is: a line
  // break or a NUL anywhere, "=" in a name, or a line that would read as a header.
  void CheckSection(const QString& ASection) const;
  void CheckWrite(const QString& ASection, const QString& AIdent, const QString& AValue) const;
  void InsertHeaderAt(int AIndex, const QString& ASection);
  // Whether the keys of the section are the name and value pairs, in this order.
  bool SectionHolds(const QString& ASection, const std::vector<std::pair<QString, QString>>& ALines);
  // The line of the first key of each item of the list AIdent below ACount in the
  // section starting at ASection, -1 for an item without one; one pass.
  std::vector<int> ListLines(int ASection, const QString& AIdent, int ACount);
  void WriteListLines(const QString& ASection, const QString& AIdent, const TStrings& AValues);
  // Says so, once per file and run, and leaves the object empty and never to be saved.
  void ContentUnreadable(const EEncodingError& AError);

  const TEncoding* FEncoding;
  std::unique_ptr<TIniItems> FIniItems;
  bool FLoaded = false;
  bool FModified = false;
  bool FSaveFailed = false;
  // Why the file's content was not read whole, empty when it was. Saving would then
  // replace what was not read, so such a file is never saved.
  QString FReadInPart;
  bool FCaseSensitive = false;
  bool FUseAnsiCompare = false;
};

// A copy of the text that owns its characters.
inline QString Owned(const QString& AText)
{
  return QString(AText.constData(), AText.size());
}

// The compare and hash pairs TIniFile chooses from.
bool IniCompareOrdinal(QStringView ALeft, QStringView ARight);
bool IniCompareLocale(QStringView ALeft, QStringView ARight);
bool IniCompareAscii(QStringView ALeft, QStringView ARight);
quint32 IniHashOrdinal(QStringView AValue);
quint32 IniHashLocale(QStringView AValue);
quint32 IniHashAscii(QStringView AValue);

// The value forms of the ini file, for values read or written in bulk: Booleans as
// "True" and "False" ("0" and "1" are read too, anything else is false), dates and
// times as ISO 8601 in UTC (a text without an offset is UTC; one that is no date and
// time gives the default).
bool IniStrToBool(const QString& AText);
QString IniBoolToStr(bool AValue);
QDateTime IniStrToDateTime(const QString& AText, const QDateTime& ADefault);
QString IniDateTimeToStr(const QDateTime& AValue);

// What in a text a line of an ini file cannot hold ("a line break", "a NUL character"),
// or empty when a line holds it all.
QString IniUnheldCharacter(const QString& AText);
