#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QString>

// An SQL parse tree: the store of its nodes, its root, and the cursor with which the parser
// builds it: the current container receives the next element, and the escapes move it out
// of finished constructs. Node texts are runs of the source text where they can be.
class TParseTree
{
public:
  explicit TParseTree(TNodeType ARootNodeType, const QString& ASource = QString());
  TParseTree(const TParseTree&) = delete;
  TParseTree& operator=(const TParseTree&) = delete;

  TNode* Root() const noexcept { return FRoot; }
  TNodeStore& Store() noexcept { return FStore; }
  const QString& Source() const noexcept { return FStore.Source(); }
  // A node of this tree without a parent.
  TNode* NewNode(TNodeType ANodeType, QStringView AText) { return FStore.NewNode(ANodeType, AText); }

  TNode* CurrentContainer() const noexcept { return FCurrentContainer; }
  // Raises for nil and for a node of another tree; the cursor then stays.
  void SetCurrentContainer(TNode* AValue);
  bool NewStatementDue() const noexcept { return FNewStatementDue; }
  void SetNewStatementDue(bool AValue) noexcept { FNewStatementDue = AValue; }
  bool ErrorFound() const;
  void SetErrorFound(bool AValue);

  // Whether the ancestor ALevelsUp above the current container (or ATargetNode) has the type.
  bool PathNameMatches(int ALevelsUp, TNodeType ANodeTypeToMatch) const;
  static bool PathNameMatches(const TNode* ATargetNode, int ALevelsUp, TNodeType ANodeTypeToMatch);
  // With a target type other than ntNone, an ancestor of another type raises and the
  // cursor stays.
  void MoveToAncestorContainer(int ALevelsUp, TNodeType ATargetContainerNodeType = ntNone);

  TNode* SaveNewElement(TNodeType ANodeType, QStringView AValue);
  TNode* SaveNewElement(TNodeType ANodeType, QStringView AValue, TNode* ANode);
  TNode* SaveNewElementAsPriorSibling(TNodeType ANodeType, QStringView AValue, TNode* ANodeToSaveBefore);
  TNode* SaveNewElementWithError(TNodeType ANodeType, QStringView AValue);
  // Makes a node of every token, in the tree of the target.
  static void AppendNodesWithMapping(const TSQLTokenList& ATokens, TNodeType AOtherTokenMappingNodeType,
                                     TNode* ATargetContainer);
  // Appends an empty node of ANodeType to AParent (the current container when none) and
  // makes it the current container.
  TNode* OpenNewContainer(TNodeType ANodeType, TNode* AParent = nullptr);
  void StartNewContainer(TNodeType ANodeType, QStringView AValue, TNodeType ANewNodeType);
  void StartNewStatement();
  void StartNewStatement(TNode* ATargetNode);

  void SetError();

  bool HasNonWhiteSpaceNonCommentContent() const;
  static TNode* GetFirstNonWhitespaceNonCommentChildElement(const TNode* ATargetElement);
  static TNode* GetLatestNonWhitespaceNonCommentChildElement(const TNode* ATargetElement);
  bool IsLatestTokenADDLDetailValue() const;
  bool IsLatestTokenAMiscName() const;
  bool HasContentBeyondInlineComments() const;

  void EscapeAnySelectionTarget();
  void EscapeAnyBetweenConditions();
  void EscapeJoinCondition();
  void EscapePartialStatementContainers();
  void EscapeMergeAction();
  void EscapeCursorForBlock();
  void EscapeAnySingleOrPartialStatementContainers();
  void ConsiderStartingNewClause();
  void ConsiderStartingNewStatement(bool AEscape);
  TNode* FindNewStatementTarget(bool AForce);
  void RelocateTrailingComments(TNode* APreviousContainer);
  bool FindValidBatchEnd();

private:
  // Every internal move goes to a node of this tree, so the walk to the root is spared.
  void MoveTo(TNode* ANode);
  bool EscapeBy(std::initializer_list<TNodeType> APattern, int ALevelsUp);
  static bool InsideParens(const TNode* ANode);

  TNodeStore FStore;
  TNode* FRoot;
  TNode* FCurrentContainer;
  bool FNewStatementDue = false;
};
