#pragma once

#include "app/workspace/Reredure.Frame.Database.Kind.h"

class QToolBar;
class QToolButton;

// The frame of a sequence; its Properties page shows the value, which the user can
// change.
class TDatabaseSequencesFrame : public TDatabaseKindFrame
{
public:
  QToolBar* SplitView = nullptr;
  QToolButton* ButtonChange = nullptr;
  QToolButton* ButtonRefresh = nullptr;
  QToolButton* ButtonSplitViewShowHide = nullptr;
  TAction* ActionChangeSequenceValue = nullptr;
  TAction* ActionRefresh = nullptr;
  TAction* ActionSplitViewShowHide = nullptr;

  // The value as the properties page last read it.
  qint64 SequenceValue() const;
  void ActionChangeSequenceValueExecute();
  void ActionRefreshExecute();
  void ActionSplitViewShowHideExecute();
  // Makes the sequence's current value the one given: the statement that does it
  // depends on the server's version. Runs on a transaction of its own and commits.
  void ChangeSequenceValue(qint64 AValue);

protected:
  friend class TDatabaseBaseFrame;
  TDatabaseSequencesFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  void LoadData() override;

private:
  TAction* NewAction(const QString& ACaption, const QString& AHint, int AImage, void (TDatabaseSequencesFrame::*AHandler)());
  QToolButton* NewSplitViewButton(TAction* AAction, int AHeight);
  void SetSplitViewOpen(bool AOpen);

  bool FSplitViewOpen = false;
};
