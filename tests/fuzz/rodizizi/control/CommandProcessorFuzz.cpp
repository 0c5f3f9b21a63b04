// Bytes become commands through the command processor (typing, line breaks, the deletion
// commands, Tab and Shift+Tab, block indents, line moves, case changes, caret and
// selection moves, paste), with extra carets placed among them. Afterwards,
// with everything redone, undoing everything must give the first text back and redoing
// everything the last text. Trailing-space trimming and past-end-of-line are off. The
// text and the store's default break are LF: the kinds of break in mixed texts are not
// varied here.
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "tests/fuzz/rodizizi/control/EditorFuzz.h"

#include <QApplication>
#include <QClipboard>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

const TRodiziziCommand Commands[] = {
  TKeyCommands::Char,          TKeyCommands::Char,           TKeyCommands::Char,
  TKeyCommands::LineBreak,     TKeyCommands::Backspace,      TKeyCommands::Backspace,
  TKeyCommands::DeleteChar,    TKeyCommands::DeleteWord,     TKeyCommands::DeleteWordBackward,
  TKeyCommands::DeleteLine,    TKeyCommands::DeleteEndOfLine, TKeyCommands::DeleteBeginningOfLine,
  TKeyCommands::DeleteWhitespaceBackward, TKeyCommands::DeleteWhitespaceForward, TKeyCommands::InsertLine,
  TKeyCommands::Tab,           TKeyCommands::ShiftTab,       TKeyCommands::BlockIndent,
  TKeyCommands::BlockUnindent, TKeyCommands::MoveLineUp,     TKeyCommands::MoveLineDown,
  TKeyCommands::UpperCase,     TKeyCommands::LowerCase,      TKeyCommands::AlternatingCase,
  TKeyCommands::SentenceCase,  TKeyCommands::TitleCase,      TKeyCommands::Paste,
  TKeyCommands::Left,          TKeyCommands::Right,          TKeyCommands::Up,
  TKeyCommands::Down,          TKeyCommands::LineBegin,      TKeyCommands::LineEnd,
  TKeyCommands::WordLeft,      TKeyCommands::WordRight,      TKeyCommands::SelectionLeft,
  TKeyCommands::SelectionRight, TKeyCommands::SelectionUp,   TKeyCommands::SelectionDown,
  TKeyCommands::SelectionLineEnd, TKeyCommands::SelectionWordRight, TKeyCommands::SelectAll,
};

const char16_t Chars[] = {u'x', u' ', u'\t', u'(', u'\u00e4', u'{', u'\'', u'"'};

const QString Clips[] = {QStringLiteral("p"), QStringLiteral("one\ntwo"), QStringLiteral("  ")};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  TCustomRodizizi& editor = FuzzEditor();
  TFuzzBytes bytes(AData, ASize);
  FuzzSettings(editor, bytes.Next());
  editor.Caret()->MultiEdit()->SetActive(true);
  editor.Selection()->SetMode(smNormal);
  editor.Lines()->SetLineBreak(lbLF);
  const QString original = QStringLiteral("select a,\tb\nfrom t\n\twhere x = 1\n  end");
  FuzzSteps().clear();
  editor.SetText(original);
  // Undo leaves multi-caret mode before it runs.
  editor.CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);

  for (int steps = 0; !bytes.AtEnd() && steps < 48; ++steps)
  {
    const int op = bytes.Next();
    if (op % 16 == 15)
    {
      const TRodiziziViewPosition caret{1 + bytes.Next() % 12, 1 + bytes.Next() % (editor.Lines()->Count() + 1)};
      FuzzSteps() += "caret " + std::to_string(caret.Column) + "," + std::to_string(caret.Row) + "\n";
      editor.AddCaret(caret);
      continue;
    }
    const TRodiziziCommand command = Commands[std::size_t(op) % std::size(Commands)];
    const QChar c(Chars[std::size_t(bytes.Next()) % std::size(Chars)]);
    if (command == TKeyCommands::Paste)
      QApplication::clipboard()->setText(Clips[std::size_t(bytes.Next()) % std::size(Clips)]);
    FuzzSteps() += "command " + std::to_string(command) + " char " + std::to_string(c.unicode()) + " carets "
               + std::to_string(editor.MultiCaretCount()) + " on [" + FuzzShown(editor.Text()) + "] at "
               + std::to_string(editor.TextPosition().Char) + "," + std::to_string(editor.TextPosition().Line) + "\n";
    editor.CommandProcessor(command, c, nullptr);
  }

  editor.CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
  while (editor.CanRedo())
    editor.DoRedo();
  const QString final = editor.Text();
  while (editor.CanUndo())
    editor.DoUndo();
  FuzzSteps() += "final [" + FuzzShown(final) + "]\nundone [" + FuzzShown(editor.Text()) + "]\n";
  FuzzRequire(editor.Text() == original, "command processor", "the first text after undoing all");
  while (editor.CanRedo())
    editor.DoRedo();
  FuzzSteps() += "redone [" + FuzzShown(editor.Text()) + "]\n";
  FuzzRequire(editor.Text() == final, "command processor", "the last text after redoing all");
  return 0;
}
