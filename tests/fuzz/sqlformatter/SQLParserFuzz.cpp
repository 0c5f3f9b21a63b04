// Parses any tokenized input and checks that the tree is whole: every node's parent link
// points at its owner, and the tree keeps every character of the tokens in their order
// (parentheses become containers and white space is trimmed, so both are left out of the
// comparison). Parsing the text while it is tokenized builds the same tree.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Parser.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* AWhat)
{
  std::fprintf(stderr, "SQL parser: %s\n", AWhat);
  std::abort();
}

void AppendVisible(QString& AText, QStringView AValue)
{
  for (const QChar c : AValue)
    if (c.unicode() > 32 && c != u'(' && c != u')')
      AText += c;
}

QString TokenText(const TSQLTokenList& ATokens)
{
  QString text;
  for (const TSQLToken token : ATokens)
    AppendVisible(text, token.Value());
  return text;
}

QString TreeText(const TNode& ARoot)
{
  QString text;
  std::vector<const TNode*> pending{&ARoot};
  while (!pending.empty())
  {
    const TNode* node = pending.back();
    pending.pop_back();
    AppendVisible(text, node->TextValue());
    const TNodeChildren children = node->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
      if ((*child)->Parent() != node)
        Fail("a child whose parent link points elsewhere");
      pending.push_back(*child);
    }
  }
  return text;
}

// Every node's type, text and error mark, and where its children begin and end.
QString Shape(const TNode& ARoot)
{
  QString shape;
  std::vector<const TNode*> pending{&ARoot};
  while (!pending.empty())
  {
    const TNode* node = pending.back();
    pending.pop_back();
    if (!node)
    {
      shape += u')';
      continue;
    }
    shape += QString::number(node->NodeType()) + u'\'' + node->TextValue().toString() + u'\''
             + node->GetAttributeValue(QStringLiteral("hasError")) + u'(';
    pending.push_back(nullptr);
    const TNodeChildren children = node->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      pending.push_back(*child);
  }
  return shape;
}

void Check(const QString& AText)
{
  // One parser for every input, as a parser may run any number of times.
  static TSQLTokenParser parser(dbFirebird);
  TSQLTokenizer tokenizer;
  const TSQLTokenList& tokens = tokenizer.Execute(AText);
  const std::unique_ptr<TParseTree> tree = parser.Execute(tokens, TSQLFormatterOptions());
  const TNode* root = tree->Root();
  if (root->NodeType() != ntSQLRoot || root->Parent())
    Fail("the root is no root");
  if (tree->CurrentContainer()->RootContainer() != root)
    Fail("the cursor left the tree");
  if (TreeText(*root) != TokenText(tokens))
    Fail("the tree lost, added or reordered text");
  const std::unique_ptr<TParseTree> streamed = parser.Execute(AText, TSQLFormatterOptions());
  if (Shape(*streamed->Root()) != Shape(*root) || streamed->ErrorFound() != tree->ErrorFound())
    Fail("parsing while tokenizing built another tree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  Check(QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
  return 0;
}
