#pragma once

#include "controls/RoRuvazo.Dialog.Progress.h"

// The progress window of work done in two levels (the tables of a script, and the rows
// of each), with a gauge and a message for each level and a Cancel button.
class TDoubleProgressDialog : public TMyForm
{
public:
  TDoubleProgressDialog(int AMin, int AMax, const QString& AProgressMessage);
  explicit TDoubleProgressDialog(const QString& AProgressMessage);
  ~TDoubleProgressDialog() override;

  // The user pressed Cancel, or the window that was active at the start went away.
  bool Cancelled() const noexcept { return FCancelled; }
  const QString& Progress1Message() const noexcept { return FProgress1Message; }
  void SetProgress1Message(const QString& AValue);
  const QString& Progress2Message() const noexcept { return FProgress2Message; }
  void SetProgress2Message(const QString& AValue);
  // Add to a gauge; when that moved its percentage, the pending messages are handled at
  // most once a second.
  void Gauge1AddProgress(int AAddValue);
  void Gauge2AddProgress(int AAddValue);
  void RefreshBar();
  void ActionCancelExecute();

  TMyPanel* Panel = nullptr;
  TGauge* Gauge1 = nullptr;
  QLabel* LabelProgress1 = nullptr;
  TGauge* Gauge2 = nullptr;
  QLabel* LabelProgress2 = nullptr;
  TMyPanel* PanelButton = nullptr;
  QPushButton* Button = nullptr;
  QAction* ActionCancel = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void SetMessage(QString& AField, QLabel& ALabel, const QString& AValue);

  bool FCancelled = false;
  QString FProgress1Message;
  QString FProgress2Message;
  quint32 FTickCount = 0;
  qint64 FGauge1PercentDone = 0;
  qint64 FGauge2PercentDone = 0;
  std::unique_ptr<TProgressModality> FModality;
};
