#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/HighlighterTestFiles.h"

#include "platform/Encoding.h"
#include "platform/FileError.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Undo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

QString WriteFile(const QTemporaryDir& AFolder, const QString& AName, const QByteArray& ABytes)
{
  const QString path = AFolder.filePath(AName);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ABytes);
  return path;
}

}  // namespace

// What a file's bytes load as: the encoding found, NULs and stray bytes by the fallback
// rules, and always at least one line.
TEST(RodiziziFiles, FilesLoadByTheirBytes)
{
  struct TCase
  {
    const char* Name;
    QByteArray Bytes;
    QStringList Lines;
  };
  const TCase cases[] = {
    {"empty", QByteArray(), {QString()}},
    {"BOM alone", QByteArray("\xEF\xBB\xBF"), {QString()}},
    {"UTF-8", QByteArray("select 'ä'\r\nfrom t\r\n"), {QStringLiteral("select 'ä'"), QStringLiteral("from t"), QString()}},
    {"UTF-16LE", QByteArray("\xFF\xFE" "a\0\n\0b\0", 8), {QStringLiteral("a"), QStringLiteral("b")}},
    {"invalid UTF-8", QByteArray("a\xFF" "b"), {QStringLiteral("a\u00FFb")}},
    {"NUL kept as code 26", QByteArray("a\0b", 3), {QStringLiteral("a\x1A" "b")}},
  };
  QTemporaryDir folder;
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->LoadFromFile(WriteFile(folder, QStringLiteral("case.sql"), c.Bytes));
    EXPECT_EQ(f.Editor->Lines()->ToStringList(), c.Lines) << c.Name;
  }
}

TEST(RodiziziFiles, AFileThatCannotBeReadLeavesTheEditorAsItWas)
{
  QTemporaryDir folder;
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("kept"));
  for (const QString& path : {folder.filePath(QStringLiteral("missing.sql")), folder.path()})
  {
    try
    {
      f.Editor->LoadFromFile(path);
      ADD_FAILURE() << "no error for " << path.toStdString();
    }
    catch (const EFOpenError& E)
    {
      EXPECT_TRUE(E.Message().contains(path)) << E.Message().toStdString();
    }
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("kept"));
  }
}

// Bytes that the given encoding cannot decode raise; the editor stays usable.
TEST(RodiziziFiles, UndecodableBytesInAGivenEncodingRaise)
{
  TEditorFixture f;
  f.Editor->CodeFolding()->SetVisible(true);
  f.Editor->SetText(QStringLiteral("old"));
  QBuffer bytes;
  bytes.setData("ok\n\xC3(\xFF\xFE");
  bytes.open(QIODevice::ReadOnly);
  EXPECT_THROW(f.Editor->LoadFromStream(&bytes, TEncoding::UTF8()), ERodiziziLinesException);
  EXPECT_GE(f.Editor->Lines()->Count(), 1);
  f.Editor->CommandProcessor(TKeyCommands::EditorBottom, QChar(), nullptr);
  f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('x'), nullptr);
  EXPECT_TRUE(f.Editor->Text().endsWith(QLatin1Char('x')));
}

// Loading into a shown editor clears its bookmarks and rebuilds its folds; without a
// parent window the bookmarks stay. Marks stay either way.
TEST(RodiziziFiles, BookmarksGoOnlyWithAParentWindow)
{
  QTemporaryDir folder;
  const QString path = WriteFile(folder, QStringLiteral("a.sql"), "begin\n  x;\nend\nselect 1;\n");
  TEditorFixture f;
  f.Editor->CodeFolding()->SetVisible(true);
  Rodizizi::TRodizizi alone;
  for (TCustomRodizizi* editor : {static_cast<TCustomRodizizi*>(f.Editor), static_cast<TCustomRodizizi*>(&alone)})
  {
    editor->SetText(QStringLiteral("1\n2\n3"));
    editor->SetBookmark(1, {1, 2});
    editor->SetMark(4, {1, 1}, 0, clRed);
    editor->LoadFromFile(path);
    EXPECT_EQ(editor->Marks()->Count(), 1);
  }
  EXPECT_EQ(f.Editor->Bookmarks()->Count(), 0);
  EXPECT_EQ(alone.Bookmarks()->Count(), 1);
  EXPECT_EQ(f.Editor->Lines()->Count(), 5);
}

TEST(RodiziziFiles, ALargeFileLoadsWithWordWrapOff)
{
  QTemporaryDir folder;
  const QByteArray line(1023, 'x');
  QByteArray bytes;
  bytes.reserve(41 * 1024 * 1024 + 2048);
  while (bytes.size() <= 41943040)
    bytes += line + '\n';
  const QString path = WriteFile(folder, QStringLiteral("big.sql"), bytes);
  TEditorFixture f;
  f.Editor->WordWrap()->SetActive(true);
  f.Editor->LoadFromFile(path);
  EXPECT_FALSE(f.Editor->WordWrap()->Active());
  EXPECT_FALSE(f.Editor->Lines()->ShowProgress());
  EXPECT_EQ(f.Editor->Lines()->Count(), bytes.count('\n') + 1);

  f.Editor->LoadFromFile(WriteFile(folder, QStringLiteral("small.sql"), "x\n"));
  f.Editor->WordWrap()->SetActive(true);
  f.Editor->LoadFromFile(WriteFile(folder, QStringLiteral("small.sql"), "y\n"));
  EXPECT_TRUE(f.Editor->WordWrap()->Active()) << "a small file keeps word wrap";
}

TEST(RodiziziFiles, SavingKeepsOrClearsUndoAndCanChangeTheEncodingOrCancel)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("out.sql"));
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("ab"));
  f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('c'), nullptr);
  ASSERT_TRUE(f.Editor->Modified());

  f.Editor->OnBeforeSaveToFile = [](TCustomRodizizi*, const QString&, TEncoding*&, bool& ACancel) { ACancel = true; };
  EXPECT_FALSE(f.Editor->SaveToFile(path));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(f.Editor->Modified());

  f.Editor->OnBeforeSaveToFile = [](TCustomRodizizi*, const QString&, TEncoding*& AEncoding, bool&) {
    AEncoding = TEncoding::Unicode();
  };
  f.Editor->Undo()->SetOption(uoUndoAfterSave, true);
  EXPECT_TRUE(f.Editor->SaveToFile(path, TEncoding::UTF8()));
  EXPECT_EQ(ReadTestFile(path), QByteArray("\xFF\xFE" "c\0a\0b\0", 8));
  EXPECT_FALSE(f.Editor->Modified());
  EXPECT_TRUE(f.Editor->CanUndo()) << "undo kept after the save";
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab"));

  f.Editor->OnBeforeSaveToFile = nullptr;
  f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('d'), nullptr);
  f.Editor->Undo()->SetOption(uoUndoAfterSave, false);
  EXPECT_TRUE(f.Editor->SaveToFile(path, TEncoding::UTF8()));
  EXPECT_FALSE(f.Editor->CanUndo());
  EXPECT_EQ(ReadTestFile(path), QByteArray("\xEF\xBB\xBF" "dab"));
}

// A code page writes "?" for what it lacks; such a text goes into the file as UTF-8, so
// that nothing typed is lost, while a text the code page holds keeps it.
TEST(RodiziziFiles, AFileSavedInACodePageThatLacksCharactersKeepsThemInUTF8)
{
  const std::unique_ptr<TEncoding> latin1 = TEncoding::GetEncoding(28591);
  const struct
  {
    const char* Name;
    QString Text;
    TEncoding* Encoding;
    QByteArray Bytes;
  } cases[] = {
    {"ANSI holds it", QStringLiteral("café €"), TEncoding::ANSI(), QByteArray("caf\xE9 \x80")},
    {"ANSI lacks Cyrillic", QStringLiteral("да"), TEncoding::ANSI(), QByteArray("\xEF\xBB\xBF\xD0\xB4\xD0\xB0")},
    {"ANSI lacks a character outside the plane", QStringLiteral("a\U0001F600"), TEncoding::ANSI(),
     QByteArray("\xEF\xBB\xBF" "a\xF0\x9F\x98\x80")},
    {"Latin-1 lacks the euro", QStringLiteral("é€"), latin1.get(),
     QByteArray("\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC")},
    {"ASCII lacks é", QStringLiteral("é"), TEncoding::ASCII(), QByteArray("\xEF\xBB\xBF\xC3\xA9")},
    {"UTF-16 holds it all", QStringLiteral("д"), TEncoding::Unicode(), QByteArray("\xFF\xFE\x34\x04", 4)},
  };
  QTemporaryDir folder;
  for (const auto& c : cases)
  {
    const QString path = folder.filePath(QStringLiteral("out.sql"));
    TEditorFixture f;
    f.Editor->Lines()->SetEncoding(c.Encoding);
    f.Editor->SetText(c.Text);
    EXPECT_TRUE(f.Editor->SaveToFile(path)) << c.Name;
    EXPECT_EQ(ReadTestFile(path), c.Bytes) << c.Name;
    TEditorFixture reopened;
    reopened.Editor->LoadFromFile(path);
    EXPECT_EQ(reopened.Editor->Text(), c.Text) << c.Name;
    const bool inUTF8 = c.Bytes.startsWith("\xEF\xBB\xBF");
    EXPECT_EQ(f.Editor->Lines()->Encoding(), inUTF8 ? TEncoding::UTF8() : c.Encoding) << c.Name;
  }
}

// The old file stays until the new one is complete; where it cannot be written, the
// error names it.
TEST(RodiziziFiles, AFailedSaveRaisesAndKeepsTheOldFile)
{
  QTemporaryDir folder;
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("new text"));
  const QString missingFolder = folder.filePath(QStringLiteral("no/such/x.sql"));
  EXPECT_THROW(f.Editor->SaveToFile(missingFolder), EFCreateError);
  EXPECT_FALSE(QFile::exists(missingFolder));
  EXPECT_TRUE(f.Editor->Modified() || f.Editor->Text() == QStringLiteral("new text"));

  // The temporary file beside a name of 250 characters cannot be made.
  const QString longName = WriteFile(folder, QString(250, QLatin1Char('n')), "old text");
  try
  {
    f.Editor->SaveToFile(longName);
    ADD_FAILURE() << "no error";
  }
  catch (const EFCreateError& E)
  {
    EXPECT_TRUE(E.Message().contains(longName));
  }
  EXPECT_EQ(ReadTestFile(longName), QByteArray("old text"));
}

TEST(RodiziziFiles, TheFullFileNameSplitsIntoFolderAndName)
{
  struct TCase
  {
    QString Full;
    QString Path;
    QString Name;
  };
  const TCase cases[] = {{QStringLiteral("/a/b/c.sql"), QStringLiteral("/a/b/"), QStringLiteral("c.sql")},
                         {QStringLiteral("c.sql"), QString(), QStringLiteral("c.sql")},
                         {QStringLiteral("/a/b/"), QStringLiteral("/a/b/"), QString()}};
  Rodizizi::TRodizizi editor;
  for (const TCase& c : cases)
  {
    editor.SetFullFilename(c.Full);
    EXPECT_EQ(editor.FullFilename(), c.Full);
    EXPECT_EQ(editor.FilePath(), c.Path) << c.Full.toStdString();
    EXPECT_EQ(editor.Filename(), c.Name) << c.Full.toStdString();
  }
}

// The exported document shows the highlighted text; its picture is kept for a look.
TEST(RodiziziFiles, ExportedHTMLRendersTheText)
{
  QTemporaryDir folder;
  TEditorFixture f(600, 200);
  LoadDefinition(*f.Editor, QString::fromUtf8(ReadTestFile(HighlighterTestPath(QStringLiteral("highlighters/SQLTest.json")))));
  f.Editor->Highlighter()->Colors()->LoadFromFile(HighlighterTestPath(QStringLiteral("themes/Export.json")));
  f.Editor->SetText(QStringLiteral("-- names below ten\nSELECT NAME, 'text' AS NOTE\nFROM T /* all */\nWHERE ID < 10;"));
  f.Editor->RescanHighlighterRanges();
  const QString path = folder.filePath(QStringLiteral("export.html"));
  f.Editor->ExportToHTML(path, QStringLiteral("utf-8"));
  const QString html = QString::fromUtf8(ReadTestFile(path));
  EXPECT_TRUE(html.contains(QStringLiteral("utf-8")));
  QTextBrowser browser;
  browser.resize(600, 200);
  browser.setHtml(html);
  EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("WHERE ID < 10;")));
  browser.grab().save(QStringLiteral("/tmp/rodizizi-export-html.png"));
}
