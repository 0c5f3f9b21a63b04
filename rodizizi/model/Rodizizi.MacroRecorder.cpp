/*
 * Records the commands an editor processes as a list of events, plays them back through the
 * editor's CommandProcessor and keeps the list in a little-endian binary stream. A hooked handler
 * sees a command before and after the editor processes it: the earlier pass acts on the record and
 * playback keys, the later one turns a command into an event through CreateMacroEvent. FState
 * gates this: recording and playback start only from msStopped, and events are captured from
 * FCurrentEditor only during msRecording. In the stream the command id leads an event, because the
 * loader picks the event class by it before that class reads the rest.
 */
#include "rodizizi/model/Rodizizi.MacroRecorder.h"

#include "platform/Convert.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtEndian>
#include <algorithm>

namespace {

// Command ids for the recorders' keys, shared by the process; only the most recently
// taken ids go back.
TRodiziziCommand NextCommandID = 64000;

TRodiziziCommand TakeCommandID()
{
  return NextCommandID++;
}

// With two recorders holding 64000 to 64003, destroying the older one first gives nothing back,
// since 64001 is not the latest id. The newer one then returns 64003 and 64002, and 64000 and
// 64001 stay unused for the life of the process.
void ReturnCommandID(TRodiziziCommand AID)
{
  // The subtraction is done in int, so the cast brings it back to the id's own type before
  // comparing.
  if (AID == TRodiziziCommand(NextCommandID - 1))
    --NextCommandID;
}

[[noreturn]] void MacroError(const QString& AMessage)
{
  throw ERodiziziMacroRecorderException(AMessage);
}

template <typename T>
T Read(QIODevice& AStream)
{
  // Taken before the read, so the message names the byte where the value starts rather than where
  // the stream ran out.
  const qint64 at = AStream.pos();
  char buffer[sizeof(T)];
  if (AStream.read(buffer, qint64(sizeof(T))) != qint64(sizeof(T)))
    MacroError(QStringLiteral("The macro file ends inside an event at byte %1").arg(at));
  // The bytes are little-endian on any host, which keeps macro files portable between machines.
  return qFromLittleEndian<T>(buffer);
}

template <typename T>
void Write(QIODevice& AStream, T AValue)
{
  char buffer[sizeof(T)];
  qToLittleEndian<T>(AValue, buffer);
  // A partial write counts as a failure too, since the rest of the stream would be read out of
  // step.
  if (AStream.write(buffer, qint64(sizeof(T))) != qint64(sizeof(T)))
    MacroError(QStringLiteral("Cannot write the macro: %1").arg(AStream.errorString()));
}

// The parts of a text form are numbers; one that does not parse counts 1.
int Number(const QString& AText)
{
  return StrToIntDef(TextTrim(AText), 1);
}

bool IsPositionCommand(TRodiziziCommand ACommand)
{
  // The range test relies on the bookmark commands having consecutive ids.
  return ACommand == TKeyCommands::GoToXY || ACommand == TKeyCommands::SelectionGoToXY
         || (ACommand >= TKeyCommands::SetBookmark1 && ACommand <= TKeyCommands::SetBookmark9);
}

// The recorder's hooked handler is known to the editors by this address and the recorder.
const char CommandHandlerCode = 0;

}  // namespace

// Basic events

void TRodiziziBasicEvent::LoadFromText(const QString& AText)
{
  // The count is kept in one byte, as in the stream, so a text of "300" leaves 44.
  FRepeatCount = quint8(Number(AText));
}

void TRodiziziBasicEvent::Initialize(TRodiziziCommand ACommand, QChar, void*)
{
  FCommand = ACommand;
}

// The command is not read here: LoadEvent has already consumed it to choose this class, and
// Initialize has stored it.
void TRodiziziBasicEvent::LoadFromStream(QIODevice& AStream)
{
  FRepeatCount = Read<quint8>(AStream);
}

void TRodiziziBasicEvent::Playback(TCustomRodizizi& AEditor)
{
  // A count of 0 plays nothing.
  for (int i = 0; i < FRepeatCount; ++i)
    AEditor.CommandProcessor(FCommand, QChar(), nullptr);
}

void TRodiziziBasicEvent::SaveToStream(QIODevice& AStream) const
{
  Write<quint16>(AStream, FCommand);
  Write<quint8>(AStream, FRepeatCount);
}

// Position events

// "count", or "(char, line) count" after it.
void TRodiziziPositionEvent::LoadFromText(const QString& AText)
{
  // Handles the bare form: "3" gives 3. The longer form does not parse as one number, so the count
  // is 1 until the last line replaces it.
  TRodiziziBasicEvent::LoadFromText(AText);
  const qsizetype open = AText.indexOf(QLatin1Char('('));
  const qsizetype comma = AText.indexOf(QLatin1Char(','));
  const qsizetype close = AText.indexOf(QLatin1Char(')'));
  if (open < 0 || comma < 0 || close < 0 || open > comma || comma > close)
    return;
  FPosition.Char = Number(AText.mid(open + 1, comma - open - 1));
  const qsizetype lineEnd = AText.indexOf(QLatin1Char(')'), comma + 1);
  FPosition.Line = Number(AText.mid(comma + 1, lineEnd - comma - 1));
  FRepeatCount = quint8(Number(AText.mid(lineEnd + 1)));
}

void TRodiziziPositionEvent::Initialize(TRodiziziCommand ACommand, QChar, void* AData)
{
  FCommand = ACommand;
  // AData must point to a TRodiziziTextPosition when it is not null. The fallback is not all
  // zeros, so Playback still sends it as a position.
  FPosition = AData ? *static_cast<const TRodiziziTextPosition*>(AData) : TRodiziziTextPosition{1, 0};
}

void TRodiziziPositionEvent::LoadFromStream(QIODevice& AStream)
{
  FRepeatCount = Read<quint8>(AStream);
  FPosition.Char = Read<qint32>(AStream);
  FPosition.Line = Read<qint32>(AStream);
}

void TRodiziziPositionEvent::Playback(TCustomRodizizi& AEditor)
{
  // The command gets a pointer to this copy, so whatever runs on it cannot alter the recorded
  // position.
  TRodiziziTextPosition position = FPosition;
  // A position of 0, 0 stands for no position and reaches the editor as a null pointer. The
  // command is sent once, whatever the repeat count.
  const bool none = position.Char == 0 && position.Line == 0;
  AEditor.CommandProcessor(FCommand, QChar(), none ? nullptr : &position);
}

void TRodiziziPositionEvent::SaveToStream(QIODevice& AStream) const
{
  // The inherited part writes the command and the count, so the event takes 2 + 1 + 4 + 4 = 11
  // bytes. LoadFromStream must keep the same order after the command.
  TRodiziziBasicEvent::SaveToStream(AStream);
  Write<qint32>(AStream, FPosition.Char);
  Write<qint32>(AStream, FPosition.Line);
}

// Char events

// The character, then the count.
void TRodiziziCharEvent::LoadFromText(const QString& AText)
{
  // The first character is taken as it stands, even a digit: "53" is the key 5 played three times.
  // An empty text becomes one space.
  FKey = AText.isEmpty() ? QLatin1Char(' ') : AText.front();
  FRepeatCount = quint8(Number(AText.mid(1)));
}

void TRodiziziCharEvent::Initialize(TRodiziziCommand, QChar AChar, void*)
{
  FKey = AChar;
}

void TRodiziziCharEvent::LoadFromStream(QIODevice& AStream)
{
  FKey = QChar(Read<quint16>(AStream));
  FRepeatCount = Read<quint8>(AStream);
}

void TRodiziziCharEvent::Playback(TCustomRodizizi& AEditor)
{
  for (int i = 0; i < FRepeatCount; ++i)
    AEditor.CommandProcessor(TKeyCommands::Char, FKey, nullptr);
}

void TRodiziziCharEvent::SaveToStream(QIODevice& AStream) const
{
  // The command is written as a constant because this class does not store one. The count follows
  // the key here, while a basic event has it right after the command.
  Write<quint16>(AStream, TKeyCommands::Char);
  Write<quint16>(AStream, FKey.unicode());
  Write<quint8>(AStream, FRepeatCount);
}

// Text events

// "'text' count", a quote inside the text doubled.
void TRodiziziTextEvent::LoadFromText(const QString& AText)
{
  const qsizetype first = AText.indexOf(QLatin1Char('\''));
  const qsizetype last = AText.lastIndexOf(QLatin1Char('\''));
  // "'it''s' 2" has its outer quotes at 0 and 6, so the value is "it's" and the count 2. With
  // fewer than two quotes the value is empty.
  FValue = first < last ? AText.mid(first + 1, last - first - 1).replace(QStringLiteral("''"), QStringLiteral("'"))
                        : QString();
  // Without quotes last is -1, so the whole text is read as the count.
  FRepeatCount = quint8(Number(AText.mid(last + 1)));
}

void TRodiziziTextEvent::Initialize(TRodiziziCommand, QChar, void* AData)
{
  // AData must point to a QString when it is not null.
  FValue = AData ? *static_cast<const QString*>(AData) : QString();
}

// The length counts the closing U+0000; it is checked against what the stream still holds.
void TRodiziziTextEvent::LoadFromStream(QIODevice& AStream)
{
  const qint64 at = AStream.pos();
  const qint32 length = Read<qint32>(AStream);
  if (length < 0)
    MacroError(QStringLiteral("The macro file holds a text of negative length %1 at byte %2").arg(length).arg(at));
  // Widened to 64 bits because twice a large qint32 length would overflow. Checking before the
  // read and the allocation keeps a damaged length from asking for gigabytes.
  if (qint64(length) * 2 > AStream.bytesAvailable())
    MacroError(QStringLiteral("The macro file holds a text of length %1 at byte %2 that runs past its end")
                 .arg(length)
                 .arg(at));
  const QByteArray units = AStream.read(qint64(length) * 2);
  QString value(length, Qt::Uninitialized);
  for (qint32 i = 0; i < length; ++i)
    value[i] = QChar(qFromLittleEndian<quint16>(units.constData() + 2 * i));
  // Cuts the closing U+0000 off again, and anything after an earlier one.
  const qsizetype end = value.indexOf(QChar());
  FValue = end < 0 ? value : value.left(end);
  FRepeatCount = Read<quint8>(AStream);
}

void TRodiziziTextEvent::Playback(TCustomRodizizi& AEditor)
{
  // The loop walks its own copy, so a command that changes FValue on the way does not disturb the
  // iteration.
  const QString value = FValue;
  // The text goes out as single Char commands, not as one Text command: "ab" with a count of 2
  // sends a, b, a, b.
  for (int i = 0; i < FRepeatCount; ++i)
    for (QChar c : value)
      AEditor.CommandProcessor(TKeyCommands::Char, c, nullptr);
}

void TRodiziziTextEvent::SaveToStream(QIODevice& AStream) const
{
  Write<quint16>(AStream, TKeyCommands::Text);
  // The length includes the terminator written below: "ab" is stored with length 3 and takes 2 + 4
  // + 6 + 1 = 13 bytes.
  Write<qint32>(AStream, qint32(FValue.size() + 1));
  for (QChar c : FValue)
    Write<quint16>(AStream, c.unicode());
  Write<quint16>(AStream, 0);
  Write<quint8>(AStream, FRepeatCount);
}

// The recorder

TCustomEditorMacroRecorder::TCustomEditorMacroRecorder(QObject* AOwner)
  : QObject(AOwner),
    FRecordCommandID(TakeCommandID()),
    FPlaybackCommandID(TakeCommandID()),
    FRecordShortCut(ShortCut('R', true, true, false)),
    FPlaybackShortCut(ShortCut('P', true, true, false))
{
}

TCustomEditorMacroRecorder::~TCustomEditorMacroRecorder()
{
  // RemoveEditor erases the entry it is given, which is what ends this loop. It must run while the
  // recorder still owns its command ids, as the bindings are found by them.
  while (!FEditors.empty())
    RemoveEditor(FEditors.front());
  Clear();
  // ReturnCommandID accepts only the latest id, so the pair goes back one after the other from the
  // higher end.
  ReturnCommandID(FPlaybackCommandID);
  ReturnCommandID(FRecordCommandID);
}

// Returns the index of the new editor, or -1 for null or an editor already in the list. When
// hooking fails the list and the connection are restored before the exception goes on.
int TCustomEditorMacroRecorder::AddEditor(TCustomRodizizi* AEditor)
{
  if (!AEditor || std::find(FEditors.begin(), FEditors.end(), AEditor) != FEditors.end())
    return -1;
  FEditors.push_back(AEditor);
  connect(AEditor, &QObject::destroyed, this, [this](QObject* AObject) { EditorDestroyed(AObject); });
  try
  {
    HookEditor(*AEditor);
  }
  catch (...)
  {
    // HookEditor has already removed whatever it bound itself; only the entry and the connection
    // are left to undo.
    FEditors.pop_back();
    AEditor->disconnect(this);
    throw;
  }
  return EditorCount() - 1;
}

// Returns the index the editor had, or -1 when it is not in the list, which covers null as well.
int TCustomEditorMacroRecorder::RemoveEditor(TCustomRodizizi* AEditor)
{
  const auto found = std::find(FEditors.begin(), FEditors.end(), AEditor);
  if (found == FEditors.end())
    return -1;
  const int index = int(found - FEditors.begin());
  FEditors.erase(found);
  AEditor->disconnect(this);
  UnhookEditor(*AEditor);
  return index;
}

// The editor is past its own destructor: it is only forgotten.
void TCustomEditorMacroRecorder::EditorDestroyed(QObject* AEditor)
{
  // Only addresses are compared, as QObject pointers; no method of the dying editor is called.
  std::erase_if(FEditors, [AEditor](TCustomRodizizi* AItem) { return static_cast<QObject*>(AItem) == AEditor; });
  if (static_cast<QObject*>(FCurrentEditor) == AEditor)
    Stop();
}

TCustomRodizizi* TCustomEditorMacroRecorder::Editor() const
{
  return FEditors.empty() ? nullptr : FEditors.front();
}

void TCustomEditorMacroRecorder::SetEditor(TCustomRodizizi* AValue)
{
  TCustomRodizizi* first = Editor();
  if (AValue == first)
    return;
  // A sole editor is replaced. With several editors none is removed, so the new one is added at
  // the end and Editor still answers the first.
  if (first && EditorCount() == 1)
    RemoveEditor(first);
  if (AValue)
    AddEditor(AValue);
}

// Events

TRodiziziMacroEvent* TCustomEditorMacroRecorder::CreateMacroEvent(TRodiziziCommand ACommand)
{
  if (IsPositionCommand(ACommand))
  {
    // The caller owns the returned event, here and in the branches below.
    auto* event = new TRodiziziPositionEvent;
    event->SetCommand(ACommand);
    return event;
  }
  if (ACommand == TKeyCommands::Char)
    return new TRodiziziCharEvent;
  if (ACommand == TKeyCommands::Text)
    return new TRodiziziTextEvent;
  // The handler may supply an event of its own class; if it leaves the pointer null, the command
  // becomes a basic event. Loading comes through here as well, so a macro with such events needs a
  // handler that picks the same classes, or the bytes are read out of step.
  if (ACommand >= TKeyCommands::UserFirst && OnUserCommand)
  {
    TRodiziziMacroEvent* event = nullptr;
    OnUserCommand(this, ACommand, event);
    if (event)
      return event;
  }
  auto* event = new TRodiziziBasicEvent;
  event->SetCommand(ACommand);
  return event;
}

void TCustomEditorMacroRecorder::AddEvent(TRodiziziCommand ACommand, QChar AChar, void* AData)
{
  InsertEvent(EventCount(), ACommand, AChar, AData);
}

void TCustomEditorMacroRecorder::InsertEvent(int AIndex, TRodiziziCommand ACommand, QChar AChar, void* AData)
{
  // Holds the event until InsertCustomEvent takes it over, so a throwing Initialize does not leak
  // it.
  std::unique_ptr<TRodiziziMacroEvent> event(CreateMacroEvent(ACommand));
  event->Initialize(ACommand, AChar, AData);
  InsertCustomEvent(AIndex, event.release());
}

void TCustomEditorMacroRecorder::AddCustomEvent(TRodiziziMacroEvent* AEvent)
{
  InsertCustomEvent(EventCount(), AEvent);
}

// Takes ownership at once: with an index out of range the event is destroyed as the error is
// thrown. An index equal to EventCount appends.
void TCustomEditorMacroRecorder::InsertCustomEvent(int AIndex, TRodiziziMacroEvent* AEvent)
{
  std::unique_ptr<TRodiziziMacroEvent> event(AEvent);
  if (AIndex < 0 || AIndex > EventCount())
    Error(QStringLiteral("Event index out of bounds (%1)").arg(AIndex));
  FEvents.insert(FEvents.begin() + AIndex, std::move(event));
}

void TCustomEditorMacroRecorder::DeleteEvent(int AIndex)
{
  // Unlike insertion, EventCount itself is out of range here.
  if (AIndex < 0 || AIndex >= EventCount())
    Error(QStringLiteral("Event index out of bounds (%1)").arg(AIndex));
  FEvents.erase(FEvents.begin() + AIndex);
}

void TCustomEditorMacroRecorder::Clear()
{
  while (!FEvents.empty())
    FEvents.pop_back();
}

// State

void TCustomEditorMacroRecorder::RecordMacro(TCustomRodizizi* AEditor)
{
  if (FState != msStopped)
    Error(QStringLiteral("Cannot record macro; already recording or playing"));
  // The previous macro is discarded as soon as a new recording starts, not when it ends.
  Clear();
  FEvents.reserve(512);
  FCurrentEditor = AEditor;
  FState = msRecording;
  // Notified last, so the handler finds the editor and the state already in place.
  StateChanged();
}

void TCustomEditorMacroRecorder::PlaybackMacro(TCustomRodizizi* AEditor)
{
  if (FState != msStopped)
    Error(QStringLiteral("Cannot playback macro; already playing or recording"));
  if (!AEditor)
    Error(QStringLiteral("Cannot playback macro; there is no editor"));
  FState = msPlaying;
  StateChanged();
  // Becomes null if a played command destroys the editor, which the loop checks before it
  // dereferences it.
  const QPointer<TCustomRodizizi> editor(AEditor);
  const auto finish = [this] {
    // Stop may already have ended the playback from within a command; returning here avoids a
    // second notification.
    if (FState != msPlaying)
      return;
    FState = msStopped;
    StateChanged();
  };
  try
  {
    // Count and state are read again on each turn, since a played command can change the list or
    // call Stop.
    for (int i = 0; i < EventCount() && FState == msPlaying; ++i)
    {
      if (!editor)
        Error(QStringLiteral("Cannot playback macro; the editor was destroyed"));
      FEvents[std::size_t(i)]->Playback(*editor);
    }
  }
  catch (...)
  {
    // Without this an exception would leave the state at msPlaying, and later calls to record or
    // play would be refused.
    finish();
    throw;
  }
  finish();
}

void TCustomEditorMacroRecorder::Pause()
{
  if (FState != msRecording)
    Error(QStringLiteral("Can only pause when recording"));
  // FCurrentEditor and the events stay, so Resume goes on with the same editor and appends to the
  // same macro.
  FState = msPaused;
  StateChanged();
}

void TCustomEditorMacroRecorder::Resume()
{
  if (FState != msPaused)
    Error(QStringLiteral("Can only resume when paused"));
  FState = msRecording;
  StateChanged();
}

// Works from any state and does nothing, not even notify, when already stopped. During playback
// the loop ends after the event now running.
void TCustomEditorMacroRecorder::Stop()
{
  if (FState == msStopped)
    return;
  FCurrentEditor = nullptr;
  FState = msStopped;
  StateChanged();
}

// Throws and so does not return, which is why the callers' checks need no return after it.
void TCustomEditorMacroRecorder::Error(const QString& AMessage) const
{
  MacroError(AMessage);
}

void TCustomEditorMacroRecorder::StateChanged()
{
  if (OnStateChange)
    OnStateChange(this);
}

// The macro file

void TCustomEditorMacroRecorder::SaveToStream(QIODevice& ADestination) const
{
  // A macro of one typed character takes 9 bytes: 4 for this count, then 2 for the command, 2 for
  // the character and 1 for its repeat count.
  Write<qint32>(ADestination, qint32(EventCount()));
  for (const std::unique_ptr<TRodiziziMacroEvent>& event : FEvents)
    event->SaveToStream(ADestination);
}

// The count is only an upper bound: a clean end of the stream ends the reading. An event
// cut short is dropped with an error; the events before it stay.
void TCustomEditorMacroRecorder::LoadFromStream(QIODevice& ASource, bool AClear)
{
  // Ends a recording or playback first, so that the list does not change under it. Without AClear
  // the loaded events follow the present ones.
  Stop();
  if (AClear)
    Clear();
  const qint32 count = Read<qint32>(ASource);
  for (qint32 i = 0; i < count && !ASource.atEnd(); ++i)
    LoadEvent(ASource);
}

void TCustomEditorMacroRecorder::LoadEvent(QIODevice& ASource)
{
  const TRodiziziCommand command = Read<quint16>(ASource);
  std::unique_ptr<TRodiziziMacroEvent> event(CreateMacroEvent(command));
  // Gives the event its command, which LoadFromStream does not read. It must come before the load,
  // which overwrites the defaults set here.
  event->Initialize(command, QChar(), nullptr);
  event->LoadFromStream(ASource);
  // Reached only after a complete read, so a failing event is freed and not added.
  AddCustomEvent(event.release());
}

void TCustomEditorMacroRecorder::SaveToFile(const QString& AFileName) const
{
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    Error(QStringLiteral("Cannot create the macro file \"%1\": %2").arg(AFileName, file.errorString()));
  SaveToStream(file);
}

void TCustomEditorMacroRecorder::LoadFromFile(const QString& AFileName)
{
  QFile file(AFileName);
  // The present macro is untouched if the file does not open, as clearing happens in
  // LoadFromStream.
  if (!file.open(QIODevice::ReadOnly))
    Error(QStringLiteral("Cannot open the macro file \"%1\": %2").arg(AFileName, file.errorString()));
  LoadFromStream(file, true);
  // Set only after a successful load. Only the last suffix is dropped: "a.b.mcr" gives "a.b".
  FMacroName = QFileInfo(AFileName).completeBaseName();
}

// Keys and the hooked handler

void TCustomEditorMacroRecorder::SetRecordShortCut(TShortCut AValue)
{
  ChangeShortCut(FRecordShortCut, FRecordCommandID, AValue);
}

void TCustomEditorMacroRecorder::SetPlaybackShortCut(TShortCut AValue)
{
  ChangeShortCut(FPlaybackShortCut, FPlaybackCommandID, AValue);
}

void TCustomEditorMacroRecorder::ChangeShortCut(TShortCut& AField, TRodiziziCommand ACommand, TShortCut AValue)
{
  if (AValue == AField)
    return;
  // The field still holds the old key here, as the editors' bindings are looked up by it; it
  // changes only after the loop.
  for (TCustomRodizizi* editor : FEditors)
    if (AValue != scNone)
      HookEditorShortCut(*editor, ACommand, AField, AValue);
    else
      UnhookEditorShortCut(*editor, ACommand, AField);
  AField = AValue;
}

void TCustomEditorMacroRecorder::HookEditor(TCustomRodizizi& AEditor)
{
  HookEditorShortCut(AEditor, FRecordCommandID, scNone, FRecordShortCut);
  try
  {
    HookEditorShortCut(AEditor, FPlaybackCommandID, scNone, FPlaybackShortCut);
  }
  catch (...)
  {
    // Takes back the first binding when the second key is refused, so the editor is left with
    // neither.
    UnhookEditorShortCut(AEditor, FRecordCommandID, FRecordShortCut);
    throw;
  }
}

void TCustomEditorMacroRecorder::UnhookEditor(TCustomRodizizi& AEditor)
{
  UnhookEditorShortCut(AEditor, FRecordCommandID, FRecordShortCut);
  UnhookEditorShortCut(AEditor, FPlaybackCommandID, FPlaybackShortCut);
}

// A taken shortcut raises the key map's "Shortcut already exists" and leaves the map as it was.
void TCustomEditorMacroRecorder::HookEditorShortCut(TCustomRodizizi& AEditor, TRodiziziCommand ACommand,
                                                    TShortCut AOldShortCut, TShortCut ANewShortCut)
{
  TRodiziziKeyCommands& keys = *AEditor.KeyCommands();
  if (AOldShortCut != scNone)
  {
    const int index = keys.FindShortcut(AOldShortCut);
    // The old key may by now belong to another command. Then that binding is left alone and a new
    // one is added below.
    if (index >= 0 && keys.Items(index)->Command() == ACommand)
    {
      // Rebinding in place needs no registration: the handler came with the binding when it was
      // first made.
      keys.Items(index)->SetShortCut(ANewShortCut);
      return;
    }
  }
  if (ANewShortCut == scNone)
    return;
  TRodiziziKeyCommand* item = keys.NewItem();
  try
  {
    item->SetShortCut(ANewShortCut);
  }
  catch (...)
  {
    // The new item is the last one in the map; removing it keeps a refused key from leaving an
    // empty binding behind.
    keys.Delete(keys.Count() - 1);
    throw;
  }
  item->SetCommand(ACommand);
  AEditor.RegisterCommandHandler(CommandHandler(), nullptr);
}

// The handler serves both keys: it goes only with the last of their bindings.
void TCustomEditorMacroRecorder::UnhookEditorShortCut(TCustomRodizizi& AEditor, TRodiziziCommand ACommand,
                                                      TShortCut AShortCut)
{
  TRodiziziKeyCommands& keys = *AEditor.KeyCommands();
  const int index = AShortCut != scNone ? keys.FindShortcut(AShortCut) : -1;
  // A key that now serves another command is not removed.
  if (index >= 0 && keys.Items(index)->Command() == ACommand)
    keys.Delete(index);
  // On unhooking an editor with both keys bound, the first call still finds the playback command
  // and keeps the handler; the second finds neither and removes it.
  if (keys.FindCommand(FRecordCommandID) < 0 && keys.FindCommand(FPlaybackCommandID) < 0)
    AEditor.UnregisterCommandHandler(CommandHandler());
}

TRodiziziHookedCommandMethod TCustomEditorMacroRecorder::CommandHandler()
{
  // The function object is built anew on each call and cannot be compared, so the address and the
  // recorder identify the handler for removal.
  return {&CommandHandlerCode, this,
          [this](void* ASender, bool AAfterProcessing, bool& AHandled, TRodiziziCommand& ACommand, QChar& AChar,
                 void* AData) {
            EditorCommandHandler(static_cast<TCustomRodizizi*>(ASender), AAfterProcessing, AHandled, ACommand,
                                 AChar, AData);
          }};
}

// The two keys never reach the editor nor the recording; a command that a handler took
// (0) is not recorded either.
void TCustomEditorMacroRecorder::EditorCommandHandler(TCustomRodizizi* ASender, bool AAfterProcessing,
                                                      bool& AHandled, TRodiziziCommand ACommand, QChar AChar,
                                                      void* AData)
{
  // The command arrives by value, so unlike AHandled it cannot be changed for the editor from
  // here.
  const bool ownKey = ACommand == FRecordCommandID || ACommand == FPlaybackCommandID;
  if (!AAfterProcessing)
  {
    if (!ownKey)
      return;
    // Set even when the key has no effect in the present state, such as either key during
    // playback.
    AHandled = true;
    const bool record = ACommand == FRecordCommandID;
    // When stopped, the keys start recording or playback. While recording, the record key stops
    // and the playback key pauses. When paused, the playback key resumes and the record key does
    // nothing.
    if (FState == msStopped)
      record ? RecordMacro(ASender) : PlaybackMacro(ASender);
    else if (FState == msRecording)
      record ? Stop() : Pause();
    else if (FState == msPaused && !record)
      Resume();
    return;
  }
  // Commands sent by PlaybackMacro also arrive here, but the state is then msPlaying, so a macro
  // does not record itself.
  if (ASender != FCurrentEditor || FState != msRecording || AHandled || ownKey || ACommand == TKeyCommands::None)
    return;
  std::unique_ptr<TRodiziziMacroEvent> event(CreateMacroEvent(ACommand));
  event->Initialize(ACommand, AChar, AData);
  // A bookmark command without data would keep the default position from Initialize. With
  // SaveMarkerPos set, the caret's place is stored instead, so playback sets the bookmark where it
  // was recorded.
  if (SaveMarkerPos && !AData && ACommand >= TKeyCommands::SetBookmark1 && ACommand <= TKeyCommands::SetBookmark9)
    if (auto* position = dynamic_cast<TRodiziziPositionEvent*>(event.get()))
      position->SetPosition(ASender->TextPosition());
  AddCustomEvent(event.release());
}
