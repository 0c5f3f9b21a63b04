#include "EditorFixture.h"
#include "EditorTestAccess.h"
#include "HighlighterTestFiles.h"

#include "platform/MessageBeep.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "tests/support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

using P = TRodiziziTextPosition;

// Counts the beeps while it lives.
class TBeepCounter
{
public:
  TBeepCounter() : FPrevious(SetMessageBeepSound([this] { ++Count; })) {}
  ~TBeepCounter() { SetMessageBeepSound(FPrevious); }
  TBeepCounter(const TBeepCounter&) = delete;
  TBeepCounter& operator=(const TBeepCounter&) = delete;
  int Count = 0;

private:
  TMessageBeepSound FPrevious;
};

struct TFindFixture : TEditorFixture
{
  // The text searched for AFind; the caret at ACaret without a selection.
  void Start(const QString& AText, const QString& AFind, const P& ACaret, TRodiziziSearchOptions AOptions = {})
  {
    Editor->SetText(AText);
    Editor->Search()->SetOptions(AOptions);
    Editor->Search()->SetSearchText(AFind);
    Editor->SearchAll();
    Editor->SetTextPositionAndSelection(ACaret, ACaret, ACaret);
  }
  void Select(const P& ABegin, const P& AEnd) { Editor->SetTextPositionAndSelection(AEnd, ABegin, AEnd); }
  // Selects what stands between "<" and ">".
  void SelectMarked()
  {
    P begin;
    P end;
    for (int line = 0; line < Editor->Lines()->Count(); ++line)
    {
      const QString text = Editor->Lines()->Strings(line);
      if (const qsizetype open = text.indexOf(QLatin1Char('<')); open >= 0)
        begin = {int(open) + 2, line};
      if (const qsizetype close = text.indexOf(QLatin1Char('>')); close >= 0)
        end = {int(close) + 1, line};
    }
    Select(begin, end);
  }
  QStringList Lines() const
  {
    QStringList lines;
    for (int line = 0; line < Editor->Lines()->Count(); ++line)
      lines << Editor->Lines()->Strings(line);
    return lines;
  }
};

}  // namespace

// Stepping through the results of "abc" in "abc abc\nabc": (1,0)-(4,0), (5,0)-(8,0), (1,1)-(4,1).
TEST(FindReplace, FindNextAndPreviousWrapBeepAndAsk)
{
  const TRodiziziSearchOptions none;
  const TRodiziziSearchOptions beep{soBeepIfStringNotFound};
  const TRodiziziSearchOptions wrapBeep{soWrapAround, soBeepIfStringNotFound};
  const TRodiziziSearchOptions ask{soShowSearchMatchNotFound, soBeepIfStringNotFound};
  const struct
  {
    const char* Name;
    QString Find;
    TRodiziziSearchOptions Options;
    P Caret;
    bool Forward;
    bool Handle;
    std::vector<int> Answers;
    bool Result;
    P ExpectedCaret;
    P SelectionBegin;
    P SelectionEnd;
    int Beeps;
    std::vector<QString> Messages;
  } cases[] = {
    {"next from the start", "abc", none, {1, 0}, true, true, {}, true, {4, 0}, {1, 0}, {4, 0}, 0, {}},
    {"next from inside a result", "abc", none, {2, 0}, true, true, {}, true, {8, 0}, {5, 0}, {8, 0}, 0, {}},
    {"previous from the middle", "abc", none, {8, 0}, false, true, {}, true, {5, 0}, {5, 0}, {8, 0}, 0, {}},
    {"next past the last, asked, no", "abc", ask, {4, 1}, true, true, {mrNo}, false, {4, 1}, {4, 1}, {4, 1}, 1,
     {"Search match not found.\r\n\r\nRestart search from the beginning of the file?"}},
    {"next past the last, asked, yes", "abc", ask, {4, 1}, true, true, {mrYes}, true, {4, 0}, {1, 0}, {4, 0}, 1,
     {"Search match not found.\r\n\r\nRestart search from the beginning of the file?"}},
    {"next past the last unhandled", "abc", ask, {4, 1}, true, false, {}, false, {4, 1}, {4, 1}, {4, 1}, 0, {}},
    {"next wraps without a beep", "abc", wrapBeep, {4, 1}, true, true, {}, true, {4, 0}, {1, 0}, {4, 0}, 0, {}},
    {"previous wraps with a beep", "abc", wrapBeep, {1, 0}, false, true, {}, true, {1, 1}, {1, 1}, {4, 1}, 1, {}},
    {"previous before the first beeps", "abc", beep, {1, 0}, false, true, {}, false, {1, 0}, {1, 0}, {1, 0}, 1, {}},
    {"no result", "xyz", TRodiziziSearchOptions{soShowSearchStringNotFound}, {1, 0}, true, true, {}, false, {1, 0},
     {1, 0}, {1, 0}, 0, {"Search string 'xyz' not found"}},
    {"no result unhandled", "xyz", TRodiziziSearchOptions{soShowSearchStringNotFound}, {1, 0}, true, false, {}, false,
     {1, 0}, {1, 0}, {1, 0}, 0, {}},
  };
  for (const auto& c : cases)
  {
    TFindFixture f;
    TMessageCapture capture;
    TBeepCounter beeps;
    for (int answer : c.Answers)
      capture.Answer(answer);
    f.Start(QStringLiteral("abc abc\nabc"), c.Find, c.Caret, c.Options);
    const bool result = c.Forward ? f.Editor->FindNext(c.Handle) : f.Editor->FindPrevious(c.Handle);
    EXPECT_EQ(result, c.Result) << c.Name;
    EXPECT_EQ(f.Editor->TextPosition(), c.ExpectedCaret) << c.Name;
    EXPECT_EQ(f.Editor->SelectionBeginPosition(), c.SelectionBegin) << c.Name;
    EXPECT_EQ(f.Editor->SelectionEndPosition(), c.SelectionEnd) << c.Name;
    EXPECT_EQ(beeps.Count, c.Beeps) << c.Name;
    std::vector<QString> texts;
    for (const TMessageDlgRequest& message : capture.Messages())
      texts.push_back(message.Text);
    EXPECT_EQ(texts, c.Messages) << c.Name;
  }
}

// One result with the caret after it (or before it, backwards): found, nothing moves.
TEST(FindReplace, ASingleResultBehindTheCaretStaysPut)
{
  TFindFixture f;
  TMessageCapture capture;
  const TRodiziziSearchOptions options{soShowSearchMatchNotFound, soShowSearchStringNotFound};
  f.Start(QStringLiteral("abc def"), QStringLiteral("abc"), {6, 0}, options);
  EXPECT_TRUE(f.Editor->FindNext(true));
  EXPECT_EQ(f.Editor->TextPosition(), (P{6, 0}));
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  f.Start(QStringLiteral("def abc"), QStringLiteral("abc"), {2, 0}, options);
  EXPECT_TRUE(f.Editor->FindPrevious(true));
  EXPECT_EQ(f.Editor->TextPosition(), (P{2, 0}));
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  EXPECT_TRUE(capture.Messages().empty());
}

TEST(FindReplace, FirstLastAndTheSearchCommands)
{
  TFindFixture f;
  f.Start(QStringLiteral("abc abc\nabc"), QStringLiteral("abc"), {6, 0});
  EXPECT_TRUE(f.Editor->FindLast());
  EXPECT_EQ(f.Editor->TextPosition(), (P{1, 1}));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (P{4, 1}));
  EXPECT_TRUE(f.Editor->FindFirst());
  EXPECT_EQ(f.Editor->TextPosition(), (P{1, 0}));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (P{4, 0}));
  // From the begin of a result F3 takes that result: the caret goes to its end.
  const struct
  {
    TRodiziziCommand Command;
    P Caret;
    int ItemIndex;
  } steps[] = {{TKeyCommands::SearchNext, {4, 0}, 0},
               {TKeyCommands::SearchNext, {8, 0}, 1},
               {TKeyCommands::SearchNext, {4, 1}, 2},
               {TKeyCommands::SearchPrevious, {1, 1}, 2},
               {TKeyCommands::SearchPrevious, {5, 0}, 1}};
  for (const auto& step : steps)
  {
    f.Editor->CommandProcessor(step.Command, QChar(), nullptr);
    EXPECT_EQ(f.Editor->TextPosition(), step.Caret) << step.Command;
    EXPECT_EQ(f.Editor->Search()->ItemIndex, step.ItemIndex) << step.Command;
  }
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (P{8, 0}));

  f.Start(QStringLiteral("abc"), QStringLiteral("xyz"), {1, 0});
  EXPECT_FALSE(f.Editor->FindFirst());
  EXPECT_FALSE(f.Editor->FindLast());
}

// Every result gets a caret at its end, in text order; the selection collapses.
TEST(FindReplace, FindAllPutsACaretAfterEveryResult)
{
  TFindFixture f;
  f.Start(QStringLiteral("select a from t\nselect b\n  select c"), QStringLiteral("select"), {1, 0});
  f.Editor->Caret()->MultiEdit()->SetActive(false);
  f.Editor->FindAll();
  EXPECT_EQ(f.Editor->MultiCaretCount(), 0) << "multi-edit is off";
  f.Editor->Caret()->MultiEdit()->SetActive(true);
  f.Select({1, 0}, {7, 0});
  f.Editor->FindAll();
  std::vector<TRodiziziViewPosition> carets;
  for (int i = 0; i < f.Editor->MultiCaretCount(); ++i)
    carets.push_back(f.Editor->MultiCaret(i));
  EXPECT_EQ(carets, (std::vector<TRodiziziViewPosition>{{7, 1}, {7, 2}, {9, 3}}));
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (P{1, 0}));
  QImage picture = f.Editor->viewport()->grab().toImage();
  picture.save(QStringLiteral("/tmp/find-all-carets.png"));
  f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('_'), nullptr);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("select_ a from t\nselect_ b\n  select_ c"));
}

// The replace text by engine and action, on the selected "abc" of "<abc>".
TEST(FindReplace, ReplaceSelectedTextByEngineAndAction)
{
  const QString nul(QChar(0));
  const struct
  {
    const char* Name;
    TRodiziziSearchEngine Engine;
    TRodiziziReplaceTextAction Action;
    TRodiziziReplaceOptions Options;
    QString Text;
    QString Search;
    QString Replace;
    QStringList Lines;
  } cases[] = {
    {"normal", seNormal, rtaReplace, {}, "<abc>", "abc", "x\\n", {"<x\\n>"}},
    {"wildcard", seWildcard, rtaReplace, {}, "<abc>", "a*", "*", {"<*>"}},
    {"extended line break", seExtended, rtaReplace, {}, "<abc>", "abc", "a\\nb", {"<a", "b>"}},
    {"extended doubled backslash", seExtended, rtaReplace, {}, "<abc>", "abc", "a\\\\nb", {"<a\\nb>"}},
    {"extended tab", seExtended, rtaReplace, {}, "<abc>", "abc", "\\t|\\\\t", {"<\t|\\t>"}},
    {"extended nul", seExtended, rtaReplace, {}, "<abc>", "abc", "\\0|\\\\0", {"<" + nul + "|\\0>"}},
    {"extended other escape", seExtended, rtaReplace, {}, "<abc>", "abc", "\\x\\", {"<\\x\\>"}},
    {"regex every match", seRegularExpression, rtaReplace, {}, "<aBc abc>", "b", "-", {"<a-c a-c>"}},
    {"regex case-sensitive", seRegularExpression, rtaReplace, {roCaseSensitive}, "<aBc abc>", "b", "-",
     {"<aBc a-c>"}},
    {"regex groups", seRegularExpression, rtaReplace, {}, "<abc abd>", "ab(.)", "$1\\1", {"<cc dd>"}},
    {"regex lines", seRegularExpression, rtaReplace, {}, "<ab\ncd>", "^c", "C", {"<ab", "Cd>"}},
    {"regex words of any script", seRegularExpression, rtaReplace, {}, "<привет мир>", "(\\w+) (\\w+)", "$2 $1",
     {"<мир привет>"}},
    {"regex match seen with what follows", seRegularExpression, rtaReplace, {}, "<foo>bar", "foo(?=>bar)", "X",
     {"<X>bar"}},
    {"regex match seen with what goes before", seRegularExpression, rtaReplace, {}, "a<b>", "(?<=a<)b", "X", {"a<X>"}},
    {"regex empty matches skipped", seRegularExpression, rtaReplace, {}, "<abc>", "x*", "-", {"<abc>"}},
    {"line break", seNormal, rtaAddLineBreak, {}, "<abc>", "abc", "ignored", {"<", ">"}},
    {"delete line", seNormal, rtaDeleteLine, {}, "first\n<abc>\nlast", "abc", "ignored", {"first", "last"}},
  };
  for (const auto& c : cases)
  {
    TFindFixture f;
    f.Editor->Replace()->SetEngine(c.Engine);
    f.Editor->Replace()->SetOptions(c.Options);
    f.Editor->SetText(c.Text);
    f.SelectMarked();
    EXPECT_TRUE(f.Editor->ReplaceSelectedText(c.Replace, c.Search, c.Action)) << c.Name;
    EXPECT_EQ(f.Lines(), c.Lines) << c.Name;
    f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), c.Text) << c.Name << ": one undo step";
    EXPECT_EQ(f.Editor->UndoList()->BlockCount(), 0) << c.Name;
  }
}

TEST(FindReplace, ReplaceSelectedTextNeedsASelectionAndACompilingPattern)
{
  TFindFixture f;
  f.Editor->SetText(QStringLiteral("abc"));
  EXPECT_FALSE(f.Editor->ReplaceSelectedText(QStringLiteral("x"), QStringLiteral("abc"), rtaReplace));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abc"));
  EXPECT_FALSE(f.Editor->CanUndo());

  f.Editor->Replace()->SetEngine(seRegularExpression);
  f.Select({1, 0}, {4, 0});
  EXPECT_TRUE(f.Editor->ReplaceSelectedText(QStringLiteral("x"), QStringLiteral("a(b"), rtaReplace));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abc"));
  EXPECT_EQ(f.Editor->SearchStatus(), QRegularExpression(QStringLiteral("a(b")).errorString());
}

TEST(FindReplace, ExtendedEscapesUseTheLinesLineBreak)
{
  for (const auto& [lineBreak, expected] :
       {std::pair{lbLF, QStringLiteral("a\nb")}, std::pair{lbCRLF, QStringLiteral("a\r\nb")}})
  {
    EXPECT_EQ(ExpandReplaceEscapes(QStringLiteral("a\\nb"), expected.mid(1, expected.size() - 2)), expected);
    TFindFixture f;
    f.Editor->Lines()->SetLineBreak(lineBreak);
    f.Editor->Replace()->SetEngine(seExtended);
    f.Editor->SetText(QStringLiteral("x"));
    f.Select({1, 0}, {2, 0});
    f.Editor->ReplaceSelectedText(QStringLiteral("a\\nb"), QStringLiteral("x"), rtaReplace);
    EXPECT_EQ(f.Editor->Text(), expected);
  }
}

namespace {

// A prompt handler that answers in turn and records where each match stood.
struct TPrompts
{
  std::vector<TRodiziziReplaceAction> Answers;
  std::vector<P> Asked;
  void Attach(TCustomRodizizi& AEditor)
  {
    AEditor.OnReplaceText = [this](TCustomRodizizi*, const TRodiziziReplaceTextParams& AParams,
                                   TRodiziziReplaceAction& AAction) {
      Asked.push_back({AParams.Char, AParams.Line});
      if (Asked.size() <= Answers.size())
        AAction = Answers[Asked.size() - 1];
    };
  }
};

}  // namespace

// The pass over "a b a b a" replacing "a" by "xy", from the start of the text.
TEST(FindReplace, ReplaceTextPasses)
{
  const struct
  {
    const char* Name;
    TRodiziziReplaceOptions Options;
    bool ReplaceAll;
    std::vector<TRodiziziReplaceAction> Answers;
    int Result;
    QString Text;
    int Asked;
    bool Canceled;
  } cases[] = {
    {"first match only", {}, false, {}, 3, "xy b a b a", 0, false},
    {"all without prompt", {roReplaceAll, roEntireScope}, true, {}, 3, "xy b xy b xy", 0, false},
    {"prompted replace, skip, replace", {roPrompt}, false, {raReplace, raSkip, raReplace}, 1, "xy b a b xy", 3, false},
    {"prompted, then all", {roPrompt}, false, {raSkip, raReplaceAll}, -1, "a b xy b xy", 2, false},
    {"prompt never answered", {roPrompt}, false, {}, 0, "a b a b a", 1, true},
    {"canceled after one", {roPrompt}, false, {raReplace, raCancel}, 1, "xy b a b a", 2, true},
  };
  for (const auto& c : cases)
  {
    TFindFixture f;
    f.Start(QStringLiteral("a b a b a"), QString(), {1, 0}, {soWrapAround});
    f.Editor->Replace()->SetOptions(c.Options);
    TPrompts prompts{c.Answers, {}};
    prompts.Attach(*f.Editor);
    std::vector<std::pair<int, int>> counts;
    f.Editor->OnReplaceSearchCount = [&](TCustomRodizizi*, int ACount, int APage) { counts.push_back({ACount, APage}); };
    EXPECT_EQ(f.Editor->ReplaceText(QStringLiteral("a"), QStringLiteral("xy"), c.ReplaceAll, 7), c.Result) << c.Name;
    EXPECT_EQ(f.Editor->Text(), c.Text) << c.Name;
    EXPECT_EQ(int(prompts.Asked.size()), c.Asked) << c.Name;
    EXPECT_EQ(f.Editor->ReplaceCanceled(), c.Canceled) << c.Name;
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{3, 7}})) << c.Name;
    EXPECT_TRUE(f.Editor->Search()->Items().isEmpty()) << c.Name;
    EXPECT_TRUE(f.Editor->Search()->Options().Contains(soWrapAround)) << c.Name;
    EXPECT_FALSE(f.Editor->SelectionAvailable()) << c.Name;
    EXPECT_EQ(f.Editor->UndoList()->BlockCount(), 0) << c.Name;
    if (c.Text != QStringLiteral("a b a b a"))
    {
      f.Editor->DoUndo();
      EXPECT_EQ(f.Editor->Text(), QStringLiteral("a b a b a")) << c.Name << ": one undo reverts the pass";
    }
  }
}

TEST(FindReplace, ReplaceTextEdges)
{
  TFindFixture f;
  f.Start(QStringLiteral("a a"), QString(), {1, 0});
  f.Editor->Replace()->SetOptions({roPrompt});
  TPrompts never;
  never.Attach(*f.Editor);
  f.Editor->ReplaceText(QStringLiteral("a"), QStringLiteral("b"), false, 0);
  ASSERT_TRUE(f.Editor->ReplaceCanceled());
  EXPECT_EQ(f.Editor->ReplaceText(QString(), QStringLiteral("b"), false, 0), 0);
  EXPECT_FALSE(f.Editor->ReplaceCanceled()) << "only the canceled flag is cleared";
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("a a"));

  // Replacing "a" by "aa" at every prompt moves past each replacement: the pass ends.
  TPrompts always{std::vector<TRodiziziReplaceAction>(10, raReplace), {}};
  always.Attach(*f.Editor);
  f.Editor->SetTextPosition({1, 0});
  EXPECT_EQ(f.Editor->ReplaceText(QStringLiteral("a"), QStringLiteral("aa"), false, 0), 2);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("aa aa"));
  // Backwards too, each prompt stands before the last one: the pass ends.
  for (const TRodiziziReplaceTextAction action : {rtaReplace, rtaAddLineBreak, rtaDeleteLine})
  {
    f.Start(QStringLiteral("a a\nb a\nb"), QString(), {1, 0});
    f.Editor->Replace()->SetOptions({roPrompt, roBackwards, roEntireScope});
    f.Editor->Replace()->SetAction(action);
    TPrompts backwards{std::vector<TRodiziziReplaceAction>(10, raReplace), {}};
    backwards.Attach(*f.Editor);
    f.Editor->ReplaceText(QStringLiteral("a"), QStringLiteral("aa"), false, 0);
    EXPECT_EQ(backwards.Asked, (action == rtaDeleteLine ? std::vector<P>{{3, 1}, {3, 0}} : std::vector<P>{{3, 1}, {3, 0}, {1, 0}}))
      << action;
  }
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("b"));

  // Two matches on one line delete it once.
  f.Start(QStringLiteral("x1 x2\nkeep\nx3"), QString(), {1, 0});
  f.Editor->Replace()->SetOptions({roReplaceAll, roEntireScope});
  f.Editor->Replace()->SetAction(rtaDeleteLine);
  EXPECT_EQ(f.Editor->ReplaceText(QStringLiteral("x"), QString(), true, 0), 3);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("keep"));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x1 x2\nkeep\nx3"));

  // Each match is replaced as the search saw it, with the text around it.
  for (const auto& [text, pattern, count, expected] :
       {std::tuple{"foobar foobaz", "foo(?=bar)", 1, "Xbar foobaz"}, std::tuple{"ab cb", "(?<=a)b", 1, "aX cb"},
        std::tuple{"foo o", "\\Bo", 2, "fXX o"}, std::tuple{"a b\nb a", "^b|b$", 2, "a X\nX a"},
        std::tuple{"a long line ... ab", "(?<=[a-z]{3} \\.{3} a)b", 1, "a long line ... aX"}})
  {
    TFindFixture g;
    // Far into a long line.
    g.Start(QString(1000, u'-') + QString::fromUtf8(text), QString(), {1, 0});
    g.Editor->Replace()->SetOptions({roReplaceAll, roEntireScope});
    g.Editor->Replace()->SetEngine(seRegularExpression);
    EXPECT_EQ(g.Editor->ReplaceText(QString::fromUtf8(pattern), QStringLiteral("X"), true, 0), count) << pattern;
    EXPECT_EQ(g.Editor->Text(), QString(1000, u'-') + QString::fromUtf8(expected)) << pattern;
  }

  // A regular expression that does not compile replaces nothing and says why.
  f.Editor->Replace()->SetAction(rtaReplace);
  f.Editor->Replace()->SetEngine(seRegularExpression);
  EXPECT_EQ(f.Editor->ReplaceText(QStringLiteral("x("), QStringLiteral("y"), true, 0), 0);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x1 x2\nkeep\nx3"));
  EXPECT_FALSE(f.Editor->SearchStatus().isEmpty());

  TRodiziziTestAccess::DropSearchEngine(*f.Editor);
  try
  {
    f.Editor->ReplaceText(QStringLiteral("x"), QStringLiteral("y"), true, 0);
    ADD_FAILURE() << "no exception";
  }
  catch (const ERodiziziBaseException& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Search engine has not been assigned"));
  }
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x1 x2\nkeep\nx3"));
}

// A throwing prompt handler passes its exception; the pass's clean-up has run.
TEST(FindReplace, ReplaceTextCleansUpWhenAHandlerThrows)
{
  TFindFixture f;
  f.Start(QStringLiteral("a b a"), QString(), {1, 0}, {soWrapAround});
  f.Editor->Replace()->SetOptions({roPrompt});
  int calls = 0;
  f.Editor->OnReplaceText = [&](TCustomRodizizi*, const TRodiziziReplaceTextParams&, TRodiziziReplaceAction& AAction) {
    if (++calls == 2)
      throw std::runtime_error("prompt");
    AAction = raReplace;
  };
  const int paintLock = f.Editor->PaintLock();
  EXPECT_THROW(f.Editor->ReplaceText(QStringLiteral("a"), QStringLiteral("c"), false, 0), std::runtime_error);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("c b a"));
  EXPECT_EQ(f.Editor->UndoList()->BlockCount(), 0);
  EXPECT_EQ(f.Editor->PaintLock(), paintLock);
  EXPECT_TRUE(f.Editor->Search()->Options().Contains(soWrapAround));
  EXPECT_TRUE(f.Editor->Search()->Items().isEmpty());
  EXPECT_FALSE(TRodiziziTestAccess::ReplaceLock(*f.Editor));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("a b a"));
}

// The results follow the text: after an edit, a new text or an undo, finding meets the
// matches where they now stand, and a selection made before stays.
TEST(FindReplace, FindingAfterAChangeMeetsTheMatchesWhereTheyNowStand)
{
  const struct
  {
    const char* Name;
    std::function<void(TCustomRodizizi&)> Change;
    std::function<bool(TCustomRodizizi&)> Find;
    P Begin;
  } cases[] = {
    {"typed before the match", [](TCustomRodizizi& E) { E.CommandProcessor(TKeyCommands::Char, u'x', nullptr); },
     [](TCustomRodizizi& E) { return E.FindNext(true); }, {2, 0}},
    {"line inserted above", [](TCustomRodizizi& E) { E.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr); },
     [](TCustomRodizizi& E) { return E.FindFirst(); }, {1, 1}},
    {"new text", [](TCustomRodizizi& E) { E.SetText(QStringLiteral("zzzz ab")); },
     [](TCustomRodizizi& E) { return E.FindNext(true); }, {6, 0}},
    {"undo", [](TCustomRodizizi& E) { E.CommandProcessor(TKeyCommands::Char, u'x', nullptr); E.DoUndo(); E.DoRedo(); E.DoUndo(); },
     [](TCustomRodizizi& E) { return E.FindNext(true); }, {1, 0}},
    {"backwards", [](TCustomRodizizi& E) { E.CommandProcessor(TKeyCommands::Char, u'x', nullptr); },
     [](TCustomRodizizi& E) { E.SetTextPosition({20, 0}); return E.FindPrevious(true); }, {8, 0}},
    {"last", [](TCustomRodizizi& E) { E.CommandProcessor(TKeyCommands::Char, u'x', nullptr); },
     [](TCustomRodizizi& E) { return E.FindLast(); }, {8, 0}},
  };
  for (const auto& c : cases)
  {
    TFindFixture f;
    f.Start(QStringLiteral("ab cd ab"), QStringLiteral("ab"), {1, 0});
    c.Change(*f.Editor);
    f.Editor->SetTextPosition({1, 0});
    ASSERT_TRUE(c.Find(*f.Editor)) << c.Name;
    EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("ab")) << c.Name;
    EXPECT_EQ(f.Editor->SelectionBeginPosition(), c.Begin) << c.Name;
  }

  TFindFixture f;
  f.Start(QStringLiteral("ab cd ab"), QStringLiteral("ab"), {1, 0});
  f.Editor->CommandProcessor(TKeyCommands::Char, u'x', nullptr);
  f.Select({1, 0}, {3, 0});
  QTest::qWait(0);
  f.Editor->repaint();
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("xa")) << "the refresh keeps the selection";
  ASSERT_EQ(f.Editor->Search()->Items().size(), 2);
  EXPECT_EQ(f.Editor->Search()->Items()[0].BeginTextPosition, (P{2, 0})) << "painting shows the matches where they stand";

  // A search that was cut short is not run again by painting after each key, only by finding.
  TRodiziziTestAccess::SearchEngine(*f.Editor).SetStatus(QStringLiteral("Search cut short"));
  f.Select({1, 0}, {1, 0});
  f.Editor->CommandProcessor(TKeyCommands::Char, u'y', nullptr);
  f.Editor->repaint();
  EXPECT_EQ(f.Editor->Search()->Items()[0].BeginTextPosition, (P{2, 0}));
  f.Editor->SetTextPosition({1, 0});
  EXPECT_TRUE(f.Editor->FindNext(true));
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (P{3, 0}));
}

// A read-only text (an object's source page, a read-only BLOB) refuses every replace.
TEST(FindReplace, AReadOnlyTextIsNeverReplaced)
{
  const TRodiziziReplaceTextAction actions[] = {rtaReplace, rtaAddLineBreak, rtaDeleteLine};
  for (const TRodiziziReplaceTextAction action : actions)
  {
    TFindFixture f;
    f.Editor->SetText(QStringLiteral("a b\na"));
    f.Editor->SetReadOnly(true);
    f.Editor->Replace()->SetAction(action);
    f.Select({1, 0}, {2, 0});
    EXPECT_FALSE(f.Editor->ReplaceSelectedText(QStringLiteral("x"), QStringLiteral("a"), action)) << action;
    f.Editor->Replace()->SetOptions({roReplaceAll, roEntireScope});
    EXPECT_EQ(f.Editor->ReplaceText(QStringLiteral("a"), QStringLiteral("x"), true, 0), 0) << action;
    f.Editor->Replace()->SetOptions({roPrompt, roEntireScope});
    TPrompts prompts{{raReplaceAll}, {}};
    prompts.Attach(*f.Editor);
    EXPECT_EQ(f.Editor->ReplaceText(QStringLiteral("a"), QStringLiteral("x"), false, 0), 0) << action;
    EXPECT_TRUE(prompts.Asked.empty()) << action;
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("a b\na")) << action;
    EXPECT_FALSE(f.Editor->CanUndo()) << action;
  }
}

// The keyword commands go through the replace of the selected text: every whole
// keyword in one undo step (block 7), selection and caret as they were.
TEST(FindReplace, KeywordCaseCommands)
{
  const char* const definition = R"({"Highlighter": {"MainRules": {"Attributes": {"Element": "Editor"},
    "SubRules": {"KeyList": [{"Type": "ReservedWord", "Words": ["select", "from", "where"],
      "Attributes": {"Element": "ReservedWord"}}]}}}})";
  const struct
  {
    TRodiziziCommand Command;
    QString Expected;
  } cases[] = {
    {TCustomRodizizi::KeywordUpperCase, "SELECT a FROM b\nWHERE fromx = 1 -- SELECT"},
    {TCustomRodizizi::KeywordLowerCase, "select a from b\nwhere fromx = 1 -- select"},
    {TCustomRodizizi::KeywordTitleCase, "Select a From b\nWhere fromx = 1 -- Select"},
  };
  for (const auto& c : cases)
  {
    TFindFixture f;
    LoadDefinition(*f.Editor, QString::fromUtf8(definition));
    const QString text = QStringLiteral("sElect a from b\nWHERE fromx = 1 -- select");
    f.Editor->SetText(text);
    f.Select({8, 0}, {9, 0});
    f.Editor->CommandProcessor(c.Command, QChar(), nullptr);
    EXPECT_EQ(f.Editor->Text(), c.Expected) << c.Command;
    EXPECT_EQ(f.Editor->SelectionBeginPosition(), (P{8, 0})) << c.Command;
    EXPECT_EQ(f.Editor->SelectionEndPosition(), (P{9, 0})) << c.Command;
    EXPECT_EQ(f.Editor->UndoList()->LastChangeBlockNumber(), 7) << c.Command;
    f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), text) << c.Command;
  }
}

// The keyword commands change the text at once where every case form keeps its keyword's
// place, and keyword by keyword otherwise (a keyword holding a line separator sends them
// that way; it is found nowhere here). Both give the same text: later keywords over earlier
// ones where hits overlap, whole words around delimiters, the search's comment and
// in-selection limits kept; one undo step gives the text back.
TEST(FindReplace, KeywordCaseAtOnceAndKeywordByKeyword)
{
  const struct
  {
    const char* Name;
    QStringList Words;
    TRodiziziCommand Command;
    QString Text;
    QString Expected;
    TRodiziziSearchOptions Options;
    bool InSelection;
  } cases[] = {
    {"Delimiters", {"rdb$db_key", "db_key", "select"}, TCustomRodizizi::KeywordUpperCase,
     "select rdb$db_key, x.db_key\nfrom t -- rdb$db_keys db_key_", "SELECT RDB$DB_KEY, x.DB_KEY\nfrom t -- rdb$db_keys db_key_",
     {}, false},
    // The key list is sorted: "a.b" first, then "b" over it.
    {"LaterOverEarlier", {"b", "a.b"}, TCustomRodizizi::KeywordTitleCase, "a.b b.a", "A.B B.a", {}, false},
    {"Phrases", {"is null", "null"}, TCustomRodizizi::KeywordTitleCase, "x is  null or IS NULL\nnull", "x is  Null or Is Null\nNull",
     {}, false},
    {"SameWordTwice", {"Begin", "BEGIN"}, TCustomRodizizi::KeywordLowerCase, "BEGIN begin BeGiN", "begin begin begin", {}, false},
    {"IgnoredComments", {"select", "from"}, TCustomRodizizi::KeywordUpperCase, "select a -- select\n/* from\n*/ from b",
     "SELECT a -- select\n/* from\n*/ FROM b", {soIgnoreComments}, false},
    {"InSelection", {"select", "from"}, TCustomRodizizi::KeywordUpperCase, "select a\nselect b from\nfrom c",
     "select a\nSELECT b FROM\nfrom c", {}, true},
    {"NothingToChange", {"select"}, TCustomRodizizi::KeywordUpperCase, "SELECT selected", "SELECT selected", {}, false},
  };
  for (const auto& c : cases)
    for (const bool byKeyword : {false, true})
    {
      TFindFixture f;
      QStringList words = c.Words;
      if (byKeyword)
        words << QStringLiteral("x\u2028y");
      QStringList quoted;
      for (const QString& word : words)
        quoted << QStringLiteral("\"%1\"").arg(word);
      LoadDefinition(*f.Editor, QStringLiteral(R"({"Highlighter": {"MainRules": {"Attributes": {"Element": "Editor"},
        "SubRules": {"Range": [
          {"Type": "BlockComment", "Attributes": {"Element": "Comment"},
           "TokenRange": {"Open": "/*", "Close": "*/", "OpenBreakType": "Any", "CloseBreakType": "Any"}},
          {"Type": "LineComment", "Attributes": {"Element": "Comment"}, "Properties": {"CloseOnEndOfLine": true},
           "TokenRange": {"Open": "--", "OpenBreakType": "Any"}}],
         "KeyList": [{"Type": "ReservedWord", "Words": [%1], "Attributes": {"Element": "ReservedWord"}}]}}}})")
                                   .arg(quoted.join(QLatin1Char(','))));
      f.Editor->SetText(c.Text);
      f.Editor->RescanHighlighterRanges();
      f.Editor->Search()->SetOptions(c.Options);
      if (c.InSelection)
      {
        // The second line: activation takes the selection as the range searched in.
        f.Select({1, 1}, {1, 2});
        f.Editor->Search()->InSelection().SetActive(true);
        ASSERT_EQ(f.Editor->Search()->InSelection().SelectionBeginPosition, (P{1, 1}));
        ASSERT_EQ(f.Editor->Search()->InSelection().SelectionEndPosition, (P{1, 2}));
      }
      f.Select({1, 0}, {2, 0});
      f.Editor->CommandProcessor(c.Command, QChar(), nullptr);
      EXPECT_EQ(f.Editor->Text(), c.Expected) << c.Name << (byKeyword ? " keyword by keyword" : " at once");
      EXPECT_EQ(f.Editor->SelectionBeginPosition(), (P{1, 0})) << c.Name;
      EXPECT_EQ(f.Editor->SelectionEndPosition(), (P{2, 0})) << c.Name;
      EXPECT_TRUE(f.Editor->Search()->Items().isEmpty()) << c.Name;
      if (c.Text == c.Expected)
        continue;
      EXPECT_EQ(f.Editor->UndoList()->LastChangeBlockNumber(), 7) << c.Name;
      f.Editor->DoUndo();
      EXPECT_EQ(f.Editor->Text(), c.Text) << c.Name << (byKeyword ? " keyword by keyword" : " at once");
      f.Editor->DoRedo();
      EXPECT_EQ(f.Editor->Text(), c.Expected) << c.Name << (byKeyword ? " keyword by keyword" : " at once");
    }
}

// A replace-all over many lines, its undo and its redo each leave the caret in view,
// however far from the view the pass moved it.
TEST(FindReplace, ReplaceAllUndoAndRedoLeaveTheCaretInView)
{
  TFindFixture f;
  f.Start(TEditorFixture::NumberedLines(3000), QString(), {1, 1500});
  f.Editor->Replace()->SetOptions({roReplaceAll, roEntireScope});
  f.Editor->Replace()->SetEngine(seRegularExpression);
  const auto caretInView = [&f] {
    const int row = f.Editor->ViewPosition().Row;
    return row >= f.Editor->TopLine() && row < f.Editor->TopLine() + f.Editor->VisibleLineCount();
  };
  const std::pair<const char*, std::function<void()>> steps[] = {
    {"replace all", [&f] { EXPECT_EQ(f.Editor->ReplaceText(QStringLiteral("line (\\d+)"), QStringLiteral("row $1"), true, 0), 3000); }},
    {"undo", [&f] { f.Editor->DoUndo(); }},
    {"redo", [&f] { f.Editor->DoRedo(); }},
  };
  for (const auto& [name, step] : steps)
  {
    f.Editor->SetTopLine(2000);
    step();
    EXPECT_TRUE(caretInView()) << name << ": caret row " << f.Editor->ViewPosition().Row << ", top line "
                               << f.Editor->TopLine();
  }
  EXPECT_EQ(f.Editor->Lines()->Strings(2999), QStringLiteral("row 3000"));
}

// One undo takes a whole replace-all back, and one redo makes it again, whatever the
// matches' lengths and lines; the host hears of each step once, not of every replacement.
TEST(FindReplace, UndoAndRedoOfAReplaceAllAreOneStepEach)
{
  const QString text = QStringLiteral("a1 b22 c333\nd\ne4444 a1\r\nfinal 55555\nd\ne");
  const struct
  {
    const char* Name;
    TRodiziziSearchEngine Engine;
    QString Find;
    QString ReplaceWith;
    QString Replaced;
  } cases[] = {
    {"longer and shorter", seRegularExpression, QStringLiteral("([a-e])(\\d+)"), QStringLiteral("$2$1$1"),
     QStringLiteral("1aa 22bb 333cc\nd\n4444ee 1aa\r\nfinal 55555\nd\ne")},
    {"across lines", seRegularExpression, QStringLiteral("(\\d+)\\nd\\n"), QStringLiteral("<$1>"),
     QStringLiteral("a1 b22 c<333>e4444 a1\r\nfinal <55555>e")},
    {"into several lines", seNormal, QStringLiteral("a1"), QStringLiteral("x\ny\n"),
     QStringLiteral("x\ny\n b22 c333\nd\ne4444 x\ny\n\r\nfinal 55555\nd\ne")},
  };
  for (const auto& c : cases)
  {
    TFindFixture f;
    f.Start(text, QString(), {3, 1});
    f.Editor->Replace()->SetOptions({roReplaceAll, roEntireScope});
    f.Editor->Replace()->SetEngine(c.Engine);
    f.Editor->ReplaceText(c.Find, c.ReplaceWith, true, 0);
    ASSERT_EQ(f.Editor->Text(), c.Replaced) << c.Name;
    int changes = 0;
    int selectionChanges = 0;
    f.Editor->OnChange = [&](TCustomRodizizi*) { ++changes; };
    f.Editor->OnSelectionChanged = [&](TCustomRodizizi*) { ++selectionChanges; };
    f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), text) << c.Name;
    EXPECT_FALSE(f.Editor->Modified()) << c.Name;
    EXPECT_FALSE(f.Editor->CanUndo()) << c.Name;
    EXPECT_EQ(changes, 1) << c.Name;
    EXPECT_LE(selectionChanges, 1) << c.Name;
    f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text(), c.Replaced) << c.Name;
    EXPECT_TRUE(f.Editor->Modified()) << c.Name;
    EXPECT_FALSE(f.Editor->CanRedo()) << c.Name;
    EXPECT_EQ(changes, 2) << c.Name;
    EXPECT_LE(selectionChanges, 2) << c.Name;
    f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), text) << c.Name << ": undone again";
  }
}
