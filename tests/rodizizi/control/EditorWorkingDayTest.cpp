/*
 * Plays working sessions on the editor with keys, mouse clicks and commands, and checks that undo,
 * redo, saving, zooming, folding and macros give the expected text. StartSession loads the SQL
 * highlighter, focuses the editor and sets a first text, which several tests then replace with
 * their own. Select, Type and Press act as the user, and ExpectUndoAndRedoAll then goes back to
 * the start and forward to the end. The edits in Steps run one by one on a new editor each and
 * also in a row on a single text. The file tests compare the saved bytes with those written before
 * loading.
 */
#include "EditorFixture.h"
#include "EditorKeys.h"

#include "tests/support/TestFiles.h"

#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.MacroRecorder.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

struct TEditorState
{
  QString Text;
  bool Modified;
};

TEditorState StateOf(TCustomRodizizi& AEditor)
{
  return {AEditor.Text(), AEditor.Modified()};
}

// If the file cannot be opened, ASSERT_TRUE leaves just this helper: the test counts as failed,
// but its caller goes on without the SQL definition.
void LoadSQLDefinition(TCustomRodizizi& AEditor)
{
  QFile file(QStringLiteral(REREDURE_TEST_DATA "/../../resources/highlighters/SQL.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  AEditor.Highlighter()->LoadFromStream(&file, QStringLiteral("SQL"));
}

// Sends one key press for each QChar. A line break goes as Return with the text "\r", anything
// else as Key_unknown with its text. A character outside the basic plane, such as an emoji,
// therefore arrives as two presses, one for each surrogate.
void Type(TCustomRodizizi& AEditor, const QString& AText)
{
  for (QChar c : AText)
    Press(AEditor, c == u'\n' ? TKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"))
                              : TKey(Qt::Key_unknown, Qt::NoModifier, QString(c)));
}

TKey Ctrl(Qt::Key AKey)
{
  return TKey(AKey, Qt::ControlModifier);
}

TKey CtrlShift(Qt::Key AKey)
{
  return TKey(AKey, Qt::ControlModifier | Qt::ShiftModifier);
}

// The caret ends up at AEnd. With ABegin equal to AEnd nothing is selected and only the caret is
// placed, which is how many of the steps below give their starting point.
void Select(TCustomRodizizi& AEditor, TRodiziziTextPosition ABegin, TRodiziziTextPosition AEnd)
{
  AEditor.SetTextPositionAndSelection(AEnd, ABegin, AEnd);
}

// The file is closed when the helper returns, so the bytes are written out before the editor opens
// the path.
void WriteBytes(const QString& APath, const QByteArray& ABytes)
{
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ABytes);
}

// A user's edit: the caret or selection it starts from, then the keys or command.
struct TStep
{
  // Also becomes the test's name through StepName, so two names in Steps must differ in their
  // letters or digits, not just in blanks.
  const char* Name;
  TRodiziziTextPosition Begin;
  TRodiziziTextPosition End;
  std::function<void(TCustomRodizizi&)> Run;
};

const QString Start = QStringLiteral("select id,\n  name\nfrom employee\nwhere id = 1;\n\nselect * from dept;");

// The mixed session runs these in order on one text, so a step must leave the editor in a state
// the next can start from. There its position may hit other words than it does alone, which is
// fine, as only undo and redo are checked.
const TStep Steps[] = {
  {"typing", {7, 0}, {7, 0}, [](TCustomRodizizi& e) {
     Type(e, QStringLiteral(" first 10")); }},
  {"typing with line breaks", {13, 2}, {13, 2}, [](TCustomRodizizi& e) {
     Type(e, QStringLiteral(" e\n  join x on 1=1")); }},
  {"paste", {3, 1}, {3, 1}, [](TCustomRodizizi& e) {
     // The other paste and the cut write to the same clipboard, so each paste sets its text right
     // before the key.
     QApplication::clipboard()->setText(QStringLiteral("a,\nb,\n  c")); Press(e, Ctrl(Qt::Key_V)); }},
  {"paste over a selection", {3, 0}, {5, 3}, [](TCustomRodizizi& e) {
     QApplication::clipboard()->setText(QStringLiteral("X\r\nY")); Press(e, Ctrl(Qt::Key_V)); }},
  {"block indent", {1, 0}, {4, 2}, [](TCustomRodizizi& e) {
     Press(e, CtrlShift(Qt::Key_I)); }},
  {"block unindent", {1, 0}, {4, 2}, [](TCustomRodizizi& e) {
     Press(e, CtrlShift(Qt::Key_U)); }},
  {"tab on a selection", {1, 1}, {3, 3}, [](TCustomRodizizi& e) {
     Press(e, TKey(Qt::Key_Tab)); }},
  {"tab at the caret", {5, 2}, {5, 2}, [](TCustomRodizizi& e) {
     Press(e, TKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"))); }},
  {"shift tab", {1, 0}, {3, 2}, [](TCustomRodizizi& e) {
     Press(e, TKey(Qt::Key_Backtab, Qt::ShiftModifier)); }},
  {"line comment", {1, 0}, {3, 2}, [](TCustomRodizizi& e) {
     Press(e, Ctrl(Qt::Key_Slash)); }},
  {"line comment twice", {1, 0}, {3, 2}, [](TCustomRodizizi& e) {
     Press(e, Ctrl(Qt::Key_Slash)); Press(e, Ctrl(Qt::Key_Slash)); }},
  {"block comment", {1, 1}, {5, 2}, [](TCustomRodizizi& e) {
     Press(e, CtrlShift(Qt::Key_Question)); }},
  {"upper case", {1, 0}, {5, 2}, [](TCustomRodizizi& e) {
     e.CommandProcessor(TKeyCommands::UpperCase, QChar(), nullptr); }},
  {"title case", {1, 0}, {5, 2}, [](TCustomRodizizi& e) {
     e.CommandProcessor(TKeyCommands::TitleCase, QChar(), nullptr); }},
  {"upper case block", {1, 1}, {5, 2}, [](TCustomRodizizi& e) {
     e.CommandProcessor(TKeyCommands::UpperCaseBlock, QChar(), nullptr); }},
  {"move line up", {3, 2}, {3, 2}, [](TCustomRodizizi& e) {
     Press(e, CtrlShift(Qt::Key_Up)); }},
  {"move line down twice", {3, 1}, {3, 1}, [](TCustomRodizizi& e) {
     Press(e, CtrlShift(Qt::Key_Down)); Press(e, CtrlShift(Qt::Key_Down)); }},
  {"delete line", {3, 1}, {3, 1}, [](TCustomRodizizi& e) {
     Press(e, Ctrl(Qt::Key_Y)); }},
  {"delete last line", {3, 5}, {3, 5}, [](TCustomRodizizi& e) {
     Press(e, Ctrl(Qt::Key_Y)); }},
  {"delete end of line", {3, 2}, {3, 2}, [](TCustomRodizizi& e) {
     Press(e, CtrlShift(Qt::Key_Y)); }},
  {"backspace and delete", {1, 2}, {1, 2}, [](TCustomRodizizi& e) {
     Press(e, TKey(Qt::Key_Backspace)); Press(e, TKey(Qt::Key_Backspace)); Press(e, TKey(Qt::Key_Delete)); }},
  {"cut", {3, 0}, {2, 4}, [](TCustomRodizizi& e) {
     Press(e, Ctrl(Qt::Key_X)); }},
  {"replace all", {1, 0}, {1, 0}, [](TCustomRodizizi& e) {
     e.Replace()->SetOptions({roReplaceAll, roEntireScope}); e.ReplaceText(QStringLiteral("id"), QStringLiteral("identifier"), true, 0); }},
  {"delete word", {1, 2}, {1, 2}, [](TCustomRodizizi& e) {
     Press(e, Ctrl(Qt::Key_W)); }},
  {"insert line", {3, 2}, {3, 2}, [](TCustomRodizizi& e) {
     Press(e, Ctrl(Qt::Key_M)); }},
  {"overwrite typing", {1, 2}, {1, 2}, [](TCustomRodizizi& e) {
     Press(e, TKey(Qt::Key_Insert)); Type(e, QStringLiteral("FROM ")); Press(e, TKey(Qt::Key_Insert)); }},
  {"typing past the line end", {1, 4}, {1, 4}, [](TCustomRodizizi& e) {
     Type(e, QStringLiteral("x")); }},
};

// Presses Ctrl+Z (Ctrl+Shift+Z) while there is something to undo (redo); how often.
int PressWhile(TCustomRodizizi& AEditor, const TKey& AKey, bool (TCustomRodizizi::*ACan)() const)
{
  // The limit of 100 ends the loop if a press does not use up what it should undo or redo. It also
  // bounds the mixed session: should the table grow to need more presses, the text would not get
  // back to the start and the check would fail.
  int count = 0;
  for (; (AEditor.*ACan)() && count < 100; ++count)
    Press(AEditor, AKey);
  return count;
}

// Undoes all from the end state, then redoes all; text and modified state must meet
// the start and the end again, in as many redos as undos.
void ExpectUndoAndRedoAll(TCustomRodizizi& AEditor, const TEditorState& AStart)
{
  // By now the editor must have been edited, and its undo list must hold nothing older than
  // AStart, since undo is pressed until the list is empty.
  const TEditorState end = StateOf(AEditor);
  EXPECT_TRUE(end.Modified);
  const int undos = PressWhile(AEditor, Ctrl(Qt::Key_Z), &TCustomRodizizi::CanUndo);
  // Compared as std::string so that a mismatch is printed as readable text.
  EXPECT_EQ(AEditor.Text().toStdString(), AStart.Text.toStdString());
  EXPECT_FALSE(AEditor.Modified());
  const int redos = PressWhile(AEditor, CtrlShift(Qt::Key_Z), &TCustomRodizizi::CanRedo);
  EXPECT_EQ(AEditor.Text().toStdString(), end.Text.toStdString());
  EXPECT_TRUE(AEditor.Modified());
  // Catches a redo that splits or joins the steps in another way than undo did, even when both
  // texts are right.
  EXPECT_EQ(undos, redos);
}

// An SQL editor's control with the script on it, focused.
void StartSession(TEditorFixture& AFixture)
{
  LoadSQLDefinition(*AFixture.Editor);
  AFixture.Editor->setFocus();
  AFixture.Editor->SetText(Start);
}

// The plain TEST below uses the same suite name. They do not clash, because the instantiation puts
// its prefix in front and registers this one as Steps/UndoFidelity.
class UndoFidelity : public ::testing::TestWithParam<TStep>
{
};

TEST_P(UndoFidelity, UndoingAllGivesTheStartAndRedoingAllTheEnd)
{
  TEditorFixture f(600, 400);
  StartSession(f);
  Select(*f.Editor, GetParam().Begin, GetParam().End);
  const TEditorState start = StateOf(*f.Editor);
  GetParam().Run(*f.Editor);
  ExpectUndoAndRedoAll(*f.Editor, start);
}

// Every edit of the table one after another on the same text, as a working session goes.
TEST(UndoFidelity, AMixedSessionIsUndoneAndRedoneWhole)
{
  TEditorFixture f(600, 400);
  StartSession(f);
  const TEditorState start = StateOf(*f.Editor);
  for (const TStep& step : Steps)
  {
    Select(*f.Editor, step.Begin, step.End);
    step.Run(*f.Editor);
  }
  ExpectUndoAndRedoAll(*f.Editor, start);
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so "tab at the
// caret" becomes "tabatthecaret". The cast is needed because std::isalnum is undefined for a
// negative char.
std::string StepName(const ::testing::TestParamInfo<TStep>& AInfo)
{
  std::string name;
  for (const char* c = AInfo.param.Name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)))
      name += *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoFidelity, ::testing::ValuesIn(Steps), StepName);

}  // namespace

namespace {

// Takes the length from the array and drops the closing zero, so zeros inside the literal are
// kept. QByteArray(const char*) would stop at the first one, which in UTF-16 text comes after a
// character or two.
template <std::size_t N>
QByteArray Bytes(const char (&AText)[N])
{
  return QByteArray(AText, N - 1);
}

// Among the 256 values are a zero, a lone LF, a lone CR and bytes that are not valid UTF-8.
QByteArray AllBytes()
{
  QByteArray bytes;
  for (int i = 0; i < 256; ++i)
    bytes.append(char(i));
  return bytes;
}

struct TFileCase
{
  const char* Name;
  QByteArray Bytes;
};

// The names go to GoogleTest as they are, so they may hold letters, digits and underscores only.
// Cases with zeros inside need Bytes(). In UTF16LESurrogates the literal is split after \xFE
// because the following a is a hex digit and would become part of the escape; its bytes 3D D8 00
// DE are the pair for U+1F600. CodePage holds bytes that are not valid UTF-8, and Mixed has three
// kinds of line break in one file, so a single break for the whole file could not give it back.
const TFileCase FileCases[] = {
  {"UTF8BOMCRLF", QByteArray("\xEF\xBB\xBFselect '\xC3\xA4'\r\nfrom t;\r\n")},
  {"UTF8LFNoFinal", QByteArray("select '\xC3\xA4\xE2\x82\xAC'\nfrom t;")},
  {"UTF16LE", Bytes("\xFF\xFEs\0e\0l\0\r\0\n\0\xE4\0x\0\r\0\n\0")},
  {"UTF16BE", Bytes("\xFE\xFF\0s\0e\0l\0\n\0\xE4\0x\0\n")},
  {"UTF16LESurrogates", Bytes("\xFF\xFE" "a\0=\xD8\0\xDE\n\0")},
  {"CodePage", QByteArray("select '\xE4\xF6\xFC\x80\x9F' from t;\r\n")},
  {"CR", QByteArray("a\rb\rc\r")},
  {"Mixed", QByteArray("a\r\nb\nc\rd\n\ne")},
  {"FinalLF", QByteArray("a\n")},
  {"TwoFinalLF", QByteArray("a\n\n")},
  {"OnlyLF", QByteArray("\n")},
  {"Spaces", QByteArray("a  \n  \t\nb ")},
  {"Binary", AllBytes()},
  {"NUL", Bytes("a\0b\0\0c")},
};

class FileRoundTrip : public ::testing::TestWithParam<TFileCase>
{
};

TEST_P(FileRoundTrip, AnUneditedFileIsSavedAsItWasRead)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("script.sql"));
  WriteBytes(path, GetParam().Bytes);
  TEditorFixture f;
  f.Editor->LoadFromFile(path);
  // Saved under a second name, so what is compared can only come from the editor and not from the
  // file it read.
  const QString saved = folder.filePath(QStringLiteral("saved.sql"));
  f.Editor->SaveToFile(saved);
  // In hex a mismatch in line breaks, zeros or a byte order mark can be seen in the output.
  EXPECT_EQ(ReadTestFile(saved).toHex(' ').toStdString(), GetParam().Bytes.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, FileRoundTrip, ::testing::ValuesIn(FileCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace


namespace {

const QString WrappedScript = QStringLiteral(
  "-- report\n"
  "select first_name, last_name, phone_ext, hire_date, dept_no, job_code, job_grade from employee\n"
  "where x = 1;");

// A narrow SQL editor with word wrap on, its long line wrapped over several rows.
void StartWrapped(TEditorFixture& AFixture)
{
  StartSession(AFixture);
  AFixture.Editor->SetText(WrappedScript);
  AFixture.Editor->WordWrap()->SetActive(true);
}

// Fuchsia, the pictures' transparent colour, or near it where it was blended.
bool ShowsFuchsia(const QImage& AImage)
{
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
    {
      const QRgb pixel = AImage.pixel(x, y);
      // Pure fuchsia is 255, 0, 255, and a pixel such as 230, 60, 230 still counts. Half blended
      // with white it is 255, 128, 255 and does not, as its green is too high.
      if (qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) > 200)
        return true;
    }
  return false;
}

}  // namespace

// The wrap arrows keep their transparent colour at every zoom.
TEST(RodiziziZoom, PicturesStayTransparent)
{
  TEditorFixture f(420, 300);
  StartWrapped(f);
  EXPECT_FALSE(ShowsFuchsia(f.Editor->grab().toImage()));
  // The zooms follow one another without a reset, up, down and back to 100, so each starts from
  // what the one before left.
  for (const int percentage : {200, 300, 150, 100})
  {
    f.Editor->Zoom(percentage);
    EXPECT_FALSE(ShowsFuchsia(f.Editor->grab().toImage())) << percentage;
  }
}

// Zooming lays the wrapped rows out for the new font and back; what is typed after a zoom
// goes where the caret stood in the text.
TEST(RodiziziZoom, WrappedRowsFollowTheZoomAndTheCaretKeepsItsPlace)
{
  TEditorFixture f(420, 300);
  StartWrapped(f);
  Select(*f.Editor, {6, 2}, {6, 2});
  const QImage before = f.Editor->grab().toImage();
  for (const int percentage : {200, 300, 150})
  {
    f.Editor->Zoom(percentage);
    EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{6, 2})) << percentage;
  }
  f.Editor->Zoom(100);
  // After 200, 300 and 150 the control must look the same pixel for pixel, so no rounding may be
  // left over from the zooms between.
  EXPECT_TRUE(f.Editor->grab().toImage() == before);
  f.Editor->Zoom(200);
  Type(*f.Editor, QStringLiteral("Z"));
  EXPECT_EQ(f.Editor->Lines()->Get(2), QStringLiteral("whereZ x = 1;"));
}


namespace {

const QString Procedure = QStringLiteral(
  "set term ^;\ncreate procedure p\nas\nbegin\n  if (1 = 1) then\n  begin\n    x = 1;\n  end\nend^\nset term ;^");

}  // namespace

// Edits on and around a collapsed BEGIN ... END leave the hidden lines as they were, and
// unfolding and undoing give the procedure back.
TEST(RodiziziFoldEditing, EditsAroundACollapsedBlockUndoBack)
{
  const TStep edits[] = {
    {"type at the fold's end", {6, 3}, {6, 3}, [](TCustomRodizizi& e) { Type(e, QStringLiteral(" -- body")); }},
    {"Enter at the fold's end", {6, 3}, {6, 3}, [](TCustomRodizizi& e) { Type(e, QStringLiteral("\nx")); }},
    {"delete the fold's line", {1, 3}, {1, 3}, [](TCustomRodizizi& e) { Press(e, Ctrl(Qt::Key_Y)); }},
    {"delete over the fold", {1, 2}, {1, 9}, [](TCustomRodizizi& e) { Press(e, TKey(Qt::Key_Delete)); }},
    {"type below the fold", {1, 3}, {1, 3}, [](TCustomRodizizi& e) {
       Press(e, TKey(Qt::Key_Down));
       Type(e, QStringLiteral("Z"));
     }},
    {"comment the fold's line", {1, 3}, {1, 3}, [](TCustomRodizizi& e) { Press(e, Ctrl(Qt::Key_Slash)); }},
  };
  // Matched to edits by index, so both arrays must grow together and keep the same order. Ctrl+Y
  // on the fold takes out just the "begin" line and leaves the hidden ones, which is what the
  // third text spells out.
  const QString expected[] = {
    QString(Procedure).replace(QStringLiteral("begin\n  if"), QStringLiteral("begin -- body\n  if")),
    QString(Procedure).replace(QStringLiteral("begin\n  if"), QStringLiteral("begin\nx\n  if")),
    QString(Procedure).remove(QStringLiteral("begin\n  if")).replace(QStringLiteral("as\n"), QStringLiteral("as\n  if")),
    QStringLiteral("set term ^;\ncreate procedure p\nset term ;^"),
    QString(Procedure).replace(QStringLiteral("end^\nset"), QStringLiteral("end^\nZset")),
    QString(Procedure).replace(QStringLiteral("\nbegin\n"), QStringLiteral("\n--begin\n")),
  };
  for (std::size_t i = 0; i < std::size(edits); ++i)
  {
    TEditorFixture f(500, 300);
    StartSession(f);
    f.Editor->CodeFolding()->SetVisible(true);
    f.Editor->SetText(Procedure);
    f.Editor->RescanCodeFoldingRanges();
    Select(*f.Editor, {1, 3}, {1, 3});
    Press(*f.Editor, TKey(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier));
    ASSERT_TRUE(f.Editor->CodeFoldingRangeForLine(4) && f.Editor->CodeFoldingRangeForLine(4)->Collapsed());
    Select(*f.Editor, edits[i].Begin, edits[i].End);
    edits[i].Run(*f.Editor);
    f.Editor->ExpandAll();
    // Lines typed into a text set in the editor end with the store's default break.
    EXPECT_EQ(f.Editor->Lines()->ToStringList().join(u'\n'), expected[i]) << edits[i].Name;
    ExpectUndoAndRedoAll(*f.Editor, {Procedure, false});
  }
}

// Ctrl+click carets typing on four lines, and a sync edit of a column name, each undo
// back in one step.
TEST(RodiziziCaretsAndSyncEdit, EditsAtManyPlacesUndoAsOne)
{
  TEditorFixture f(500, 300);
  StartSession(f);
  const QString lines = QStringLiteral("a = 1;\nbb = 2;\nccc = 3;\n\tdd = 4;");
  f.Editor->SetText(lines);
  // Turns a text position into a point to click; the small offset moves it off the corner and into
  // the character's cell.
  const auto at = [&](TRodiziziTextPosition APosition) {
    return f.Editor->ViewPositionToPixels(f.Editor->TextToViewPosition(APosition)) + QPoint(1, 3);
  };
  QTest::mouseClick(f.Editor->viewport(), Qt::LeftButton, Qt::NoModifier, at({1, 0}));
  // In the last line the caret goes to character 2, behind the tab, which is why the x is expected
  // after it.
  for (const TRodiziziTextPosition position : {TRodiziziTextPosition{1, 1}, {1, 2}, {2, 3}})
    QTest::mouseClick(f.Editor->viewport(), Qt::LeftButton, Qt::ControlModifier, at(position));
  Type(*f.Editor, QStringLiteral("xy"));
  Press(*f.Editor, TKey(Qt::Key_Backspace));
  Press(*f.Editor, TKey(Qt::Key_End));
  Type(*f.Editor, QStringLiteral(" --"));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("xa = 1; --\nxbb = 2; --\nxccc = 3; --\n\txdd = 4; --"));
  // Drops the extra carets, so the undo keys start from a single one.
  Press(*f.Editor, TKey(Qt::Key_Escape));
  ExpectUndoAndRedoAll(*f.Editor, {lines, false});

  const QString query = QStringLiteral("select id, name from t where id = 1 and t.id > 0 or idx = 2 order by id");
  f.Editor->SetText(query);
  // Selects the first id. The edit is expected at the four whole words, also behind "t.", but not
  // in idx.
  Select(*f.Editor, {8, 0}, {10, 0});
  Press(*f.Editor, CtrlShift(Qt::Key_J));
  Type(*f.Editor, QStringLiteral("ident"));
  Press(*f.Editor, TKey(Qt::Key_Backspace));
  Press(*f.Editor, TKey(Qt::Key_Escape));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("select iden, name from t where iden = 1 and t.iden > 0 or idx = 2 order by iden"));
  // The count of 1 holds the typing, the Backspace and the changes at all four places to a single
  // undo step. It also shows that SetText left nothing of the earlier edits to undo.
  EXPECT_EQ(PressWhile(*f.Editor, Ctrl(Qt::Key_Z), &TCustomRodizizi::CanUndo), 1);
  EXPECT_EQ(f.Editor->Text(), query);
}

// Keys recorded with Ctrl+Shift+R, kept in a macro file and played with Ctrl+Shift+P in
// another editor do there what they did where they were recorded.
TEST(RodiziziMacro, ARecordedSessionPlaysBackFromItsFile)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("session.macro"));
  const QString start = QStringLiteral("one\ntwo\nthree");
  QString recorded;
  {
    // The block ends the first editor and its recorder before playback, so the second editor can
    // get the session only from the file.
    TEditorFixture f;
    StartSession(f);
    f.Editor->SetText(start);
    TCustomEditorMacroRecorder recorder;
    recorder.AddEditor(f.Editor);
    Press(*f.Editor, CtrlShift(Qt::Key_R));
    Press(*f.Editor, TKey(Qt::Key_End));
    // The emoji is typed as two surrogate halves, so the recorder and its file must keep both for
    // the text to match.
    Type(*f.Editor, QStringLiteral(" = 'ä€😀';\n"));
    Press(*f.Editor, TKey(Qt::Key_Down));
    Press(*f.Editor, TKey(Qt::Key_End, Qt::ShiftModifier));
    Press(*f.Editor, Ctrl(Qt::Key_C));
    // The first paste replaces the selection just copied and the second adds to it. On playback
    // Ctrl+C runs again too, so the pasted text comes from the second editor.
    Press(*f.Editor, Ctrl(Qt::Key_V));
    Press(*f.Editor, Ctrl(Qt::Key_V));
    Press(*f.Editor, TKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
    Press(*f.Editor, Ctrl(Qt::Key_Y));
    Press(*f.Editor, CtrlShift(Qt::Key_R));
    EXPECT_EQ(recorder.State(), msStopped);
    recorded = f.Editor->Text();
    recorder.SaveToFile(path);
  }
  // Without this, a recording that changed nothing would match on playback as well.
  EXPECT_NE(recorded, start);
  TEditorFixture g;
  StartSession(g);
  g.Editor->SetText(start);
  TCustomEditorMacroRecorder player;
  player.AddEditor(g.Editor);
  player.LoadFromFile(path);
  Press(*g.Editor, CtrlShift(Qt::Key_P));
  EXPECT_EQ(g.Editor->Text(), recorded);
}

// A 50 MB script is saved back byte for byte, also after an edit that undo took back.
TEST(RodiziziFiles, AFiftyMegabyteScriptSavesBackByteForByte)
{
  QByteArray bytes;
  bytes.reserve(51 * 1024 * 1024);
  // The inserts end in CR LF, while every thousandth is followed by a comment of over 3000
  // characters ending in LF. The file thus mixes breaks and line lengths, and "commit;" ends it
  // without a break.
  for (int i = 0; bytes.size() < 50 * 1024 * 1024; ++i)
  {
    bytes += "insert into t (id, name) values (" + QByteArray::number(i) + ", 'n\xC3\xA4me');\r\n";
    if (i % 1000 == 0)
      bytes += "/* " + QByteArray(3000, 'x') + " */\n";
  }
  bytes += "commit;";
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("big.sql"));
  WriteBytes(path, bytes);
  TEditorFixture f;
  StartSession(f);
  f.Editor->LoadFromFile(path);
  f.Editor->SaveToFile(path);
  // Uses == within EXPECT_TRUE so that a mismatch does not print 50 MB of bytes.
  EXPECT_TRUE(ReadTestFile(path) == bytes);
  Press(*f.Editor, Ctrl(Qt::Key_End));
  // The edits touch both ends of the text: a new last line here, then the first line deleted with
  // Ctrl+Y.
  Type(*f.Editor, QStringLiteral("\n-- end"));
  Press(*f.Editor, Ctrl(Qt::Key_Home));
  Press(*f.Editor, Ctrl(Qt::Key_Y));
  PressWhile(*f.Editor, Ctrl(Qt::Key_Z), &TCustomRodizizi::CanUndo);
  f.Editor->SaveToFile(path);
  EXPECT_TRUE(ReadTestFile(path) == bytes);
}


// A change of the screen's density scales fonts and pictures as a zoom does: the wrapped
// rows follow and the caret keeps its place in the text.
TEST(RodiziziZoom, ADensityChangeKeepsTheCaretInAWrappedText)
{
  TEditorFixture f(420, 300);
  StartWrapped(f);
  Select(*f.Editor, {6, 2}, {6, 2});
  // The two arguments form a ratio: 2 to 1 doubles the size and 1 to 2 halves it again, so the
  // typing below happens at the original scale.
  f.Editor->ChangeObjectScale(2, 1);
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{6, 2}));
  f.Editor->ChangeObjectScale(1, 2);
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{6, 2}));
  Type(*f.Editor, QStringLiteral("Z"));
  EXPECT_EQ(f.Editor->Lines()->Get(2), QStringLiteral("whereZ x = 1;"));
}
