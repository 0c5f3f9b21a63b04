#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;

// The platform's message dialog: a modal box with a text, an icon for its type and
// a set of buttons, placed at a given screen position.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned { mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3 };
using TMsgDlgButtons = unsigned;

// Modal results as the dialogs return them.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrYesToAll = 14;

struct TMessageDlgRequest
{
  QString Caption;   // empty: the platform's caption for the type
  QString Text;
  TMsgDlgType DlgType = mtInformation;
  TMsgDlgButtons Buttons = mbOK;
  QPoint Position;   // top-left corner on the screen
};

// The size the box for this text, type and buttons takes on the screen.
QSize MeasureMessageDlg(const QString& AText, TMsgDlgType ADlgType, TMsgDlgButtons AButtons);

// The box as MessageDlgPos shows it, in the skin's colours while a skin is active,
// placed and not yet shown.
std::unique_ptr<QMessageBox> CreateMessageDlg(const TMessageDlgRequest& ARequest);

// Shows the box modally and returns the modal result. Escape gives Cancel when the
// box has a Cancel button, else No when it has a No button, else OK.
int MessageDlgPos(const TMessageDlgRequest& ARequest);

// Tests (and anything else that must not block on a modal box) route every box here
// instead. Returns the handler that was installed before; an empty handler restores
// the real boxes.
using TMessageDlgHandler = std::function<int(const TMessageDlgRequest&)>;
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler AHandler);
