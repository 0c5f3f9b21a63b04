/*
 * Describes the editor's colours, fonts and font styles as tables of named properties with getter
 * and setter functions, so that general code can reach them without knowing the classes.
 * PublishedObject is the entry: its table leads to the three theme objects, and the table for the
 * fonts leads on to a single font. Each table is a local static, built on first use and shared by
 * every editor. The functions receive untyped pointers and cast them, so a table has to be paired
 * with an object of the class it describes.
 */
#include "controls/Rodizizi.PublishedProperties.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"

namespace {

const TTypeInfo& ColorType()
{
  // The first function turns a colour value into its identifier and the second parses text. Text
  // that StringToColor rejects with an exception is reported as false, so a bad value in a theme
  // does not unwind through the caller.
  static const TTypeInfo type{QStringLiteral("TColor"), tkInteger, {},
                              [](int AValue, QString& AIdent) { return ColorToIdent(TColor(AValue), AIdent); },
                              [](const QString& AText, int& AValue) {
                                try
                                {
                                  AValue = StringToColor(AText.trimmed());
                                  return true;
                                }
                                catch (const std::exception&)
                                {
                                  return false;
                                }
                              }};
  return type;
}

const TTypeInfo& FontStylesType()
{
  static const TTypeInfo type{QStringLiteral("TFontStyles"), tkSet,
                              {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
                               QStringLiteral("fsStrikeOut")},
                              {}, {}};
  return type;
}

// A set travels as a bit mask whose bit number is the enum value: a style with value 2 sets 1 << 2
// = 4. An empty set gives 0.
quint32 StylesToMask(const TFontStyles& AStyles)
{
  quint32 mask = 0;
  for (TFontStyle style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (AStyles.Contains(style))
      mask |= 1u << style;
  return mask;
}

// The inverse of StylesToMask; bits that belong to none of the four styles are dropped.
TFontStyles MaskToStyles(quint32 AMask)
{
  TFontStyles styles;
  for (TFontStyle style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (AMask & (1u << style))
      styles.Include(style);
  return styles;
}

const TClassInfo& ColorsClass()
{
  // RODIZIZI_COLORS expands the macro once per colour, making the name from the macro argument and
  // pasting it into the getter and setter calls. A colour added to that list therefore appears
  // here by itself. Default, OnDefault and Notifies are not used in this expansion.
  static const TClassInfo info{QStringLiteral("TRodiziziColors"), {
#define RODIZIZI_COLOR_PROP(Name, Default, OnDefault, Notifies) \
  {QStringLiteral(#Name), &ColorType(), [](void* O) { return QVariant(int(static_cast<TRodiziziColors*>(O)->Name())); }, \
   [](void* O, const QVariant& V) { static_cast<TRodiziziColors*>(O)->Set##Name(TColor(V.toInt())); }, {}},
    RODIZIZI_COLORS(RODIZIZI_COLOR_PROP)
#undef RODIZIZI_COLOR_PROP
  }};
  return info;
}

const TClassInfo& FontStylesClass()
{
  // Built from its list like the colours, but the value passed is the mask of a style set.
  static const TClassInfo info{QStringLiteral("TRodiziziFontStyles"), {
#define RODIZIZI_FONT_STYLE_PROP(Name, Default) \
  {QStringLiteral(#Name), &FontStylesType(), \
   [](void* O) { return QVariant(StylesToMask(static_cast<TRodiziziFontStyles*>(O)->Name())); }, \
   [](void* O, const QVariant& V) { static_cast<TRodiziziFontStyles*>(O)->Set##Name(MaskToStyles(V.toUInt())); }, {}},
    RODIZIZI_FONT_STYLES(RODIZIZI_FONT_STYLE_PROP)
#undef RODIZIZI_FONT_STYLE_PROP
  }};
  return info;
}

const TClassInfo& FontClass()
{
  static const TTypeInfo stringType{QStringLiteral("TFontName"), tkString, {}, {}, {}};
  static const TTypeInfo integerType{QStringLiteral("Integer"), tkInteger, {}, {}, {}};
  static const TClassInfo info{
    QStringLiteral("TFont"),
    {{QStringLiteral("Color"), &ColorType(), [](void* O) { return QVariant(int(static_cast<TFont*>(O)->Color())); },
      [](void* O, const QVariant& V) { static_cast<TFont*>(O)->SetColor(TColor(V.toInt())); }, {}},
     {QStringLiteral("Name"), &stringType, [](void* O) { return QVariant(static_cast<TFont*>(O)->Name()); },
      [](void* O, const QVariant& V) { static_cast<TFont*>(O)->SetName(V.toString()); }, {}},
     {QStringLiteral("Size"), &integerType, [](void* O) { return QVariant(static_cast<TFont*>(O)->Size()); },
      [](void* O, const QVariant& V) { static_cast<TFont*>(O)->SetSize(V.toInt()); }, {}},
     {QStringLiteral("Style"), &FontStylesType(),
      [](void* O) { return QVariant(StylesToMask(static_cast<TFont*>(O)->Style())); },
      [](void* O, const QVariant& V) { static_cast<TFont*>(O)->SetStyle(MaskToStyles(V.toUInt())); }, {}}}};
  return info;
}

const TClassInfo& FontsClass()
{
  static const TTypeInfo fontType{QStringLiteral("TFont"), tkClass, {}, {}, {}};
  // A font has no getter or setter of its own; the last function returns the live TFont with its
  // table, so changes are made in place. The nested reference has an empty callback, which leaves
  // notification to the one that PublishedObject supplies.
  static const TClassInfo info{QStringLiteral("TRodiziziFonts"), {
#define RODIZIZI_FONT_PROP(Name) \
  {QStringLiteral(#Name), &fontType, {}, {}, \
   [](void* O) { return TObjectRef{static_cast<TRodiziziFonts*>(O)->Name(), &FontClass(), {}}; }},
    RODIZIZI_FONT_PROP(CodeFoldingHint) RODIZIZI_FONT_PROP(CompletionProposal) RODIZIZI_FONT_PROP(LineNumbers)
    RODIZIZI_FONT_PROP(Minimap) RODIZIZI_FONT_PROP(Ruler) RODIZIZI_FONT_PROP(Text)
#undef RODIZIZI_FONT_PROP
  }};
  return info;
}

const TClassInfo& EditorClass()
{
  static const TTypeInfo colorsType{QStringLiteral("TRodiziziColors"), tkClass, {}, {}, {}};
  static const TTypeInfo fontsType{QStringLiteral("TRodiziziFonts"), tkClass, {}, {}, {}};
  static const TTypeInfo stylesType{QStringLiteral("TRodiziziFontStyles"), tkClass, {}, {}, {}};
  static const TClassInfo info{
    QStringLiteral("TCustomRodizizi"),
    {{QStringLiteral("Colors"), &colorsType, {}, {},
      [](void* O) { return TObjectRef{static_cast<TCustomRodizizi*>(O)->Colors(), &ColorsClass(), {}}; }},
     {QStringLiteral("Fonts"), &fontsType, {}, {},
      [](void* O) { return TObjectRef{static_cast<TCustomRodizizi*>(O)->Fonts(), &FontsClass(), {}}; }},
     {QStringLiteral("FontStyles"), &stylesType, {}, {},
      [](void* O) { return TObjectRef{static_cast<TCustomRodizizi*>(O)->FontStyles(), &FontStylesClass(), {}}; }}}};
  return info;
}

} // namespace

TObjectRef PublishedObject(TCustomRodizizi& AEditor)
{
  TCustomRodizizi* editor = &AEditor;
  // The callback keeps a plain pointer to the editor, so the returned reference must not be used
  // after the editor is destroyed.
  return TObjectRef{editor, &EditorClass(), [editor] {
                      // The highlighter takes the control's colours and styles into its
                      // elements again and repaints.
                      TRodiziziHighlighterColors* colors = editor->Highlighter()->Colors();
                      colors->BeginUpdate();
                      colors->EndUpdate();
                    }};
}
