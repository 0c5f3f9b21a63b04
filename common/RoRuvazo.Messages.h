#pragma once

#include "platform/MessageDialog.h"

#include <QString>
#include <QVariantList>

// The application's message boxes, centred on the form the user works in.

// Centred on the active window, or with AUseMainForm (or without an active window) on
// the main window, else on the screen. Returns the modal result.
int MessageDialog(const QString& ACaption, const QString& AText, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                  bool AUseMainForm = false);

bool AskYesOrNo(const QString& AText, bool AUseMainForm = false);
// Yes, No and, with ACancel, Cancel; an empty text asks "Save changes?".
int AskSaveChanges(bool ACancel, const QString& AText = QString());
void ShowInfoMessage(const QString& AText);
void ShowInfoMessageFmt(const QString& AFormat, const QVariantList& AArgs);
void ShowErrorMessage(const QString& AText);
void ShowErrorMessageFmt(const QString& AFormat, const QVariantList& AArgs);
