/*
 * Packs a set of undo flags into one word and back, walking values 0 to 20; ufKindReplace with
 * ufFlagModified gives 8 + 8192 = 8200.
 */
#include "hexeditor/HexEditor.Types.h"

quint32 UndoFlagsToWord(const THexEditorUndoFlags& AFlags)
{
  quint32 word = 0;
  for (int i = ufKindBytesChanged; i <= ufFlagHasDescription; ++i)
    if (AFlags.Contains(THexEditorUndoFlag(i)))
      word |= 1u << i;
  return word;
}

THexEditorUndoFlags UndoFlagsFromWord(quint32 AWord)
{
  THexEditorUndoFlags flags;
  for (int i = ufKindBytesChanged; i <= ufFlagHasDescription; ++i)
    if (AWord & (1u << i))
      flags.Include(THexEditorUndoFlag(i));
  return flags;
}
