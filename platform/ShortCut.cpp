#include "platform/ShortCut.h"

namespace {

struct TKeyName
{
  quint16 Key;
  const char* Name;
};

constexpr TKeyName KeyNames[] = {
  {vkBack, "BkSp"}, {vkTab, "Tab"}, {vkEscape, "Esc"}, {vkReturn, "Enter"}, {vkSpace, "Space"},
  {vkPrior, "PgUp"}, {vkNext, "PgDn"}, {vkEnd, "End"}, {vkHome, "Home"}, {vkLeft, "Left"},
  {vkUp, "Up"}, {vkRight, "Right"}, {vkDown, "Down"}, {vkInsert, "Ins"}, {vkDelete, "Del"},
  // Numeric pad and the punctuation keys of a US keyboard.
  {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"}, {0x63, "Num 3"}, {0x64, "Num 4"},
  {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"}, {0x68, "Num 8"}, {0x69, "Num 9"},
  {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num Del"}, {0x6F, "Num /"},
  {0xBA, ";"}, {0xBB, "="}, {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"}, {0xC0, "`"},
  {0xDB, "["}, {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"},
};

struct TModifier
{
  TShortCut Bit;
  const char* Prefix;
};

// The order in which they are written.
constexpr TModifier Modifiers[] = {{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

QString KeyToText(quint16 AKey)
{
  if ((AKey >= 'A' && AKey <= 'Z') || (AKey >= '0' && AKey <= '9'))
    return QString(QChar(AKey));
  if (AKey >= vkF1 && AKey < vkF1 + 24)
    return QStringLiteral("F%1").arg(AKey - vkF1 + 1);
  for (const TKeyName& k : KeyNames)
    if (k.Key == AKey)
      return QLatin1String(k.Name);
  return QString();
}

quint16 TextToKey(const QString& AText)
{
  for (const TKeyName& k : KeyNames)
    if (AText.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0)
      return k.Key;
  if (AText.size() == 1)
  {
    const QChar c = AText.at(0).toUpper();
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
      return c.unicode();
  }
  if (AText.size() >= 2 && AText.at(0).toUpper() == QLatin1Char('F'))
  {
    bool ok = false;
    const int n = AText.mid(1).toInt(&ok);
    if (ok && n >= 1 && n <= 24 && !AText.mid(1).startsWith(QLatin1Char('+')))
      return quint16(vkF1 + n - 1);
  }
  return 0;
}

} // namespace

TShortCut ShortCut(quint16 AKey, bool AShift, bool ACtrl, bool AAlt)
{
  TShortCut result = TShortCut(AKey & 0xFF);
  if (AShift)
    result |= scShift;
  if (ACtrl)
    result |= scCtrl;
  if (AAlt)
    result |= scAlt;
  return result;
}

QString ShortCutToText(TShortCut AShortCut)
{
  const QString key = KeyToText(AShortCut & 0xFF);
  if (key.isEmpty())
    return QString();
  QString result;
  for (const TModifier& m : Modifiers)
    if (AShortCut & m.Bit)
      result += QLatin1String(m.Prefix);
  return result + key;
}

TShortCut TextToShortCut(const QString& AText)
{
  QString rest = AText;
  TShortCut modifiers = 0;
  for (bool found = true; found;)
  {
    found = false;
    for (const TModifier& m : Modifiers)
    {
      const QLatin1String prefix(m.Prefix);
      // "Ctrl++" names the plus key; a lone "+" left after a prefix is the key itself.
      if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive))
      {
        modifiers |= m.Bit;
        rest = rest.mid(prefix.size());
        found = true;
      }
    }
  }
  const quint16 key = TextToKey(rest);
  return key == 0 ? scNone : TShortCut(modifiers | key);
}

TShortCut ShortCut(quint16 AKey, TShiftState AShift)
{
  return ShortCut(AKey, AShift.Contains(ssShift), AShift.Contains(ssCtrl), AShift.Contains(ssAlt));
}

void ShortCutToKey(TShortCut AShortCut, quint16& AKey, TShiftState& AShift)
{
  AKey = AShortCut & 0xFF;
  AShift.Clear();
  AShift.Toggle(ssShift, AShortCut & scShift);
  AShift.Toggle(ssCtrl, AShortCut & scCtrl);
  AShift.Toggle(ssAlt, AShortCut & scAlt);
}
