/*
 * Checks the JSON reader through its public entry points: parsing from strings, UTF-8 bytes, raw
 * pointers and streams, and loading into an existing object or array. Error tests run the parse
 * inside ParseErrorOf, which turns the parser exception into a plain struct, so message and
 * position can be compared as values. Acceptance tests write the parsed tree back with Compact and
 * compare texts, so they depend on the writer too. Several tests feed the same text as UTF-8 and
 * as UTF-16, because the two readers must build equal trees but count positions differently.
 */
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include "JSONDataObjectsPrint.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// The fields of a caught parser error. Positions start at -1, so a case that raised nothing can't
// match a real line or column.
struct TParseError
{
  QString Message;
  qint64 LineNum = -1;
  qint64 Column = -1;
  qint64 Position = -1;
};

// Runs the action and returns its parser error. Only EJSONParserException is caught; another
// exception type leaves the helper and fails the test.
template <typename TAction>
TParseError ParseErrorOf(TAction AAction)
{
  try
  {
    AAction();
  }
  catch (const EJSONParserException& e)
  {
    return {e.Message(), e.LineNum(), e.Column(), e.Position()};
  }
  // The positions keep their -1 defaults here, and the marker text makes a missing error readable
  // in the failure output.
  return {QStringLiteral("<no error>")};
}

// Copies up to the first zero byte, so it can't carry a text with an embedded zero.
QByteArray Utf8(const char* AText)
{
  return QByteArray(AText);
}

// A null document becomes <nil>, which can't be confused with the JSON word null.
QString Compact(const std::unique_ptr<TJSONBaseObject>& ADocument)
{
  return ADocument ? ADocument->ToJSON(true) : QStringLiteral("<nil>");
}

// One faulty text and the place where the reader gives up. For an unexpected token the column is
// one past its end: in {"a":1} the 1 is column 6 and the error says 7. An unclosed string is
// reported at its opening quote instead, column 6 in {"a":"unterminated}.
struct TErrorCase
{
  const char* Text;
  const char* Message; // without the position, which the case gives apart
  qint64 Line;
  // Counted in bytes from the start of the line, so the two-byte é moves the error in {"é":1} from
  // column 7 to 8.
  qint64 Column;
  qint64 Utf16Column; // the same text read as UTF-16: one line, columns in characters
};

// Errors of the reader, with the position each encoding reports.
const TErrorCase ErrorCases[] = {
  {R"({"a":1})", "Expected value but found invalid symbol", 1, 7, 7},
  {R"({"a":"x",})", "Expected value but found \"}\"", 1, 11, 11},
  {R"({"a":-1})", "Expected value but found invalid symbol", 1, 7, 7},
  {R"({1:"x"})", "Expected value but found invalid symbol", 1, 3, 3},
  {R"({"a" "x"})", "Expected \":\" but found value", 1, 9, 9},
  {R"({"a" x})", "Expected \":\" but found identifier", 1, 7, 7},
  {R"({"a":"x")", "Unexpected end of file where \",\" was expected", 1, 9, 9},
  {R"({"a":"x",)", "Unexpected end of file where \"}\" was expected", 1, 10, 10},
  {R"({"a":)", "Unexpected end of file where value was expected", 1, 6, 6},
  {R"({"a")", "Unexpected end of file where \":\" was expected", 1, 5, 5},
  {R"({)", "Unexpected end of file where \"}\" was expected", 1, 2, 2},
  {R"([true,])", "Expected value but found \"]\"", 1, 8, 8},
  {R"(["a" "b"])", "Expected \",\" but found value", 1, 9, 9},
  {R"({"a":[}])", "Expected value but found \"}\"", 1, 8, 8},
  {R"({"a":"x"]})", "Expected \",\" but found \"]\"", 1, 10, 10},
  {R"({"a":{"b":true}])", "Expected \",\" but found \"]\"", 1, 17, 17},
  {R"(x)", "Expected \"{\" but found identifier", 1, 2, 2},
  {R"({"é":1})", "Expected value but found invalid symbol", 1, 8, 7},
  {R"({é:"x"})", "Expected value but found invalid symbol", 1, 3, 3},
  {"{\"a\":\"b\nc\"}", "Invalid character in string", 1, 8, 8},
  {"{\"a\":\"b\rc\"}", "Invalid character in string", 1, 8, 8},
  {R"({"a":"unterminated})", "String not closed", 1, 6, 6},
  {R"({"a":"ends in a backslash\)", "String not closed", 1, 6, 6},
  {R"({"a":"\u00g9"})", "Invalid hex number \"g\"", 1, 13, 13},
  {R"({"a":"\uZZZZ"})", "Invalid hex number \"Z\"", 1, 13, 13},
  {R"({"a":"x"} "oops)", "String not closed", 1, 11, 11},
  {"{\n  \"a\": 1\n}", "Expected value but found invalid symbol", 2, 9, 11},
  {"{\r\n\r\n\"a\" x}", "Expected \":\" but found identifier", 3, 6, 11},
  {"[\r\r\n\n\"x\"\n\"y\"]", "Expected \",\" but found value", 5, 4, 13},
};

} // namespace

TEST(JSONDataObjectsReader, ErrorsGiveTheirMessageAndPosition)
{
  for (const TErrorCase& c : ErrorCases)
  {
    const QByteArray bytes = Utf8(c.Text);
    SCOPED_TRACE(c.Text);
    const TParseError utf8 = ParseErrorOf([&] { TJSONBaseObject::Parse(bytes, 0); });
    // The message is filled in first, so a table message containing %2 or %3 would be altered by
    // the later arg calls.
    EXPECT_EQ(utf8.Message, QStringLiteral("%1 (%2, %3)").arg(QString::fromUtf8(c.Message)).arg(c.Line).arg(c.Column));
    EXPECT_EQ(utf8.LineNum, c.Line);
    EXPECT_EQ(utf8.Column, c.Column);

    const TParseError utf16 = ParseErrorOf([&] { TJSONBaseObject::Parse(QString::fromUtf8(bytes)); });
    EXPECT_EQ(utf16.Message, QStringLiteral("%1 (1, %2)").arg(QString::fromUtf8(c.Message)).arg(c.Utf16Column));
    EXPECT_EQ(utf16.LineNum, 1);
    // Position counts from zero and Column from one; as UTF-16 text is one line, they differ by
    // exactly one.
    EXPECT_EQ(utf16.Position, c.Utf16Column - 1);
  }
}

TEST(JSONDataObjectsReader, PositionCountsFromTheStartOfTheText)
{
  const TParseError error = ParseErrorOf([] { TJSONBaseObject::Parse(Utf8("{\n  \"a\": 1\n}"), 0); });
  EXPECT_EQ(error.LineNum, 2);
  EXPECT_EQ(error.Column, 9);
  EXPECT_EQ(error.Position, 10);
}

// Pins down how lenient the reader is. Names and values may be bare identifiers, and only
// lower-case true, false and null are literals, so True becomes a string. Used as names, those
// three literals turn into empty names.
TEST(JSONDataObjectsReader, AcceptedForms)
{
  struct TCase { const char* Text; const char* Compact; };
  const TCase cases[] = {
    {"{}", "{}"},
    {"[]", "[]"},
    {" \r\n\t{ \n }", "{}"},
    {"{a: True}", R"({"a":"True"})"},
    {"{$x_1: _y, Z9: NULL}", R"({"$x_1":"_y","Z9":"NULL"})"},
    {R"({"a": null, "b": true, "c": false})", R"({"a":null,"b":true,"c":false})"},
    {R"({true: "x", null: "y", false: "z"})", R"({"":"x","":"y","":"z"})"},
    {R"({"a": "1", "a": "2"})", R"({"a":"1","a":"2"})"},
    {R"(["\"\\\/\b\f\n\r\t"])", R"(["\"\\/\b\f\n\r\t"])"},
    {R"(["\u00e9\u00C9"])", "[\"\u00e9\u00c9\"]"},
    {R"(["\ud83d\ude00"])", "[\"\U0001F600\"]"},
    {R"(["\q\'\é"])", "[\"q'\u00e9\"]"},
    {R"(["\u12"])", R"(["12"])"},
    {R"(["x\u1"])", R"(["x1"])"},
    {"[\"a\tb\x01\"]", R"(["a\tb\u0001"])"},
    {"[\"\u00c4\u00d6\u00fc\u20ac\U0001F600\"]", "[\"\u00c4\u00d6\u00fc\u20ac\U0001F600\"]"},
    {R"(["\t)" "\u00c4" R"(\n)" "\u00fc\"]", "[\"\\t\u00c4\\n\u00fc\"]"},
    {R"({"a":"x"} trailing ] { "closed")", R"({"a":"x"})"},
    {R"([[],{},[[]],[{}]])", R"([[],{},[[]],[{}]])"},
    {R"({"a":{"b":{"c":["d",{"e":null}]}}})", R"({"a":{"b":{"c":["d",{"e":null}]}}})"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Compact(TJSONBaseObject::Parse(Utf8(c.Text), 0)), QString::fromUtf8(c.Compact));
    EXPECT_EQ(Compact(TJSONBaseObject::Parse(QString::fromUtf8(c.Text))), QString::fromUtf8(c.Compact));
  }
}

// Mixes long plain stretches with dense escapes in one string. Each repeat shrinks from 8 source
// characters to 2, so the result has 500 + 600 + 500 + 1 = 1601 characters, and a piece lost or
// doubled at a switch between the two shows up.
TEST(JSONDataObjectsReader, LongRunsOfEscapesAndPlainText)
{
  const QString escapes = QStringLiteral("\\n\\u0041").repeated(300);
  const QString plain = QString(500, QLatin1Char('p'));
  const QString text = QStringLiteral("[\"") + plain + escapes + plain + QStringLiteral("\\t\"]");
  const QString expected = plain + QStringLiteral("\nA").repeated(300) + plain + QLatin1Char('\t');
  const std::unique_ptr<TJSONBaseObject> documents[] = {TJSONBaseObject::Parse(text), TJSONBaseObject::Parse(text.toUtf8(), 0)};
  for (const auto& document : documents)
  {
    auto* array = dynamic_cast<TJSONArray*>(document.get());
    // Stops the test here, since the next statement would dereference a null pointer.
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetValueString(0), expected);
  }
}

// A text without any token gives a null document, not an error, and so does a byte range that
// doesn't fit the array.
TEST(JSONDataObjectsReader, EmptyAndBlankTextsAndRanges)
{
  EXPECT_EQ(TJSONBaseObject::Parse(QString()), nullptr);
  EXPECT_EQ(TJSONBaseObject::Parse(QStringLiteral(" \t\r\n")), nullptr);
  EXPECT_EQ(TJSONBaseObject::Parse(nullptr, 5), nullptr);
  EXPECT_EQ(TJSONBaseObject::Parse(QByteArray(), 0), nullptr);
  EXPECT_EQ(TJSONBaseObject::ParseUtf8Bytes(nullptr, -1), nullptr);

  // 13 bytes, with the document at offset 2 and 9 bytes long. Offset 2 with length 12 would end at
  // 14, past the end, and is refused rather than shortened.
  const QByteArray bytes("xx{\"a\":\"b\"}yy");
  EXPECT_EQ(Compact(TJSONBaseObject::Parse(bytes, 2, 9)), QStringLiteral(R"({"a":"b"})"));
  EXPECT_EQ(Compact(TJSONBaseObject::Parse(bytes, 2)), QStringLiteral(R"({"a":"b"})"));
  EXPECT_EQ(TJSONBaseObject::Parse(bytes, 2, 0), nullptr);
  EXPECT_EQ(TJSONBaseObject::Parse(bytes, 2, 12), nullptr);
  EXPECT_EQ(TJSONBaseObject::Parse(bytes, 14), nullptr);
  EXPECT_EQ(TJSONBaseObject::Parse(bytes, -1, 3), nullptr);

  // A negative length reads up to the terminating zero.
  EXPECT_EQ(Compact(TJSONBaseObject::ParseUtf8Bytes("[true]\0[false]", -1)), QStringLiteral("[true]"));
  const QString text = QStringLiteral("[null]");
  EXPECT_EQ(Compact(TJSONBaseObject::Parse(text.constData(), -1)), QStringLiteral("[null]"));
  // Only "[nu" is read: the cut identifier passes as a value, and the end is then reported one
  // past the third character.
  EXPECT_EQ(ParseErrorOf([&] { TJSONBaseObject::Parse(text.constData(), 3); }).Message,
            QStringLiteral("Unexpected end of file where \",\" was expected (1, 4)"));
}

// Loading into an existing container replaces its content, and an error doesn't roll back: callers
// that need the old content must keep their own copy.
TEST(JSONDataObjectsReader, FromJSONClearsFirstAndKeepsWhatWasReadBeforeAnError)
{
  TJSONObject object;
  object.SetValueString(QStringLiteral("old"), QStringLiteral("x"));
  object.FromJSON(QStringLiteral(R"({"new": true})"));
  EXPECT_EQ(object.ToJSON(), QStringLiteral(R"({"new":true})"));

  const TParseError error = ParseErrorOf([&] { object.FromUtf8JSON(R"({"a":"x","b":{"c":[true,1]}})", -1); });
  EXPECT_EQ(error.Message, QStringLiteral("Expected value but found invalid symbol (1, 26)"));
  // Members finished before the error stay, including the half-read inner array; "new" from the
  // previous load is gone.
  EXPECT_EQ(object.ToJSON(), QStringLiteral(R"({"a":"x","b":{"c":[true]}})"));

  TJSONArray array;
  // An array accepts only an array as root, and unlike Parse it treats an empty text as an error.
  EXPECT_EQ(ParseErrorOf([&] { array.FromJSON(QStringLiteral("{}")); }).Message,
            QStringLiteral("Expected \"[\" but found \"{\" (1, 2)"));
  EXPECT_EQ(ParseErrorOf([&] { array.FromJSON(QString()); }).Message,
            QStringLiteral("Unexpected end of file where \"[\" was expected (1, 1)"));
}

TEST(JSONDataObjectsReader, StreamsWithByteOrderMarks)
{
  const QString text = QStringLiteral("{\"name\": \"\u00e9t\u00e9 \U0001F600\", \"list\": [true]}");
  const QString expected = TJSONBaseObject::Parse(text)->ToJSON();

  QByteArray utf16le("\xFF\xFE", 2);
  QByteArray utf16be("\xFE\xFF", 2);
  // Walks UTF-16 code units, so the emoji is written as its two surrogates.
  for (QChar c : text)
  {
    utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  const QByteArray inputs[] = {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), utf16le, utf16be};
  for (const QByteArray& input : inputs)
  {
    // QBuffer needs a modifiable array that outlives it, hence the copy declared before the
    // buffer.
    QByteArray data = input;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(Compact(TJSONBaseObject::ParseFromStream(&buffer)), expected);
    EXPECT_TRUE(buffer.atEnd());

    // The first parse leaves the buffer at its end, so the second load needs a rewind.
    buffer.seek(0);
    TJSONObject object;
    object.LoadFromStream(&buffer);
    EXPECT_EQ(object.ToJSON(), expected);
  }

  // The UTF-8 reader counts positions in bytes after the mark.
  QByteArray withMark("\xEF\xBB\xBF{\"a\":1}");
  QBuffer marked(&withMark);
  marked.open(QIODevice::ReadOnly);
  // The same column as without a mark; counting its three bytes would give 10.
  EXPECT_EQ(ParseErrorOf([&] { TJSONBaseObject::ParseFromStream(&marked); }).Column, 7);
}

// The little-endian UTF-32 mark begins with FF FE, which is also the whole UTF-16 mark, so the
// detection must look at four bytes before settling for two.
TEST(JSONDataObjectsReader, Utf32MarksAreRejected)
{
  // The explicit length of 12 keeps the embedded zeros, which would otherwise end the array early.
  for (QByteArray data : {QByteArray("\xFF\xFE\0\0{\0\0\0}\0\0\0", 12), QByteArray("\0\0\xFE\xFF\0\0\0{\0\0\0}", 12)})
  {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Handlers are tried in order, so the parser error comes before the broader type that could
    // also take it.
    try
    {
      TJSONBaseObject::ParseFromStream(&buffer);
      ADD_FAILURE() << "no error";
    }
    catch (const EJSONParserException&)
    {
      ADD_FAILURE() << "a parser error instead of the encoding error";
    }
    catch (const EJSONException& e)
    {
      EXPECT_EQ(e.Message(), QStringLiteral("File encoding is not supported"));
    }
  }
}

TEST(JSONDataObjectsReader, StreamsAreReadFromTheirPositionToTheEnd)
{
  QByteArray data("junk[\"rest\"]");
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // Skips the four bytes of "junk", which must not be read as part of the document.
  buffer.seek(4);
  EXPECT_EQ(Compact(TJSONBaseObject::ParseFromStream(&buffer)), QStringLiteral(R"(["rest"])"));
  EXPECT_EQ(buffer.pos(), data.size());
  EXPECT_EQ(TJSONBaseObject::ParseFromStream(&buffer), nullptr);

  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write("\xEF\xBB\xBF{\"file\": \"yes\"}");
  // Writing leaves the position at the end of the file, and parsing starts from the current
  // position.
  file.seek(0);
  EXPECT_EQ(Compact(TJSONBaseObject::ParseFromStream(&file)), QStringLiteral(R"({"file":"yes"})"));
  EXPECT_TRUE(file.atEnd());
}

// The nesting limit must end in a parser error in both encodings. The object text is never closed,
// so a reader that missed the limit would report the end of the text instead.
TEST(JSONDataObjectsReader, DeepNestingIsRejectedWithAClearError)
{
  const int depth = 100000;
  const QByteArray arrays = QByteArray(depth, '[') + QByteArray(depth, ']');
  QByteArray objects;
  for (int i = 0; i < depth; ++i)
    objects += "{\"a\":";
  const QString expected = QStringLiteral("Nesting too deep (more than %1 levels)").arg(TJSONReader::MaxDepth);
  for (const QByteArray& text : {arrays, objects})
  {
    EXPECT_TRUE(ParseErrorOf([&] { TJSONBaseObject::Parse(text, 0); }).Message.startsWith(expected));
    EXPECT_TRUE(ParseErrorOf([&] { TJSONBaseObject::Parse(QString::fromLatin1(text)); }).Message.startsWith(expected));
  }
  // The bracket that goes too deep is number MaxDepth + 1, and the error sits one column past it.
  // With a limit of 3 that would be column 5.
  EXPECT_EQ(ParseErrorOf([&] { TJSONBaseObject::Parse(arrays, 0); }).Column, TJSONReader::MaxDepth + 2);

  // Exactly MaxDepth levels must still pass, which catches an off-by-one in the limit; writing the
  // tree back covers the same depth.
  const int allowed = TJSONReader::MaxDepth;
  const QByteArray deepest = QByteArray(allowed, '[') + QByteArray(allowed, ']');
  std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::Parse(deepest, 0);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->ToJSON(), QString::fromLatin1(deepest));
}

TEST(JSONDataObjectsReader, RepeatedShortTextsReadBackExactly)
{
  // Many distinct short texts, each twice, so that remembered texts are both met again and
  // pushed out by others; with texts that differ only in length or outside ASCII.
  QStringList texts{QString(), QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("\u00e9"), QStringLiteral("e")};
  for (int i = 0; i < 3000; ++i)
    texts << QStringLiteral("k%1").arg(i);
  // Gives 2 * (5 + 3000) = 6010 texts, each repeat coming 3005 texts after its first use.
  texts += texts;
  QString text = QStringLiteral("[");
  for (const QString& t : texts)
    text += QStringLiteral("{\"%1\": \"%1\"},").arg(t);
  // Drops the last comma, since the reader rejects one before a closing bracket.
  text.chop(1);
  text += QLatin1Char(']');
  const std::unique_ptr<TJSONBaseObject> documents[] = {TJSONBaseObject::Parse(text), TJSONBaseObject::Parse(text.toUtf8(), 0)};
  for (const auto& document : documents)
  {
    auto* array = dynamic_cast<TJSONArray*>(document.get());
    ASSERT_NE(array, nullptr);
    // Guards the indexing of texts in the loop below.
    ASSERT_EQ(array->Count(), texts.size());
    for (int i = 0; i < array->Count(); ++i)
    {
      TJSONObject* object = array->GetValueObject(i);
      ASSERT_EQ(object->GetName(0), texts[i]);
      ASSERT_EQ(object->GetValueString(texts[i]), texts[i]);
    }
  }
}
