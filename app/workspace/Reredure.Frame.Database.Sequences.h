#pragma once

#include "app/workspace/Reredure.Frame.Database.Kind.h"

class QToolBar;
class TIBCConnection;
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

// The major version of the server the connection talks to, read from its version text.
int ServerMajorVersion(TIBCConnection& AConnection);
// What RESTART WITH takes to make a sequence's or an identity's current value AValue: on
// Firebird 3 RESTART WITH sets the current value, from Firebird 4 on it sets the next one.
qint64 SequenceRestartValue(qint64 AValue, qint64 AIncrement, int AServerMajorVersion);
// The statement that makes the sequence's current value AValue.
QString SequenceRestartSQL(const QString& AQuotedName, qint64 AValue, qint64 AIncrement, int AServerMajorVersion);
