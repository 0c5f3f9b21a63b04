/*
 * Builds message boxes from a request and turns the clicked button into a modal result. Prepare
 * fills the box both for measuring and for showing, so both get the same text, icon and buttons.
 * ButtonMap is read in both directions: from requested buttons to Qt's, and from the click back to
 * the result. An installed handler answers MessageDlgPos before a box is made, while measuring and
 * CreateMessageDlg do not consult it.
 */
#include "platform/MessageDialog.h"

#include "platform/Skin.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

TMessageDlgHandler& Handler()
{
  static TMessageDlgHandler handler;
  return handler;
}

QMessageBox::Icon IconOf(TMsgDlgType ADlgType)
{
  switch (ADlgType)
  {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

QString CaptionOf(TMsgDlgType ADlgType)
{
  switch (ADlgType)
  {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
  }
  return QString();
}

struct TButtonMap
{
  TMsgDlgBtn Btn;
  QMessageBox::StandardButton Standard;
  int Result;
};

// A new TMsgDlgBtn needs a row here, or Prepare leaves it out of the box.
constexpr TButtonMap ButtonMap[] = {
  {mbYes, QMessageBox::Yes, mrYes},
  {mbNo, QMessageBox::No, mrNo},
  {mbOK, QMessageBox::Ok, mrOk},
  {mbCancel, QMessageBox::Cancel, mrCancel},
};

void Prepare(QMessageBox& ABox, const QString& ACaption, const QString& AText, TMsgDlgType ADlgType,
             TMsgDlgButtons AButtons)
{
  ABox.setIcon(IconOf(ADlgType));
  ABox.setWindowTitle(ACaption.isEmpty() ? CaptionOf(ADlgType) : ACaption);
  // Qt would otherwise guess the format and render text that looks like HTML as markup.
  ABox.setTextFormat(Qt::PlainText);
  ABox.setText(AText);
  QMessageBox::StandardButtons standard;
  // Buttons is a bit set: mbYes | mbCancel is 9, which matches the first and last rows and gives
  // Yes and Cancel.
  for (const TButtonMap& m : ButtonMap)
    if (AButtons & m.Btn)
      standard |= m.Standard;
  // A request without a known button still gets OK.
  if (!standard)
    standard = QMessageBox::Ok;
  ABox.setStandardButtons(standard);
  if (standard & QMessageBox::Cancel)
    ABox.setEscapeButton(QMessageBox::Cancel);
  else if (standard & QMessageBox::No)
    ABox.setEscapeButton(QMessageBox::No);
  else
    ABox.setEscapeButton(QMessageBox::Ok);
}

} // namespace

QSize MeasureMessageDlg(const QString& AText, TMsgDlgType ADlgType, TMsgDlgButtons AButtons)
{
  QMessageBox box;
  Prepare(box, QString(), AText, ADlgType, AButtons);
  // The box lays itself out, wrapping long lines, only when it is shown; shown off the
  // screen it takes the size it will have.
  box.setAttribute(Qt::WA_DontShowOnScreen);
  box.show();
  const QSize size = box.size();
  box.hide();
  return size;
}

std::unique_ptr<QMessageBox> CreateMessageDlg(const TMessageDlgRequest& ARequest)
{
  auto box = std::make_unique<QMessageBox>();
  Prepare(*box, ARequest.Caption, ARequest.Text, ARequest.DlgType, ARequest.Buttons);
  if (const TSkinManager* skin = TSkinManager::Default(); skin && skin->Active())
    SetSkinSection(*box, QStringLiteral("FORM"));
  box->move(ARequest.Position);
  return box;
}

int MessageDlgPos(const TMessageDlgRequest& ARequest)
{
  if (Handler())
    return Handler()(ARequest);
  const std::unique_ptr<QMessageBox> box = CreateMessageDlg(ARequest);
  const int clicked = box->exec();
  // exec returns Qt's own button value, not a modal result: a click on Yes comes back as
  // QMessageBox::Yes and leaves here as mrYes, 6.
  for (const TButtonMap& m : ButtonMap)
    if (clicked == m.Standard)
      return m.Result;
  return mrCancel;
}

TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler AHandler)
{
  // The old handler is moved out before the slot is overwritten, so the caller can put it back
  // later.
  TMessageDlgHandler previous = std::move(Handler());
  Handler() = std::move(AHandler);
  return previous;
}
