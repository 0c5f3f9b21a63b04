/*
 * Grows the parse tree around a cursor, the current container, and decides where finished
 * constructs end. New elements go under the cursor unless a target node is given. The escape
 * methods compare the cursor and its ancestors with a fixed pattern and, on a match, move the
 * cursor up past the construct. The ConsiderStarting methods run these escapes first, then open a
 * statement or clause where one is needed and move trailing comments in front of it. The order of
 * the escapes matters, since each tests the position that the one before it left. Faults in the
 * SQL become attributes in the tree, while misuse of the cursor raises an exception.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.ParseTree.h"

#include "common/RoRuvazo.StringUtils.h"
#include "platform/Exception.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool IsSignificant(const TNode& ANode)
{
  return !IsOneOf(ANode.NodeType(), WhitespaceAndCommentNodeTypes);
}

bool IsAncestorOrSelf(const TNode* ACandidate, const TNode* ANode)
{
  for (; ANode; ANode = ANode->Parent())
    if (ANode == ACandidate)
      return true;
  return false;
}

} // namespace

// FStore is declared first and so is built first; the comma expression then hands it the source
// before the root, its first node here, is made.
TParseTree::TParseTree(TNodeType ARootNodeType, const QString& ASource)
  : FStore(this), FRoot((FStore.SetSource(ASource), FStore.NewNode(ARootNodeType, {}))), FCurrentContainer(FRoot)
{
}

void TParseTree::SetCurrentContainer(TNode* AValue)
{
  if (!AValue)
    throw Exception(QStringLiteral("Current container not assigned."));
  // A node fresh from NewNode belongs to this tree but has no parent yet, so the owner test alone
  // would let it pass; the root test rejects it.
  if (AValue->Tree() != this || AValue->RootContainer() != FRoot)
    throw Exception(QStringLiteral("Current container node can only be set to an element in the current document."));
  FCurrentContainer = AValue;
}

void TParseTree::MoveTo(TNode* ANode)
{
  // MoveToAncestorContainer passes null on when it climbs past the root without a type to check;
  // raising here leaves the cursor where it was.
  if (!ANode)
    throw Exception(QStringLiteral("Current container not assigned."));
  FCurrentContainer = ANode;
}

bool TParseTree::ErrorFound() const
{
  return FRoot->GetAttributeValue(ErrorFoundName) == QStringLiteral("1");
}

void TParseTree::SetErrorFound(bool AValue)
{
  // This touches the root's mark alone: the marks that SetError put on single containers stay when
  // the flag is cleared.
  if (AValue)
    FRoot->SetAttribute(ErrorFoundName, QStringLiteral("1"));
  else
    FRoot->RemoveAttribute(ErrorFoundName);
}

bool TParseTree::PathNameMatches(int ALevelsUp, TNodeType ANodeTypeToMatch) const
{
  return PathNameMatches(FCurrentContainer, ALevelsUp, ANodeTypeToMatch);
}

bool TParseTree::PathNameMatches(const TNode* ATargetNode, int ALevelsUp, TNodeType ANodeTypeToMatch)
{
  // Level 0 is the node itself, 1 its parent. Too high a level gives no ancestor, which counts as
  // no match rather than as an error.
  const TNode* ancestor = Ancestor(ATargetNode, ALevelsUp);
  return ancestor && ancestor->NodeType() == ANodeTypeToMatch;
}

void TParseTree::MoveToAncestorContainer(int ALevelsUp, TNodeType ATargetContainerNodeType)
{
  TNode* ancestor = const_cast<TNode*>(Ancestor(FCurrentContainer, ALevelsUp));
  if (ATargetContainerNodeType != ntNone && (!ancestor || ancestor->NodeType() != ATargetContainerNodeType))
    throw Exception(QStringLiteral("Ancestor node does not match expected name."));
  MoveTo(ancestor);
}

TNode* TParseTree::SaveNewElement(TNodeType ANodeType, QStringView AValue)
{
  return SaveNewElement(ANodeType, AValue, FCurrentContainer);
}

TNode* TParseTree::SaveNewElement(TNodeType ANodeType, QStringView AValue, TNode* ANode)
{
  return ANode->AddChild(FStore.NewNode(ANodeType, AValue));
}

TNode* TParseTree::SaveNewElementAsPriorSibling(TNodeType ANodeType, QStringView AValue, TNode* ANodeToSaveBefore)
{
  // ANodeToSaveBefore must have a parent, so the root cannot be passed.
  return ANodeToSaveBefore->Parent()->InsertChildBefore(FStore.NewNode(ANodeType, AValue), ANodeToSaveBefore);
}

TNode* TParseTree::SaveNewElementWithError(TNodeType ANodeType, QStringView AValue)
{
  // The new node goes in unmarked; SetError puts the mark on the container around it and on the
  // root.
  TNode* node = SaveNewElement(ANodeType, AValue);
  SetError();
  return node;
}

void TParseTree::AppendNodesWithMapping(const TSQLTokenList& ATokens, TNodeType AOtherTokenMappingNodeType,
                                        TNode* ATargetContainer)
{
  // The method is static, so the nodes must come from the store of the target's own tree. A plain
  // word has no fixed node type, which is why the caller names one for it.
  TParseTree& tree = *ATargetContainer->Tree();
  for (const TSQLToken token : ATokens)
  {
    const TNodeType nodeType =
      token.TokenType() == ttOtherNode ? AOtherTokenMappingNodeType : TokenTypeToNodeType(token.TokenType());
    ATargetContainer->AddChild(tree.NewNode(nodeType, token.Value()));
  }
}

TNode* TParseTree::OpenNewContainer(TNodeType ANodeType, TNode* AParent)
{
  // The new node becomes the last child of its parent. With a given parent the cursor may jump to
  // another branch of the tree.
  TNode* container = SaveNewElement(ANodeType, QString(), AParent ? AParent : FCurrentContainer);
  MoveTo(container);
  return container;
}

void TParseTree::StartNewContainer(TNodeType ANodeType, QStringView AValue, TNodeType ANewNodeType)
{
  // For an IF with ntBooleanExpression as the new type this gives ntIfStatement holding
  // ntContainerOpen, with the word inside, and beside it ntBooleanExpression with the cursor in
  // it. Leaving the whole construct from there takes two levels.
  TNode* container = OpenNewContainer(ANodeType);
  TNode* open = SaveNewElement(ntContainerOpen, QString(), container);
  SaveNewElement(ntOtherKeyword, AValue, open);
  OpenNewContainer(ANewNodeType, container);
}

void TParseTree::StartNewStatement()
{
  StartNewStatement(FCurrentContainer);
}

void TParseTree::StartNewStatement(TNode* ATargetNode)
{
  // The request is met by this statement; left set, it would make the next word start another one.
  FNewStatementDue = false;
  // A statement gets its first clause at once, so the cursor stands two levels below the target.
  // The escape patterns rely on this when they expect ntSQLClause at level 0 and ntSQLStatement at
  // level 1.
  TNode* statement = SaveNewElement(ntSQLStatement, QString(), ATargetNode);
  OpenNewContainer(ntSQLClause, statement);
}

void TParseTree::SetError()
{
  // The mark lands where the cursor stands now, so a caller that moves the cursor first also moves
  // the mark.
  FCurrentContainer->SetAttribute(HasErrorName, QStringLiteral("1"));
  SetErrorFound(true);
}

bool TParseTree::HasNonWhiteSpaceNonCommentContent() const
{
  return GetLatestNonWhitespaceNonCommentChildElement(FCurrentContainer) != nullptr;
}

TNode* TParseTree::GetFirstNonWhitespaceNonCommentChildElement(const TNode* ATargetElement)
{
  for (TNode* child : ATargetElement->Children())
    if (IsSignificant(*child))
      return child;
  return nullptr;
}

TNode* TParseTree::GetLatestNonWhitespaceNonCommentChildElement(const TNode* ATargetElement)
{
  const TNodeChildren children = ATargetElement->Children();
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if (IsSignificant(**child))
      return *child;
  return nullptr;
}

bool TParseTree::IsLatestTokenADDLDetailValue() const
{
  // The parser asks this at an opening parenthesis: after VARCHAR or DECIMAL it holds a length or
  // precision, not an expression. A compound keyword has no text of its own and is judged by its
  // simple text.
  const TNode* latest = GetLatestNonWhitespaceNonCommentChildElement(FCurrentContainer);
  if (!latest)
    return false;
  QString text;
  if (latest->NodeType() == ntCompoundKeyword)
    text = latest->GetAttributeValue(SimpleTextName);
  else if (latest->NodeType() == ntDataTypeKeyword || latest->NodeType() == ntOtherKeyword)
    text = UpperCase(latest->TextValue());
  else
    return false;
  return MatchString(text,
                     {QStringLiteral("NVARCHAR"), QStringLiteral("VARCHAR"), QStringLiteral("DECIMAL"),
                      QStringLiteral("DEC"), QStringLiteral("NUMERIC"), QStringLiteral("VARBINARY"),
                      QStringLiteral("DEFAULT"), QStringLiteral("IDENTITY"), QStringLiteral("XML"),
                      QStringLiteral("CHAR"), QStringLiteral("CHARACTER"), QStringLiteral("FLOAT"),
                      QStringLiteral("DATETIMEOFFSET"), QStringLiteral("DATETIME2"), QStringLiteral("TIME")},
                     true);
}

bool TParseTree::IsLatestTokenAMiscName() const
{
  const TNode* latest = GetLatestNonWhitespaceNonCommentChildElement(FCurrentContainer);
  if (!latest)
    return false;
  // A bracketed name counts whatever it says, since the brackets make it a name even if it reads
  // like a keyword. Function keywords and plain words count unless they are in the list below.
  if (latest->NodeType() == ntBracketQuotedName)
    return true;
  if (latest->NodeType() != ntFunctionKeyword && latest->NodeType() != ntOtherNode)
    return false;
  return !MatchString(UpperCase(latest->TextValue()),
                      {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("BETWEEN"),
                       QStringLiteral("LIKE"), QStringLiteral("CONTAINS"), QStringLiteral("EXISTS"),
                       QStringLiteral("FREETEXT"), QStringLiteral("IN"), QStringLiteral("ALL"), QStringLiteral("SOME"),
                       QStringLiteral("ANY"), QStringLiteral("FROM"), QStringLiteral("JOIN"), QStringLiteral(" JOIN"),
                       QStringLiteral("UNION"), QStringLiteral("UNION ALL"), QStringLiteral("USING"),
                       QStringLiteral("AS"), QStringLiteral(" APPLY")},
                      true);
}

bool TParseTree::HasContentBeyondInlineComments() const
{
  // Decides whether a statement or clause is still free for the next word. Blanks, line comments
  // and block comments on one line leave it free; a block comment with a line break fills it, as
  // does a node of another type.
  for (const TNode* child : FCurrentContainer->Children())
  {
    const TNodeType nodeType = child->NodeType();
    if (nodeType == ntWhitespace || nodeType == ntSingleLineComment)
      continue;
    if (nodeType == ntMultiLineComment && !HasLineBreak(child->TextValue()))
      continue;
    return true;
  }
  return false;
}

bool TParseTree::EscapeBy(std::initializer_list<TNodeType> APattern, int ALevelsUp)
{
  // The pattern is listed from the cursor outwards, and one mismatch leaves the cursor alone.
  // ALevelsUp also counts from the cursor and may exceed the length of the pattern, to leave
  // wrappers that need no test.
  int level = 0;
  for (const TNodeType nodeType : APattern)
    if (!PathNameMatches(level++, nodeType))
      return false;
  MoveToAncestorContainer(ALevelsUp);
  return true;
}

void TParseTree::EscapeAnySelectionTarget()
{
  EscapeBy({ntSelectionTarget}, 1);
}

void TParseTree::EscapeAnyBetweenConditions()
{
  // Only the upper bound matches. While the cursor is still in the lower bound the AND is yet to
  // come, so the condition stays open.
  EscapeBy({ntBetweenUpperBound, ntBetweenCondition}, 2);
}

void TParseTree::EscapeJoinCondition()
{
  EscapeBy({ntContainerContentBody, ntJoinOnSection}, 2);
}

void TParseTree::EscapeMergeAction()
{
  // Right after THEN the action is still empty and its first word must stay inside. Once it has
  // content, four levels lead past ntMergeThen to ntMergeWhen, where the next WHEN is expected.
  if (HasNonWhiteSpaceNonCommentContent())
    EscapeBy({ntSQLClause, ntSQLStatement, ntMergeAction}, 4);
}

void TParseTree::EscapeCursorForBlock()
{
  // Five levels go from the query's clause past the cursor declaration to the node that holds it.
  // An empty query is kept open for its first word.
  if (HasNonWhiteSpaceNonCommentContent())
    EscapeBy({ntSQLClause, ntSQLStatement, ntContainerContentBody, ntCursorForBlock}, 5);
}

void TParseTree::EscapePartialStatementContainers()
{
  // The branches exclude one another, so one call leaves at most one construct. The counts follow
  // the nesting: a cursor directly in a block climbs 1, one in the body of a clause of that block
  // climbs 3 (body, clause, block).
  const TNodeType current = FCurrentContainer->NodeType();
  if (IsOneOf(current, {ntDDLCreateTableOrViewBlock, ntDDLAlterTableOrViewBlock, ntDDLProceduralBlock,
                        ntDDLOtherBlock, ntDDLDeclareBlock, ntDDLSequenceBlock, ntDDLForSelectBlock}))
    MoveToAncestorContainer(1);
  else if (EscapeBy({ntContainerContentBody, ntCursorForOptions}, 3)
           || EscapeBy({ntContainerContentBody, ntPermissionsRecipient}, 3))
    return;
  else if (PathNameMatches(0, ntContainerContentBody) && PathNameMatches(1, ntDDLWithClause)
           && IsOneOf(Ancestor(FCurrentContainer, 2) ? Ancestor(FCurrentContainer, 2)->NodeType() : ntNone,
                      {ntPermissionsBlock, ntDDLCreateTableOrViewBlock, ntDDLAlterTableOrViewBlock,
                       ntDDLProceduralBlock, ntDDLOtherBlock, ntDDLDeclareBlock}))
    MoveToAncestorContainer(3);
  else if (current == ntMergeWhen
           || (current == ntContainerContentBody
               && (PathNameMatches(1, ntCTEWithClause) || PathNameMatches(1, ntDDLDeclareBlock))))
    MoveToAncestorContainer(2);
  else
    EscapeBy({ntContainerContentBody, ntDDLPermissionWith, ntPermissionsBlock}, 3);
}

void TParseTree::EscapeAnySingleOrPartialStatementContainers()
{
  EscapeAnyBetweenConditions();
  EscapeAnySelectionTarget();
  EscapeJoinCondition();
  // An empty container still waits for its first content, for instance the body of an IF just
  // opened, so the cursor must not leave it.
  if (!HasNonWhiteSpaceNonCommentContent())
    return;
  EscapeCursorForBlock();
  // This ends in ntMergeWhen, from which the next call leaves the MERGE altogether; swapped, the
  // two would stop halfway.
  EscapeMergeAction();
  EscapePartialStatementContainers();
  // One statement can finish several nested bodies, as in an IF inside a WHILE. From the clause it
  // is 4 levels past statement, body and IF or WHILE, and 5 for an ELSE, whose clause lies inside
  // its IF.
  while (PathNameMatches(0, ntSQLClause) && PathNameMatches(1, ntSQLStatement)
         && PathNameMatches(2, ntContainerSingleStatementBody))
    MoveToAncestorContainer(PathNameMatches(3, ntElseClause) ? 5 : 4);
}

TNode* TParseTree::FindNewStatementTarget(bool AForce)
{
  // This is more than a lookup: it moves the cursor out of finished constructs, and for an IF or
  // WHILE at its condition it adds the body node. Null means that no statement can start here, for
  // example because the present one is still empty.
  EscapeAnySingleOrPartialStatementContainers();
  if (PathNameMatches(0, ntBooleanExpression)
      && (PathNameMatches(1, ntIfStatement) || PathNameMatches(1, ntWhileLoop)))
    return SaveNewElement(ntContainerSingleStatementBody, QString(), FCurrentContainer->Parent());
  if (PathNameMatches(0, ntSQLClause) && PathNameMatches(1, ntSQLStatement)
      && (AForce || HasContentBeyondInlineComments()))
    return FCurrentContainer->Parent()->Parent();
  return nullptr;
}

void TParseTree::ConsiderStartingNewStatement(bool AEscape)
{
  EscapeAnyBetweenConditions();
  EscapeAnySelectionTarget();
  EscapeJoinCondition();
  // Remembered before the larger escapes, because comments at the end of this container may belong
  // to the next statement.
  TNode* previousContainer = FCurrentContainer;
  if (!AEscape)
    return;
  TNode* target = FindNewStatementTarget(false);
  if (!target)
    return;
  // The escapes may have left nested bodies, so trailing comments can hang in two places: where
  // the cursor was and where it ended up. Both are searched when they differ.
  TNode* escapedContainer = FCurrentContainer;
  StartNewStatement(target);
  if (escapedContainer != previousContainer)
    RelocateTrailingComments(escapedContainer);
  RelocateTrailingComments(previousContainer);
}

void TParseTree::ConsiderStartingNewClause()
{
  EscapeAnySelectionTarget();
  EscapeAnyBetweenConditions();
  EscapePartialStatementContainers();
  EscapeJoinCondition();
  TNode* current = FCurrentContainer;
  // A clause without real content is reused, so the first word of a statement lands in the clause
  // that StartNewStatement made. Otherwise the new clause becomes a sibling in the same parent.
  if (current->NodeType() == ntSQLClause && HasContentBeyondInlineComments())
  {
    OpenNewContainer(ntSQLClause, current->Parent());
    RelocateTrailingComments(current);
  }
  else if (IsOneOf(current->NodeType(), {ntExpressionParens, ntInParens, ntSelectionTargetParens, ntSQLStatement}))
    OpenNewContainer(ntSQLClause, current);
}

void TParseTree::RelocateTrailingComments(TNode* APreviousContainer)
{
  // Comments on lines of their own at the end of the old container move in front of the new
  // clause; a comment on the line of the code before it stays. With the children word, comment A,
  // line break, comment B, only B moves.
  TNode* insertionPoint = FCurrentContainer;
  TNode* examined = APreviousContainer;
  TNode* candidate = examined->LastChild();
  while (candidate)
  {
    TNode* previous = candidate->PreviousSibling();
    if (candidate->NodeType() == ntWhitespace)
      candidate = previous;
    else if (IsOneOf(candidate->NodeType(), CommentNodeTypes) && previous
             && IsOneOf(previous->NodeType(), WhitespaceAndCommentNodeTypes))
    {
      // No line break before this comment, so it belongs to the same run as the node before it;
      // the search goes on backwards for the start of the line.
      if (previous->NodeType() != ntWhitespace || !HasLineBreak(previous->TextValue()))
      {
        candidate = previous;
        continue;
      }
      // The run cannot hold the insertion point's own ancestors: the previous container
      // is never one of them, but a moved ancestor would tear the tree apart.
      if (!insertionPoint->Parent() || IsAncestorOrSelf(examined, insertionPoint))
        return;
      for (bool moved = false; !moved;)
      {
        // Nodes are taken from the end, and each goes before the one moved just before it, so the
        // run keeps its order.
        TNode* last = examined->LastChild();
        moved = last == candidate;
        insertionPoint = insertionPoint->Parent()->InsertChildBefore(examined->RemoveChild(last), insertionPoint);
      }
      candidate = examined->LastChild();
    }
    else if (!candidate->TextValue().isEmpty())
      return;
    else
    {
      // A node without text may be a container, so the search goes on inside it, at its last
      // child. An empty one has none and ends the loop.
      examined = candidate;
      candidate = examined->LastChild();
    }
  }
}

bool TParseTree::FindValidBatchEnd()
{
  // The forced search accepts an empty statement, so a text that ends in a semicolon is fine. An
  // IF without a body gets an empty one here, whose type fails both tests below.
  const TNode* target = FindNewStatementTarget(true);
  if (!target)
    return false;
  if (target->NodeType() == ntSQLRoot)
    return true;
  // The body of an AS extends to the end of its batch, but not out of parentheses that the
  // text left open: the batch would close them with a ")" that the text does not have.
  return target->NodeType() == ntContainerContentBody && PathNameMatches(target, 1, ntDDLAsBlock)
         && !InsideParens(target);
}

bool TParseTree::InsideParens(const TNode* ANode)
{
  // The walk starts at the parent, so the type of ANode itself does not count.
  for (const TNode* node = ANode->Parent(); node; node = node->Parent())
    if (IsOneOf(node->NodeType(), ParensNodeTypes))
      return true;
  return false;
}
