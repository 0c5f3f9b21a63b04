/*
 * Fills the page with one centred, wrapping label that carries the view's name, and brings the
 * page forward whenever it is shown.
 */
#include "app/core/Reredure.Frame.Placeholder.h"

#include "platform/Skin.h"

#include <QLabel>
#include <QVBoxLayout>

TViewPlaceholder::TViewPlaceholder(QWidget* AOwner, const QString& AViewName)
  : QFrame(AOwner)
  , FViewName(AViewName)
{
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  SetSkinSection(*this, QStringLiteral("PANEL"));
  LabelText = new QLabel(QStringLiteral("%1\n\nThis view is not available in this version of Reredure.").arg(AViewName), this);
  LabelText->setAlignment(Qt::AlignCenter);
  LabelText->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelText);
}

void TViewPlaceholder::SetVisible(bool AVisible)
{
  setVisible(AVisible);
  // Showing alone keeps the stacking order, so an overlapping sibling could still cover the page.
  if (AVisible)
    raise();
}
