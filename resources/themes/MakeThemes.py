#!/usr/bin/env python3
"""Writes the built-in colour themes. "Default" is given colour by colour; every other
theme names its background, foreground, selection, reserved-word, comment and string
colours and its font, and takes the rest of its colours from those, so that each key of
"Default" gets a value in the theme's own character."""
import json
import os

KEYS = """ActiveLineBackground ActiveLineBackgroundUnfocused ActiveLineForeground ActiveLineForegroundUnfocused
CaretMultiEditBackground CaretMultiEditForeground CodeFoldingActiveLineBackground CodeFoldingActiveLineBackgroundUnfocused
CodeFoldingBackground CodeFoldingCollapsedLine CodeFoldingFoldingLine CodeFoldingFoldingLineHighlight CodeFoldingHintBackground
CodeFoldingHintBorder CodeFoldingHintIndicatorBackground CodeFoldingHintIndicatorBorder CodeFoldingHintIndicatorMark
CodeFoldingHintText CodeFoldingIndent CodeFoldingIndentHighlight CompletionProposalBackground CompletionProposalForeground
CompletionProposalSelectedBackground CompletionProposalSelectedText EditorAssemblerCommentBackground
EditorAssemblerCommentForeground EditorAssemblerReservedWordBackground EditorAssemblerReservedWordForeground
EditorAttributeBackground EditorAttributeForeground EditorBackground EditorCharacterBackground EditorCharacterForeground
EditorCommentBackground EditorCommentForeground EditorDirectiveBackground EditorDirectiveForeground EditorForeground
EditorHexNumberBackground EditorHexNumberForeground EditorHighlightedBlockBackground EditorHighlightedBlockForeground
EditorHighlightedBlockSymbolBackground EditorHighlightedBlockSymbolForeground EditorLogicalOperatorBackground
EditorLogicalOperatorForeground EditorMethodBackground EditorMethodForeground EditorMethodItalicBackground
EditorMethodItalicForeground EditorMethodNameBackground EditorMethodNameForeground EditorNumberBackground
EditorNumberForeground EditorReservedWordBackground EditorReservedWordForeground EditorStringBackground
EditorStringForeground EditorSymbolBackground EditorSymbolForeground EditorValueBackground EditorValueForeground
EditorWebLinkBackground EditorWebLinkForeground LeftMarginActiveLineBackground LeftMarginActiveLineBackgroundUnfocused
LeftMarginActiveLineNumber LeftMarginBackground LeftMarginBookmarkPanelBackground LeftMarginBorder LeftMarginLineNumberLine
LeftMarginLineNumbers LeftMarginLineStateModified LeftMarginLineStateNormal MatchingPairMatched MatchingPairUnderline
MatchingPairUnmatched MinimapBackground MinimapBookmark MinimapVisibleRows RightMargin RightMovingEdge RulerBackground
RulerBorder RulerLines RulerMovingEdge RulerNumbers RulerSelection SearchHighlighterBackground SearchHighlighterBorder
SearchHighlighterForeground SearchInSelectionBackground SearchMapActiveLine SearchMapBackground SearchMapForeground
SelectionBackground SelectionBackgroundUnfocused SelectionForeground SelectionForegroundUnfocused SyncEditBackground
SyncEditEditBorder SyncEditWordBorder WordWrapIndicatorArrow WordWrapIndicatorLines""".split()
assert len(KEYS) == 104

# "Default", value by value; each group is also the role its keys play in other themes.
DEFAULT = {
    "$00E6FAFF": "ActiveLineBackground CodeFoldingActiveLineBackground LeftMarginActiveLineBackground MinimapVisibleRows RulerSelection",
    "$00F0F0F0": "ActiveLineBackgroundUnfocused CodeFoldingActiveLineBackgroundUnfocused LeftMarginActiveLineBackgroundUnfocused SearchMapActiveLine",
    "clNone": "ActiveLineForeground ActiveLineForegroundUnfocused EditorMethodBackground EditorMethodItalicBackground EditorMethodNameBackground MinimapBackground SearchHighlighterBorder SearchMapBackground",
    "clBlack": "CaretMultiEditBackground CodeFoldingHintText CompletionProposalForeground EditorForeground EditorHighlightedBlockForeground EditorMethodNameForeground MatchingPairUnderline SearchHighlighterForeground SyncEditEditBorder WordWrapIndicatorLines",
    "clWhite": "CaretMultiEditForeground CodeFoldingBackground CodeFoldingHintBackground CodeFoldingHintIndicatorBackground CompletionProposalBackground EditorAttributeBackground EditorBackground EditorCharacterBackground EditorCommentBackground EditorDirectiveBackground EditorHexNumberBackground EditorLogicalOperatorBackground EditorNumberBackground EditorReservedWordBackground EditorStringBackground EditorSymbolBackground EditorValueBackground EditorWebLinkBackground LeftMarginBackground LeftMarginBookmarkPanelBackground LeftMarginBorder RulerBackground SelectionForeground SelectionForegroundUnfocused",
    "$00CC9999": "CodeFoldingCollapsedLine CodeFoldingFoldingLine CodeFoldingFoldingLineHighlight CodeFoldingHintBorder CodeFoldingHintIndicatorBorder CodeFoldingHintIndicatorMark CodeFoldingIndent CodeFoldingIndentHighlight LeftMarginActiveLineNumber LeftMarginLineNumberLine LeftMarginLineNumbers RulerBorder RulerLines RulerNumbers",
    "clHighlight": "CompletionProposalSelectedBackground",
    "clHighlightText": "CompletionProposalSelectedText",
    "$00EEFFFF": "EditorAssemblerCommentBackground EditorAssemblerReservedWordBackground EditorHighlightedBlockBackground EditorHighlightedBlockSymbolBackground",
    "clGreen": "EditorAssemblerCommentForeground EditorCommentForeground MinimapBookmark",
    "clNavy": "EditorAssemblerReservedWordForeground EditorHighlightedBlockSymbolForeground EditorLogicalOperatorForeground EditorMethodForeground EditorMethodItalicForeground EditorReservedWordForeground EditorSymbolForeground EditorValueForeground WordWrapIndicatorArrow",
    "clMaroon": "EditorAttributeForeground",
    "clPurple": "EditorCharacterForeground",
    "clTeal": "EditorDirectiveForeground",
    "clBlue": "EditorHexNumberForeground EditorNumberForeground EditorStringForeground EditorWebLinkForeground",
    "clYellow": "LeftMarginLineStateModified MatchingPairUnmatched",
    "clLime": "LeftMarginLineStateNormal",
    "clAqua": "MatchingPairMatched",
    "clSilver": "RightMargin RightMovingEdge RulerMovingEdge",
    "$0078AAFF": "SearchHighlighterBackground SearchMapForeground",
    "$00FAFFE6": "SearchInSelectionBackground SyncEditBackground",
    "$00A56D53": "SelectionBackground SyncEditWordBorder",
    "$006B6B6B": "SelectionBackgroundUnfocused",
}
DEFAULT_COLORS = {key: value for value, keys in DEFAULT.items() for key in keys.split()}
assert sorted(DEFAULT_COLORS) == sorted(KEYS)

NAMED = {"clBlack": 0x000000, "clMaroon": 0x000080, "clGreen": 0x008000, "clOlive": 0x008080, "clNavy": 0x800000,
         "clPurple": 0x800080, "clTeal": 0x808000, "clGray": 0x808080, "clSilver": 0xC0C0C0, "clRed": 0x0000FF,
         "clLime": 0x00FF00, "clYellow": 0x00FFFF, "clBlue": 0xFF0000, "clFuchsia": 0xFF00FF, "clAqua": 0xFFFF00,
         "clWhite": 0xFFFFFF}

FONT_KEYS = ["CodeFoldingHint", "CompletionProposal", "LineNumbers", "Minimap", "Ruler", "Text"]
DEFAULT_SIZES = {"CodeFoldingHint": 8, "CompletionProposal": 9, "LineNumbers": 8, "Minimap": 1, "Ruler": 8, "Text": 9}
DEFAULT_STYLES = {"AssemblerComment": "Italic", "AssemblerReservedWord": "Bold", "Comment": "Italic",
                  "LogicalOperator": "Bold", "Method": "Bold", "MethodItalic": "Italic", "ReservedWord": "Bold",
                  "Value": "Bold"}

# Name: background, foreground, selection, reserved word, comment, string, font.
THEMES = {
    "Blue": ("clWhite", "$00333333", "$00A56D53", "$009F6F2F", "$00999999", "$005049D4", "Consolas"),
    "Classic": ("clNavy", "clYellow", "$00C0C0C0", "clWhite", "clSilver", "clAqua", "Courier New"),
    "Darcula": ("$002B2B2B", "$00C6B7A9", "$00834221", "$003278CC", "$00808080", "$0059876A", "Courier New"),
    "Dark Icon": ("$001E1E1E", "$00D4D4D4", "$00B2783D", "$00B2783D", "$007D9F4D", "$00324CCB", "Consolas"),
    "Dark": ("$00322F2D", "$00FFFEFA", "$00FFAA7F", "$00B1D0E4", "$0084E7BC", "$00FFAA7F", "Courier New"),
    "Darker": ("$00212121", "$00C5BEB0", "$00727272", "$00EA92C7", "$00727272", "$008DE8C3", "Consolas"),
    "Fluent Night": ("$00201915", "$00F5EDEC", "$00975729", "$00E19153", "$008F8079", "$008DE8C3", "Consolas"),
    "GitHub Dark": ("$0017110D", "$00C9D1D9", "$00664528", "$008375F9", "$00A59D95", "$00FFB879", "Consolas"),
    "Monokai Distilled": ("$00FFFFFF", "$00696969", "$00EEEEEE", "$009874DB", "$00939393", "$000B86B8", "Consolas"),
    "Monokai": ("$00232928", "$00F2F8F8", "$003D4747", "$007224F9", "$005D7074", "$0062DBE7", "Consolas"),
    "Oblivion": ("$001E1E1E", "$00D0D0D0", "$00000000", "$00FFFFFF", "$000CDDC7", "$0000C6FF", "Courier New"),
    "Obsidian": ("$00343129", "$00E4E2E0", "$00A56D53", "$0063C793", "$00938C7D", "$000076EC", "Courier New"),
    "Ocean": ("clAqua", "clBlue", "clBlue", "clBlack", "clTeal", "clPurple", "Courier New"),
    "Oceanic": ("$00383226", "$00C5BEB0", "$007A6E54", "$00EA92C7", "$007A6E54", "$008DE8C3", "Consolas"),
    "Okaidia": ("$00222827", "$00F2F8F8", "$00424847", "$00EFD966", "$00908070", "$002EE2A6", "Consolas"),
    "Purple": ("clWhite", "$00333333", "$00A56D53", "$005D1DA7", "$00969896", "$00913618", "Consolas"),
    "Twilight": ("clBlack", "clWhite", "clBlue", "clAqua", "clLime", "clYellow", "Courier New"),
    "Visual Studio Dark": ("$001E1E1E", "$00FEDC9C", "$00784F26", "$00D69C56", "$004AA657", "$00859DD6", "Consolas"),
    "Visual Studio": ("clWhite", "clBlack", "$00FF9933", "clBlue", "clGreen", "clBlue", "Courier New"),
    "Windows 11 Dark": ("$002D2D2D", "$00F2F1F0", "$00B26D00", "$00FFAA82", "$009B9B9B", "$0094C799", "Consolas"),
}
LINE_NUMBERS_9 = {"Dark Icon", "GitHub Dark", "Monokai Distilled", "Monokai", "Purple", "Visual Studio Dark"}
ITALIC_METHOD = {"MethodItalic": "Italic"}
STYLES = {
    "Blue": DEFAULT_STYLES, "Okaidia": DEFAULT_STYLES,
    "Ocean": dict(DEFAULT_STYLES, Directive="Italic"),
    "Classic": {"AssemblerComment": "Italic", "Comment": "Italic", "MethodItalic": "Italic"},
    "Twilight": {"AssemblerComment": "Italic", "Comment": "Italic", "Directive": "Italic", "MethodItalic": "Italic"},
    "Dark": dict.fromkeys(["AssemblerReservedWord", "LogicalOperator", "Method", "ReservedWord", "Value"], "Bold") | ITALIC_METHOD,
    "Monokai Distilled": dict.fromkeys(["AssemblerReservedWord", "LogicalOperator", "Method", "ReservedWord", "Value"], "Bold")
    | {"Comment": "Italic"} | ITALIC_METHOD,
    "GitHub Dark": dict.fromkeys(["AssemblerReservedWord", "ReservedWord", "Value"], "Bold") | ITALIC_METHOD,
    "Monokai": dict.fromkeys(["AssemblerReservedWord", "ReservedWord"], "Bold") | ITALIC_METHOD,
    "Visual Studio Dark": dict.fromkeys(["ReservedWord", "Value"], "Bold") | ITALIC_METHOD,
}


def rgb(text):
    return NAMED[text] if text in NAMED else int(text[1:], 16)


def text(value):
    return "$%08X" % value


def channels(value):
    return [(value >> shift) & 0xFF for shift in (0, 8, 16)]


def mix(a, b, share):
    """share of b in a."""
    return sum(round(x + (y - x) * share) << shift for x, y, shift in zip(channels(a), channels(b), (0, 8, 16)))


def is_dark(value):
    r, g, b = channels(value)
    return 0.299 * r + 0.587 * g + 0.114 * b < 128


def theme_colors(background, foreground, selection, reserved, comment, string):
    bg, fg, sel, res, com, st = map(rgb, (background, foreground, selection, reserved, comment, string))
    dark = is_dark(bg)
    # Dark themes lift the active line a little; light ones tint it Default's pale yellow.
    active = mix(bg, fg, 0.08) if dark else mix(bg, rgb("$00E6FAFF"), 0.8)
    gutter = mix(bg, fg, 0.45)
    soft = mix(bg, fg, 0.12)
    roles = {
        "$00E6FAFF": text(active),
        "$00F0F0F0": text(mix(bg, fg, 0.05)),
        "clNone": "clNone",
        "clBlack": foreground,
        "clWhite": background,
        "$00CC9999": text(gutter),
        "clHighlight": text(sel),
        "clHighlightText": text(fg if dark else 0xFFFFFF),
        "$00EEFFFF": text(soft),
        "clGreen": comment,
        "clNavy": reserved,
        "clMaroon": text(mix(res, st, 0.5)),
        "clPurple": text(mix(st, fg, 0.3)),
        "clTeal": text(mix(com, res, 0.5)),
        "clBlue": string,
        "clYellow": "$0000C8FF" if dark else "clYellow",
        "clLime": "$0040C040" if dark else "clLime",
        "clAqua": text(mix(bg, sel, 0.6)),
        "clSilver": text(mix(bg, fg, 0.3)),
        "$0078AAFF": "$0078AAFF" if not dark else "$00306496",
        "$00FAFFE6": text(mix(bg, sel, 0.2)),
        "$00A56D53": selection,
        "$006B6B6B": text(mix(bg, sel, 0.5)),
    }
    colors = {key: roles[DEFAULT_COLORS[key]] for key in KEYS}
    # The selected text keeps the theme's own contrast.
    colors["SelectionForeground"] = colors["SelectionForegroundUnfocused"] = text(fg if is_dark(sel) else 0)
    colors["CaretMultiEditForeground"] = background
    return colors


def document(colors, font, sizes, styles):
    return {"Theme": {
        "Colors": {key: colors[key] for key in KEYS},
        "Fonts": {key: font for key in FONT_KEYS},
        "FontSizes": {key: str(sizes[key]) for key in FONT_KEYS},
        "Styles": [{"Name": name, "Style": style} for name, style in sorted(styles.items())],
    }}


def write(folder, name, doc):
    with open(os.path.join(folder, name + ".json"), "w", newline="\r\n") as out:
        out.write(json.dumps(doc, indent=2, ensure_ascii=True) + "\n")


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    write(folder, "Default", document(DEFAULT_COLORS, "Courier New", DEFAULT_SIZES, DEFAULT_STYLES))
    for name, values in THEMES.items():
        sizes = dict(DEFAULT_SIZES, LineNumbers=9) if name in LINE_NUMBERS_9 else DEFAULT_SIZES
        write(folder, name, document(theme_colors(*values[:6]), values[6], sizes, STYLES.get(name, ITALIC_METHOD)))


if __name__ == "__main__":
    main()
