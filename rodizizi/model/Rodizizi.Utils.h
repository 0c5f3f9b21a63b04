#pragma once

#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/MessageDialog.h"
#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPixmap;
class QWindow;
class TEncoding;

// Plain routines the editor component shares.

// The short name the special-characters display shows for a control character: "SOH"
// to "US", "NUL" for code 26 (the stored NUL) and "ZWSP"; empty for NUL, TAB and any
// other character.
QString GetControlCharName(QChar AChar);

// ASCII letters only: a-z and A-Z swap case; everything else stays.
QString ToggleCase(const QString& S);
// The first character and each one after a space upper case, the rest lower case,
// ASCII letters only.
QString TitleCase(const QString& S);
// Without the characters that Unicode counts as white space.
QString RemoveWhiteSpace(const QString& S);

// A character is blank when its code is below 33; code 26, the stored NUL, never is.
QString TextTrim(const QString& S);
QString TextTrimLeft(const QString& S);
QString TextTrimRight(const QString& S);

// Every TAB replaced by spaces: up to the next multiple of ATabWidth with AColumns,
// else ATabWidth spaces each. AHasTabs tells whether there was any.
QString ConvertTabs(const QString& S, int ATabWidth, bool& AHasTabs, bool AColumns);
// The length ConvertTabs would give, counted without building the text.
int ConvertedTabsLength(QStringView S, int ATabWidth, bool& AHasTabs, bool AColumns);

// Whether the buffer starts like UTF-8: a byte-order mark, or a well-formed first
// multi-byte sequence. Plain 7-bit text answers false.
bool IsUTF8Buffer(const QByteArray& ABuffer, bool& AWithBOM);
// Whether every byte of the buffer belongs to a well-formed UTF-8 sequence.
bool IsValidUTF8(const char* AData, qsizetype ASize) noexcept;
// The encoding of a text file's bytes: UTF-8 (with or without its mark) when the
// buffer starts like UTF-8 and is valid UTF-8 throughout, else the encoding of its
// UTF-16 mark, else ANSI. A file that only starts like UTF-8 reads as ANSI, so that
// writing it back gives the same bytes.
TEncoding* DetectBufferEncoding(const QByteArray& ABuffer);

// The same answer for bytes that arrive a piece at a time, so that a large file need
// not be held whole to be recognised.
class TEncodingDetector
{
public:
  // False once further bytes can no longer change the answer.
  bool Feed(const char* AData, qsizetype ASize);
  // The answer for all the bytes fed so far.
  TEncoding* Encoding() const;

private:
  QByteArray FHead;
  // A UTF-8 sequence that the last piece began and did not finish.
  QByteArray FPending;
  bool FValidUTF8 = true;
  bool FNonASCII = false;
};

// Per red, green and blue byte the average of the two colours.
TColor MiddleColor(TColor A, TColor B);
// The bitmap takes the new size and holds its former image stretched to it.
void ResizeBitmap(QPixmap& ABitmap, int AWidth, int AHeight);
// Size in pixels of the text in the painter's current font.
int GetTextWidth(const QPainter& ACanvas, const QString& S);
int GetTextHeight(const QPainter& ACanvas, const QString& S);

// The platform's message box, centred on the active window; answers the modal result.
int ShowMessageDialog(const QString& AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons);

// Deletes every object of a list of owned objects, from the last to the first, and
// empties the list.
template <typename T>
void ClearList(QList<T*>* AList)
{
  if (!AList)
    return;
  for (qsizetype i = AList->size() - 1; i >= 0; --i)
  {
    delete (*AList)[i];
    (*AList)[i] = nullptr;
  }
  AList->clear();
}

template <typename T>
void FreeList(QList<T*>*& AList)
{
  ClearList(AList);
  delete AList;
  AList = nullptr;
}

// Whether the windowing system can draw a shadow under pop-up windows.
bool IsDropShadowSupported();
// Lets the pop-up window cast the system's drop shadow; answers whether it was turned
// on. A shown window is shown again with the changed flags.
bool EnablePopupDropShadow(QWindow* APopup);

// Raised when the system clipboard cannot be used.
class EClipboardException : public Exception
{
public:
  using Exception::Exception;
};

// The clipboard's text; empty when it holds none.
QString GetClipboardText();
// Puts the text (without its NUL characters) and, when AHTML is not empty, the HTML on
// the clipboard; nothing happens for an empty text.
void SetClipboardText(const QString& AText, const QString& AHTML = QString());
// The data of the Windows HTML clipboard format for an HTML fragment: the header with
// its byte offsets, then the fragment wrapped in a document, as UTF-8.
QByteArray FormatHTMLClipboardFragment(const QString& AHTML);

// The positions (1-based) at which a line longer than AMaxLen may be broken: each the
// last break character that keeps a piece within AMaxLen. True when the line fits or
// positions were found.
bool CalculateWrapPositions(const QString& ALine, const TRodiziziCharSet& ABreakChars, int AMaxLen,
                            std::vector<TRodiziziWrapPosition>& AList);
// Roman numerals in the subtractive notation; empty for 0 and below.
QString IntToRoman(int N);

// A screen cursor held for a long operation: the cursor before the first BeginCursor
// comes back when the last reference goes.

class IAutoCursor
{
public:
  virtual ~IAutoCursor() = default;
  virtual void BeginCursor(TCursor ACursor) = 0;
  virtual void EndCursor() = 0;
};

class TAutoCursor : public IAutoCursor
{
public:
  explicit TAutoCursor(TCursor ACursor);
  ~TAutoCursor() override;
  TAutoCursor(const TAutoCursor&) = delete;
  TAutoCursor& operator=(const TAutoCursor&) = delete;

  void BeginCursor(TCursor ACursor) override;
  void EndCursor() override;

private:
  // The cursors set, each over the one before, which the application's cursor stack keeps.
  std::vector<TCursor> FCursorStack;
};

std::shared_ptr<IAutoCursor> SetAutoCursor(TCursor ACursor);

// The case functions of highlighter ranges. A case-sensitive range compares characters
// as they are; a case-insensitive one folds single characters with CaseUpper (ASCII
// letters and the Turkish letters that have dotted and dotless forms) and whole
// symbols with the locale-independent upper case of each code unit.
QChar CaseNone(QChar Ch);
QString CaseStringNone(const QString& S);
QChar CaseUpper(QChar Ch);
QString CaseStringUpper(const QString& S);
