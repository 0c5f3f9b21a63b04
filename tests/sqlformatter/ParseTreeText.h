#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.ParseTree.h"

#include <QString>

#include <utility>
#include <vector>

namespace ParseTreeTextDetail {

inline QString NodeHead(const TNode& ANode)
{
  if (ANode.NodeType() == ntWhitespace && ANode.TextValue().isEmpty())
    return QStringLiteral("_");
  QString head = NodeTypeName(ANode.NodeType()).mid(2);
  if (!ANode.TextValue().isEmpty())
    head += Joined({u"'", ANode.TextValue(), u"'"});
  if (const QString simpleText = ANode.GetAttributeValue(QStringLiteral("simpleText")); !simpleText.isEmpty())
    head += u'<' + simpleText + u'>';
  if (ANode.GetAttributeValue(QStringLiteral("hasError")) == QStringLiteral("1"))
    head += u'!';
  return head;
}

} // namespace ParseTreeTextDetail

// A compact text of a parse tree for comparing trees in tests: each node is its type name
// without "nt", its value in single quotes, "<simple text>" of a compound keyword and "!"
// when it has "hasError", then its children in parentheses. Whitespace of empty value is
// "_". The root writes only its children, after "ERROR " when it has "errorFound".
inline QString ParseTreeText(const TNode& ARoot)
{
  QString text;
  if (ARoot.GetAttributeValue(QStringLiteral("errorFound")) == QStringLiteral("1"))
    text += QStringLiteral("ERROR ");
  // Walked with an explicit stack of (node, next child) so that deep trees print too.
  std::vector<std::pair<const TNode*, const TNode*>> stack{{&ARoot, ARoot.FirstChild()}};
  while (!stack.empty())
  {
    auto& [node, next] = stack.back();
    if (!next)
    {
      stack.pop_back();
      if (!stack.empty() && !node->Children().empty())
        text += u')';
      continue;
    }
    const TNode& child = *next;
    next = child.NextSibling();
    if (&child != node->FirstChild())
      text += u' ';
    text += ParseTreeTextDetail::NodeHead(child);
    if (!child.Children().empty())
    {
      text += u'(';
      stack.emplace_back(&child, child.FirstChild());
    }
  }
  return text;
}

inline QString ParseTreeText(const TParseTree& ATree)
{
  return ParseTreeText(*ATree.Root());
}
