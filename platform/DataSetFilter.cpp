/*
 * Turns the text of a filter into a tree of nodes once, then judges records against that tree. The
 * parser reads one token ahead and descends from OR through AND and NOT to conditions and
 * operands, asking the caller's function for a field index at each field name. Evaluate walks the
 * tree from its root and asks a second function for the values of the fields it reaches.
 * Comparisons and IN lists end in CompareFieldValues, which also serves on its own. Nodes keep
 * converted literals and compiled patterns between records, so one expression must not be
 * evaluated on two threads at once.
 */
#include "platform/DataSetFilter.h"

#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/Firebird.DateTimeLiterals.h"
#include "platform/Firebird.Values.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// TDecimal is a user type without a constant for a case label, so its meta type is compared
// separately. Booleans count as numbers, which lets a column holding 1 equal TRUE.
bool IsNumber(const QVariant& AValue)
{
  switch (AValue.typeId())
  {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  case QMetaType::Bool:
    return true;
  default:
    return AValue.metaType() == QMetaType::fromType<TDecimal>();
  }
}

bool IsTemporal(const QVariant& AValue)
{
  const int id = AValue.typeId();
  return id == QMetaType::QDate || id == QMetaType::QTime || id == QMetaType::QDateTime ||
         AValue.metaType() == QMetaType::fromType<TFirebirdTime>() || AValue.metaType() == QMetaType::fromType<TFirebirdTimeStamp>();
}

// Text counts as a number when it reads as one: ' 10 ' gives 10 and 'True' gives 1. The result
// means something only while AOk is true; false sends the caller on to another way of comparing.
double NumberOf(const QVariant& AValue, bool& AOk)
{
  AOk = true;
  if (AValue.metaType() == QMetaType::fromType<TDecimal>())
    return AValue.value<TDecimal>().ToDouble();
  if (AValue.typeId() == QMetaType::QString)
  {
    const QString text = AValue.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      return 1;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      return 0;
    return text.toDouble(&AOk);
  }
  return AValue.toDouble(&AOk);
}

// An integer or a NUMERIC value as the digits it holds; none for any other value.
std::optional<TDecimal> ExactNumber(const QVariant& AValue)
{
  if (AValue.metaType() == QMetaType::fromType<TDecimal>())
    return AValue.value<TDecimal>();
  // ULongLong gets no exact form, since its upper half does not fit the signed 64-bit value used
  // here; such values are compared as doubles.
  switch (AValue.typeId())
  {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::Bool:
    return TDecimal{AValue.toLongLong(), 0};
  default:
    return std::nullopt;
  }
}

template <typename T>
int Order(T A, T B)
{
  return A < B ? -1 : (B < A ? 1 : 0);
}

// BIGINT keys and NUMERIC(18) amounts differ in digits a double cannot hold: they are
// compared at a common scale, where any 64-bit value of up to 18 decimals still fits.
std::optional<int> CompareExactly(const QVariant& A, const QVariant& B)
{
  // The largest 64-bit value, about 9.2e18, times 10^18 is about 9.2e36, well below the __int128
  // limit of about 1.7e38. Values with more decimals, or a negative scale, give no result and the
  // caller falls back to doubles.
  constexpr int MaxScale = 18;
  const std::optional<TDecimal> a = ExactNumber(A);
  const std::optional<TDecimal> b = ExactNumber(B);
  if (!a || !b || a->Scale < 0 || b->Scale < 0 || a->Scale > MaxScale || b->Scale > MaxScale)
    return std::nullopt;
  // 1.5 is held as 15 at scale 1 and 1.25 as 125 at scale 2. At the common scale 2 they become 150
  // and 125, so the first is greater.
  const auto scaled = [scale = std::max(a->Scale, b->Scale)](const TDecimal& ANumber) {
    __int128 value = ANumber.Value;
    for (int i = ANumber.Scale; i < scale; ++i)
      value *= 10;
    return value;
  };
  return Order(scaled(*a), scaled(*b));
}

// 1/10000 seconds since a fixed day, so that dates, times and date-times compare alike.
qint64 TimeOf(const QVariant& AValue, bool& AOk)
{
  const std::optional<TFirebirdTimeStamp> stamp = TFirebirdTimeStamp::FromVariant(AValue);
  AOk = stamp.has_value();
  // A day has 24 * 60 * 60 * 10000 = 864000000 units, so the day number and the time of day join
  // into one number without overlapping.
  return AOk ? stamp->Date.toJulianDay() * 864000000 + stamp->Time.Units : 0;
}

} // namespace

// Tries the kinds from the strictest to the loosest: numbers, then dates and times, then bytes,
// then text. One number or date is enough to try its kind, so 10 against '9' compares as numbers
// and gives 1, where text would give -1. When the other side cannot be read as that kind, as with
// 9 against 'abc', the comparison goes on down to text.
int CompareFieldValues(const QVariant& A, const QVariant& B, bool ACaseInsensitive)
{
  // A null comes before every other value and two nulls are equal, which gives a sort a definite
  // place for them. Filter conditions handle a null left side before they call this.
  if (A.isNull() || B.isNull())
    return Order(!A.isNull(), !B.isNull());
  if (IsNumber(A) || IsNumber(B))
  {
    if (const std::optional<int> order = CompareExactly(A, B))
      return *order;
    bool okA = false;
    bool okB = false;
    const double a = NumberOf(A, okA);
    const double b = NumberOf(B, okB);
    if (okA && okB)
      return Order(a, b);
  }
  if (IsTemporal(A) || IsTemporal(B))
  {
    bool okA = false;
    bool okB = false;
    const qint64 a = TimeOf(A, okA);
    const qint64 b = TimeOf(B, okB);
    if (okA && okB)
      return Order(a, b);
  }
  // Bytes are compared as they are, whatever ACaseInsensitive says, and only when both sides are
  // bytes; otherwise both become text.
  if (A.typeId() == QMetaType::QByteArray && B.typeId() == QMetaType::QByteArray)
    return Order(A.toByteArray().compare(B.toByteArray()), 0);
  const int result = QString::compare(A.toString(), B.toString(), ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return Order(result, 0);
}

// --- parsing -------------------------------------------------------------------

class TFilterExpression::TNode
{
public:
  // nkField and nkLiteral are leaves. nkNot and nkIsNull have one child, nkAnd, nkOr, nkCompare
  // and nkLike have two, and nkIn has the tested operand first and the list after it. Test and its
  // helpers index Children by this layout without checking it.
  enum TKind { nkField, nkLiteral, nkAnd, nkOr, nkNot, nkCompare, nkLike, nkIsNull, nkIn };

  TKind Kind = nkLiteral;
  QString Operator;
  // Resolved while parsing, so the index must keep meaning the same field for as long as the
  // expression is used.
  int Field = -1;
  // Left invalid, it is the NULL literal.
  QVariant Literal;
  std::vector<std::unique_ptr<TNode>> Children;

  QVariant Value(const std::function<QVariant(int)>& AValue) const
  {
    return Kind == nkField ? AValue(Field) : Literal;
  }

  // The value, where a text meets a date or a time read as the server reads a literal of
  // that kind ('17.12.2026', 'TODAY'); read once for each kind it meets.
  QVariant ValueAgainst(const QVariant& AOther, const std::function<QVariant(int)>& AValue) const
  {
    if (Kind != nkLiteral || Literal.typeId() != QMetaType::QString)
      return Value(AValue);
    const std::optional<TFirebirdDateTimeKind> kind = FirebirdDateTimeKindOf(AOther);
    if (!kind)
      return Literal;
    // The conversion is kept for one kind at a time; meeting another kind reads the text again and
    // replaces it.
    if (FTemporalKind != kind)
    {
      const std::optional<TFirebirdTimeStamp> stamp = ReadFirebirdDateTimeLiteral(Literal.toString(), *kind);
      // Text that does not read as this kind stays text, and that outcome is kept too, so it is
      // not tried again for each record.
      FTemporal = stamp ? QVariant::fromValue(*stamp) : Literal;
      FTemporalKind = kind;
    }
    return FTemporal;
  }

  bool Test(const std::function<QVariant(int)>& AValue, bool ACaseInsensitive) const
  {
    switch (Kind)
    {
    case nkAnd: return Children[0]->Test(AValue, ACaseInsensitive) && Children[1]->Test(AValue, ACaseInsensitive);
    case nkOr: return Children[0]->Test(AValue, ACaseInsensitive) || Children[1]->Test(AValue, ACaseInsensitive);
    // Conditions are only true or false, with no third state for null. A comparison with a null is
    // false, so NOT NAME = 'A' accepts a record whose NAME is null.
    case nkNot: return !Children[0]->Test(AValue, ACaseInsensitive);
    case nkIsNull: return Children[0]->Value(AValue).isNull();
    case nkCompare: return Compare(AValue, ACaseInsensitive);
    case nkLike: return Like(AValue, ACaseInsensitive);
    case nkIn: return In(AValue, ACaseInsensitive);
    case nkField:
    {
      // A Boolean field alone is a condition.
      const QVariant value = AValue(Field);
      return !value.isNull() && value.toBool();
    }
    default:
    {
      const std::optional<TDecimal> number = ExactNumber(Literal);
      return number ? number->Value != 0 : Literal.toBool();
    }
    }
  }

private:
  bool Compare(const std::function<QVariant(int)>& AValue, bool ACaseInsensitive) const
  {
    // The left value is read first because the right literal is converted to suit it. A literal on
    // the left, as in '17.12.2026' = a date field, is then converted to suit the right value,
    // while a field on the left is not read twice.
    const QVariant first = Children[0]->Value(AValue);
    const QVariant right = Children[1]->ValueAgainst(first, AValue);
    const QVariant left = Children[0]->Kind == nkLiteral ? Children[0]->ValueAgainst(right, AValue) : first;
    if (left.isNull() || right.isNull())
      return false;
    const int order = CompareFieldValues(left, right, ACaseInsensitive);
    if (Operator == QLatin1String("="))
      return order == 0;
    if (Operator == QLatin1String("<>") || Operator == QLatin1String("!="))
      return order != 0;
    if (Operator == QLatin1String("<"))
      return order < 0;
    if (Operator == QLatin1String("<="))
      return order <= 0;
    if (Operator == QLatin1String(">"))
      return order > 0;
    // The parser lets through seven operators, and >= is the one left here.
    return order >= 0;
  }

  bool Like(const std::function<QVariant(int)>& AValue, bool ACaseInsensitive) const
  {
    // Both sides are taken as plain text: a literal pattern is not converted even when the field
    // holds a date.
    const QVariant left = Children[0]->Value(AValue);
    const QVariant right = Children[1]->Value(AValue);
    if (left.isNull() || right.isNull())
      return false;
    return LikeExpression(right.toString(), ACaseInsensitive).match(left.toString()).hasMatch();
  }

  bool In(const std::function<QVariant(int)>& AValue, bool ACaseInsensitive) const
  {
    const QVariant left = Children[0]->Value(AValue);
    if (left.isNull())
      return false;
    // Child 0 is the tested operand, so the list starts at 1. A NULL in the list matches nothing,
    // since the left value is known not to be null here.
    for (size_t i = 1; i < Children.size(); ++i)
      if (CompareFieldValues(left, Children[i]->ValueAgainst(left, AValue), ACaseInsensitive) == 0)
        return true;
    return false;
  }

private:
  // A filter runs over every record with mostly one pattern: it is compiled once.
  const QRegularExpression& LikeExpression(const QString& APattern, bool ACaseInsensitive) const
  {
    // The pattern may come from a field and so change from record to record, hence the check of
    // text and case option before reuse.
    if (FLikeCompiled && FLikePattern == APattern && FLikeCaseInsensitive == ACaseInsensitive)
      return FLikeExpression;
    QString pattern;
    // 'A_C%' becomes A.C.* in the expression. Other characters are escaped one by one, so a dot or
    // bracket in the pattern stands for itself.
    for (const QChar c : APattern)
    {
      if (c == QLatin1Char('%'))
        pattern += QLatin1String(".*");
      else if (c == QLatin1Char('_'))
        pattern += QLatin1Char('.');
      else
        pattern += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole text, so 'A%' does not match 'BA'. The dot
    // option lets % and _ match line breaks in multi-line text.
    FLikeExpression = QRegularExpression(
      QRegularExpression::anchoredPattern(pattern),
      QRegularExpression::DotMatchesEverythingOption |
        (ACaseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption));
    FLikePattern = APattern;
    FLikeCaseInsensitive = ACaseInsensitive;
    FLikeCompiled = true;
    return FLikeExpression;
  }

  // Mutable because the const Test fills these while it runs; they save work and do not change a
  // condition's meaning.
  mutable std::optional<TFirebirdDateTimeKind> FTemporalKind;
  mutable QVariant FTemporal;
  mutable QString FLikePattern;
  mutable bool FLikeCaseInsensitive = false;
  mutable bool FLikeCompiled = false;
  mutable QRegularExpression FLikeExpression;
};

namespace {

using TNode = TFilterExpression::TNode;

struct TToken
{
  // Quoted names have a kind of their own so that they are never taken for keywords: "NULL" in
  // double quotes is a field, NULL without them is the literal.
  enum TKind { tkEnd, tkName, tkQuotedName, tkString, tkNumber, tkSymbol };
  TKind Kind = tkEnd;
  QString Text;
};

class TFilterParser
{
public:
  TFilterParser(const QString& AText, const std::function<int(const QString&)>& AFieldIndex)
    : FText(AText), FFieldIndex(AFieldIndex)
  {
    // The parse methods expect the current token to be loaded already, and each leaves the first
    // token it did not use.
    Advance();
  }

  std::unique_ptr<TNode> Parse()
  {
    auto root = ParseOr();
    // Anything left after a complete condition is an error, as the second name in "VISIBLE NAME".
    if (FToken.Kind != TToken::tkEnd)
      Fail();
    return root;
  }

private:
  [[noreturn]] void Fail() const
  {
    // The position counts from 1 and is the start of the current token. For "ID >" the missing
    // operand is reported at 5, just past the end.
    throw EDatabaseError(QStringLiteral("Invalid filter expression \"%1\" near position %2").arg(FText).arg(FTokenStart + 1));
  }

  // Exact where the text allows, so that a BIGINT or NUMERIC value can be matched
  // to its last digit.
  QVariant NumberLiteral(const QString& AText, bool ANegative) const
  {
    try
    {
      const TDecimal number = TDecimal::FromString(AText);
      return QVariant::fromValue(ANegative ? TDecimal{-number.Value, number.Scale} : number);
    }
    catch (const Exception&)
    {
      // Too many digits for 64 bits: the nearest double.
    }
    bool ok = false;
    const double number = AText.toDouble(&ok);
    if (!ok)
      Fail();
    return ANegative ? -number : number;
  }

  bool IsWord(const char* AWord) const
  {
    return FToken.Kind == TToken::tkName && FToken.Text.compare(QLatin1String(AWord), Qt::CaseInsensitive) == 0;
  }
  bool IsSymbol(const char* ASymbol) const { return FToken.Kind == TToken::tkSymbol && FToken.Text == QLatin1String(ASymbol); }
  void Expect(const char* ASymbol)
  {
    if (!IsSymbol(ASymbol))
      Fail();
    Advance();
  }

  void Advance()
  {
    while (FPos < FText.size() && FText[FPos].isSpace())
      ++FPos;
    // Set before the token is read, so that an unclosed quote is reported where it opens.
    FTokenStart = FPos;
    FToken = TToken();
    if (FPos >= FText.size())
      return;
    const QChar c = FText[FPos];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
    {
      FToken.Kind = c == QLatin1Char('\'') ? TToken::tkString : TToken::tkQuotedName;
      ++FPos;
      for (;;)
      {
        if (FPos >= FText.size())
          Fail();
        // A doubled quote stands for one: 'O''N' gives O'N. The first of the pair is skipped and
        // the second is added below; a single one ends the token.
        if (FText[FPos] == c)
        {
          if (FPos + 1 < FText.size() && FText[FPos + 1] == c)
            FPos += 1;
          else
            break;
        }
        FToken.Text += FText[FPos++];
      }
      ++FPos;
    }
    else if (c.isDigit() || (c == QLatin1Char('.') && FPos + 1 < FText.size() && FText[FPos + 1].isDigit()))
    {
      // Digits and dots are gathered without checking their form; NumberLiteral decides whether
      // they make a number. A sign is not part of the token but a symbol that ParseOperand
      // handles.
      FToken.Kind = TToken::tkNumber;
      while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == QLatin1Char('.')))
        FToken.Text += FText[FPos++];
      // An exponent, as the bounds of floating point values are written: 3.4e+38.
      static const QRegularExpression exponent(QStringLiteral("[eE][+-]?[0-9]+"));
      // The match must begin exactly at FPos. Without digits after it the e is left alone, so "3e"
      // gives the number 3 and then the name e.
      const QRegularExpressionMatch match = exponent.match(FText, FPos, QRegularExpression::NormalMatch,
                                                           QRegularExpression::AnchorAtOffsetMatchOption);
      if (match.hasMatch())
      {
        FToken.Text += match.captured();
        FPos += match.capturedLength();
      }
    }
    else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$'))
    {
      FToken.Kind = TToken::tkName;
      while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == QLatin1Char('_') || FText[FPos] == QLatin1Char('$')))
        FToken.Text += FText[FPos++];
    }
    else
    {
      FToken.Kind = TToken::tkSymbol;
      // Two characters are tried before one, or <= would come out as < followed by =.
      const QString two = FText.mid(FPos, 2);
      if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("!="))
        FToken.Text = two;
      else if (QStringLiteral("=<>(),-").contains(c))
        FToken.Text = c;
      else
        Fail();
      FPos += FToken.Text.size();
    }
  }

  static std::unique_ptr<TNode> Make(TNode::TKind AKind, std::unique_ptr<TNode> ALeft, std::unique_ptr<TNode> ARight = nullptr)
  {
    auto node = std::make_unique<TNode>();
    node->Kind = AKind;
    node->Children.push_back(std::move(ALeft));
    if (ARight)
      node->Children.push_back(std::move(ARight));
    return node;
  }

  // OR binds loosest: A OR B AND C groups as A OR (B AND C). The loop builds to the left, so
  // conditions are tested in the order written and the rest is skipped once the result is settled.
  std::unique_ptr<TNode> ParseOr()
  {
    auto left = ParseAnd();
    while (IsWord("OR"))
    {
      Advance();
      left = Make(TNode::nkOr, std::move(left), ParseAnd());
    }
    return left;
  }

  std::unique_ptr<TNode> ParseAnd()
  {
    auto left = ParseNot();
    while (IsWord("AND"))
    {
      Advance();
      left = Make(TNode::nkAnd, std::move(left), ParseNot());
    }
    return left;
  }

  // NOT takes only the next condition, so NOT A AND B means (NOT A) AND B. The recursion allows
  // NOT NOT A.
  std::unique_ptr<TNode> ParseNot()
  {
    if (IsWord("NOT"))
    {
      Advance();
      return Make(TNode::nkNot, ParseNot());
    }
    return ParseCondition();
  }

  std::unique_ptr<TNode> ParseCondition()
  {
    // Parentheses hold whole conditions, not operands: "(ID) = 5" fails at the equals sign,
    // because the group is already complete.
    if (IsSymbol("("))
    {
      Advance();
      auto inner = ParseOr();
      Expect(")");
      return inner;
    }
    auto left = ParseOperand();
    bool negated = false;
    if (IsWord("IS"))
    {
      Advance();
      if (IsWord("NOT"))
      {
        negated = true;
        Advance();
      }
      if (!IsWord("NULL"))
        Fail();
      Advance();
      auto test = Make(TNode::nkIsNull, std::move(left));
      return negated ? Make(TNode::nkNot, std::move(test)) : std::move(test);
    }
    // This NOT stands after the operand, as in NAME NOT LIKE 'A%', and only LIKE or IN may follow
    // it; "ID NOT = 5" fails.
    if (IsWord("NOT"))
    {
      negated = true;
      Advance();
    }
    std::unique_ptr<TNode> condition;
    if (IsWord("LIKE"))
    {
      Advance();
      condition = Make(TNode::nkLike, std::move(left), ParseOperand());
    }
    else if (IsWord("IN"))
    {
      Advance();
      Expect("(");
      // The node starts with the tested operand alone. At least one list entry is required, so "ID
      // IN ()" fails in ParseOperand.
      condition = Make(TNode::nkIn, std::move(left));
      condition->Children.push_back(ParseOperand());
      while (IsSymbol(","))
      {
        Advance();
        condition->Children.push_back(ParseOperand());
      }
      Expect(")");
    }
    else if (!negated && FToken.Kind == TToken::tkSymbol && QStringList{"=", "<>", "!=", "<", "<=", ">", ">="}.contains(FToken.Text))
    {
      // Copied before Advance, which replaces the token.
      const QString op = FToken.Text;
      Advance();
      condition = Make(TNode::nkCompare, std::move(left), ParseOperand());
      condition->Operator = op;
    }
    else if (!negated && left->Kind == TNode::nkField)
      return left;
    else
      Fail();
    return negated ? Make(TNode::nkNot, std::move(condition)) : std::move(condition);
  }

  std::unique_ptr<TNode> ParseOperand()
  {
    auto node = std::make_unique<TNode>();
    bool negative = false;
    if (IsSymbol("-"))
    {
      negative = true;
      Advance();
    }
    switch (FToken.Kind)
    {
    case TToken::tkNumber:
    {
      node->Literal = NumberLiteral(FToken.Text, negative);
      break;
    }
    case TToken::tkString:
      node->Literal = FToken.Text;
      break;
    case TToken::tkName:
      // The literal keeps its invalid value, which reads as null. NAME = NULL therefore accepts no
      // record; IS NULL is the test for that.
      if (IsWord("NULL"))
        break;
      if (IsWord("TRUE") || IsWord("FALSE"))
      {
        node->Literal = IsWord("TRUE");
        break;
      }
      // An unquoted word that is none of these literals is looked up as a field.
      [[fallthrough]];
    case TToken::tkQuotedName:
    {
      node->Kind = TNode::nkField;
      node->Field = FFieldIndex(FToken.Text);
      if (node->Field < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(FToken.Text));
      break;
    }
    default:
      Fail();
    }
    // A minus may stand only before a number, so -ID and -'5' are refused. The token must still be
    // the operand here, hence the check before Advance.
    if (negative && FToken.Kind != TToken::tkNumber)
      Fail();
    Advance();
    return node;
  }

  QString FText;
  std::function<int(const QString&)> FFieldIndex;
  qsizetype FPos = 0;
  qsizetype FTokenStart = 0;
  TToken FToken;
};

} // namespace

// Syntax errors and unknown fields raise EDatabaseError here, so an expression that exists has a
// complete tree. The parser is a temporary and the tree keeps no reference to it.
TFilterExpression::TFilterExpression(const QString& AText, const std::function<int(const QString&)>& AFieldIndex)
  : FRoot(TFilterParser(AText, AFieldIndex).Parse())
{
}

// Defined here because destroying the tree needs the full definition of TNode, which stands above.
TFilterExpression::~TFilterExpression() = default;

// AValue is called with field indexes and only for the fields the test reaches: in A AND B, a
// false A leaves B unread.
bool TFilterExpression::Evaluate(const std::function<QVariant(int)>& AValue, bool ACaseInsensitive) const
{
  return FRoot->Test(AValue, ACaseInsensitive);
}
