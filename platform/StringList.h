#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <functional>

// The platform's string lists: an ordered list of strings that can be kept sorted,
// read as name=value pairs and as delimited text, and that tells listeners about
// changes (once per update block).

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings
{
public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  virtual ~TStrings();

  virtual int Count() const = 0;
  virtual QString Strings(int AIndex) const = 0;
  virtual void SetStrings(int AIndex, const QString& AValue) = 0;
  virtual void Insert(int AIndex, const QString& AValue) = 0;
  virtual void Delete(int AIndex) = 0;
  virtual void Clear() = 0;
  virtual int Add(const QString& AValue);
  virtual int IndexOf(const QString& AValue) const;

  void AddStrings(const TStrings& AStrings);
  void AddStrings(const QStringList& AStrings);
  void Assign(const TStrings& ASource);
  void Assign(const QStringList& ASource);
  QStringList ToStringList() const;
  bool Equals(const TStrings& AOther) const;

  // Name=value pairs: the name is the text before the first NameValueSeparator.
  QString Names(int AIndex) const;
  QString ValueFromIndex(int AIndex) const;
  QString Values(const QString& AName) const;
  // An empty value removes the pair; a new name is added.
  void SetValues(const QString& AName, const QString& AValue);
  virtual int IndexOfName(const QString& AName) const;

  // Every string followed by LineBreak; setting splits at CR LF, LF or CR.
  QString Text() const;
  void SetText(const QString& AValue);
  // Strings joined by Delimiter; one that holds a blank, the delimiter, the quote
  // character or a control character (or any blank-free text when StrictDelimiter
  // is off) is quoted with QuoteChar, inner quotes doubled.
  QString DelimitedText() const;
  void SetDelimitedText(const QString& AValue);
  // DelimitedText with "," and '"' whatever Delimiter and QuoteChar say.
  QString CommaText() const;
  void SetCommaText(const QString& AValue);

  QChar Delimiter() const noexcept { return FDelimiter; }
  void SetDelimiter(QChar AValue) { FDelimiter = AValue; }
  QChar QuoteChar() const noexcept { return FQuoteChar; }
  void SetQuoteChar(QChar AValue) { FQuoteChar = AValue; }
  QChar NameValueSeparator() const noexcept { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar AValue) { FNameValueSeparator = AValue; }
  bool StrictDelimiter() const noexcept { return FStrictDelimiter; }
  void SetStrictDelimiter(bool AValue) { FStrictDelimiter = AValue; }
  QString LineBreak() const { return FLineBreak; }
  void SetLineBreak(const QString& AValue) { FLineBreak = AValue; }

  // Changes between BeginUpdate and the matching EndUpdate raise OnChanging and
  // OnChange once, at the first change and at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const noexcept { return FUpdateCount; }

  std::function<void(TStrings* ASender)> OnChange;
  std::function<void(TStrings* ASender)> OnChanging;

protected:
  // Around every change: they fire the events unless an update is running.
  void Changing();
  void Changed();
  virtual bool CompareNames(const QString& A, const QString& B) const;
  // Called when the outermost update starts (true) and ends (false).
  virtual void SetUpdateState(bool /*AUpdating*/) {}

private:
  QString DelimitedTextWith(QChar ADelimiter, QChar AQuoteChar) const;
  void SetDelimitedTextWith(const QString& AValue, QChar ADelimiter, QChar AQuoteChar);

  QChar FDelimiter = QLatin1Char(',');
  QChar FQuoteChar = QLatin1Char('"');
  QChar FNameValueSeparator = QLatin1Char('=');
  bool FStrictDelimiter = false;
  QString FLineBreak = QStringLiteral("\r\n");
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
};

class TStringList : public TStrings
{
public:
  TStringList() = default;
  explicit TStringList(const QStringList& AStrings);

  int Count() const override { return int(FList.size()); }
  QString Strings(int AIndex) const override;
  void SetStrings(int AIndex, const QString& AValue) override;
  void Insert(int AIndex, const QString& AValue) override;
  void Delete(int AIndex) override;
  void Clear() override;
  // Sorted: at its place, and by Duplicates when an equal string is there already.
  int Add(const QString& AValue) override;
  int IndexOf(const QString& AValue) const override;

  // Sorted lists: the index of the first equal string, or where it would go.
  bool Find(const QString& AValue, int& AIndex) const;
  void Sort();
  void CustomSort(const std::function<int(const TStringList& AList, int A, int B)>& ACompare);
  int CompareStrings(const QString& A, const QString& B) const;

  bool Sorted() const noexcept { return FSorted; }
  void SetSorted(bool AValue);
  TDuplicates Duplicates() const noexcept { return FDuplicates; }
  void SetDuplicates(TDuplicates AValue) { FDuplicates = AValue; }
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue);

protected:
  bool CompareNames(const QString& A, const QString& B) const override;

private:
  void CheckIndex(int AIndex, int ALimit) const;

  QStringList FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
};
