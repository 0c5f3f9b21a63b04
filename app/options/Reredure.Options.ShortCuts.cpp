/*
 * Builds the shortcut table once, on first use, and derives the texts from it, so that text k
 * belongs to table entry k + 1.
 */
#include "app/options/Reredure.Options.ShortCuts.h"

const std::array<TShortCut, 112>& EditorShortCuts()
{
  static const std::array<TShortCut, 112> table = [] {
    std::array<TShortCut, 112> keys{};
    // Entry 0 stays zero. Then 2 × 26 letters, 4 × 12 function keys and 11 single keys fill 1 to
    // 111; another key needs a larger array.
    std::size_t i = 1;
    for (TShortCut modifiers : {scCtrl, TShortCut(scCtrl | scAlt)})
      for (quint16 key = 'A'; key <= 'Z'; ++key)
        keys[i++] = TShortCut(modifiers | key);
    for (TShortCut modifiers : {TShortCut(0), scCtrl, scShift, TShortCut(scShift | scCtrl)})
      for (quint16 key = vkF1; key < vkF1 + 12; ++key)
        keys[i++] = TShortCut(modifiers | key);
    for (TShortCut key : {scCtrl | vkReturn, scCtrl | vkSpace, scShift | vkReturn, scAlt | vkBack,
                          scShift | scAlt | vkBack, int(vkDelete), scCtrl | vkDelete, scShift | vkDelete,
                          int(vkInsert), scCtrl | vkInsert, scShift | vkInsert})
      keys[i++] = key;
    return keys;
  }();
  return table;
}

QStringList EditorShortCutTexts()
{
  QStringList texts;
  for (std::size_t i = 1; i < EditorShortCuts().size(); ++i)
    texts.append(ShortCutToText(EditorShortCuts()[i]));
  return texts;
}
