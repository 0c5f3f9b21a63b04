/*
 * Shows the program's message boxes centred on a window. The question, information and error
 * functions choose caption, type and buttons, then go through MessageDialog, which measures the
 * box before placing it.
 */
#include "common/RoRuvazo.Messages.h"

#include "platform/Format.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

QPoint CentrePoint(bool AUseMainForm)
{
  // There is no active window while another application has the focus; the main form then serves,
  // after it the primary screen, and at last the point 0, 0.
  QWidget* form = AUseMainForm ? nullptr : QApplication::activeWindow();
  if (!form)
    form = ApplicationMainForm();
  if (form)
  {
    const QRect frame = form->frameGeometry();
    return QPoint(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2);
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return QPoint();
  const QRect area = screen->geometry();
  return QPoint(area.left() + area.width() / 2, area.top() + area.height() / 2);
}

} // namespace

int MessageDialog(const QString& ACaption, const QString& AText, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                  bool AUseMainForm)
{
  const QSize size = MeasureMessageDlg(AText, ADlgType, AButtons);
  const QPoint centre = CentrePoint(AUseMainForm);
  TMessageDlgRequest request;
  request.Caption = ACaption;
  request.Text = AText;
  request.DlgType = ADlgType;
  request.Buttons = AButtons;
  // Turns the centre into the top left corner: a 400 by 200 box centred on 960, 540 starts at 760,
  // 440.
  request.Position = QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
  return MessageDlgPos(request);
}

bool AskYesOrNo(const QString& AText, bool AUseMainForm)
{
  // Every result other than mrYes counts as no.
  return MessageDialog(QStringLiteral("Confirmation"), AText, mtConfirmation, mbYes | mbNo, AUseMainForm) == mrYes;
}

int AskSaveChanges(bool ACancel, const QString& AText)
{
  const QString text = AText.isEmpty() ? QStringLiteral("Save changes?") : AText;
  // Returns the dialog's result itself, so the caller can tell No from Cancel; 0 adds no button.
  return MessageDialog(QStringLiteral("Confirmation"), text, mtConfirmation,
                       mbYes | mbNo | (ACancel ? mbCancel : 0u));
}

void ShowInfoMessage(const QString& AText)
{
  MessageDialog(QStringLiteral("Information"), AText, mtInformation, mbOK);
}

void ShowInfoMessageFmt(const QString& AFormat, const QVariantList& AArgs)
{
  // Only the Fmt variants expand format specifiers; ShowInfoMessage takes its text literally.
  ShowInfoMessage(Format(AFormat, AArgs));
}

void ShowErrorMessage(const QString& AText)
{
  MessageDialog(QStringLiteral("Error"), AText, mtError, mbOK);
}

void ShowErrorMessageFmt(const QString& AFormat, const QVariantList& AArgs)
{
  ShowErrorMessage(Format(AFormat, AArgs));
}
