/*
 * Keeps a table of theme elements, each with two colours and a font style, copied out of the
 * editor's colour and style objects. A theme load writes to the editor first; EndUpdate then
 * rebuilds the table, has the highlighter update its attributes, and only afterwards drops the
 * loading flag and repaints. The table is a snapshot: a colour changed in the editor does not
 * reach it until AddElements runs again.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "platform/FileError.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Export.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <QFile>

const TRodiziziHighlighterElement* TRodiziziHighlighterColors::GetElement(const QString& AName) const
{
  const auto found = FElements.find(AName);
  return found == FElements.end() ? nullptr : &found->second;
}

namespace {

// One row of the table below. The getters are kept as member pointers so that AddElements can read
// all elements in one loop.
struct TElementSource
{
  const char* Name;
  TColor (TRodiziziColors::*Background)() const;
  TColor (TRodiziziColors::*Foreground)() const;
  TFontStyles (TRodiziziFontStyles::*FontStyles)() const;
};

// The colour getters follow from the element's name, Comment giving EditorCommentBackground and
// EditorCommentForeground. The style getter is passed separately because its name can differ, as
// NameOfMethod does for MethodName.
#define RODIZIZI_ELEMENT(Name, Style) \
  {#Name, &TRodiziziColors::Editor##Name##Background, &TRodiziziColors::Editor##Name##Foreground, &TRodiziziFontStyles::Style}

// Editor is written out because the macro would ask for EditorEditorBackground.
const TElementSource ElementSources[] = {
  RODIZIZI_ELEMENT(AssemblerComment, AssemblerComment),
  RODIZIZI_ELEMENT(AssemblerReservedWord, AssemblerReservedWord),
  RODIZIZI_ELEMENT(Attribute, Attribute),
  RODIZIZI_ELEMENT(Character, Character),
  RODIZIZI_ELEMENT(Comment, Comment),
  RODIZIZI_ELEMENT(Directive, Directive),
  {"Editor", &TRodiziziColors::EditorBackground, &TRodiziziColors::EditorForeground, &TRodiziziFontStyles::Editor},
  RODIZIZI_ELEMENT(HexNumber, HexNumber),
  RODIZIZI_ELEMENT(HighlightedBlock, HighlightedBlock),
  RODIZIZI_ELEMENT(HighlightedBlockSymbol, HighlightedBlockSymbol),
  RODIZIZI_ELEMENT(LogicalOperator, LogicalOperator),
  RODIZIZI_ELEMENT(Method, Method),
  RODIZIZI_ELEMENT(MethodItalic, MethodItalic),
  RODIZIZI_ELEMENT(MethodName, NameOfMethod),
  RODIZIZI_ELEMENT(Number, Number),
  RODIZIZI_ELEMENT(ReservedWord, ReservedWord),
  RODIZIZI_ELEMENT(String, StringOfCharacters),
  RODIZIZI_ELEMENT(Symbol, Symbol),
  RODIZIZI_ELEMENT(Value, Value),
  RODIZIZI_ELEMENT(WebLink, WebLink),
};

#undef RODIZIZI_ELEMENT

}  // namespace

void TRodiziziHighlighterColors::AddElements()
{
  IRodiziziHighlighterOwner* editor = FOwner->Editor();
  // Returns before the clear, so elements made earlier stay in place.
  if (!editor || editor->InDesign())
    return;
  FElements.clear();
  const TRodiziziColors& colors = *editor->Colors();
  const TRodiziziFontStyles& styles = *editor->FontStyles();
  for (const TElementSource& source : ElementSources)
  {
    const QString name = QString::fromLatin1(source.Name);
    FElements[name] = {(colors.*source.Background)(), (styles.*source.FontStyles)(), (colors.*source.Foreground)(), name};
  }
}

void TRodiziziHighlighterColors::BeginUpdate()
{
  FOwner->SetLoading(true);
}

void TRodiziziHighlighterColors::EndUpdate()
{
  AddElements();
  FOwner->UpdateAttributes();
  FOwner->SetLoading(false);
  if (IRodiziziHighlighterOwner* editor = FOwner->Editor())
  {
    editor->ClearMinimapBuffer();
    editor->Invalidate();
  }
}

void TRodiziziHighlighterColors::SetDefaults()
{
  FOwner->SetLoading(true);
  if (IRodiziziHighlighterOwner* editor = FOwner->Editor())
  {
    editor->Colors()->SetDefaults();
    editor->Fonts()->SetDefaults();
    editor->FontStyles()->SetDefaults();
  }
  // Must follow the defaults above, because the elements are read from the control and the
  // attributes are updated after them.
  AddElements();
  FOwner->UpdateAttributes();
  FOwner->SetLoading(false);
  if (IRodiziziHighlighterOwner* editor = FOwner->Editor())
    editor->Invalidate();
}

void TRodiziziHighlighterColors::LoadFromStream(QIODevice* AStream)
{
  BeginUpdate();
  try
  {
    AStream->seek(0);
    TRodiziziHighlighterImportJSON(FOwner).ImportColorsFromStream(AStream);
  }
  catch (...)
  {
    // Without this a failed import would leave the highlighter in its loading state.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TRodiziziHighlighterColors::LoadFromFile(const QString& AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(AFilename, file.errorString());
  LoadFromStream(&file);
}

void TRodiziziHighlighterColors::SaveToFile(const QString& AFilename) const
{
  // Saving needs the control itself; with no editor, or an owner of another class, no file is
  // written.
  if (auto* editor = dynamic_cast<TCustomRodizizi*>(FOwner->Editor()))
    TRodiziziHighlighterExportJSON(editor).SaveThemeToFile(AFilename);
}
