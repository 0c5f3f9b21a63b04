/*
 * Describes a macro as an ordered list of event objects, with a recorder that fills the list from
 * editor commands, replays it into an editor and moves it to and from a stream or file. Each event
 * class reads, writes and replays its own data behind one abstract base, so the list can mix event
 * kinds. The recorder owns its events through FEvents but holds editors as plain pointers.
 * Attached editors are hooked, and the hooked commands arrive in EditorCommandHandler; FState
 * tells whether the recorder is stopped, recording, playing or paused.
 */
#pragma once

#include "platform/Exception.h"
#include "platform/ShortCut.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Only pointers and references to these two appear below, so forward declarations are enough. Code
// that calls their members has to include their headers.
class QIODevice;
class TCustomRodizizi;

enum TRodiziziMacroState { msStopped, msRecording, msPlaying, msPaused };

class ERodiziziMacroRecorderException : public Exception
{
public:
  using Exception::Exception;
};

// One recorded command. A record in the macro file starts with the command id, which
// decides the class that reads the rest.
class TRodiziziMacroEvent
{
public:
  TRodiziziMacroEvent() = default;
  // Events are destroyed through base pointers held in FEvents, so the destructor must be virtual;
  // otherwise the QString of a text event would not be destroyed properly.
  virtual ~TRodiziziMacroEvent() = default;
  // An event has a single owner and is handled through its base class, where a copy would lose the
  // data of the derived part.
  TRodiziziMacroEvent(const TRodiziziMacroEvent&) = delete;
  TRodiziziMacroEvent& operator=(const TRodiziziMacroEvent&) = delete;

  // An event gets its content in one of three ways: from text, from a live command with its
  // character and data, or from a stream.
  virtual void LoadFromText(const QString& AText) = 0;
  virtual void Initialize(TRodiziziCommand ACommand, QChar AChar, void* AData) = 0;
  virtual void LoadFromStream(QIODevice& AStream) = 0;
  virtual void Playback(TCustomRodizizi& AEditor) = 0;
  virtual void SaveToStream(QIODevice& AStream) const = 0;

  quint8 RepeatCount() const noexcept { return FRepeatCount; }
  // The count is one byte, 0 to 255. A larger integer is cut to its low byte on the way in: 300
  // would be stored as 44.
  void SetRepeatCount(quint8 AValue) noexcept { FRepeatCount = AValue; }

protected:
  quint8 FRepeatCount = 1;
};

class TRodiziziBasicEvent : public TRodiziziMacroEvent
{
public:
  void LoadFromText(const QString& AText) override;
  void Initialize(TRodiziziCommand ACommand, QChar AChar, void* AData) override;
  void LoadFromStream(QIODevice& AStream) override;
  void Playback(TCustomRodizizi& AEditor) override;
  void SaveToStream(QIODevice& AStream) const override;

  TRodiziziCommand Command() const noexcept { return FCommand; }
  void SetCommand(TRodiziziCommand AValue) noexcept { FCommand = AValue; }

protected:
  // Stays None until Initialize, one of the Load methods or SetCommand gives the event a real
  // command.
  TRodiziziCommand FCommand = TKeyCommands::None;
};

// GoToXY, SelectionGoToXY and the set-bookmark commands, with the position they went to.
class TRodiziziPositionEvent : public TRodiziziBasicEvent
{
public:
  void LoadFromText(const QString& AText) override;
  void Initialize(TRodiziziCommand ACommand, QChar AChar, void* AData) override;
  void LoadFromStream(QIODevice& AStream) override;
  void Playback(TCustomRodizizi& AEditor) override;
  void SaveToStream(QIODevice& AStream) const override;

  TRodiziziTextPosition Position() const noexcept { return FPosition; }
  void SetPosition(const TRodiziziTextPosition& AValue) noexcept { FPosition = AValue; }

private:
  TRodiziziTextPosition FPosition;
};

// Derives from the abstract base and not from TRodiziziBasicEvent, so it has no command id field;
// its one character is all it stores besides the repeat count.
class TRodiziziCharEvent : public TRodiziziMacroEvent
{
public:
  void LoadFromText(const QString& AText) override;
  void Initialize(TRodiziziCommand ACommand, QChar AChar, void* AData) override;
  void LoadFromStream(QIODevice& AStream) override;
  void Playback(TCustomRodizizi& AEditor) override;
  void SaveToStream(QIODevice& AStream) const override;

  QChar Key() const noexcept { return FKey; }
  void SetKey(QChar AValue) noexcept { FKey = AValue; }

private:
  QChar FKey;
};

// Typed text, played back as one Char command per character.
class TRodiziziTextEvent : public TRodiziziMacroEvent
{
public:
  void LoadFromText(const QString& AText) override;
  void Initialize(TRodiziziCommand ACommand, QChar AChar, void* AData) override;
  void LoadFromStream(QIODevice& AStream) override;
  void Playback(TCustomRodizizi& AEditor) override;
  void SaveToStream(QIODevice& AStream) const override;

  const QString& Value() const noexcept { return FValue; }
  void SetValue(const QString& AValue) { FValue = AValue; }

private:
  QString FValue;
};

// Records the commands that its editors run, plays them back into an editor and keeps
// them in a macro file. Each attached editor gets the record and playback keys.
class TCustomEditorMacroRecorder : public QObject
{
public:
  using TNotifyEvent = std::function<void(TCustomEditorMacroRecorder* ASender)>;
  // Makes the event of a user command; left null, the command becomes a basic event.
  using TRodiziziUserCommandEvent = std::function<void(TCustomEditorMacroRecorder* ASender,
                                                       TRodiziziCommand ACommand, TRodiziziMacroEvent*& AEvent)>;

  // AOwner becomes the QObject parent and deletes the recorder with itself, so a recorder with an
  // owner must not also be held by a smart pointer.
  explicit TCustomEditorMacroRecorder(QObject* AOwner = nullptr);
  ~TCustomEditorMacroRecorder() override;

  int AddEditor(TCustomRodizizi* AEditor);
  int RemoveEditor(TCustomRodizizi* AEditor);
  TCustomRodizizi* Editor() const;
  void SetEditor(TCustomRodizizi* AValue);
  int EditorCount() const noexcept { return int(FEditors.size()); }
  // An index out of range throws std::out_of_range. That includes negative ones: -1 turns into the
  // largest size_t before the check.
  TCustomRodizizi* Editors(int AIndex) const { return FEditors.at(std::size_t(AIndex)); }

  void AddEvent(TRodiziziCommand ACommand, QChar AChar, void* AData);
  void InsertEvent(int AIndex, TRodiziziCommand ACommand, QChar AChar, void* AData);
  // The recorder owns the event from here on.
  void AddCustomEvent(TRodiziziMacroEvent* AEvent);
  void InsertCustomEvent(int AIndex, TRodiziziMacroEvent* AEvent);
  void DeleteEvent(int AIndex);
  void Clear();
  int EventCount() const noexcept { return int(FEvents.size()); }
  // The recorder keeps ownership. The pointer is valid only while the event stays in the list, so
  // don't hold it across DeleteEvent or Clear.
  TRodiziziMacroEvent* Events(int AIndex) const { return FEvents.at(std::size_t(AIndex)).get(); }
  bool IsEmpty() const noexcept { return FEvents.empty(); }

  void RecordMacro(TCustomRodizizi* AEditor);
  void PlaybackMacro(TCustomRodizizi* AEditor);
  void Pause();
  void Resume();
  void Stop();

  void SaveToStream(QIODevice& ADestination) const;
  // Appends the events of the stream, or replaces the events with them.
  void LoadFromStream(QIODevice& ASource, bool AClear = true);
  void SaveToFile(const QString& AFileName) const;
  void LoadFromFile(const QString& AFileName);

  const QString& MacroName() const noexcept { return FMacroName; }
  void SetMacroName(const QString& AValue) { FMacroName = AValue; }
  TShortCut PlaybackShortCut() const noexcept { return FPlaybackShortCut; }
  // A shortcut is also bound in the attached editors, so changing it takes more than storing the
  // value: the old key has to be released there and the new one bound.
  void SetPlaybackShortCut(TShortCut AValue);
  TShortCut RecordShortCut() const noexcept { return FRecordShortCut; }
  void SetRecordShortCut(TShortCut AValue);
  TRodiziziCommand PlaybackCommandID() const noexcept { return FPlaybackCommandID; }
  TRodiziziCommand RecordCommandID() const noexcept { return FRecordCommandID; }
  bool SaveMarkerPos = false;
  TRodiziziMacroState State() const noexcept { return FState; }
  // Null in a new recorder, so test the result before using it.
  TCustomRodizizi* CurrentEditor() const noexcept { return FCurrentEditor; }

  // Both callbacks may be empty, and calling an empty std::function throws std::bad_function_call;
  // test them before each call.
  TNotifyEvent OnStateChange;
  TRodiziziUserCommandEvent OnUserCommand;

protected:
  // Has only the command id to choose the event class by. The content follows separately, through
  // Initialize or a Load method.
  TRodiziziMacroEvent* CreateMacroEvent(TRodiziziCommand ACommand);
  // Must leave by an exception: returning normally from a [[noreturn]] function is undefined
  // behaviour.
  [[noreturn]] void Error(const QString& AMessage) const;
  void StateChanged();

private:
  void HookEditor(TCustomRodizizi& AEditor);
  void UnhookEditor(TCustomRodizizi& AEditor);
  void HookEditorShortCut(TCustomRodizizi& AEditor, TRodiziziCommand ACommand, TShortCut AOldShortCut,
                          TShortCut ANewShortCut);
  void UnhookEditorShortCut(TCustomRodizizi& AEditor, TRodiziziCommand ACommand, TShortCut AShortCut);
  bool HasBinding(const TCustomRodizizi& AEditor, TRodiziziCommand ACommand, TShortCut AShortCut) const;
  TRodiziziHookedCommandMethod CommandHandler();
  void EditorCommandHandler(TCustomRodizizi* ASender, bool AAfterProcessing, bool& AHandled,
                            TRodiziziCommand ACommand, QChar AChar, void* AData);
  // Takes a plain QObject because QObject::destroyed is emitted when the derived parts of the
  // object are already gone. Use AEditor only as an address to compare, not as an editor to call.
  void EditorDestroyed(QObject* AEditor);
  // AField refers to either FRecordShortCut or FPlaybackShortCut, and ACommand must be the command
  // id that belongs to the same one.
  void ChangeShortCut(TShortCut& AField, TRodiziziCommand ACommand, TShortCut AValue);
  void LoadEvent(QIODevice& ASource);

  QString FMacroName = QStringLiteral("unnamed");
  TRodiziziMacroState FState = msStopped;
  TCustomRodizizi* FCurrentEditor = nullptr;
  // Not owned: an editor that goes away has to be taken out of this list, or its pointer dangles.
  std::vector<TCustomRodizizi*> FEditors;
  // Owned and kept in playback order; erasing an entry destroys its event.
  std::vector<std::unique_ptr<TRodiziziMacroEvent>> FEvents;
  TRodiziziCommand FRecordCommandID;
  TRodiziziCommand FPlaybackCommandID;
  TShortCut FRecordShortCut;
  TShortCut FPlaybackShortCut;
};

// Constructors are not inherited by default; the using declaration lets this class be created with
// an owner like its base.
class TRodiziziMacroRecorder : public TCustomEditorMacroRecorder
{
public:
  using TCustomEditorMacroRecorder::TCustomEditorMacroRecorder;
};
