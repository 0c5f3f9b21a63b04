#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// An open or save dialog as the program asks for one: a filter of caption and pattern
// pairs separated by "|" ("Text files (*.txt)|*.txt|CSV files (*.csv)|*.csv") and the
// entry to preselect, counted from 1.
struct TFileDialogRequest
{
  QWidget* Owner = nullptr;
  bool Save = false;
  // Empty: the platform's own title.
  QString Title;
  // The folder the dialog starts in; empty: the one FileName names, else the current one.
  QString InitialDir;
  // Picks an existing folder instead of a file; the filter is not used.
  bool Folder = false;
  QString FileName;
  QString Filter;
  int FilterIndex = 1;
  // Without a point; appended by the dialog to a name typed without an extension.
  QString DefaultExt;
};

struct TFileDialogAnswer
{
  bool Accepted = false;
  QString FileName;
  // The filter entry chosen, counted from 1.
  int FilterIndex = 1;
};

// The captions and the patterns of a filter text, in order.
struct TFileFilterEntry
{
  QString Caption;
  QString Pattern;
};
std::vector<TFileFilterEntry> ParseFileFilter(const QString& AFilter);

// Shows the dialog, or asks the handler that tests set in its place.
TFileDialogAnswer ExecuteFileDialog(const TFileDialogRequest& ARequest);
// An open dialog in which several existing files may be chosen together: the files
// chosen, in order; none when cancelled. A handler answers with one file.
QStringList ExecuteOpenFilesDialog(const TFileDialogRequest& ARequest);
using TFileDialogHandler = std::function<TFileDialogAnswer(const TFileDialogRequest&)>;
// Sets the handler and answers the one it replaces; an empty one shows the dialogs.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler AHandler);
