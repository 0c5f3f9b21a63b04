/*
 * Checks the text that ToJSON writes for objects and arrays, both compact (true) and indented
 * (false). Small documents are built or parsed in place and compared with literals, while
 * theme.json goes through ParseFile and its two written forms go to CompareWithGolden. That helper
 * overwrites the stored file instead of comparing when the environment variable is 1, so an
 * updating run says nothing about whether the output is right. Two tests also parse the written
 * text again to show that it still holds the same data.
 */
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include "JSONDataObjectsPrint.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Expected outputs lie beside their input under tests/data/json; with REREDURE_UPDATE_GOLDEN=1
// the test writes them instead (read the diff before committing).
QString GoldenFolder()
{
  // A relative __FILE__ is relative to the build folder, the parent of the test binary's folder.
  const QDir buildFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
  // absoluteFilePath returns an absolute path unchanged, so this works for both kinds of __FILE__.
  const QFileInfo source(buildFolder.absoluteFilePath(QStringLiteral(__FILE__)));
  return QDir::cleanPath(source.dir().absoluteFilePath(QStringLiteral("../../data/json")));
}

void CompareWithGolden(const QString& AFileName, const QString& AActual)
{
  const QString path = GoldenFolder() + QLatin1Char('/') + AFileName;
  if (qEnvironmentVariableIntValue("REREDURE_UPDATE_GOLDEN") == 1)
  {
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is opened without the Text flag, so the "\r\n" of the indented form reaches the
    // disk unchanged on every platform.
    file.write(AActual.toUtf8());
    return;
  }
  EXPECT_EQ(QString::fromUtf8(ReadTestFile(path)), AActual) << "golden file " << path.toStdString();
}

std::unique_ptr<TJSONBaseObject> ParseFile(const QString& AFileName)
{
  const QByteArray bytes = ReadTestFile(GoldenFolder() + QLatin1Char('/') + AFileName);
  return TJSONBaseObject::Parse(bytes, 0);
}

} // namespace

TEST(JSONDataObjectsWriter, CompactFormEscapesQuotesAndLineBreaks)
{
  TJSONObject object;
  object.SetValueString(QStringLiteral("a"), QStringLiteral("\"\n"));
  // The two characters of the value, a quote and a line feed, become four: each gets a backslash,
  // and the line feed turns into the letter n.
  EXPECT_EQ(object.ToJSON(true), QStringLiteral(R"({"a":"\"\n"})"));
  EXPECT_EQ(object.ToString(), object.ToJSON(true));
}

TEST(JSONDataObjectsWriter, IndentedFormPutsEachItemOnItsOwnLine)
{
  TJSONObject object;
  object.SetValueBoolean(QStringLiteral("a"), true);
  // "b" is not set yet, so this call adds the array to the object, and items added through the
  // returned pointer appear in its output.
  TJSONArray* b = object.GetValueArray(QStringLiteral("b"));
  b->Add(QStringLiteral("x"));
  b->Add(QStringLiteral("y"));
  EXPECT_EQ(object.ToJSON(false), QStringLiteral("{\r\n"
                                                 "\t\"a\": true,\r\n"
                                                 "\t\"b\": [\r\n"
                                                 "\t\t\"x\",\r\n"
                                                 "\t\t\"y\"\r\n"
                                                 "\t]\r\n"
                                                 "}\r\n"));
}

TEST(JSONDataObjectsWriter, EmptyContainersAndNulls)
{
  EXPECT_EQ(TJSONArray().ToString(), QStringLiteral("[]"));
  EXPECT_EQ(TJSONObject().ToString(), QStringLiteral("{}"));
  EXPECT_EQ(TJSONArray().ToJSON(false), QStringLiteral("[]\r\n"));
  EXPECT_EQ(TJSONObject().ToJSON(false), QStringLiteral("{}\r\n"));

  TJSONArray array;
  array.AddArray();
  array.AddObject();
  array.Add(std::unique_ptr<TJSONObject>());
  array.Add(std::unique_ptr<TJSONArray>());
  array.SetCount(5);
  array.GetItem(4).Clear();
  // A null object pointer is written as null but a null array pointer as []. SetCount(5) adds
  // index 4 to the four items before it, and clearing that item makes it null too.
  EXPECT_EQ(array.ToJSON(true), QStringLiteral("[[],{},null,[],null]"));
  EXPECT_EQ(array.ToJSON(false), QStringLiteral("[\r\n\t[],\r\n\t{},\r\n\tnull,\r\n\t[],\r\n\tnull\r\n]\r\n"));

  std::unique_ptr<TJSONBaseObject> parsed = TJSONBaseObject::Parse(QStringLiteral(R"({"n": null, "o": {}})"));
  EXPECT_EQ(parsed->ToJSON(false), QStringLiteral("{\r\n\t\"n\": null,\r\n\t\"o\": {}\r\n}\r\n"));
}

TEST(JSONDataObjectsWriter, EveryControlCharacterIsEscaped)
{
  QString text;
  for (char16_t c = 0; c < 32; ++c)
    text += QChar(c);
  text += QStringLiteral("\"\\/\u00e9\u007f");
  TJSONObject object;
  // The same text serves as name and value, because both have to be escaped.
  object.SetValueString(text, text);
  const QString escaped = QStringLiteral(
    R"(\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f)"
    R"(\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001f)"
    "\\\"\\\\/\u00e9\u007f");
  EXPECT_EQ(object.ToJSON(), QStringLiteral("{\"") + escaped + QStringLiteral("\":\"") + escaped + QStringLiteral("\"}"));

  std::unique_ptr<TJSONBaseObject> back = TJSONBaseObject::Parse(object.ToJSON());
  EXPECT_EQ(static_cast<TJSONObject*>(back.get())->GetName(0), text);
  EXPECT_EQ(static_cast<TJSONObject*>(back.get())->GetValueString(text), text);
}

TEST(JSONDataObjectsWriter, GoldenFilesInBothForms)
{
  std::unique_ptr<TJSONBaseObject> document = ParseFile(QStringLiteral("theme.json"));
  ASSERT_NE(document, nullptr);
  CompareWithGolden(QStringLiteral("theme.compact.json"), document->ToJSON(true));
  CompareWithGolden(QStringLiteral("theme.indented.json"), document->ToJSON(false));

  // What the writer wrote reads back to the same document.
  for (bool compact : {true, false})
  {
    std::unique_ptr<TJSONBaseObject> again = TJSONBaseObject::Parse(document->ToJSON(compact).toUtf8(), 0);
    ASSERT_NE(again, nullptr);
    // Comparing the indented text of both documents takes the place of comparing their trees item
    // by item.
    EXPECT_EQ(again->ToJSON(false), document->ToJSON(false));
  }
}

TEST(JSONDataObjectsWriter, IndentsBeyondThePreparedLevels)
{
  std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::Parse(QStringLiteral(R"([[[[[[["x"]]]]]]])"));
  const QString text = document->ToJSON(false);
  // Seven arrays surround "x", so it stands behind seven tabs and the bracket that closes the
  // innermost array behind six.
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n\t\t\t\t\t\t\t\"x\"\r\n\t\t\t\t\t\t]\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\t]\r\n]\r\n")));
}
