#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"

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
    head += u'\'' + ANode.TextValue() + u'\'';
  if (ANode.Attributes().contains(QStringLiteral("simpleText")))
    head += u'<' + ANode.GetAttributeValue(QStringLiteral("simpleText")) + u'>';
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
  std::vector<std::pair<const TNode*, std::size_t>> stack{{&ARoot, 0}};
  while (!stack.empty())
  {
    auto& [node, next] = stack.back();
    if (next == node->Children().size())
    {
      stack.pop_back();
      if (!stack.empty() && !node->Children().empty())
        text += u')';
      continue;
    }
    const TNode& child = *node->Children()[next++];
    if (next > 1)
      text += u' ';
    text += ParseTreeTextDetail::NodeHead(child);
    if (!child.Children().empty())
    {
      text += u'(';
      stack.emplace_back(&child, 0);
    }
  }
  return text;
}
