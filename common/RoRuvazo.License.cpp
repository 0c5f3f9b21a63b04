/*
 * Shows the licence text from the program's resources in a modal dialog. The constructor builds
 * the widgets, then loads the highlighter definition and the text into the editor. Colours are
 * applied later, at each show event, so they follow the skin or palette in force at that time.
 * Errors raised while loading or colouring are reported in a message box and do not leave the
 * form.
 */
#include "common/RoRuvazo.License.h"

#include "common/RoRuvazo.Messages.h"
#include "platform/Exception.h"
#include "platform/Skin.h"
#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The ":/" prefix names Qt resources, not files on disk.
const QString LicenseText = QStringLiteral(":/about/License.txt");
const QString LicenseHighlighter = QStringLiteral(":/about/License.json");

QString ReadResourceText(const QString& AName)
{
  QFile file(AName);
  // Raises instead of returning an empty text, so that the constructor's handler tells the user.
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("The licence text is missing from this build."));
  return QString::fromUtf8(file.readAll());
}

} // namespace

TLicenseForm::TLicenseForm(QWidget* AOwner)
  : TMyForm(AOwner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setWindowTitle(QStringLiteral("License"));
  resize(895, 436);
  Editor = new Rodizizi::TRodizizi(this);
  Editor->ActiveLine()->SetVisible(false);
  Editor->LeftMargin()->SetVisible(false);
  Editor->RightMargin()->SetVisible(false);
  Editor->SetBorderWidth(4);
  ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  // The stretch factor of 1 gives the editor all the spare height; the button row keeps its own.
  layout->addWidget(Editor, 1);
  ButtonOK->setFixedSize(DialogButtonSize);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 0, 6, 0);
  buttons->addStretch(1);
  buttons->addWidget(ButtonOK);
  layout->addLayout(buttons);
  try
  {
    QFile highlighter(LicenseHighlighter);
    // A definition that cannot be opened is passed over without a message, and the text is still
    // loaded, unlike a missing licence text, which raises.
    if (highlighter.open(QIODevice::ReadOnly))
      Editor->Highlighter()->LoadFromStream(&highlighter);
    // After the definition, which sets the link opener its own way.
    Editor->SetURIOpener(true);
    Editor->SetText(ReadResourceText(LicenseText));
    Editor->SetReadOnly(true);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

int TLicenseForm::ClassShowModal(QWidget* AOwner)
{
  // The form is a local object, so it and its child widgets are destroyed when ShowModal has
  // returned.
  TLicenseForm form(AOwner);
  return form.ShowModal();
}

void TLicenseForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // Qt does not support exceptions that leave an event handler, so they are caught here.
  try
  {
    SetColors();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

void TLicenseForm::SetColors()
{
  TRodiziziHighlighterColors& elements = *Editor->Highlighter()->Colors();
  TRodiziziColors& colors = *Editor->Colors();
  // Pairs with EndUpdate at the end; the editor's colours have to be set before that call, which
  // passes them on to the highlighter.
  elements.BeginUpdate();
  const TSkinManager* skin = TSkinManager::Default();
  TColor background;
  TColor link;
  // The default manager may be null, and an inactive skin counts as none.
  if (skin && skin->Active())
  {
    background = skin->GetActiveEditColor();
    link = skin->GetHighLightColor();
    colors.SetEditorForeground(skin->GetActiveEditFontColor());
    colors.SetSelectionBackground(skin->GetHighLightColor());
    colors.SetSelectionForeground(skin->GetHighLightFontColor());
  }
  else
  {
    // Without a skin only the text, background and link colours are set; the selection colours
    // stay as the editor has them.
    const QPalette palette = QGuiApplication::palette();
    background = QColorToColor(palette.color(QPalette::Base));
    link = QColorToColor(palette.color(QPalette::Highlight));
    colors.SetEditorForeground(QColorToColor(palette.color(QPalette::Text)));
  }
  colors.SetEditorBackground(background);
  // Links get the editor's own background, so only their foreground sets them apart.
  colors.SetEditorWebLinkBackground(background);
  colors.SetEditorWebLinkForeground(link);
  // Taking the control's colours into the elements and attributes.
  elements.EndUpdate();
}
