/*
 * Reads JSON definitions and themes into a highlighter and its editor. ImportFromStream and
 * ImportColorsFromStream both go through ImportDocument, which gets the parsed document and turns
 * failures into EJSONImportException. A definition is read section by section from
 * ImportHighlighter, which clears the highlighter and sets the multi-highlighter option first,
 * because the later sections follow "File" members only under that option. Included files are
 * parsed by WithInclude and handed back to the same import methods, with FIncludes holding the
 * chain of files being read. A theme goes to the editor's colours, fonts and styles, as far as its
 * load options allow.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"

#include "platform/Convert.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Highlighter.SharedRules.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"
#include "rodizizi/model/Rodizizi.SkipRegions.h"

#include <QBuffer>
#include <QIODevice>
#include <map>
#include <memory>

namespace {

const QString ImportErrorText = QStringLiteral("Error in highlighter import: %1");

// An absent or null member reads as an empty object, added to the document; a string or
// a Boolean is a cast error.
TJSONObject* ReadObject(TJSONObject* AParent, const QString& AName)
{
  const int index = AParent->IndexOf(AName);
  if (index >= 0 && AParent->GetItem(index).IsNull())
    AParent->GetItem(index).SetValueObject(new TJSONObject);
  return AParent->GetValueObject(AName);
}

// The counterpart of ReadObject for arrays: a null member is replaced by an empty array in the
// document itself before it is read.
TJSONArray* ReadArray(TJSONObject* AParent, const QString& AName)
{
  const int index = AParent->IndexOf(AName);
  if (index >= 0 && AParent->GetItem(index).IsNull())
    AParent->GetItem(index).SetValueArray(new TJSONArray);
  return AParent->GetValueArray(AName);
}

// The objects of an array, in order; null items are passed over.
template <typename TVisit>
void ForEachObject(TJSONArray* AArray, TVisit AVisit)
{
  for (int i = 0; i < AArray->Count(); ++i)
    if (!AArray->GetItem(i).IsNull())
      AVisit(AArray->GetValueObject(i));
}

QString ReadText(TJSONObject* AObject, const QString& AName)
{
  return AObject->GetValueString(AName);
}

bool ReadFlag(TJSONObject* AObject, const QString& AName)
{
  return AObject->GetValueBoolean(AName);
}

// "true" or "false" in any case, or a number; anything else, like an absent value, gives
// the default.
bool ReadTextFlag(TJSONObject* AObject, const QString& AName, bool ADefault)
{
  const int index = AObject->IndexOf(AName);
  if (index < 0 || AObject->GetItem(index).IsNull())
    return ADefault;
  return StrToBoolDef(AObject->GetItem(index).GetValueString(), ADefault);
}

// The characters of a text as a set of their low bytes, so a character above U+00FF lands on the
// entry of its low byte.
TRodiziziCharSet ReadCharSet(TJSONObject* AObject, const QString& AName)
{
  TRodiziziCharSet result;
  for (QChar c : ReadText(AObject, AName))
    result.Include(quint8(c.unicode() & 0xFF));
  return result;
}

// Only read when the member is there; an empty text leaves the character as it was.
void ReadFirstChar(TJSONObject* AObject, const QString& AName, QChar& AChar)
{
  if (!AObject->Contains(AName))
    return;
  const QString text = ReadText(AObject, AName);
  if (!text.isEmpty())
    AChar = text.at(0);
}

// An absent or null member gives an empty list, because ReadArray puts an empty array in its
// place.
QStringList ReadTexts(TJSONObject* AObject, const QString& AName)
{
  TJSONArray* array = ReadArray(AObject, AName);
  QStringList result;
  for (int i = 0; i < array->Count(); ++i)
    result << array->GetValueString(i);
  return result;
}

TColor ReadColor(TJSONObject* AObject, const QString& AName)
{
  const QString text = ReadText(AObject, AName);
  // An empty or blank text means the default colour and is not passed to StringToColor.
  return text.trimmed().isEmpty() ? clDefault : StringToColor(text);
}

// The words are compared exactly. An empty text counts as "Term", while an unknown word gives
// btUnspecified, so leaving the break type out and misspelling it have different results.
TRodiziziBreakType ReadBreakType(const QString& AText)
{
  if (AText == QLatin1String("Any"))
    return btAny;
  if (AText.isEmpty() || AText == QLatin1String("Term"))
    return btTerm;
  return btUnspecified;
}

// Whatever is not one of the three names tested, an empty text included, is taken as a multi-line
// string.
TRodiziziSkipRegionItemType ReadRegionType(const QString& AText)
{
  if (AText == QLatin1String("SingleLine"))
    return ritSingleLineComment;
  if (AText == QLatin1String("MultiLine"))
    return ritMultiLineComment;
  if (AText == QLatin1String("SingleLineString"))
    return ritSingleLineString;
  return ritMultiLineString;
}

// The token type named "tt" and the text.
TRodiziziRangeType ReadRangeType(const QString& AText)
{
  using namespace Types;
  // Names are matched exactly, case included; one that is not in the table ends as ttUnspecified
  // rather than as an error.
  static const struct
  {
    const char* Name;
    TRodiziziRangeType Type;
  } Names[] = {
    {"Address", ttAddress}, {"AssemblerComment", ttAssemblerComment},
    {"AssemblerReservedWord", ttAssemblerReservedWord}, {"Attribute", ttAttribute},
    {"BlockComment", ttBlockComment}, {"Character", ttCharacter}, {"Directive", ttDirective},
    {"HexNumber", ttHexNumber}, {"HighlightedBlock", ttHighlightedBlock},
    {"HighlightedBlockSymbol", ttHighlightedBlockSymbol}, {"LineComment", ttLineComment},
    {"MailtoLink", ttMailtoLink}, {"Method", ttMethod}, {"MethodName", ttMethodName}, {"Number", ttNumber},
    {"ReservedWord", ttReservedWord}, {"String", ttString}, {"Symbol", ttSymbol}, {"Unspecified", ttUnspecified},
    {"WebLink", ttWebLink},
  };
  for (const auto& entry : Names)
    if (AText == QLatin1String(entry.Name))
      return entry.Type;
  return ttUnspecified;
}

// A bare file name: no folder, nothing hidden, no control characters.
bool IsBareName(const QString& AName)
{
  // The leading dot rules out "." and ".." along with hidden files. An empty name would pass, but
  // the callers of WithInclude test for that before they get here.
  if (AName.startsWith(QLatin1Char('.')))
    return false;
  for (QChar c : AName)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
      return false;
  return true;
}

// Bold, italic, underline and strike-out by the words the text contains.
TFontStyles ReadFontStyles(const QString& AText)
{
  // The words are searched for and not split, so the separator does not matter: "Bold;Italic" and
  // "Bold, Italic" both give bold and italic.
  TFontStyles result;
  if (AText.contains(QLatin1String("Bold")))
    result.Include(fsBold);
  if (AText.contains(QLatin1String("Italic")))
    result.Include(fsItalic);
  if (AText.contains(QLatin1String("Underline")))
    result.Include(fsUnderline);
  if (AText.contains(QLatin1String("StrikeOut")))
    result.Include(fsStrikeOut);
  return result;
}

}  // namespace

// FEditor is null when the highlighter has no editor or one that is not a TCustomRodizizi. The
// highlighter's own rules are still imported then, while includes, the sample, the editor
// properties, line highlights and themes are passed over.
TRodiziziHighlighterImportJSON::TRodiziziHighlighterImportJSON(TRodiziziHighlighter* AHighlighter)
  : FHighlighter(AHighlighter), FEditor(dynamic_cast<TCustomRodizizi*>(AHighlighter->Editor()))
{
}

namespace {

// Every editor of a window loads the same few definitions and themes, so a document is
// parsed once per content and kept. Importing only adds the empty members it reads as
// empty, so a kept document imports as a fresh one would.
std::shared_ptr<TJSONBaseObject> ParsedDocument(QIODevice* AStream)
{
  static std::map<QByteArray, std::shared_ptr<TJSONBaseObject>> documents;
  // User themes and definitions may change while the program runs; the old ones go.
  constexpr size_t MaxDocuments = 32;
  // Reads from the stream's current position, so the caller has to place it at the start;
  // LoadFromStream in the colours class seeks to 0 for this. The whole content is the key, so an
  // edited file is a new entry and does not get the document of its older text.
  QByteArray bytes = AStream->readAll();
  if (const auto found = documents.find(bytes); found != documents.end())
    return found->second;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  std::shared_ptr<TJSONBaseObject> document = TJSONBaseObject::ParseFromStream(&buffer);
  if (!document)
    return nullptr;
  // With 32 documents kept, the next new one empties the map before it goes in. A document still
  // being imported survives that, because its user holds a shared pointer to it.
  if (documents.size() >= MaxDocuments)
    documents.clear();
  // The bytes may be moved away only now: QBuffer reads from this very array while the document is
  // parsed.
  documents.emplace(std::move(bytes), document);
  return document;
}

// Parses the stream and hands the document and its object to AImport; every failure
// becomes the import error.
template <typename TImport>
void ImportDocument(QIODevice* AStream, TImport AImport)
{
  try
  {
    const std::shared_ptr<TJSONBaseObject> document = ParsedDocument(AStream);
    // Nothing has been changed at this point, so a stream that gives no document leaves the
    // highlighter and the editor as they were.
    if (!document)
      return;
    auto* object = dynamic_cast<TJSONObject*>(document.get());
    // A document with something other than an object at the top, such as an array, ends as a cast
    // error, which is turned into the import error below.
    if (!object)
      throw EInvalidCast();
    AImport(document, object);
  }
  catch (const EJSONImportException&)
  {
    // Raised by the include checks with its text complete; it passes on unchanged instead of
    // having the error text put around it a second time.
    throw;
  }
  catch (const EJSONParserException& e)
  {
    throw EJSONImportException(
      QStringLiteral("JSON parse error on line %1 column %2: %3").arg(e.LineNum()).arg(e.Column()).arg(e.Message()));
  }
  catch (const Exception& e)
  {
    throw EJSONImportException(ImportErrorText.arg(e.Message()));
  }
}

}  // namespace

void TRodiziziHighlighterImportJSON::ImportFromStream(QIODevice* AStream)
{
  ImportDocument(AStream, [this](const std::shared_ptr<TJSONBaseObject>& ADocument, TJSONObject* AObject) {
    // ShareMainRules needs the document itself and not just its object, and the shared pointer
    // keeps it alive after the map of kept documents has been emptied.
    FDocument = ADocument;
    ImportHighlighter(AObject);
  });
}

void TRodiziziHighlighterImportJSON::ImportColorsFromStream(QIODevice* AStream)
{
  ImportDocument(AStream, [this](const std::shared_ptr<TJSONBaseObject>&, TJSONObject* AObject) {
    ImportColors(ReadObject(AObject, QStringLiteral("Theme")));
  });
}

// Whether "File" members are followed. The answer comes from the highlighter's option and not from
// the JSON at hand, so included files are read under the setting of the definition that includes
// them.
bool TRodiziziHighlighterImportJSON::MultiHighlighter() const
{
  return FHighlighter->Options().Contains(hoMultiHighlighter);
}

// Parses another definition file and passes its top object to AImport. Without an editor, a stream
// or a document the include is passed over without an error; a bad name, a cycle or too long a
// chain raises the import error. The parsed document is local and destroyed on return, so AImport
// must not keep pointers into it.
template <typename TImport>
void TRodiziziHighlighterImportJSON::WithInclude(const QString& AFileName, TImport AImport)
{
  if (!FEditor)
    return;
  if (!IsBareName(AFileName))
    throw EJSONImportException(ImportErrorText.arg(QStringLiteral("Invalid include name \"%1\"").arg(AFileName)));
  // FIncludes lists the files being read at this moment, not all that were ever read. With A and B
  // in the list, a "File" that names A again is refused, but one definition may include A twice
  // side by side.
  if (FIncludes.contains(AFileName))
    throw EJSONImportException(ImportErrorText.arg(QStringLiteral("Include \"%1\" includes itself").arg(AFileName)));
  // Bounds the recursion for chains in which every name is different, which the test above does
  // not catch.
  if (FIncludes.size() >= MaxIncludeDepth)
    throw EJSONImportException(ImportErrorText.arg(QStringLiteral("Includes nested too deeply at \"%1\"").arg(AFileName)));
  const std::unique_ptr<QIODevice> stream(FEditor->CreateHighlighterStream(AFileName));
  if (!stream)
    return;
  const std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::ParseFromStream(stream.get());
  if (!document)
    return;
  auto* object = dynamic_cast<TJSONObject*>(document.get());
  if (!object)
    throw EInvalidCast();
  // The name has to be in the list while AImport runs, since nested includes are met inside that
  // call.
  FIncludes.append(AFileName);
  AImport(object);
  FIncludes.removeLast();
}

// Fetches the folding entry that an item's "File" refers to. Only the first entry of the included
// "Ranges" is handed on, so the regions to be included have to stand there; an empty list or a
// null first entry imports nothing. An item without a file name is left to the caller.
template <typename TImport>
void TRodiziziHighlighterImportJSON::WithIncludedFoldingEntry(TJSONObject* AItem, TImport AImport)
{
  const QString fileName = ReadText(AItem, QStringLiteral("File"));
  if (fileName.isEmpty())
    return;
  WithInclude(fileName, [&](TJSONObject* AIncluded) {
    if (!AIncluded->Contains(QStringLiteral("CodeFolding")))
      return;
    TJSONArray* ranges = ReadArray(ReadObject(AIncluded, QStringLiteral("CodeFolding")), QStringLiteral("Ranges"));
    if (ranges->Count() > 0 && !ranges->GetItem(0).IsNull())
      AImport(ranges->GetValueObject(0));
  });
}

void TRodiziziHighlighterImportJSON::ImportHighlighter(TJSONObject* AJSONObject)
{
  FHighlighter->Clear();
  TJSONObject* highlighterObject = ReadObject(AJSONObject, QStringLiteral("Highlighter"));
  // Has to be set before any section is read: it decides whether "File" members are followed below
  // and whether the main rules can be shared.
  FHighlighter->SetOption(hoMultiHighlighter, ReadFlag(highlighterObject, QStringLiteral("MultiHighlighter")));
  FHighlighter->SetExludedWordBreakCharacters(ReadCharSet(highlighterObject, QStringLiteral("ExcludedWordBreakCharacters")));
  if (ReadFlag(highlighterObject, QStringLiteral("YAML")))
  {
    // The callback captures a copy of the highlighter pointer and not this importer, which may be
    // gone by the time it runs. A definition without the flag removes the callback in the other
    // branch, so none is left over from an earlier definition.
    TRodiziziHighlighter* highlighter = FHighlighter;
    FHighlighter->SetBeforePrepare([highlighter] { highlighter->PrepareYAMLHighlighter(); });
  }
  else
    FHighlighter->SetBeforePrepare(nullptr);
  if (FEditor)
  {
    ImportSample(highlighterObject);
    ImportEditorProperties(ReadObject(highlighterObject, QStringLiteral("Editor")));
  }
  // Sharing is tried first, and the rules are read into the highlighter's own range only when it
  // is refused. The YAML callback must be settled before this, because ShareMainRules asks for it.
  if (!ShareMainRules())
    ImportRange(FHighlighter->MainRules(), ReadObject(highlighterObject, QStringLiteral("MainRules")));
  ImportCodeFolding(ReadObject(AJSONObject, QStringLiteral("CodeFolding")));
  ImportMatchingPair(ReadObject(AJSONObject, QStringLiteral("MatchingPair")));
  ImportCompletionProposal(ReadObject(AJSONObject, QStringLiteral("CompletionProposal")));
  FHighlighter->Colors()->AddElements();
  ImportHighlightLine(ReadObject(AJSONObject, QStringLiteral("HighlightLine")));
}

// Reads the main rules alone: the highlighter is not cleared as a whole, and folding, pairs,
// proposal and line highlights are not touched.
void TRodiziziHighlighterImportJSON::ImportMainRules(TJSONObject* AJSONObject)
{
  ImportRange(FHighlighter->MainRules(),
              ReadObject(ReadObject(AJSONObject, QStringLiteral("Highlighter")), QStringLiteral("MainRules")));
}

// Rules that read other files through the editor, that change with its text or that the
// editor adds words to are the highlighter's own. Rules that fail to build are read into
// the highlighter's own rules too, which then keep what was read up to the failure.
bool TRodiziziHighlighterImportJSON::ShareMainRules()
{
  // Each condition stands for a reason given above: includes come with a multi-highlighter, a
  // BeforePrepare callback such as the YAML one works on this highlighter, and
  // OnAdditionalKeywords brings words of one editor.
  if (!FEditor || !FDocument || MultiHighlighter() || FHighlighter->BeforePrepare() || FEditor->OnAdditionalKeywords)
    return false;
  std::shared_ptr<const TRodiziziSharedRules> rules;
  try
  {
    rules = TRodiziziSharedRules::Get(FDocument, TRodiziziMainRulesState::Of(*FHighlighter->MainRules()),
                                      FHighlighter->Colors()->Elements());
  }
  catch (const Exception&)
  {
    return false;
  }
  FHighlighter->ShareRules(std::move(rules));
  return true;
}

void TRodiziziHighlighterImportJSON::ImportSample(TJSONObject* AHighlighterObject)
{
  // The pieces are joined with nothing between them, so line breaks have to be part of the texts
  // themselves.
  FHighlighter->SetSample(ReadTexts(AHighlighterObject, QStringLiteral("Sample")).join(QString()));
}

void TRodiziziHighlighterImportJSON::ImportEditorProperties(TJSONObject* AEditorObject)
{
  FEditor->SetURIOpener(ReadTextFlag(AEditorObject, QStringLiteral("URIOpener"), false));
  TRodiziziCodeFolding* codeFolding = FEditor->CodeFolding();
  // Outlining switches text folding on too, whatever "TextFolding" says. Absent members read as
  // false, so a definition that names neither turns off what the last one turned on.
  codeFolding->Outlining = ReadTextFlag(AEditorObject, QStringLiteral("Outlining"), false);
  codeFolding->TextFolding()->Active =
    codeFolding->Outlining || ReadTextFlag(AEditorObject, QStringLiteral("TextFolding"), false);
}

// Fills a range from its JSON object. In a multi-highlighter a "File" member makes ImportInclude
// supply the content, and the rest of the object is not read here. Otherwise the range's own
// properties are set first and its sub-rules are added last. With ASkipBeforeSubRules only the
// sub-rules are added, which lets an include extend a range without clearing it. AParentRange
// matters for includes alone.
void TRodiziziHighlighterImportJSON::ImportRange(TRodiziziRange* ARange, TJSONObject* ARangeObject,
                                                 TRodiziziRange* AParentRange, bool ASkipBeforeSubRules,
                                                 const QString& AElementPrefix)
{
  if (MultiHighlighter() && !ReadText(ARangeObject, QStringLiteral("File")).isEmpty())
  {
    ImportInclude(ARange, ARangeObject, AParentRange);
    return;
  }
  if (!ASkipBeforeSubRules)
  {
    ARange->Clear();
    ARange->SetCaseSensitive(ReadFlag(ARangeObject, QStringLiteral("CaseSensitive")));
    ImportAttributes(ARange->Attribute(), ReadObject(ARangeObject, QStringLiteral("Attributes")), AElementPrefix);
    // Tested first, so that an empty text leaves the set the range has after Clear instead of
    // replacing it by an empty one. The delimiters below follow the same rule.
    if (!ReadText(ARangeObject, QStringLiteral("AllowedCharacters")).isEmpty())
      ARange->SetAllowedCharacters(ReadCharSet(ARangeObject, QStringLiteral("AllowedCharacters")));
    if (!ReadText(ARangeObject, QStringLiteral("Delimiters")).isEmpty())
      ARange->SetDelimiters(ReadCharSet(ARangeObject, QStringLiteral("Delimiters")));
    // Must come before ImportTokenRange, which looks at the token type to decide whether the
    // tokens are comment tokens.
    ARange->SetTokenType(ReadRangeType(ReadText(ARangeObject, QStringLiteral("Type"))));
    ImportRangeProperties(ARange, ReadObject(ARangeObject, QStringLiteral("Properties")));
    ImportTokenRange(ARange, ReadObject(ARangeObject, QStringLiteral("TokenRange")));
  }
  ImportSubRules(ARange, ReadObject(ARangeObject, QStringLiteral("SubRules")), AElementPrefix);
}

// Searches the included file for the range named by "IncludeRange": first its main rules, then the
// ranges directly below them. Deeper ranges are not searched, the first hit ends the search, and
// without a hit nothing is imported. A hit on the main rules adds their sub-rules to the parent
// range, next to ARange; a hit on a single range fills ARange itself. Both pass on the element
// prefix.
void TRodiziziHighlighterImportJSON::ImportInclude(TRodiziziRange* ARange, TJSONObject* ARangeObject,
                                                   TRodiziziRange* AParentRange)
{
  const QString elementPrefix = ReadText(ARangeObject, QStringLiteral("ElementPrefix"));
  const QString includeRange = ReadText(ARangeObject, QStringLiteral("IncludeRange"));
  WithInclude(ReadText(ARangeObject, QStringLiteral("File")), [&](TJSONObject* AIncluded) {
    TJSONObject* mainRules =
      ReadObject(ReadObject(AIncluded, QStringLiteral("Highlighter")), QStringLiteral("MainRules"));
    if (ReadText(mainRules, QStringLiteral("Name")) == includeRange)
    {
      // The main rules have no parent: their sub-rules then go into the range itself.
      ImportRange(AParentRange ? AParentRange : ARange, mainRules, nullptr, true, elementPrefix);
      return;
    }
    TJSONObject* subRules = ReadObject(mainRules, QStringLiteral("SubRules"));
    for (int i = 0; i < subRules->Count(); ++i)
    {
      if (subRules->GetName(i) != QLatin1String("Range") || subRules->GetItem(i).IsNull())
        continue;
      TJSONArray* ranges = subRules->GetItem(i).GetValueArray();
      for (int j = 0; j < ranges->Count(); ++j)
      {
        if (ranges->GetItem(j).IsNull())
          continue;
        TJSONObject* rangeObject = ranges->GetValueObject(j);
        if (ReadText(rangeObject, QStringLiteral("Name")) == includeRange)
        {
          ImportRange(ARange, rangeObject, AParentRange, false, elementPrefix);
          return;
        }
      }
    }
  });
}

void TRodiziziHighlighterImportJSON::ImportRangeProperties(TRodiziziRange* ARange, TJSONObject* APropertiesObject)
{
  ARange->SetCloseOnEndOfLine(ReadFlag(APropertiesObject, QStringLiteral("CloseOnEndOfLine")));
  ARange->SetCloseOnTerm(ReadFlag(APropertiesObject, QStringLiteral("CloseOnTerm")));
  ARange->SetCloseOnAnyTerm(ReadFlag(APropertiesObject, QStringLiteral("CloseOnAnyTerm")));
  ARange->SetSkipWhitespace(ReadFlag(APropertiesObject, QStringLiteral("SkipWhitespace")));
  ARange->SetSkipWhitespaceOnce(ReadFlag(APropertiesObject, QStringLiteral("SkipWhitespaceOnce")));
  ARange->SetCloseParent(ReadFlag(APropertiesObject, QStringLiteral("CloseParent")));
  ARange->SetUseDelimitersForText(ReadFlag(APropertiesObject, QStringLiteral("UseDelimitersForText")));
  ARange->SetHereDocument(ReadFlag(APropertiesObject, QStringLiteral("HereDocument")));
  const QStringList alternativeClose = ReadTexts(APropertiesObject, QStringLiteral("AlternativeClose"));
  // An empty list leaves the alternative closing tokens as they are. The count is set first
  // because the tokens are then stored by index.
  if (!alternativeClose.isEmpty())
  {
    ARange->SetAlternativeCloseArrayCount(int(alternativeClose.size()));
    for (int i = 0; i < alternativeClose.size(); ++i)
      ARange->SetAlternativeClose(i, alternativeClose.at(i));
  }
  ARange->SetOpenBeginningOfLine(ReadFlag(APropertiesObject, QStringLiteral("OpenBeginningOfLine")));
  ARange->SetOpenEndOfLine(ReadFlag(APropertiesObject, QStringLiteral("OpenEndOfLine")));
}

void TRodiziziHighlighterImportJSON::ImportTokenRange(TRodiziziRange* ARange, TJSONObject* ATokenRangeObject)
{
  ARange->OpenToken().Clear();
  ARange->OpenToken().SetBreakType(btUnspecified);
  ARange->CloseToken().Clear();
  ARange->CloseToken().SetBreakType(btUnspecified);
  const QString openToken = ReadText(ATokenRangeObject, QStringLiteral("Open"));
  const QString closeToken = ReadText(ATokenRangeObject, QStringLiteral("Close"));
  ARange->AddTokenRange(openToken, ReadBreakType(ReadText(ATokenRangeObject, QStringLiteral("OpenBreakType"))), closeToken,
                        ReadBreakType(ReadText(ATokenRangeObject, QStringLiteral("CloseBreakType"))));
  // Comment ranges also report their tokens to the list behind the comment commands. A line
  // comment reports its opening token only. Ranges of other types leave that list alone.
  if (ARange->TokenType() == Types::ttBlockComment)
    FHighlighter->Comments()->AddBlockComment(openToken, closeToken);
  else if (ARange->TokenType() == Types::ttLineComment)
    FHighlighter->Comments()->AddLineComment(openToken);
}

// Adds the ranges, key lists and sets of a sub-rules object; members of other names are passed
// over. Each rule is filled before it is moved into ARange, so a failure halfway destroys the
// unfinished rule and keeps those added before it. The element prefix goes to key lists and sets
// and is not handed to nested ranges.
void TRodiziziHighlighterImportJSON::ImportSubRules(TRodiziziRange* ARange, TJSONObject* ASubRulesObject,
                                                    const QString& AElementPrefix)
{
  for (int i = 0; i < ASubRulesObject->Count(); ++i)
  {
    TJSONDataValue& value = ASubRulesObject->GetItem(i);
    if (value.IsNull())
      continue;
    TJSONArray* rules = value.GetValueArray();
    const QString& name = ASubRulesObject->GetName(i);
    if (name == QLatin1String("Range"))
      ForEachObject(rules, [&](TJSONObject* AObject) {
        auto range = std::make_unique<TRodiziziRange>(QString(), QString());
        // ARange is given as the parent so that an include naming a file's main rules can put
        // their sub-rules there.
        ImportRange(range.get(), AObject, ARange);
        ARange->AddRange(std::move(range));
      });
    else if (name == QLatin1String("KeyList"))
      ForEachObject(rules, [&](TJSONObject* AObject) {
        auto keyList = std::make_unique<TRodiziziKeyList>();
        ImportKeyList(keyList.get(), AObject, AElementPrefix);
        ARange->AddKeyList(std::move(keyList));
      });
    else if (name == QLatin1String("Set"))
      ForEachObject(rules, [&](TJSONObject* AObject) {
        auto set = std::make_unique<TRodiziziSet>(TRodiziziCharSet());
        ImportSet(set.get(), AObject, AElementPrefix);
        ARange->AddSet(std::move(set));
      });
  }
}

void TRodiziziHighlighterImportJSON::ImportKeyList(TRodiziziKeyList* AKeyList, TJSONObject* AKeyListObject,
                                                   const QString& AElementPrefix)
{
  AKeyList->SetTokenType(ReadRangeType(ReadText(AKeyListObject, QStringLiteral("Type"))));
  TJSONArray* words = ReadArray(AKeyListObject, QStringLiteral("Words"));
  for (int i = 0; i < words->Count(); ++i)
    AKeyList->KeyList().Add(words->GetValueString(i));
  ImportAttributes(AKeyList->Attribute(), ReadObject(AKeyListObject, QStringLiteral("Attributes")), AElementPrefix);
}

void TRodiziziHighlighterImportJSON::ImportSet(TRodiziziSet* ASet, TJSONObject* ASetObject, const QString& AElementPrefix)
{
  ASet->SetCharSet(ReadCharSet(ASetObject, QStringLiteral("Symbols")));
  ImportAttributes(ASet->Attribute(), ReadObject(ASetObject, QStringLiteral("Attributes")), AElementPrefix);
}

void TRodiziziHighlighterImportJSON::ImportAttributes(TRodiziziHighlighterAttribute* AAttribute,
                                                      TJSONObject* AAttributesObject, const QString& AElementPrefix)
{
  // The prefix is joined without a separator: "Sql" and "Comment" give the element "SqlComment".
  AAttribute->SetElement(AElementPrefix + ReadText(AAttributesObject, QStringLiteral("Element")));
  AAttribute->SetParentForeground(ReadTextFlag(AAttributesObject, QStringLiteral("ParentForeground"), false));
  AAttribute->SetParentBackground(ReadTextFlag(AAttributesObject, QStringLiteral("ParentBackground"), false));
  // ReadFirstChar writes only when it finds a character. Starting from the present value therefore
  // keeps the escape character when the member is absent or empty.
  QChar escapeChar = AAttribute->EscapeChar();
  ReadFirstChar(AAttributesObject, QStringLiteral("EscapeChar"), escapeChar);
  AAttribute->SetEscapeChar(escapeChar);
}

// Goes through "Ranges" twice. The first pass gathers the options and counts the entries that hold
// a fold or skip region; the second fills one slot for each of those. Options therefore reach
// every region, also one listed before them. With the four entries Options, FoldRegion,
// VoidElements and SkipRegion the count is 2, and the second and fourth entry fill slots 0 and 1.
void TRodiziziHighlighterImportJSON::ImportCodeFolding(TJSONObject* ACodeFoldingObject)
{
  TJSONArray* ranges = ReadArray(ACodeFoldingObject, QStringLiteral("Ranges"));
  QChar escapeChar;
  QChar stringEscapeChar;
  bool hideGuideLineAtFirstColumn = false;
  int regionCount = 0;
  ForEachObject(ranges, [&](TJSONObject* AEntry) {
    if (AEntry->Contains(QStringLiteral("Options")))
    {
      TJSONObject* options = ReadObject(AEntry, QStringLiteral("Options"));
      ReadFirstChar(options, QStringLiteral("EscapeChar"), escapeChar);
      ReadFirstChar(options, QStringLiteral("StringEscapeChar"), stringEscapeChar);
      // These flags move one way only: FoldTags can be switched on and MatchingPairHighlight off.
      // An entry that does not name them keeps the highlighter's present setting, so several
      // option entries add up.
      if (options->Contains(QStringLiteral("FoldTags")) && ReadFlag(options, QStringLiteral("FoldTags")))
        FHighlighter->SetFoldTags(true);
      if (options->Contains(QStringLiteral("MatchingPairHighlight"))
          && !ReadFlag(options, QStringLiteral("MatchingPairHighlight")))
        FHighlighter->SetMatchingPairHighlight(false);
      if (options->Contains(QStringLiteral("HideGuideLineAtFirstColumn"))
          && ReadFlag(options, QStringLiteral("HideGuideLineAtFirstColumn")))
        hideGuideLineAtFirstColumn = true;
    }
    if (AEntry->Contains(QStringLiteral("FoldRegion")) || AEntry->Contains(QStringLiteral("SkipRegion")))
      ++regionCount;
  });
  // Sizes the list that the second pass indexes. The condition for counting an entry and the one
  // for filling a slot must stay the same, or the index would run past the end or slots would be
  // left unfilled.
  FHighlighter->SetCodeFoldingRangeCount(regionCount);

  int index = 0;
  ForEachObject(ranges, [&](TJSONObject* AEntry) {
    // Comes before the test below because an entry may hold void elements without any region.
    ImportVoidElements(AEntry);
    if (!AEntry->Contains(QStringLiteral("FoldRegion")) && !AEntry->Contains(QStringLiteral("SkipRegion")))
      return;
    auto& slot = FHighlighter->CodeFoldingRegions()[std::size_t(index++)];
    slot = std::make_unique<TRodiziziCodeFoldingRegion>();
    slot->SetEscapeChar(escapeChar);
    slot->SetStringEscapeChar(stringEscapeChar);
    ImportSkipRegion(slot.get(), AEntry);
    ImportFoldRegion(slot.get(), AEntry);
  });

  if (FEditor)
  {
    // Depends on the length of the list and not on the number of regions, so an entry with nothing
    // but options is enough to make the folding visible.
    FEditor->CodeFolding()->SetVisible(ranges->Count() > 0);
    FEditor->CodeFolding()->GuideLines()->SetOption(cfgHideAtFirstColumn, hideGuideLineAtFirstColumn);
  }
}

void TRodiziziHighlighterImportJSON::ImportVoidElements(TJSONObject* AEntry)
{
  if (!AEntry->Contains(QStringLiteral("VoidElements")))
    return;
  FHighlighter->CreateCodeFoldingVoidElements();
  TStringList* voidElements = FHighlighter->CodeFoldingVoidElements();
  voidElements->BeginUpdate();
  // A name that is in the list already is not added again, so repeating one in the array does no
  // harm.
  for (const QString& name : ReadTexts(AEntry, QStringLiteral("VoidElements")))
    if (voidElements->IndexOf(name) < 0)
      voidElements->Add(name);
  voidElements->EndUpdate();
}

void TRodiziziHighlighterImportJSON::ImportSkipRegion(TRodiziziCodeFoldingRegion* ARegion, TJSONObject* AEntry)
{
  if (!AEntry->Contains(QStringLiteral("SkipRegion")))
    return;
  // False without an editor, in which case multi-line comments stay skip regions.
  const bool foldMultilineComments =
    FEditor && FEditor->CodeFolding()->Options().Contains(cfoFoldMultilineComments);
  ForEachObject(ReadArray(AEntry, QStringLiteral("SkipRegion")), [&](TJSONObject* AItem) {
    const QString openToken = ReadText(AItem, QStringLiteral("OpenToken"));
    const QString closeToken = ReadText(AItem, QStringLiteral("CloseToken"));
    if (MultiHighlighter())
    {
      // The included entry is read into the same region by calling this method again, so its
      // regions come before the item's own. The item's own pair is then dropped if the region has
      // it already. The lambda's AEntry is the included entry and hides the parameter of the same
      // name.
      WithIncludedFoldingEntry(AItem, [&](TJSONObject* AEntry) { ImportSkipRegion(ARegion, AEntry); });
      if (ARegion->SkipRegions()->Contains(openToken, closeToken))
        return;
    }
    const TRodiziziSkipRegionItemType regionType = ReadRegionType(ReadText(AItem, QStringLiteral("RegionType")));
    // With the folding option on, a multi-line comment becomes a fold region with NoSubs set
    // instead of a skip region, and its first characters are registered as fold characters. The
    // return keeps it from being entered as a skip region as well.
    if (regionType == ritMultiLineComment && foldMultilineComments)
    {
      ARegion->Add(openToken, closeToken)->SetNoSubs(true);
      if (!openToken.isEmpty())
        FHighlighter->AddKeyChar(ctFoldOpen, openToken.at(0));
      if (!closeToken.isEmpty())
        FHighlighter->AddKeyChar(ctFoldClose, closeToken.at(0));
      return;
    }
    TRodiziziSkipRegionItem* item = ARegion->SkipRegions()->Add(openToken, closeToken);
    item->SetRegionType(regionType);
    item->SetSkipEmptyChars(ReadFlag(AItem, QStringLiteral("SkipEmptyChars")));
    // Made anew for each item, so a missing or empty member gives the null character and not the
    // value of the item before.
    QChar nextCharIsNot;
    ReadFirstChar(AItem, QStringLiteral("NextCharIsNot"), nextCharIsNot);
    item->SetSkipIfNextCharIsNot(nextCharIsNot);
    if (!openToken.isEmpty())
      FHighlighter->AddKeyChar(ctSkipOpen, openToken.at(0));
    if (!closeToken.isEmpty())
      FHighlighter->AddKeyChar(ctSkipClose, closeToken.at(0));
  });
}

void TRodiziziHighlighterImportJSON::ImportFoldRegion(TRodiziziCodeFoldingRegion* ARegion, TJSONObject* AEntry)
{
  if (!AEntry->Contains(QStringLiteral("FoldRegion")))
    return;
  FHighlighter->SetIsSharedCloseFound(false);
  ForEachObject(ReadArray(AEntry, QStringLiteral("FoldRegion")), [&](TJSONObject* AItem) {
    const QString openToken = ReadText(AItem, QStringLiteral("OpenToken"));
    const QString closeToken = ReadText(AItem, QStringLiteral("CloseToken"));
    if (MultiHighlighter())
    {
      // Works as for skip regions: the included entry comes first, and an item whose pair the
      // region then holds is dropped along with its properties.
      WithIncludedFoldingEntry(AItem, [&](TJSONObject* AEntry) { ImportFoldRegion(ARegion, AEntry); });
      if (ARegion->Contains(openToken, closeToken))
        return;
    }
    TRodiziziCodeFoldingRegionItem* item = ARegion->Add(openToken, closeToken);
    TJSONObject* properties = ReadObject(AItem, QStringLiteral("Properties"));
    item->SetOpenTokenBeginningOfLine(ReadFlag(properties, QStringLiteral("OpenTokenBeginningOfLine")));
    item->SetCloseTokenBeginningOfLine(ReadFlag(properties, QStringLiteral("CloseTokenBeginningOfLine")));
    item->SetSharedClose(ReadFlag(properties, QStringLiteral("SharedClose")));
    // The highlighter keeps one flag for this, so a single item with a shared close is enough to
    // set it.
    if (item->SharedClose())
      FHighlighter->SetIsSharedCloseFound(true);
    item->SetOpenIsClose(ReadFlag(properties, QStringLiteral("OpenIsClose")));
    item->SetOpenTokenCanBeFollowedBy(ReadText(properties, QStringLiteral("OpenTokenCanBeFollowedBy")));
    item->SetTokenEndIsPreviousLine(ReadFlag(properties, QStringLiteral("TokenEndIsPreviousLine")));
    item->SetNoDuplicateClose(ReadFlag(properties, QStringLiteral("NoDuplicateClose")));
    item->SetNoSubs(ReadFlag(properties, QStringLiteral("NoSubs")));
    item->SetBeginWithBreakChar(ReadFlag(properties, QStringLiteral("BeginWithBreakChar")));
    const QStringList skipIfFound = ReadTexts(properties, QStringLiteral("SkipIfFoundAfterOpenToken"));
    // An empty list is not stored, so the item keeps the array it was made with.
    if (!skipIfFound.isEmpty())
      item->SetSkipIfFoundAfterOpenTokenArray(skipIfFound);
    // Absent differs from false here: without the member the item keeps its own default.
    if (properties->Contains(QStringLiteral("BreakCharFollows")))
      item->SetBreakCharFollows(ReadFlag(properties, QStringLiteral("BreakCharFollows")));
    item->SetBreakIfNotFoundBeforeNextRegion(ReadText(properties, QStringLiteral("BreakIfNotFoundBeforeNextRegion")));
    item->SetOpenTokenEnd(ReadText(properties, QStringLiteral("OpenTokenEnd")));
    // The guide line stays on when the member is absent or its text cannot be read as a flag.
    item->SetShowGuideLine(ReadTextFlag(properties, QStringLiteral("ShowGuideLine"), true));
    item->SetOpenTokenBreaksLine(ReadFlag(properties, QStringLiteral("OpenTokenBreaksLine")));
    item->SetRemoveRange(ReadFlag(properties, QStringLiteral("RemoveRange")));
    item->SetCheckIfThenOneLiner(ReadFlag(properties, QStringLiteral("CheckIfThenOneLiner")));
    if (!openToken.isEmpty())
      FHighlighter->AddKeyChar(ctFoldOpen, openToken.at(0));
    // This token's first character goes into the same set as those of the opening tokens, so a
    // character from that set need not begin an opening token.
    if (!item->BreakIfNotFoundBeforeNextRegion().isEmpty())
      FHighlighter->AddKeyChar(ctFoldOpen, item->BreakIfNotFoundBeforeNextRegion().at(0));
    if (!closeToken.isEmpty())
      FHighlighter->AddKeyChar(ctFoldClose, closeToken.at(0));
  });
}

void TRodiziziHighlighterImportJSON::ImportMatchingPair(TJSONObject* AMatchingPairObject)
{
  ForEachObject(ReadArray(AMatchingPairObject, QStringLiteral("Pairs")), [&](TJSONObject* AItem) {
    const QString fileName = ReadText(AItem, QStringLiteral("File"));
    // The included pairs are added before the item's own. Unlike regions, pairs are not compared
    // with those already in the list.
    if (MultiHighlighter() && !fileName.isEmpty())
      WithInclude(fileName, [&](TJSONObject* AIncluded) {
        // Takes the whole section of the included file, and its own includes in turn, by calling
        // this method again.
        if (AIncluded->Contains(QStringLiteral("MatchingPair")))
          ImportMatchingPair(ReadObject(AIncluded, QStringLiteral("MatchingPair")));
      });
    FHighlighter->MatchingPairs().push_back(
      {ReadText(AItem, QStringLiteral("OpenToken")), ReadText(AItem, QStringLiteral("CloseToken"))});
  });
}

void TRodiziziHighlighterImportJSON::ImportCompletionProposal(TJSONObject* ACompletionProposalObject)
{
  TRodiziziSkipRegions* skipRegions = FHighlighter->CompletionProposalSkipRegions();
  ForEachObject(ReadArray(ACompletionProposalObject, QStringLiteral("SkipRegion")), [&](TJSONObject* AItem) {
    const QString openToken = ReadText(AItem, QStringLiteral("OpenToken"));
    const QString closeToken = ReadText(AItem, QStringLiteral("CloseToken"));
    if (MultiHighlighter())
    {
      const QString fileName = ReadText(AItem, QStringLiteral("File"));
      // All of the included file's proposal regions are taken here, whereas a folding include
      // takes only the first entry of its list.
      if (!fileName.isEmpty())
        WithInclude(fileName, [&](TJSONObject* AIncluded) {
          if (AIncluded->Contains(QStringLiteral("CompletionProposal")))
            ImportCompletionProposal(ReadObject(AIncluded, QStringLiteral("CompletionProposal")));
        });
      // An include may have brought the same pair already, which is why the test belongs to the
      // multi-highlighter branch and comes after the include.
      if (skipRegions->Contains(openToken, closeToken))
        return;
    }
    TRodiziziSkipRegionItem* item = skipRegions->Add(openToken, closeToken);
    item->SetRegionType(ReadRegionType(ReadText(AItem, QStringLiteral("RegionType"))));
    item->SetSkipEmptyChars(ReadFlag(AItem, QStringLiteral("SkipEmptyChars")));
  });
}

void TRodiziziHighlighterImportJSON::ImportHighlightLine(TJSONObject* AHighlightLineObject)
{
  ForEachObject(ReadArray(AHighlightLineObject, QStringLiteral("Items")), [&](TJSONObject* AItem) {
    const QString fileName = ReadText(AItem, QStringLiteral("File"));
    if (MultiHighlighter() && !fileName.isEmpty())
      WithInclude(fileName, [&](TJSONObject* AIncluded) {
        if (AIncluded->Contains(QStringLiteral("HighlightLine")))
          ImportHighlightLine(ReadObject(AIncluded, QStringLiteral("HighlightLine")));
      });
    if (!FEditor)
      return;
    TRodiziziHighlightLine* highlightLine = FEditor->HighlightLine();
    // Set for each item read, so a definition without items leaves the line highlights switched on
    // or off as they were.
    highlightLine->SetActive(true);
    // A new item carries hlDeleteOnHighlighterLoad by default. That must stay set, because
    // DeleteItemsOnHighlighterLoad recognises the items of a definition by it.
    TRodiziziHighlightLineItem* item = highlightLine->Items().Add();
    item->SetBackground(ReadColor(AItem, QStringLiteral("BackgroundColor")));
    item->SetForeground(ReadColor(AItem, QStringLiteral("ForegroundColor")));
    const QString element = ReadText(AItem, QStringLiteral("Element"));
    const TRodiziziColors* colors = FEditor->Colors();
    // For these two elements the editor's present colours replace the ones just read from the
    // item.
    if (element == QLatin1String("Method"))
    {
      item->SetBackground(colors->EditorMethodBackground());
      item->SetForeground(colors->EditorMethodForeground());
    }
    else if (element == QLatin1String("MethodName"))
    {
      item->SetBackground(colors->EditorMethodNameBackground());
      item->SetForeground(colors->EditorMethodNameForeground());
    }
    if (ReadFlag(AItem, QStringLiteral("IgnoreCase")))
      item->SetOption(hlIgnoreCase, true);
    if (ReadFlag(AItem, QStringLiteral("Multiline")))
      item->SetOption(hlMultiline, true);
    item->SetPattern(ReadText(AItem, QStringLiteral("Pattern")));
  });
}

// Themes

void TRodiziziHighlighterImportJSON::ImportColors(TJSONObject* AThemeObject)
{
  if (!FEditor)
    return;
  // While being designed the control takes the whole theme. Otherwise each part needs its own load
  // option, and a part whose option is off keeps what the editor has; font names and font sizes
  // are separate parts.
  const bool inDesign = FEditor->InDesign();
  const TRodiziziOptions options = FEditor->Options();
  if (inDesign || options.Contains(eoLoadColors))
  {
    ImportColorValues(ReadObject(AThemeObject, QStringLiteral("Colors")));
    FEditor->WordWrap()->FreeIndicatorBitmap();
    FEditor->UpdateColors();
  }
  if (inDesign || options.Contains(eoLoadFontNames))
    ImportFonts(ReadObject(AThemeObject, QStringLiteral("Fonts")), false);
  if (inDesign || options.Contains(eoLoadFontSizes))
    ImportFonts(ReadObject(AThemeObject, QStringLiteral("FontSizes")), true);
  if (inDesign || options.Contains(eoLoadFontStyles))
    ImportFontStyles(ReadArray(AThemeObject, QStringLiteral("Styles")));
}

// Every colour the writer writes; the three that older themes lack keep their value
// when the theme does not name them.
void TRodiziziHighlighterImportJSON::ImportColorValues(TJSONObject* AColorsObject)
{
  TRodiziziColors* colors = FEditor->Colors();
  const auto optional = [](const char* AName) {
    return qstrcmp(AName, "BookmarkLineBackground") == 0 || qstrcmp(AName, "CaretNonBlinkingBackground") == 0
           || qstrcmp(AName, "CaretNonBlinkingForeground") == 0;
  };
// Expanded once for each entry of RODIZIZI_COLORS, the list the exporter uses too, so both sides
// cover the same names. A colour whose text is empty or blank is set to clDefault by ReadColor; it
// does not keep its earlier value.
#define RODIZIZI_READ_COLOR(Name, Default, OnDefault, Notifies) \
  if (!optional(#Name) || AColorsObject->Contains(QStringLiteral(#Name))) \
    colors->Set##Name(ReadColor(AColorsObject, QStringLiteral(#Name)));
  RODIZIZI_COLORS(RODIZIZI_READ_COLOR)
#undef RODIZIZI_READ_COLOR
}

void TRodiziziHighlighterImportJSON::ImportFonts(TJSONObject* AFontsObject, bool ASizes)
{
  // Serves "Fonts" and "FontSizes" alike, as both use the same six keys; ASizes tells which one is
  // being read. A blank name, or a size that TryStrToInt rejects, leaves that font as it was.
  // Sizes are trimmed first, so " 10 " sets 10.
  TRodiziziFonts* fonts = FEditor->Fonts();
  const std::pair<const char*, TFont*> Fonts[] = {
    {"CodeFoldingHint", fonts->CodeFoldingHint()}, {"CompletionProposal", fonts->CompletionProposal()},
    {"LineNumbers", fonts->LineNumbers()},         {"Minimap", fonts->Minimap()},
    {"Ruler", fonts->Ruler()},                     {"Text", fonts->Text()},
  };
  for (const auto& [name, font] : Fonts)
  {
    const QString text = ReadText(AFontsObject, QLatin1String(name));
    if (ASizes)
    {
      int size = 0;
      if (TryStrToInt(text.trimmed(), size))
        font->SetSize(size);
    }
    else if (!text.trimmed().isEmpty())
      font->SetName(text);
  }
}

void TRodiziziHighlighterImportJSON::ImportFontStyles(TJSONArray* AStylesArray)
{
  TRodiziziFontStyles* styles = FEditor->FontStyles();
  // The exporter leaves out elements without a font style, so the old styles are cleared first;
  // otherwise they would outlive a theme that no longer lists them.
  styles->Clear();
  ForEachObject(AStylesArray, [&](TJSONObject* AItem) {
    const QString name = ReadText(AItem, QStringLiteral("Name"));
    const TFontStyles value = ReadFontStyles(ReadText(AItem, QStringLiteral("Style")));
// Makes one test for each entry of RODIZIZI_FONT_STYLES, and a name that fits none sets nothing.
// The two tests after the list accept the element names "MethodName" and "String", whose styles
// are called NameOfMethod and StringOfCharacters.
#define RODIZIZI_READ_STYLE(Name, Default) \
    if (name == QLatin1String(#Name)) \
      styles->Set##Name(value);
    RODIZIZI_FONT_STYLES(RODIZIZI_READ_STYLE)
#undef RODIZIZI_READ_STYLE
    if (name == QLatin1String("MethodName"))
      styles->SetNameOfMethod(value);
    else if (name == QLatin1String("String"))
      styles->SetStringOfCharacters(value);
  });
}
