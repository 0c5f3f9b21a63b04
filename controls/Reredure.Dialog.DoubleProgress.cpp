/*
 * Shows how far two nested levels of work have come while that work keeps the GUI thread busy. The
 * work adds to either gauge, and a changed percentage leads to RefreshMessages, which lets waiting
 * events in; that is how a click on Cancel arrives. The click merely sets a flag, so the work has
 * to ask Cancelled and stop by itself. The window ignores requests to close and stays until its
 * owner in the code destroys it.
 */
#include "controls/Reredure.Dialog.DoubleProgress.h"

#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.Panel.h"
#include "platform/Gauge.h"
#include "platform/TickCount.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int GaugeWidth = 545;
constexpr int GaugeHeight = 14;

} // namespace

TDoubleProgressDialog::TDoubleProgressDialog(int AMin, int AMax, const QString& AProgressMessage)
  : TMyForm(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  Panel = new TMyPanel;
  Panel->setFixedSize(ProgressClientWidth, 98);
  Gauge1 = new TGauge(Panel);
  Gauge1->setGeometry(12, 12, GaugeWidth, GaugeHeight);
  LabelProgress1 = new QLabel(Panel);
  LabelProgress1->setGeometry(12, 12 + GaugeHeight + 4, GaugeWidth, 18);
  Gauge2 = new TGauge(Panel);
  Gauge2->setGeometry(12, 55, GaugeWidth, GaugeHeight);
  LabelProgress2 = new QLabel(Panel);
  LabelProgress2->setGeometry(12, 55 + GaugeHeight + 4, GaugeWidth, 18);
  for (TGauge* gauge : {Gauge1, Gauge2})
    gauge->SetSuffix(QStringLiteral("%"));
  layout->addWidget(Panel);

  PanelButton = new TMyPanel;
  PanelButton->setFixedSize(ProgressClientWidth, 40);
  auto* buttons = new QHBoxLayout(PanelButton);
  ActionCancel = new QAction(QStringLiteral("Cancel"), this);
  Button = new QPushButton(ActionCancel->text());
  Button->setFixedSize(DialogButtonSize);
  buttons->addWidget(Button, 0, Qt::AlignCenter);
  layout->addWidget(PanelButton);
  connect(ActionCancel, &QAction::triggered, this, [this] { ActionCancelExecute(); });
  connect(Button, &QPushButton::clicked, ActionCancel, &QAction::trigger);

  // Built before this dialog is shown, so the window it finds active and disables is the caller's,
  // not this one.
  FModality = std::make_unique<TProgressModality>(nullptr, [this] { FCancelled = true; });
  SetFormCaption(*this, QStringLiteral("Please wait"));
  SetProgress1Message(AProgressMessage);
  Gauge1->SetMaxValue(AMax);
  Gauge1->SetMinValue(AMin);
  FTickCount = GetTickCount();
}

TDoubleProgressDialog::TDoubleProgressDialog(const QString& AProgressMessage)
  : TDoubleProgressDialog(0, 0, AProgressMessage)
{
}

TDoubleProgressDialog::~TDoubleProgressDialog() = default;

void TDoubleProgressDialog::SetMessage(QString& AField, QLabel& ALabel, const QString& AValue)
{
  // An unchanged text returns here without a repaint, so the work may set the same message over
  // and over.
  if (AField == AValue)
    return;
  AField = AValue;
  ALabel.setText(AValue);
  // Paints at once, because an ordinary update would wait for the next time events are handled.
  ALabel.repaint();
}

void TDoubleProgressDialog::SetProgress1Message(const QString& AValue)
{
  SetMessage(FProgress1Message, *LabelProgress1, AValue);
}

void TDoubleProgressDialog::SetProgress2Message(const QString& AValue)
{
  SetMessage(FProgress2Message, *LabelProgress2, AValue);
}

void TDoubleProgressDialog::Gauge1AddProgress(int AAddValue)
{
  Gauge1->AddProgress(AAddValue);
  // However many small additions fall within the same percent, they reach RefreshBar at most once.
  if (Gauge1->PercentDone() == FGauge1PercentDone)
    return;
  FGauge1PercentDone = Gauge1->PercentDone();
  RefreshBar();
}

void TDoubleProgressDialog::Gauge2AddProgress(int AAddValue)
{
  Gauge2->AddProgress(AAddValue);
  if (Gauge2->PercentDone() == FGauge2PercentDone)
    return;
  FGauge2PercentDone = Gauge2->PercentDone();
  RefreshBar();
}

void TDoubleProgressDialog::RefreshBar()
{
  // Both gauges share one tick count, so a pump caused by one also delays the next pump for the
  // other.
  RefreshMessages(FTickCount);
}

void TDoubleProgressDialog::ActionCancelExecute()
{
  FCancelled = true;
}

void TDoubleProgressDialog::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  CentreProgressWindow(*this, nullptr);
}

void TDoubleProgressDialog::closeEvent(QCloseEvent* AEvent)
{
  AEvent->ignore();
}
