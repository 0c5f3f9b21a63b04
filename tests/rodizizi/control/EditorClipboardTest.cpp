#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

QString ClipboardText()
{
  return QApplication::clipboard()->text();
}

void Copy(TCustomRodizizi& AEditor)
{
  QApplication::clipboard()->setText(QStringLiteral("<untouched>"));
  AEditor.CommandProcessor(TKeyCommands::Copy, QChar(), nullptr);
}

}  // namespace

// What Copy puts on the clipboard for a selection, run through the command processor.
TEST(RodiziziClipboard, CopyTakesTheSelection)
{
  struct TCase
  {
    const char* Name;
    QString Text;
    TRodiziziTextPosition Begin;
    TRodiziziTextPosition End;
    QString Copied;
  };
  const TCase cases[] = {
    {"part of a line", "select 1\nfrom t", {3, 0}, {7, 0}, "lect"},
    {"lines, backwards", "select 1\nfrom t", {5, 1}, {8, 0}, "1\nfrom"},
    {"NUL kept as code 26 is dropped", "a\x1A" "b", {1, 0}, {4, 0}, "ab"},
    {"no selection", "abc", {2, 0}, {2, 0}, "<untouched>"},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->SetText(c.Text);
    f.Editor->SetSelectionBeginPosition(c.Begin);
    f.Editor->SetSelectionEndPosition(c.End);
    Copy(*f.Editor);
    EXPECT_EQ(ClipboardText(), c.Copied) << c.Name;
  }
}

// All the text is the line store's text, with the break it writes after the last line.
TEST(RodiziziClipboard, CopyOfAllTextTakesTheTrailingBreak)
{
  TEditorFixture f;
  QBuffer file;
  file.setData("a\r\nb\r\n");
  file.open(QIODevice::ReadOnly);
  f.Editor->LoadFromStream(&file);
  f.Editor->SelectAll();
  Copy(*f.Editor);
  EXPECT_EQ(ClipboardText(), QStringLiteral("a\r\nb\r\n"));
}

// Copy also works where nothing may change; Cut does nothing there.
TEST(RodiziziClipboard, CopyButNotCutOnAReadOnlyEditor)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("keep me"));
  f.Editor->SetReadOnly(true);
  f.Editor->SelectAll();
  Copy(*f.Editor);
  EXPECT_EQ(ClipboardText(), QStringLiteral("keep me"));
  QApplication::clipboard()->setText(QStringLiteral("other"));
  f.Editor->CutToClipboard();
  EXPECT_EQ(ClipboardText(), QStringLiteral("other"));
  f.Editor->PasteFromClipboard();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("keep me"));

  f.Editor->SetReadOnly(false);
  f.Editor->SetSelectionBeginPosition({1, 0});
  f.Editor->SetSelectionEndPosition({6, 0});
  f.Editor->CutToClipboard();
  EXPECT_EQ(ClipboardText(), QStringLiteral("keep "));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("me"));
  f.Editor->PasteFromClipboard();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("keep me"));
}

// A selection whose last line starts a collapsed block takes its hidden lines; the
// selection on screen stays as it was.
TEST(RodiziziClipboard, CopyTakesTheHiddenLinesOfACollapsedBlock)
{
  TEditorFixture f;
  f.Editor->CodeFolding()->SetVisible(true);
  FoldDefinitions::Load(QStringLiteral("sql"), *f.Editor);
  f.Editor->SetText(QStringLiteral("x;\nbegin\n  y;\nend\nz;"));
  f.Editor->RescanCodeFoldingRanges();
  TRodiziziCodeFoldingRange* range = f.Editor->CodeFoldingRangeForLine(2);
  ASSERT_NE(range, nullptr);
  f.Editor->CodeFoldingCollapse(range);
  f.Editor->SetSelectionBeginPosition({1, 0});
  f.Editor->SetSelectionEndPosition({3, 1});
  Copy(*f.Editor);
  EXPECT_EQ(ClipboardText(), QStringLiteral("x;\nbegin\n  y;\nend\n"));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{3, 1}));
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TRodiziziTextPosition{1, 0}));

  // A block that runs to the end of the text takes the rest of it.
  f.Editor->SetText(QStringLiteral("x;\nbegin\n  y;\nend"));
  f.Editor->RescanCodeFoldingRanges();
  f.Editor->CodeFoldingCollapse(f.Editor->CodeFoldingRangeForLine(2));
  f.Editor->SetSelectionBeginPosition({2, 0});
  f.Editor->SetSelectionEndPosition({2, 1});
  Copy(*f.Editor);
  EXPECT_EQ(ClipboardText(), QStringLiteral(";\nbegin\n  y;\nend"));
}

// Numbers start from the first selected line; their width is that of the last line's
// 0-based index, so 9 and 10 stand unpadded.
TEST(RodiziziClipboard, CopyWithLineNumbers)
{
  struct TCase
  {
    const char* Name;
    TRodiziziTextPosition Begin;
    TRodiziziTextPosition End;
    int StartFrom;
    QString Copied;
  };
  const TCase cases[] = {
    {"lines 8 and 9", {1, 8}, {8, 9}, 1, "9: line 9\r\n10: line 10"},
    {"ending at a line start", {1, 8}, {1, 10}, 1, " 9: line 9\r\n10: line 10\r\n"},
    {"padded to two", {1, 9}, {3, 10}, 0, " 9: line 10\r\n10: li"},
    {"from zero", {6, 0}, {7, 0}, 0, "0: 1"},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->SetText(TEditorFixture::NumberedLines(12));
    f.Editor->Lines()->SetLineBreak(lbCRLF);
    f.Editor->LeftMargin()->LineNumbers()->SetStartFrom(c.StartFrom);
    f.Editor->SetSelectionBeginPosition(c.Begin);
    f.Editor->SetSelectionEndPosition(c.End);
    f.Editor->CopyToClipboard(true);
    EXPECT_EQ(ClipboardText(), c.Copied) << c.Name;
  }
}

TEST(RodiziziClipboard, HTMLOnlyForSeveralLinesWhenAsked)
{
  struct TCase
  {
    bool Option;
    TRodiziziTextPosition End;
    bool HasHTML;
  };
  const TCase cases[] = {{true, {4, 0}, false}, {true, {2, 1}, true}, {false, {2, 1}, false}};
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->SetText(QStringLiteral("select\nfrom"));
    f.Editor->SetOption(eoAddHTMLCodeToClipboard, c.Option);
    f.Editor->SetSelectionBeginPosition({1, 0});
    f.Editor->SetSelectionEndPosition(c.End);
    Copy(*f.Editor);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->hasHtml(), c.HasHTML) << c.Option << " " << c.End.Line;
    if (c.HasHTML)
    {
      EXPECT_TRUE(data->html().contains(QStringLiteral("select")));
    }
  }
}

// The carets' selections: the characters between anchor and caret, also leftwards,
// joined on one line and with CR LF between lines.
TEST(RodiziziClipboard, CopyOfMultiCaretSelections)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("abcd efgh\nijkl"));
  f.Editor->AddCaret({3, 1});
  f.Editor->AddCaret({8, 1});
  f.Editor->AddCaret({3, 2});
  f.Editor->CommandProcessor(TKeyCommands::SelectionLeft, QChar(), nullptr);
  f.Editor->CommandProcessor(TKeyCommands::SelectionLeft, QChar(), nullptr);
  Copy(*f.Editor);
  EXPECT_EQ(ClipboardText(), QStringLiteral("abef\r\nij"));
}
