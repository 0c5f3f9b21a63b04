#pragma once

class QWidget;

// The application's main form: its first top-level main window; null before there is one.
QWidget* ApplicationMainForm();

// A control's own visibility as the platform's controls keep it: not hidden by the
// program. A control that was never shown nor hidden counts as visible.
bool ControlVisible(const QWidget& AControl);
