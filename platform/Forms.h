#pragma once

class QWidget;

// The application's main form: its first top-level main window; null before there is one.
QWidget* ApplicationMainForm();
