/*
 * Creates and destroys the objects that hold an editor's settings, together with its own line
 * store. All of them are built up front and live as long as the group, so the pointers its
 * accessors hand out stay valid until then.
 */
#include "rodizizi/control/Rodizizi.OptionObjects.h"

#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.UnknownChars.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.h"

// The initializers follow the declaration order in the header, which is the order C++ uses in any
// case. The completion proposal receives this group while it is half built: members from the fonts
// onwards do not exist yet, so its constructor must not reach for them.
TRodiziziOptionObjects::TRodiziziOptionObjects()
  : FActiveLine(std::make_unique<TRodiziziActiveLine>()),
    FCaret(std::make_unique<TRodiziziCaret>()),
    FCodeFolding(std::make_unique<TRodiziziCodeFolding>()),
    FColors(std::make_unique<TRodiziziColors>()),
    FCompletionProposal(std::make_unique<TRodiziziCompletionProposal>(this)),
    FFonts(std::make_unique<TRodiziziFonts>()),
    FFontStyles(std::make_unique<TRodiziziFontStyles>()),
    FLeftMargin(std::make_unique<TRodiziziLeftMargin>()),
    FLines(std::make_unique<TRodiziziLines>()),
    FMatchingPairs(std::make_unique<TRodiziziMatchingPairs>()),
    FMinimap(std::make_unique<TRodiziziMinimap>()),
    FReplace(std::make_unique<TRodiziziReplace>()),
    FRightMargin(std::make_unique<TRodiziziRightMargin>()),
    FRuler(std::make_unique<TRodiziziRuler>()),
    FScroll(std::make_unique<TRodiziziScroll>()),
    FSearch(std::make_unique<TRodiziziSearch>()),
    FSelection(std::make_unique<TRodiziziSelection>()),
    FSpecialChars(std::make_unique<TRodiziziSpecialChars>()),
    FSyncEdit(std::make_unique<TRodiziziSyncEdit>()),
    FTabs(std::make_unique<TRodiziziTabs>()),
    FUndo(std::make_unique<TRodiziziUndo>()),
    FUnknownChars(std::make_unique<TRodiziziUnknownChars>()),
    FWordWrap(std::make_unique<TRodiziziWordWrap>())
{
}

// Defaulted here and not in the header, where the option classes are only declared: unique_ptr
// needs the complete types to delete them. Members go in reverse order of declaration, from word
// wrap back to the active line.
TRodiziziOptionObjects::~TRodiziziOptionObjects() = default;
