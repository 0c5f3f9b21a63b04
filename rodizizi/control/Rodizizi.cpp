// TCustomRodizizi: construction and destruction, properties, option change handlers
// and the line-store wiring. The row cache and the layout are in Rodizizi.RowCache.cpp,
// the position conversions in Rodizizi.Positions.cpp, navigation, the update lock,
// zoom and the event filter in Rodizizi.Navigation.cpp.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/control/Rodizizi.InternalImage.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.UnknownChars.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.Search.Normal.h"
#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"
#include "rodizizi/model/Rodizizi.Search.Wildcard.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <utility>

namespace {

// In milliseconds, as QTimer takes it. Both scroll timers created in CreateTimersAndCompletion
// share it, so each ticks at most ten times a second.
const int ScrollTimerInterval = 100;

}  // namespace

// The order of the Create steps is fixed by what they read. CreateSearchAndScroll and
// CreateHighlighter use FLines, so the line store comes first; CreateViewOptions asks FPaintHelper
// for the character width, so the fonts and the paint helper come before it. SizeOrFontChanged and
// TabsChanged run last, when the objects they work on exist.
TCustomRodizizi::TCustomRodizizi(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  resize(200, 150);
  viewport()->setCursor(Qt::IBeamCursor);
  // Qt does not erase the viewport before a paint event with this attribute set, so the painting
  // code has to cover the whole area it is asked to paint.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // The pointer's shape and the folding hint follow it while no button is held.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);

  // Qt has one drag distance for both directions, so the horizontal and the vertical field get the
  // same value.
  FSystemMetrics.HorizontalDrag = QApplication::startDragDistance();
  FSystemMetrics.VerticalDrag = QApplication::startDragDistance();
  FSystemMetrics.VerticalScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  SetBorderStyle(bsSingle);
  FDoubleClickTime = quint32(QApplication::doubleClickInterval());
  FCharacterCount = {true, 0};

  CreateServices();
  CreateLineStore();
  CreateFontsAndPaintHelper();
  CreateUndoSelectionAndKeys();
  // eoDropFiles is not in this set, so a later SetOptions that includes it is what turns on
  // accepting dropped files.
  SetOptions(TRodiziziOptions{eoAutoIndent, eoDragDropEditing, eoLoadColors, eoLoadFontNames, eoLoadFontSizes,
                              eoLoadFontStyles, eoShowControlCharacters, eoShowNullCharacters});
  FScrollHelper.Shadow.BlendFunction.AlphaFormat = AC_SRC_ALPHA;
  CreateTimersAndCompletion();
  CreateSearchAndScroll();
  CreateViewOptions();
  CreateHighlighter();
  LoadMouseScrollCursors();
  WireMessages();
  SizeOrFontChanged(true);
  // Tabs()->OnChange reports only later changes, so the handler is run once by hand to give the
  // line store its first tab width and column mode.
  TabsChanged();
}

TCustomRodizizi::~TCustomRodizizi()
{
  CloseCompletionProposal();
  // HookEditorLines puts handlers that capture this control into another control's line store and
  // undo lists. The link has to end while this control is still whole.
  RemoveChainedEditor();
  ClearCodeFoldings();
  FreeMultiCarets();
  // The remaining objects are members or children and go with the control; the line
  // store and undo lists freed are always this control's own.
}

// The fold ranges, the colours, the special characters and the caret, each with the
// handler that follows its changes.
void TCustomRodizizi::CreateServices()
{
  FCodeFoldings.AllRanges = std::make_unique<TRodiziziAllCodeFoldingRanges>();
  // CodeFoldingChanged sets the interval of DelayTimer, so CodeFolding() must not be changed
  // between this line and the creation of the timer just below.
  CodeFolding()->OnChange = [this](TRodiziziCodeFoldingChanges AEvent) { CodeFoldingChanged(AEvent); };
  FCodeFoldings.DelayTimer = new TRodiziziTimer(this);
  FCodeFoldings.DelayTimer->setInterval(int(CodeFolding()->DelayInterval));
  connect(FCodeFoldings.DelayTimer, &QTimer::timeout, this, [this] { CodeFoldingDelayTimerHandler(); });
  Colors()->InDesign = InDesign();
  Colors()->OnChange = [this](TPersistent*) { ColorsChanged(); };
  SetLineSpacing(0);
  SpecialChars()->SetOnChange([this](TPersistent*) { Invalidate(); });
  Caret()->SetOnChange([this](TPersistent*) { CaretChanged(); });
}

// FLines is the store being shown and FOriginal.Lines the control's own. They start out equal, and
// UnhookEditorLines takes equality to mean that no other control's text is shown.
void TCustomRodizizi::CreateLineStore()
{
  TRodiziziLines& lines = *OwnLines();
  // repaint() paints at once, while update() would wait for the event loop, which does not run
  // during a long operation in the store.
  lines.PaintProgress = [this](QObject*) { viewport()->repaint(); };
  FOriginal.Lines = &lines;
  FLines = &lines;
  WireOwnLines(lines);
}

// Besides serving the control's own text, these handlers are the last link when another store is
// shown: the ChainLines methods call them through FOriginal.Lines without testing them, so the
// ones used there must stay set.
void TCustomRodizizi::WireOwnLines(TRodiziziLines& ALines)
{
  ALines.OnBeforeSetText = [this](TStrings*) { LinesBeforeSetText(); };
  ALines.OnAfterSetText = [this](TStrings*) { RebuildFoldingAndCaches(); };
  ALines.OnChanging = [this](TStrings*) { LinesChanging(); };
  ALines.OnChange = [this](TStrings*) { LinesChanged(); };
  ALines.OnCleared = [this](TStrings*) { LinesCleared(); };
  ALines.OnDeleted = [this](TStrings*, int AIndex, int ACount) { LinesDeleted(AIndex, ACount); };
  ALines.OnInserted = [this](TStrings*, int AIndex, int ACount) { LinesInserted(AIndex, ACount); };
  ALines.OnPutted = [this](TStrings*, int AIndex, int ACount) { LinesPutted(AIndex, ACount); };
  // Nothing has to be done before a line is put; the empty handler only makes the call valid.
  ALines.OnBeforePutted = [](TStrings*, int, int) {};
}

void TCustomRodizizi::CreateFontsAndPaintHelper()
{
  UnknownChars()->OnChange = [this](TPersistent*) { UnknownCharsChanged(); };
  // One handler serves all six fonts, so a change to the hint or minimap font also has the
  // geometry worked out again, as a change to the text font does.
  for (TFont* font : {Fonts()->CodeFoldingHint(), Fonts()->CompletionProposal(), Fonts()->LineNumbers(),
                      Fonts()->Minimap(), Fonts()->Ruler(), Fonts()->Text()})
    font->OnChange = [this](TPersistent*) { FontChanged(); };
  FPaintHelper = std::make_unique<TRodiziziPaintHelper>(TFontStyles(), Fonts()->Text());
  FItalic.Offset = 0;
  FState.UndoRedo = false;
}

void TCustomRodizizi::CreateUndoSelectionAndKeys()
{
  // FOriginal owns the two lists. FUndoList and FRedoList are plain pointers to the lists in use,
  // which HookEditorLines points at another control's lists without any change of ownership.
  FOriginal.UndoList = std::make_unique<TRodiziziUndoList>();
  FOriginal.RedoList = std::make_unique<TRodiziziUndoList>();
  WireUndoList(*FOriginal.UndoList);
  WireUndoList(*FOriginal.RedoList);
  FUndoList = FOriginal.UndoList.get();
  FRedoList = FOriginal.RedoList.get();
  Selection()->OnChange = [this](TPersistent*) { Invalidate(); };
  FBookmarkList = std::make_unique<TRodiziziMarkList>(this);
  FBookmarkList->OnChange = [this](TRodiziziMarkList*) {
    ForgetRemovedMarks();
    Invalidate();
  };
  FMarkList = std::make_unique<TRodiziziMarkList>(this);
  FMarkList->OnChange = [this](TRodiziziMarkList*) {
    ForgetRemovedMarks();
    Invalidate();
  };
  RightMargin()->OnChange = [this](TPersistent*) { RightMarginChanged(); };
  Ruler()->OnChange = [this](TPersistent*) { RulerChanged(); };
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends the widget no input method events, and text composed by an
  // input method would not arrive.
  setAttribute(Qt::WA_InputMethodEnabled);
  Tabs()->OnChange = [this](TPersistent*) { TabsChanged(); };
  FOvertypeMode = omInsert;
  FKeyboardHandler = std::make_unique<TRodiziziKeyboardHandler>();
  FKeyCommands = std::make_unique<TRodiziziKeyCommands>(this);
  FKeyCommands->ResetDefaults();

  FState.WantReturns = true;
  FScrollHelper.HorizontalPosition = 0;
  // Rows of the view count from 1 and lines of the text from 0, while characters count from 1 in
  // both. The view position {1, 1} and the text position {1, 0} are therefore the same place, the
  // start of the text.
  FLineNumbers.TopLine = 1;
  FViewPosition = {1, 1};
  FPosition.SelectionBegin = {1, 0};
  FPosition.SelectionEnd = FPosition.SelectionBegin;
}

// Both lists report to the same handler, which gets the list as its sender. ChainUndoRedoAdded
// calls this handler without testing it, so a list of the control's own must be wired before
// another control's lists are hooked.
void TCustomRodizizi::WireUndoList(TRodiziziUndoList& AList)
{
  AList.OnAddedUndo = [this](TRodiziziUndoList* ASender) { AddedUndoHandler(ASender); };
}

void TCustomRodizizi::CreateTimersAndCompletion()
{
  // The scrolling and completion code connect their handlers to these timers.
  FScrollHelper.Timer = new TRodiziziTimer(this);
  FScrollHelper.Timer->setInterval(ScrollTimerInterval);
  FMouse.ScrollTimer = new TRodiziziTimer(this);
  FMouse.ScrollTimer->setInterval(ScrollTimerInterval);
  FCompletionProposalTimer = new TRodiziziTimer(this);
  connect(FCompletionProposalTimer, &QTimer::timeout, this, [this] { CompletionProposalTimerHandler(); });
}

void TCustomRodizizi::CreateSearchAndScroll()
{
  Search()->SetOnChange([this](TRodiziziSearchChanges AEvent) { SearchChanged(AEvent); });
  // The change handler set above reports only later changes, so the first engine is made here. It
  // reads FLines for the line break, which is why the line store must exist by now.
  UpdateSearchEngine(Search()->Engine());
  Replace()->OnChange = [this](TRodiziziReplaceChanges AEvent) { ReplaceChanged(AEvent); };
  Scroll()->SetOnChange([this](TPersistent*) { ScrollChanged(); });
  // With 0 the blend uses no alpha from the picture's pixels; AC_SRC_ALPHA, set for the shadow,
  // says that the pixels carry their own.
  FMinimapHelper.Indicator.BlendFunction.AlphaFormat = 0;
  FMinimapHelper.Shadow.BlendFunction.AlphaFormat = AC_SRC_ALPHA;
}

void TCustomRodizizi::CreateViewOptions()
{
  Minimap()->SetOnChange([this](TPersistent*) { MinimapChanged(); });
  ActiveLine()->SetOnChange([this](TPersistent* ASender) { ActiveLineChanged(ASender); });
  WordWrap()->SetOnChange([this](TPersistent*) { WordWrapChanged(); });
  SyncEdit()->OnChange = [this](TRodiziziSyncEdit*) { SyncEditChanged(); };
  LeftMargin()->SetOnChange([this](TPersistent*) { LeftMarginChanged(); });
  // FPaintHelper is used untested here, so this step may not move ahead of
  // CreateFontsAndPaintHelper.
  FLeftMarginCharWidth = FPaintHelper->CharWidth();
  FLeftMarginWidth = CalculateLeftMarginWidth();
}

void TCustomRodizizi::CreateHighlighter()
{
  FHighlightLine = std::make_unique<TRodiziziHighlightLine>(this);
  FHighlighter = std::make_unique<TRodiziziHighlighter>(this);
  // The highlighter is told separately which store to read. Each place that points FLines at
  // another store has to repeat this call, as HookEditorLines and UnhookEditorLines do.
  FHighlighter->SetLines(FLines);
}

// The pictures carry fuchsia where they are transparent, and point from their centre.
// They are decoded once for all editors (an object frame alone holds several) and kept
// for the life of the process, so none is freed after the application has gone.
void TCustomRodizizi::LoadMouseScrollCursors()
{
  using TCursors = decltype(FMouse.ScrollCursors);
  // The initializer of a function's static runs once, on the first call; later editors find the
  // pointer already set.
  static const TCursors* const cursors = [] {
    auto* loaded = new TCursors;
    for (std::size_t i = 0; i < loaded->size(); ++i)
    {
      // The resource names are numbered from 0, in step with the array index.
      const QImage image = LoadRodiziziBitmap(QStringLiteral("RODIZIZIMOUSEMOVESCROLL%1").arg(i));
      // A picture that does not load leaves a default QCursor, the arrow, in its place, so the
      // other indexes keep their meaning.
      if (image.isNull())
        continue;
      const QPixmap pixmap = QPixmap::fromImage(ReplacedColor(image, clFuchsia, 0));
      (*loaded)[i] = QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
    }
    return loaded;
  }();
  // Each editor gets its own copy of the array, so SetMouseScrollCursors changes the cursor of one
  // editor and not the shared set.
  FMouse.ScrollCursors = *cursors;
}

// Properties

bool TCustomRodizizi::HasCodeFoldingRegions() const
{
  return FHighlighter && FHighlighter->CodeFoldingRangeCount() > 0;
}

void TCustomRodizizi::SetOptions(const TRodiziziOptions& AValue)
{
  if (Options() == AValue)
    return;
  // This has to be worked out before the base class stores AValue, because afterwards the old
  // options are gone.
  const bool dropFiles = Options().Contains(eoDropFiles) != AValue.Contains(eoDropFiles);
  TRodiziziOptionObjects::SetOptions(AValue);
  // Drops are touched only when eoDropFiles itself changes. A setting the host made with
  // setAcceptDrops survives changes to other options.
  if (dropFiles && !InDesign())
    setAcceptDrops(AValue.Contains(eoDropFiles));
  Invalidate();
}

void TCustomRodizizi::SetBorderStyle(TBorderStyle AValue)
{
  FBorderStyle = AValue;
  setFrameShape(AValue == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

// Like the option setters below, this passes the values to the object the control already has. The
// object is not replaced, so pointers to it stay good.
void TCustomRodizizi::SetActiveLine(const TRodiziziActiveLine& AValue)
{
  ActiveLine()->Assign(AValue);
}

void TCustomRodizizi::SetCodeFolding(const TRodiziziCodeFolding& AValue)
{
  CodeFolding()->Assign(AValue);
  // The ranges are needed only while folding is shown, so hidden folding is not scanned.
  if (AValue.Visible())
    RescanCodeFoldingRanges();
}

void TCustomRodizizi::SetLeftMargin(const TRodiziziLeftMargin& AValue)
{
  LeftMargin()->Assign(AValue);
}

void TCustomRodizizi::SetRightMargin(const TRodiziziRightMargin& AValue)
{
  RightMargin()->Assign(AValue);
}

void TCustomRodizizi::SetScroll(const TRodiziziScroll& AValue)
{
  Scroll()->Assign(AValue);
}

void TCustomRodizizi::SetSearch(const TRodiziziSearch& AValue)
{
  Search()->Assign(AValue);
}

void TCustomRodizizi::SetSelection(const TRodiziziSelection& AValue)
{
  Selection()->Assign(AValue);
}

void TCustomRodizizi::SetSpecialChars(const TRodiziziSpecialChars& AValue)
{
  SpecialChars()->Assign(AValue);
}

void TCustomRodizizi::SetSyncEdit(const TRodiziziSyncEdit& AValue)
{
  SyncEdit()->Assign(AValue);
}

void TCustomRodizizi::SetTabs(const TRodiziziTabs& AValue)
{
  Tabs()->Assign(AValue);
}

void TCustomRodizizi::SetUndo(const TRodiziziUndo& AValue)
{
  Undo()->Assign(AValue);
}

void TCustomRodizizi::SetUnknownChars(const TRodiziziUnknownChars& AValue)
{
  UnknownChars()->Assign(AValue);
}

void TCustomRodizizi::SetWordWrap(const TRodiziziWordWrap& AValue)
{
  WordWrap()->Assign(AValue);
}

void TCustomRodizizi::SetHighlightLine(const TRodiziziHighlightLine& AValue)
{
  FHighlightLine->Assign(AValue);
}

// Null is a request in its own right: it empties the command list instead of leaving it as it was.
void TCustomRodizizi::SetKeyCommands(const TRodiziziKeyCommands* AValue)
{
  if (AValue)
    FKeyCommands->Assign(*AValue);
  else
    FKeyCommands->Clear();
}

QString TCustomRodizizi::Text() const
{
  return FLines->Text();
}

void TCustomRodizizi::SetText(const QString& AValue)
{
  // FLines can be another control's store after HookEditorLines. The text replaced is then that
  // control's, and so are the undo lists cleared below.
  FLines->SetTextStr(AValue);
  FCharacterCount = {true, 0};
  SetTopLine(1);
  SetTextPositionAndSelection({1, 0}, {1, 0}, {1, 0});
  // The lists are cleared last, so that nothing the steps above may have added stays in them and
  // undo cannot go back past the new text.
  FUndoList->Clear();
  FRedoList->Clear();
}

bool TCustomRodizizi::GetReadOnly() const
{
  return FState.ReadOnly;
}

void TCustomRodizizi::SetReadOnly(bool AValue)
{
  FState.ReadOnly = AValue;
}

// While events are held this only sets a flag, so ten changes made under one hold give a single
// OnChange when the hold ends.
void TCustomRodizizi::DoChange()
{
  FUndoList->SetChanged(false);
  FRedoList->SetChanged(false);
  if (FState.EventsHeld > 0)
    FState.ChangePending = true;
  else
    NotifyChange();
}

void TCustomRodizizi::NotifyChange()
{
  if (OnChange)
    OnChange(this);
  ChainedChange();
}

// Holds can be nested, since they are counted. The code that creates one calls Release at its
// normal end; a hold destroyed without it is taken as left by an exception.
TCustomRodizizi::THeldEvents::THeldEvents(TCustomRodizizi& AEditor) : FEditor(AEditor)
{
  ++FEditor.FState.EventsHeld;
}

// Call it once per hold, as each call lowers the count. With two nested holds the count is 2: the
// inner Release brings it to 1 and returns, the outer one brings it to 0 and sends what is
// pending.
void TCustomRodizizi::THeldEvents::Release()
{
  // Set before any handler runs: if one throws, the destructor sees the flag and does not lower
  // the count a second time.
  FReleased = true;
  TRodiziziState& state = FEditor.FState;
  if (--state.EventsHeld > 0)
    return;
  // Both flags are taken and cleared before the handlers are called, so a handler that changes the
  // editor again starts from clean flags.
  const bool selectionChanged = std::exchange(state.SelectionChangePending, false);
  const bool changed = std::exchange(state.ChangePending, false);
  if (selectionChanged && FEditor.OnSelectionChanged)
    FEditor.OnSelectionChanged(&FEditor);
  if (changed)
    FEditor.NotifyChange();
}

TCustomRodizizi::THeldEvents::~THeldEvents()
{
  if (FReleased)
    return;
  TRodiziziState& state = FEditor.FState;
  if (--state.EventsHeld > 0)
    return;
  // On this path the selection event is dropped, but a change to the text has already happened and
  // is still reported.
  state.SelectionChangePending = false;
  if (!std::exchange(state.ChangePending, false))
    return;
  // An exception is passing: the handler's own failure must not replace it.
  try
  {
    FEditor.NotifyChange();
  }
  catch (...)
  {
  }
}

QIODevice* TCustomRodizizi::CreateHighlighterStream(const QString& AName)
{
  QIODevice* stream = nullptr;
  if (OnCreateHighlighterStream)
    OnCreateHighlighterStream(this, AName, stream);
  // The result is null when no handler is set or the handler supplies no stream, so the caller has
  // to test it.
  return stream;
}

const QCursor* TCustomRodizizi::GetMouseScrollCursors(int AIndex) const
{
  // With n cursors the valid indexes run from 0 to n - 1; others give null. The pointer returned
  // leads into this editor's own array, so a later SetMouseScrollCursors shows through it.
  if (AIndex < 0 || AIndex >= int(FMouse.ScrollCursors.size()))
    return nullptr;
  return &FMouse.ScrollCursors[std::size_t(AIndex)];
}

void TCustomRodizizi::SetMouseScrollCursors(int AIndex, const QCursor& AValue)
{
  // An index out of range is ignored without notice.
  if (AIndex >= 0 && AIndex < int(FMouse.ScrollCursors.size()))
    FMouse.ScrollCursors[std::size_t(AIndex)] = AValue;
}

// The minimap font keeps its own colour.
void TCustomRodizizi::UpdateColors()
{
  // Colours and highlighter attributes are changed without notice and then applied here:
  // the minimap's picture holds the old ones.
  ClearMinimapBuffer();
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Base, ColorToQColor(Colors()->EditorBackground()));
  palette.setColor(QPalette::Window, ColorToQColor(Colors()->EditorBackground()));
  viewport()->setPalette(palette);
  Fonts()->CodeFoldingHint()->SetColor(Colors()->CodeFoldingHintText());
  Fonts()->CompletionProposal()->SetColor(Colors()->CompletionProposalForeground());
  Fonts()->LineNumbers()->SetColor(Colors()->LeftMarginLineNumbers());
  Fonts()->Ruler()->SetColor(Colors()->RulerNumbers());
  Fonts()->Text()->SetColor(Colors()->EditorForeground());
}

void TCustomRodizizi::FillRect(QPainter& ACanvas, const QRect& ARect)
{
  // The colour comes from the painter's background brush, so the caller sets it with setBackground
  // and not with setBrush.
  ACanvas.fillRect(ARect, ACanvas.background());
}

// IRodiziziHighlighterOwner

void TCustomRodizizi::ClearMatchingPair()
{
  FMatchingPair.Current = trNotFound;
  // The highlighter clears its rules through here.
  FMatchingPair.Summaries.reset();
}

void TCustomRodizizi::ClearHighlightLine()
{
  // The pointer is null until CreateHighlighter has run, and that step makes this object before
  // the highlighter, which can call here.
  if (FHighlightLine)
    FHighlightLine->DeleteItemsOnHighlighterLoad();
}

void TCustomRodizizi::ClearMinimapBuffer()
{
  if (!FMinimapHelper.BufferBitmap.isNull())
    FMinimapHelper.BufferBitmap = QImage();
}

void TCustomRodizizi::Invalidate()
{
  // Only the band is marked as out of date; the minimap's picture stays, unlike in
  // ClearMinimapBuffer. update() merely asks for a paint, so several calls before the event loop
  // runs end in one.
  FMinimapHelper.BandCurrent = false;
  viewport()->update();
}

// Option change handlers

void TCustomRodizizi::CodeFoldingChanged(TRodiziziCodeFoldingChanges AEvent)
{
  // Showing the folding scans the text afresh. Hiding it opens every fold first, because a line
  // left folded would have no mark to open it with. Other changes need only the steps after this
  // block.
  if (AEvent == fcVisible)
  {
    if (CodeFolding()->Visible())
      RebuildFoldingAndCaches();
    else
      ExpandAll();
  }
  FLeftMarginWidth = CalculateLeftMarginWidth();
  FCodeFoldings.DelayTimer->setInterval(int(CodeFolding()->DelayInterval));
  Invalidate();
}

void TCustomRodizizi::CodeFoldingDelayTimerHandler()
{
  // The timer repeats by nature; stopping it here makes each start give one tick.
  FCodeFoldings.DelayTimer->stop();
  if (FCodeFoldings.Rescan)
    RescanCodeFoldingRanges();
}

void TCustomRodizizi::ColorsChanged()
{
  UpdateColors();
  Invalidate();
}

void TCustomRodizizi::CaretChanged()
{
  FreeMultiCarets();
  RecreateCaret();
}

// The geometry and the caret follow the new size at once, even when the rows and the
// page width stay the same.
void TCustomRodizizi::FontChanged()
{
  // The fonts get this handler before CreateFontsAndPaintHelper makes the paint helper, so a font
  // change in between must not reach the measuring code.
  if (FPaintHelper)
    SizeOrFontChanged(true);
  Invalidate();
}

void TCustomRodizizi::LeftMarginChanged()
{
  if (FHighlighter && FHighlighter->Loading())
    return;
  UpdateLeftMarginWidth();
  FLeftMarginWidth = CalculateLeftMarginWidth();
}

void TCustomRodizizi::ReplaceChanged(TRodiziziReplaceChanges AEvent)
{
  // Search and replace share the single FSearchEngine, so whichever last announced its engine
  // decides the kind in use.
  if (AEvent == rcEngineUpdate)
    UpdateSearchEngine(Replace()->Engine());
}

void TCustomRodizizi::RightMarginChanged()
{
  // When lines wrap at the right margin, its position decides where they break and the cached rows
  // no longer fit. The cache is only marked here and not rebuilt on the spot.
  if (WordWrap()->Active() && WordWrap()->Width() == wwwRightMargin)
    FLineNumbers.ResetCache = true;
  Invalidate();
}

void TCustomRodizizi::RulerChanged()
{
  if (FFile.Loaded)
    SizeOrFontChanged(false);
  Invalidate();
}

void TCustomRodizizi::TabsChanged()
{
  FLines->SetTabWidth(Tabs()->Width());
  FLines->SetColumns(Tabs()->Options().Contains(toColumns));
  // A tab of another width moves the places where wrapped lines break; without wrapping, each line
  // keeps its row and the cache can stay.
  if (WordWrap()->Active())
    FLineNumbers.ResetCache = true;
  Invalidate();
}

void TCustomRodizizi::UnknownCharsChanged()
{
  FLines->SetUnknownCharsVisible(UnknownChars()->Visible());
}

void TCustomRodizizi::ActiveLineChanged(TPersistent* ASender)
{
  // The sender may be the active line options or a glyph; a report from any other object causes no
  // repaint.
  if (ASender == ActiveLine() || dynamic_cast<TRodiziziGlyph*>(ASender))
    Invalidate();
}

void TCustomRodizizi::WordWrapChanged()
{
  if (!isVisible() || !parentWidget())
    return;
  // The caret is handed over as a place in the text, which stays valid while its row changes.
  LayRowsOutAgain(TextPosition());
}

void TCustomRodizizi::ScaledKeeping(const TRodiziziTextPosition& ACaret)
{
  SizeOrFontChanged(true);
  // Wrapped lines take other rows in the new font; the caret keeps its place in the text.
  if (WordWrap()->Active())
    LayRowsOutAgain(ACaret);
}

void TCustomRodizizi::LayRowsOutAgain(const TRodiziziTextPosition& ACaret)
{
  // The order matters: wrapped rows are cut to the page width, so it comes before the row cache,
  // and the caret is placed only once the new rows exist.
  FScrollHelper.PageWidth = CalculatePageWidth();
  CreateLineNumbersCache(true);
  SetTextPosition(ACaret);
  Invalidate();
}

// The engine of the kind asked for, unless the current one is of that kind already.
void TCustomRodizizi::UpdateSearchEngine(TRodiziziSearchEngine ASearchEngine)
{
  if (FSearchEngine && FSearchEngine->Engine() == ASearchEngine)
    return;
  switch (ASearchEngine)
  {
    // One class serves both kinds and differs by the flag. The line break is read from the store
    // shown at the moment the engine is made.
    case seNormal:
    case seExtended:
      FSearchEngine = std::make_unique<TRodiziziNormalSearch>(ASearchEngine == seExtended, FLines->DefaultLineBreak());
      break;
    case seRegularExpression:
      FSearchEngine = std::make_unique<TRodiziziRegexSearch>();
      break;
    case seWildcard:
      FSearchEngine = std::make_unique<TRodiziziWildcardSearch>();
      break;
  }
  // The kind is stored in the engine so that the test at the top can tell seNormal from
  // seExtended, which have the same class.
  FSearchEngine->SetEngine(ASearchEngine);
}

// Line-store handlers

void TCustomRodizizi::LinesBeforeSetText()
{
  // The summaries and the fold ranges describe the old text, so they go before the new one
  // arrives.
  FMatchingPair.Summaries.reset();
  ClearCodeFoldings();
}

void TCustomRodizizi::LinesChanging()
{
  // The flag stands from OnChanging until OnChange, where LinesChanged clears it, even in a hidden
  // control.
  FState.Flags.Include(sfLinesChanging);
}

void TCustomRodizizi::LinesChanged()
{
  FState.Flags.Exclude(sfLinesChanging);
  if (!isVisible())
    return;
  // The number of lines may need another digit, for example when it grows from 999 to 1000.
  if (LeftMargin()->LineNumbers()->Visible() && LeftMargin()->Autosize())
    LeftMargin()->AutosizeDigitCount(FLines->Count());
  UpdateScrollBars();
  Invalidate();
}

// Runs after a whole text is set and when folding is switched on. Normally it clears the ranges,
// lays out the rows, scans and fills the lookups. With a scan made beside the load, the ranges are
// kept through the row layout and thrown away only if they prove not to hold.
void TCustomRodizizi::RebuildFoldingAndCaches()
{
  if (FState.ReplaceLock)
    return;
  // The ranges that a scan beside the load found stand when they are what this scan
  // would find; none of them is folded, so that the rows are laid out alike with them.
  if (!FLoadFoldScan)
    ClearCodeFoldings();
  if (isVisible())
    CreateLineNumbersCache(true);
  if (FLoadFoldScan && !FoldScanBesideLoadHolds())
  {
    FLoadFoldScan.reset();
    ClearCodeFoldings();
  }
  if (CodeFolding()->Visible())
  {
    ScanCodeFoldingRanges();
    UpdateFoldingLookups();
  }
  // The result of such a scan serves one rebuild only; the next one has to clear and scan again.
  FLoadFoldScan.reset();
}

void TCustomRodizizi::ClearCodeFoldings()
{
  if (FState.ReplaceLock)
    return;
  // The load's own clear comes before the scan beside it found anything.
  if (FCodeFoldings.AllRanges->AllCount() > 0)
    EndFoldScanBesideLoad();
  // The ranges, the per-line lookups and the highlighted range are dropped together, because a
  // lookup or pointer left behind would lead to a range that is gone.
  FCodeFoldings.AllRanges->ClearAll();
  FCodeFoldings.RangeFromLine.clear();
  FCodeFoldings.RangeToLine.clear();
  FCodeFoldings.TreeLine.clear();
  FCodeFoldings.PreviousLineEnds = false;
  FHighlightedFoldRange = nullptr;
}

// Showing another control's text: its line store and lists are used, and their
// handlers are chained in front of this control's own.

void TCustomRodizizi::HookEditorLines(TRodiziziLines* ALines, TRodiziziUndoList* AUndo, TRodiziziUndoList* ARedo)
{
  // Wrapping is switched off while the stores are exchanged and put back at the end, so no wrapped
  // rows of the old text are used with the new one.
  const bool wordWrap = WordWrap()->Active();
  WordWrapStateChanged(false);
  // FEvents has room for the handlers of one store. An earlier link is undone first, or its saved
  // handlers would be overwritten and could not be given back.
  if (FChainedEditor)
    RemoveChainedEditor();
  else if (FLines != FOriginal.Lines)
    UnhookEditorLines();

  // Each exchange saves the handler found in the store and puts the chaining one in its place. The
  // store and lists passed in stay the property of their owner and must live until they are
  // unhooked.
  FEvents.OnChainLinesChanged = std::exchange(ALines->OnChange, [this](TStrings* S) { ChainLinesChanged(S); });
  FEvents.OnChainLinesChanging = std::exchange(ALines->OnChanging, [this](TStrings* S) { ChainLinesChanging(S); });
  FEvents.OnChainLinesCleared = std::exchange(ALines->OnCleared, [this](TStrings* S) { ChainLinesCleared(S); });
  FEvents.OnChainLinesDeleted =
    std::exchange(ALines->OnDeleted, [this](TStrings* S, int I, int C) { ChainLinesDeleted(S, I, C); });
  FEvents.OnChainLinesInserted =
    std::exchange(ALines->OnInserted, [this](TStrings* S, int I, int C) { ChainLinesInserted(S, I, C); });
  FEvents.OnChainLinesPutted =
    std::exchange(ALines->OnPutted, [this](TStrings* S, int I, int C) { ChainLinesPutted(S, I, C); });
  FEvents.OnChainUndoAdded = std::exchange(AUndo->OnAddedUndo, [this](TRodiziziUndoList* S) { ChainUndoRedoAdded(S); });
  FEvents.OnChainRedoAdded = std::exchange(ARedo->OnAddedUndo, [this](TRodiziziUndoList* S) { ChainUndoRedoAdded(S); });

  FLines = ALines;
  FUndoList = AUndo;
  FRedoList = ARedo;
  FHighlighter->SetLines(FLines);
  WordWrapStateChanged(wordWrap);
}

// Reverses HookEditorLines. The handlers go back while FLines, FUndoList and FRedoList still point
// at the other control's objects; only then are the pointers returned to the control's own. With
// its own text shown it does nothing.
void TCustomRodizizi::UnhookEditorLines()
{
  if (FLines == FOriginal.Lines)
    return;
  const bool wordWrap = WordWrap()->Active();
  WordWrapStateChanged(false);
  FLines->OnChange = std::move(FEvents.OnChainLinesChanged);
  FLines->OnChanging = std::move(FEvents.OnChainLinesChanging);
  FLines->OnCleared = std::move(FEvents.OnChainLinesCleared);
  FLines->OnDeleted = std::move(FEvents.OnChainLinesDeleted);
  FLines->OnInserted = std::move(FEvents.OnChainLinesInserted);
  FLines->OnPutted = std::move(FEvents.OnChainLinesPutted);
  FUndoList->OnAddedUndo = std::move(FEvents.OnChainUndoAdded);
  FRedoList->OnAddedUndo = std::move(FEvents.OnChainRedoAdded);
  // Moving from the saved handlers leaves them in no defined state, and a fresh struct makes them
  // plainly empty.
  FEvents = TRodiziziEvents();

  FLines = FOriginal.Lines;
  FUndoList = FOriginal.UndoList.get();
  FRedoList = FOriginal.RedoList.get();
  FHighlighter->SetLines(FLines);
  WordWrapStateChanged(wordWrap);
}

// The handler saved from the store's owner runs first and may be empty. The one in this control's
// own store then runs as if its own text had changed, which brings this view up to date.
void TCustomRodizizi::ChainLinesChanged(TStrings* ASender)
{
  if (FEvents.OnChainLinesChanged)
    FEvents.OnChainLinesChanged(ASender);
  FOriginal.Lines->OnChange(ASender);
}

void TCustomRodizizi::ChainLinesChanging(TStrings* ASender)
{
  if (FEvents.OnChainLinesChanging)
    FEvents.OnChainLinesChanging(ASender);
  FOriginal.Lines->OnChanging(ASender);
}

void TCustomRodizizi::ChainLinesCleared(TStrings* ASender)
{
  if (FEvents.OnChainLinesCleared)
    FEvents.OnChainLinesCleared(ASender);
  FOriginal.Lines->OnCleared(ASender);
}

// The index and count refer to the shared store and are passed on unchanged, as both controls
// number its lines alike.
void TCustomRodizizi::ChainLinesDeleted(TStrings* ASender, int AIndex, int ACount)
{
  if (FEvents.OnChainLinesDeleted)
    FEvents.OnChainLinesDeleted(ASender, AIndex, ACount);
  FOriginal.Lines->OnDeleted(ASender, AIndex, ACount);
}

void TCustomRodizizi::ChainLinesInserted(TStrings* ASender, int AIndex, int ACount)
{
  if (FEvents.OnChainLinesInserted)
    FEvents.OnChainLinesInserted(ASender, AIndex, ACount);
  FOriginal.Lines->OnInserted(ASender, AIndex, ACount);
}

void TCustomRodizizi::ChainLinesPutted(TStrings* ASender, int AIndex, int ACount)
{
  if (FEvents.OnChainLinesPutted)
    FEvents.OnChainLinesPutted(ASender, AIndex, ACount);
  FOriginal.Lines->OnPutted(ASender, AIndex, ACount);
}

// One function is set on both lists, so the sender tells which saved handler to call. A sender
// other than FUndoList is taken to be the redo list.
void TCustomRodizizi::ChainUndoRedoAdded(TRodiziziUndoList* ASender)
{
  if (ASender == FUndoList)
  {
    if (FEvents.OnChainUndoAdded)
      FEvents.OnChainUndoAdded(ASender);
    FOriginal.UndoList->OnAddedUndo(ASender);
  }
  else
  {
    if (FEvents.OnChainRedoAdded)
      FEvents.OnChainRedoAdded(ASender);
    FOriginal.RedoList->OnAddedUndo(ASender);
  }
}
