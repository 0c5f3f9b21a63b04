/*
 * Drives the macro recorder through a real editor with GoogleTest, by simulated key presses, by
 * direct recorder calls and by saved bytes. Commands that the editor processes while recording
 * become events; playback sends those events back through an editor, and the stream and text forms
 * have to rebuild the same events. The tests build their own recorders and share only constants
 * and small helpers. One thing does carry over between them: command ids come from a common
 * counter, so expecting 64000 relies on earlier recorders having been destroyed and having given
 * their ids back.
 */
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/EditorKeys.h"

#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.MacroRecorder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <memory>

namespace {

// The same two combinations appear in two forms: TKey is what Press sends to the editor, TShortCut
// is what the key map is searched for. Both have to match the shortcuts a new recorder starts
// with, since the tests use them without setting any first.
const TKey RecordKey{Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier};
const TKey PlaybackKey{Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier};
// The last flag is Alt, as the Alt+R shortcut further down shows; the two before it are Ctrl and
// Shift, both set here.
const TShortCut RecordShortCut = ShortCut('R', true, true, false);
const TShortCut PlaybackShortCut = ShortCut('P', true, true, false);

// Sends one key press per character. Qt's letter key codes equal the upper-case character codes,
// so 'a' (0x61) goes out as Qt::Key_A (0x41), while the text passed along keeps the original case
// and is what gets typed.
void Type(TCustomRodizizi& AEditor, const QString& AText)
{
  for (QChar c : AText)
    Press(AEditor, TKey(Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c)));
}

// Returns the macro exactly as a file would hold it, so tests can compare bytes or feed them to
// Load. The array is returned by value and outlives the local buffer.
QByteArray Saved(const TCustomEditorMacroRecorder& ARecorder)
{
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ARecorder.SaveToStream(buffer);
  return buffer.data();
}

// Reads a macro from memory. By default the loaded events replace those already there; pass false
// to append them.
void Load(TCustomEditorMacroRecorder& ARecorder, const QByteArray& ABytes, bool AClear = true)
{
  QBuffer buffer;
  // The data has to be set before the buffer is opened, because QBuffer ignores setData while it
  // is open.
  buffer.setData(ABytes);
  buffer.open(QIODevice::ReadOnly);
  ARecorder.LoadFromStream(buffer, AClear);
}

// Runs the action and turns the recorder's own exception into its text, so an error can be checked
// with one comparison. Other exception types pass through and fail the test, and an action that
// raises nothing gives "no error", which shows up plainly in the mismatch.
QString Message(const std::function<void()>& AAction)
{
  try
  {
    AAction();
  }
  catch (const ERodiziziMacroRecorderException& error)
  {
    return error.Message();
  }
  return QStringLiteral("no error");
}

// Looks a shortcut up in the editor's key map and gives the command id bound to it, or -1 when the
// shortcut is unbound.
int Binding(TCustomRodizizi& AEditor, TShortCut AShortCut)
{
  const int index = AEditor.KeyCommands()->FindShortcut(AShortCut);
  return index < 0 ? -1 : AEditor.KeyCommands()->Items(index)->Command();
}

}  // namespace

// The keys start, pause, resume and stop; none of them is recorded, and what was typed
// while paused is left out.
TEST(MacroRecorder, KeysDriveTheStatesAndTypingSavesAsThePartsBytes)
{
  TEditorFixture f;
  TRodiziziMacroRecorder recorder;
  ASSERT_EQ(recorder.RecordCommandID(), 64000);
  ASSERT_EQ(recorder.PlaybackCommandID(), 64001);
  // Counted before the recorder is attached, so the check after AddEditor shows exactly two added
  // keys whatever the default map holds.
  const int keys = f.Editor->KeyCommands()->Count();
  ASSERT_EQ(recorder.AddEditor(f.Editor), 0);
  EXPECT_EQ(f.Editor->KeyCommands()->Count(), keys + 2);
  EXPECT_EQ(Binding(*f.Editor, RecordShortCut), 64000);
  EXPECT_EQ(Binding(*f.Editor, PlaybackShortCut), 64001);
  std::vector<TRodiziziMacroState> states;
  // Collects the state after each change, so the order of the transitions is checked too,
  // including any that a look at State() between key presses would miss.
  recorder.OnStateChange = [&](TCustomEditorMacroRecorder* ASender) { states.push_back(ASender->State()); };

  Press(*f.Editor, RecordKey);
  EXPECT_EQ(recorder.State(), msRecording);
  Type(*f.Editor, QStringLiteral("ab"));
  Press(*f.Editor, TKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
  // The playback key depends on the state: while recording it pauses, while paused it resumes, and
  // in a stopped recorder it plays. The record key ends the recording.
  Press(*f.Editor, PlaybackKey);
  EXPECT_EQ(recorder.State(), msPaused);
  Type(*f.Editor, QStringLiteral("x"));
  Press(*f.Editor, PlaybackKey);
  EXPECT_EQ(recorder.State(), msRecording);
  Press(*f.Editor, RecordKey);
  EXPECT_EQ(recorder.State(), msStopped);
  EXPECT_EQ(states, (std::vector<TRodiziziMacroState>{msRecording, msPaused, msRecording, msStopped}));
  // Pausing stops the recording but not the editor: "ab", Return and "x" all reached the text,
  // which gives two lines.
  EXPECT_EQ(f.Editor->Lines()->Count(), 2);
  EXPECT_EQ(f.Editor->Lines()->Strings(1), QStringLiteral("x"));

  // The leading 3 is the number of events, low byte first. 61 00 and 62 00 are the typed
  // characters in two bytes each, and there is no 78 00 because "x" was typed while paused.
  EXPECT_EQ(Saved(recorder).toHex(' '), QByteArray("03 00 00 00 02 02 61 00 01 02 02 62 00 01 00 02 01"));
  ASSERT_EQ(recorder.EventCount(), 3);
  EXPECT_NE(dynamic_cast<TRodiziziCharEvent*>(recorder.Events(0)), nullptr);
  EXPECT_NE(dynamic_cast<TRodiziziBasicEvent*>(recorder.Events(2)), nullptr);

  // The playback key in a stopped recorder plays into the editor it was pressed in.
  f.Editor->SetText(QString());
  Press(*f.Editor, PlaybackKey);
  EXPECT_EQ(recorder.State(), msStopped);
  // Return was recorded as well, so the second line exists, but it is empty because the paused "x"
  // is not in the macro.
  EXPECT_EQ(f.Editor->Lines()->Count(), 2);
  EXPECT_EQ(f.Editor->Lines()->Strings(0), QStringLiteral("ab"));
  EXPECT_EQ(f.Editor->Lines()->Strings(1), QString());
}

// What one editor recorded from keys gives a second editor the same text: moves,
// selections, deletions and an undo among them.
TEST(MacroRecorder, PlaybackIntoAnotherEditorGivesTheSameText)
{
  TEditorFixture a;
  TEditorFixture b;
  const QString start = QStringLiteral("select a\nfrom t\nwhere x = 1");
  a.Editor->SetText(start);
  // Moves and selections are recorded as commands, not as places in the text, so both editors have
  // to start from the same content for the results to agree.
  b.Editor->SetText(start);
  TRodiziziMacroRecorder recorder;
  recorder.AddEditor(a.Editor);
  recorder.AddEditor(b.Editor);
  Press(*a.Editor, RecordKey);
  Press(*a.Editor, TKey(Qt::Key_Down));
  Press(*a.Editor, TKey(Qt::Key_End, Qt::ShiftModifier));
  Type(*a.Editor, QStringLiteral("join u"));
  Press(*a.Editor, TKey(Qt::Key_Backspace));
  Press(*a.Editor, TKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
  Type(*a.Editor, QStringLiteral("on"));
  // On playback the undo works on the second editor's own history, so playing the events has to
  // build the same undo steps as the key presses did.
  Press(*a.Editor, TKey(Qt::Key_Z, Qt::ControlModifier));
  Press(*a.Editor, TKey(Qt::Key_Right, Qt::ControlModifier));
  Press(*a.Editor, TKey(Qt::Key_Delete));
  Press(*a.Editor, RecordKey);
  // Guards the comparison below: had the undo brought the start text back, a playback that did
  // nothing would pass as well.
  ASSERT_NE(a.Editor->Text(), start);

  // Saved and loaded, the macro plays the same.
  Load(recorder, Saved(recorder));
  Press(*b.Editor, PlaybackKey);
  EXPECT_EQ(b.Editor->Text(), a.Editor->Text());
  EXPECT_EQ(b.Editor->TextPosition(), a.Editor->TextPosition());
}

// Playback runs through the processor: the host sees every command, a text event
// comes as one Char per character and counts repeat, and a read-only editor keeps its
// text while the caret still moves.
TEST(MacroRecorder, PlaybackRunsEveryEventThroughTheProcessor)
{
  TEditorFixture f;
  TRodiziziMacroRecorder recorder;
  auto* text = new TRodiziziTextEvent;
  text->SetValue(QStringLiteral("ab"));
  text->SetRepeatCount(2);
  recorder.AddCustomEvent(text);
  auto* left = new TRodiziziBasicEvent;
  left->SetCommand(TKeyCommands::Left);
  left->SetRepeatCount(3);
  recorder.AddCustomEvent(left);
  recorder.AddEvent(TKeyCommands::Char, QLatin1Char('-'), nullptr);
  std::vector<std::pair<int, QChar>> seen;
  f.Editor->OnProcessCommand = [&](void*, TRodiziziCommand& ACommand, QChar AChar, void*) {
    seen.emplace_back(ACommand, AChar);
  };
  recorder.PlaybackMacro(f.Editor);
  // "ab" twice gives "abab" with the caret at column 5; three steps left bring it to column 2,
  // where '-' goes in between "a" and "bab".
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("a-bab"));
  // Four characters, three moves and one '-' make eight commands. Indexes 0 to 3 are the
  // characters, so index 4 is the first Left.
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0], std::make_pair(int(TKeyCommands::Char), QChar(QLatin1Char('a'))));
  EXPECT_EQ(seen[4].first, TKeyCommands::Left);

  f.Editor->SetText(QStringLiteral("xyz"));
  // Column 4 is just behind "xyz", as columns count from 1 and lines from 0. The characters change
  // nothing in a read-only editor, so only the three Left commands count: 4 - 3 = 1.
  f.Editor->SetTextPosition({4, 0});
  f.Editor->SetReadOnly(true);
  recorder.PlaybackMacro(f.Editor);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("xyz"));
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{1, 0}));
}

// A handler that stops the recorder ends the playback after the command it saw.
TEST(MacroRecorder, PlaybackStopsWhenTheStateLeavesPlaying)
{
  TEditorFixture f;
  TRodiziziMacroRecorder recorder;
  for (char c : {'a', 'b', 'c'})
    recorder.AddEvent(TKeyCommands::Char, QLatin1Char(c), nullptr);
  // This handler runs once the command is done, so 'b' is already in the text when Stop is called
  // from inside the playback, and 'c' is not sent any more.
  f.Editor->OnCommandProcessed = [&](void*, TRodiziziCommand&, QChar AChar, void*) {
    if (AChar == QLatin1Char('b'))
      recorder.Stop();
  };
  recorder.PlaybackMacro(f.Editor);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab"));
  EXPECT_EQ(recorder.State(), msStopped);
}

// The editor's own property records what it processes, the recorder's keys excepted.
TEST(MacroRecorder, AnEditorNamingTheRecorderAddsItsCommands)
{
  TEditorFixture f;
  {
    // The inner block destroys the recorder while the editor lives on, which the checks after it
    // need.
    TRodiziziMacroRecorder recorder;
    f.Editor->SetMacroRecorder(&recorder);
    recorder.RecordMacro(f.Editor);
    f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('q'), nullptr);
    TRodiziziTextPosition to{1, 0};
    f.Editor->CommandProcessor(TKeyCommands::GoToXY, QChar(), &to);
    f.Editor->CommandProcessor(recorder.RecordCommandID(), QChar(), nullptr);
    // Pause raises an error unless the recorder is recording, so this call also shows that running
    // the record id above did not end the recording.
    recorder.Pause();
    f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('r'), nullptr);
    // Only 'q' and the caret move count: the recorder's own id is skipped and 'r' came after the
    // pause.
    ASSERT_EQ(recorder.EventCount(), 2);
    auto* position = dynamic_cast<TRodiziziPositionEvent*>(recorder.Events(1));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->Command(), TKeyCommands::GoToXY);
    EXPECT_EQ(position->Position(), to);
  }
  // The recorder is gone: the editor forgets it and goes on.
  EXPECT_EQ(f.Editor->MacroRecorder(), nullptr);
  // Must run without touching the destroyed recorder that the property once pointed to.
  f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('s'), nullptr);
}

// Pause needs a running recording, Resume needs a paused one, and recording or playback can only
// start from the stopped state. A refused call leaves the state alone, which is why Pause still
// works after the failed calls in between.
TEST(MacroRecorder, StateErrorsAndTheirTexts)
{
  TEditorFixture f;
  TRodiziziMacroRecorder recorder;
  EXPECT_EQ(Message([&] { recorder.Pause(); }), QStringLiteral("Can only pause when recording"));
  EXPECT_EQ(Message([&] { recorder.Resume(); }), QStringLiteral("Can only resume when paused"));
  recorder.RecordMacro(f.Editor);
  EXPECT_EQ(Message([&] { recorder.RecordMacro(f.Editor); }),
            QStringLiteral("Cannot record macro; already recording or playing"));
  EXPECT_EQ(Message([&] { recorder.PlaybackMacro(f.Editor); }),
            QStringLiteral("Cannot playback macro; already playing or recording"));
  EXPECT_EQ(Message([&] { recorder.Resume(); }), QStringLiteral("Can only resume when paused"));
  recorder.Pause();
  EXPECT_EQ(Message([&] { recorder.Pause(); }), QStringLiteral("Can only pause when recording"));
  recorder.Stop();
  // A second Stop is allowed and does nothing; a stopped recorder has no current editor.
  recorder.Stop();
  EXPECT_EQ(recorder.State(), msStopped);
  EXPECT_EQ(recorder.CurrentEditor(), nullptr);
}

// Ids come from one counter; only the latest go back to it.
TEST(MacroRecorder, CommandIdsComeFromOneCounter)
{
  auto first = std::make_unique<TRodiziziMacroRecorder>();
  auto second = std::make_unique<TRodiziziMacroRecorder>();
  EXPECT_EQ(first->RecordCommandID(), 64000);
  EXPECT_EQ(second->RecordCommandID(), 64002);
  EXPECT_EQ(second->PlaybackCommandID(), 64003);
  // The later recorder has to go first. The counter then falls back to 64002, the temporary takes
  // that id and returns it when its statement ends, and only then does releasing the first
  // recorder bring the counter down to 64000.
  second.reset();
  EXPECT_EQ(TRodiziziMacroRecorder().RecordCommandID(), 64002);
  first.reset();
  EXPECT_EQ(TRodiziziMacroRecorder().RecordCommandID(), 64000);
}

// A taken key leaves the map as it was; changing a key re-keys it; a key set to none
// goes while the other key keeps working; with both gone the handler goes too.
TEST(MacroRecorder, ShortcutsAndTheSharedHandler)
{
  TEditorFixture f;
  TRodiziziMacroRecorder recorder;
  // Takes the recorder's playback shortcut in advance, so that AddEditor runs into a conflict.
  f.Editor->KeyCommands()->Add(TKeyCommands::SelectAll, TShiftState{ssCtrl, ssShift}, 'P');
  const int keys = f.Editor->KeyCommands()->Count();
  EXPECT_EQ(Message([&] {
              try
              {
                recorder.AddEditor(f.Editor);
              }
              catch (const ERodiziziKeyCommandException& error)
              {
                // Message catches only the recorder's exception type, so the key map's error is
                // wrapped in it to get at the text.
                throw ERodiziziMacroRecorderException(error.Message());
              }
            }),
            QStringLiteral("Shortcut already exists"));
  // The record shortcut was free, yet it is not left behind either: a failed AddEditor adds no key
  // and does not list the editor.
  EXPECT_EQ(f.Editor->KeyCommands()->Count(), keys);
  EXPECT_EQ(recorder.EditorCount(), 0);
  // Removes the blocking key, which was added last. From here on the map without the recorder's
  // keys holds keys - 1 entries, the number checked further down.
  f.Editor->KeyCommands()->Delete(keys - 1);

  recorder.AddEditor(f.Editor);
  const TShortCut altR = ShortCut('R', false, false, true);
  recorder.SetRecordShortCut(altR);
  EXPECT_EQ(Binding(*f.Editor, RecordShortCut), -1);
  EXPECT_EQ(Binding(*f.Editor, altR), 64000);
  Press(*f.Editor, TKey(Qt::Key_R, Qt::AltModifier));
  EXPECT_EQ(recorder.State(), msRecording);
  recorder.Stop();

  recorder.SetRecordShortCut(0);
  EXPECT_EQ(Binding(*f.Editor, altR), -1);
  f.Editor->SetText(QStringLiteral("x"));
  recorder.AddEvent(TKeyCommands::Char, QLatin1Char('y'), nullptr);
  Press(*f.Editor, PlaybackKey);
  // The playback key still reaches the recorder without a record key, and 'y' goes in at the start
  // of the text.
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("yx"));

  recorder.SetPlaybackShortCut(0);
  EXPECT_EQ(f.Editor->KeyCommands()->Count(), keys - 1);
  // No handler is left: the recorder's id runs as a plain user command.
  f.Editor->CommandProcessor(recorder.PlaybackCommandID(), QChar(), nullptr);
  // Had a handler still been attached, the playback id would have typed a second 'y'.
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("yx"));
  // Setting a shortcut again has to bring back the handler as well as the key; the key press below
  // would otherwise not start a recording.
  recorder.SetRecordShortCut(RecordShortCut);
  EXPECT_EQ(Binding(*f.Editor, RecordShortCut), 64000);
  Press(*f.Editor, RecordKey);
  EXPECT_EQ(recorder.State(), msRecording);
}

// A destroyed editor drops out; a destroyed recorder takes its keys and handler along.
TEST(MacroRecorder, DestroyedEditorsAndRecorders)
{
  auto recorder = std::make_unique<TRodiziziMacroRecorder>();
  {
    TEditorFixture gone;
    recorder->AddEditor(gone.Editor);
    // The editor is destroyed in the middle of a recording, so the recorder must both drop it from
    // its list and fall back to stopped.
    recorder->RecordMacro(gone.Editor);
  }
  EXPECT_EQ(recorder->EditorCount(), 0);
  EXPECT_EQ(recorder->State(), msStopped);

  TEditorFixture f;
  const int keys = f.Editor->KeyCommands()->Count();
  recorder->SetEditor(f.Editor);
  EXPECT_EQ(recorder->Editor(), f.Editor);
  recorder.reset();
  EXPECT_EQ(f.Editor->KeyCommands()->Count(), keys);
  f.Editor->SetText(QString());
  // With the recorder gone this combination must neither call into it nor type anything, so the
  // text ends up as just "k".
  Press(*f.Editor, RecordKey);
  Type(*f.Editor, QStringLiteral("k"));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("k"));
}

// An event whose playback frees the editor ends the playback with an error.
TEST(MacroRecorder, PlaybackIntoAnEditorDestroyedMeanwhile)
{
  // Stands for any command that closes the editor while a macro runs. The reference is dead once
  // Playback returns, so the recorder has to notice the loss before it sends the 'a' that follows.
  class TFreeingEvent : public TRodiziziBasicEvent
  {
  public:
    void Playback(TCustomRodizizi& AEditor) override { delete &AEditor; }
  };
  auto* window = new QWidget;
  auto* editor = new Rodizizi::TRodizizi(window);
  TRodiziziMacroRecorder recorder;
  recorder.AddCustomEvent(new TFreeingEvent);
  recorder.AddEvent(TKeyCommands::Char, QLatin1Char('a'), nullptr);
  EXPECT_EQ(Message([&] { recorder.PlaybackMacro(editor); }),
            QStringLiteral("Cannot playback macro; the editor was destroyed"));
  EXPECT_EQ(recorder.State(), msStopped);
  // The editor is already gone by now. Deleting a child takes it off its Qt parent's list, so the
  // window does not delete it again.
  delete window;
}

// File records: a text event as the Part shows it; a position event and the events
// after it; user commands through the handler or as basic events.
TEST(MacroRecorder, RecordsRoundTrip)
{
  TRodiziziMacroRecorder recorder;
  QString abc = QStringLiteral("abc");
  recorder.AddEvent(TKeyCommands::Text, QChar(), &abc);
  // The length is 4 for three characters because the closing zero is counted and written too. The
  // last byte is the repeat count.
  EXPECT_EQ(Saved(recorder).toHex(' '), QByteArray("01 00 00 00 03 02 04 00 00 00 61 00 62 00 63 00 00 00 01"));

  // A command that comes with a position becomes a position event, for bookmarks as well as for
  // GoToXY. Column and line differ here, so swapping them on the way through the file would show.
  TRodiziziTextPosition at{7, 12};
  recorder.AddEvent(TKeyCommands::SetBookmark3, QChar(), &at);
  static_cast<TRodiziziPositionEvent*>(recorder.Events(1))->SetRepeatCount(4);
  // This character does not fit in one byte, so it checks that both bytes of a key survive.
  recorder.AddEvent(TKeyCommands::Char, QChar(0x263A), nullptr);
  recorder.AddEvent(TKeyCommands::UserFirst + 5, QChar(), nullptr);
  // A plain event at the end shows that the records before it were read at their exact lengths; a
  // reader off by one byte would not find Undo here.
  recorder.AddEvent(TKeyCommands::Undo, QChar(), nullptr);
  const QByteArray bytes = Saved(recorder);

  TRodiziziMacroRecorder loaded;
  int asked = 0;
  // The handler may supply its own event for a user command. It leaves the pointer null here, so
  // the loader falls back to a basic event, and the counter shows that the other four records do
  // not ask.
  loaded.OnUserCommand = [&](TCustomEditorMacroRecorder*, TRodiziziCommand ACommand, TRodiziziMacroEvent*& AEvent) {
    ++asked;
    EXPECT_EQ(ACommand, TKeyCommands::UserFirst + 5);
    EXPECT_EQ(AEvent, nullptr);
  };
  Load(loaded, bytes);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(loaded.EventCount(), 5);
  EXPECT_EQ(static_cast<TRodiziziTextEvent*>(loaded.Events(0))->Value(), abc);
  auto* position = dynamic_cast<TRodiziziPositionEvent*>(loaded.Events(1));
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->Position(), at);
  EXPECT_EQ(position->RepeatCount(), 4);
  EXPECT_EQ(static_cast<TRodiziziCharEvent*>(loaded.Events(2))->Key(), QChar(0x263A));
  EXPECT_EQ(static_cast<TRodiziziBasicEvent*>(loaded.Events(3))->Command(), TKeyCommands::UserFirst + 5);
  EXPECT_EQ(static_cast<TRodiziziBasicEvent*>(loaded.Events(4))->Command(), TKeyCommands::Undo);
  EXPECT_EQ(Saved(loaded), bytes);
}

TEST(MacroRecorder, LoadingAppendsOrReplacesAndHonoursTheCount)
{
  TRodiziziMacroRecorder recorder;
  recorder.AddEvent(TKeyCommands::Char, QLatin1Char('a'), nullptr);
  const QByteArray one = Saved(recorder);
  Load(recorder, one, false);
  EXPECT_EQ(recorder.EventCount(), 2);
  Load(recorder, one, true);
  EXPECT_EQ(recorder.EventCount(), 1);

  // A smaller count leaves the rest unread.
  QBuffer buffer;
  buffer.setData(QByteArray::fromHex("01000000 02026100 01 000201"));
  buffer.open(QIODevice::ReadOnly);
  recorder.LoadFromStream(buffer, true);
  EXPECT_EQ(recorder.EventCount(), 1);
  // Four bytes of count and five for the 'a' record make 9; the three bytes of the second record
  // stay in the stream.
  EXPECT_EQ(buffer.pos(), 9);

  // A larger count ends at the stream's clean end; the name comes from the file.
  recorder.LoadFromFile(QStringLiteral(REREDURE_TEST_DATA "/macros/short-count.macro"));
  EXPECT_EQ(recorder.EventCount(), 2);
  EXPECT_EQ(recorder.MacroName(), QStringLiteral("short-count"));
  QTemporaryDir folder;
  // The extra dot checks that only the last suffix is cut off, giving "typing.v2" and not
  // "typing".
  const QString path = folder.filePath(QStringLiteral("typing.v2.macro"));
  recorder.SaveToFile(path);
  TRodiziziMacroRecorder other;
  other.LoadFromFile(path);
  EXPECT_EQ(other.MacroName(), QStringLiteral("typing.v2"));
  EXPECT_EQ(Saved(other), Saved(recorder));
  EXPECT_TRUE(Message([&] { other.LoadFromFile(folder.filePath(QStringLiteral("none.macro"))); })
                .startsWith(QStringLiteral("Cannot open the macro file")));
}

// Broken files: an event cut short, a negative or oversized text length. The events
// read before the fault stay; nothing of the broken one is added.
TEST(MacroRecorder, BrokenFilesRaiseWithTheOffset)
{
  const struct
  {
    const char* File;
    const char* Message;
    int EventsKept;
  } cases[] = {
    {"cut-short.macro", "The macro file ends inside an event at byte 16", 2},
    {"negative-text.macro", "The macro file holds a text of negative length -2 at byte 9", 1},
    {"huge-text.macro", "The macro file holds a text of length 1000000000 at byte 6 that runs past its end", 0},
  };
  for (const auto& c : cases)
  {
    // A new recorder for each case keeps the events left by one broken file out of the next count.
    TRodiziziMacroRecorder recorder;
    EXPECT_EQ(Message([&] { recorder.LoadFromFile(QStringLiteral(REREDURE_TEST_DATA "/macros/") + c.File); }),
              QString::fromLatin1(c.Message))
      << c.File;
    EXPECT_EQ(recorder.EventCount(), c.EventsKept) << c.File;
  }
  TRodiziziMacroRecorder recorder;
  // Two bytes are too few even for the four-byte count, so the error names byte 0, where the count
  // begins.
  EXPECT_EQ(Message([&] { Load(recorder, QByteArray::fromHex("0200")); }),
            QStringLiteral("The macro file ends inside an event at byte 0"));
}

// Reading an event from text does not raise on bad input: whatever cannot be read falls back to a
// default, which is 1 for the repeat count.
TEST(MacroRecorder, TextForms)
{
  const struct
  {
    const char* Text;
    // The repeat count is kept in one byte, so 300 wraps round to 300 - 256 = 44.
    int Repeat;
  } basics[] = {{" 7 ", 7}, {"x", 1}, {"", 1}, {"300", 44}};
  for (const auto& c : basics)
  {
    TRodiziziBasicEvent event;
    event.LoadFromText(QString::fromLatin1(c.Text));
    EXPECT_EQ(event.RepeatCount(), c.Repeat) << c.Text;
  }

  TRodiziziCharEvent key;
  key.LoadFromText(QStringLiteral("q 5"));
  EXPECT_EQ(key.Key(), QLatin1Char('q'));
  EXPECT_EQ(key.RepeatCount(), 5);
  // The same event is used again, so this also shows that an empty text resets both the key and
  // the earlier count of 5 instead of keeping them.
  key.LoadFromText(QString());
  EXPECT_EQ(key.Key(), QLatin1Char(' '));
  EXPECT_EQ(key.RepeatCount(), 1);

  const struct
  {
    const char* Text;
    TRodiziziTextPosition Position;
    int Repeat;
  } positions[] = {
    {"(3, 4) 2", {3, 4}, 2}, {"( x ,9)", {1, 9}, 1}, {"6", {1, 0}, 6}, {") 3, (4", {1, 0}, 1}};
  for (const auto& c : positions)
  {
    TRodiziziPositionEvent event;
    event.Initialize(TKeyCommands::GoToXY, QChar(), nullptr);
    event.LoadFromText(QString::fromLatin1(c.Text));
    EXPECT_EQ(event.Position(), c.Position) << c.Text;
    EXPECT_EQ(event.RepeatCount(), c.Repeat) << c.Text;
  }

  TRodiziziTextEvent text;
  // A doubled quote inside the quoted text stands for a single one, and the repeat count follows
  // the closing quote.
  text.LoadFromText(QStringLiteral("'it''s' 3"));
  EXPECT_EQ(text.Value(), QStringLiteral("it's"));
  EXPECT_EQ(text.RepeatCount(), 3);
  text.LoadFromText(QStringLiteral("no quotes"));
  // Text without quotes is not taken as the value; it clears the earlier "it's" and puts the count
  // back to 1.
  EXPECT_EQ(text.Value(), QString());
  EXPECT_EQ(text.RepeatCount(), 1);
}
