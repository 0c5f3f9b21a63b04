#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <utility>

namespace {

TFileDialogHandler& Handler()
{
  static TFileDialogHandler handler;
  return handler;
}

// The name filter Qt shows for an entry: its caption, with the patterns added when the
// caption does not show them.
QString NameFilter(const TFileFilterEntry& AEntry)
{
  const QString patterns = QString(AEntry.Pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
  if (AEntry.Caption.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
    return AEntry.Caption;
  return AEntry.Caption + QLatin1String(" (") + patterns + QLatin1Char(')');
}

// The extension a save dialog gives a name typed without one while the entry is chosen:
// that of the entry's first pattern, or ADefault for a pattern such as "*.*".
QString EntrySuffix(const TFileFilterEntry& AEntry, const QString& ADefault)
{
  const QString pattern = AEntry.Pattern.section(QLatin1Char(';'), 0, 0).trimmed();
  const QString suffix = pattern.mid(2);
  if (!pattern.startsWith(QLatin1String("*.")) || suffix.isEmpty() || suffix.contains(QLatin1Char('*')) ||
      suffix.contains(QLatin1Char('?')))
    return ADefault;
  return suffix;
}

} // namespace

std::vector<TFileFilterEntry> ParseFileFilter(const QString& AFilter)
{
  const QStringList parts = AFilter.split(QLatin1Char('|'));
  std::vector<TFileFilterEntry> entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    entries.push_back({parts[i], parts[i + 1]});
  return entries;
}

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler AHandler)
{
  return std::exchange(Handler(), std::move(AHandler));
}

namespace {

// The platform's dialog in the given mode: the files chosen, none when cancelled;
// AFilterIndex takes the filter entry chosen, counted from 1.
QStringList ShowFileDialog(const TFileDialogRequest& ARequest, QFileDialog::FileMode AMode, int& AFilterIndex)
{
  QFileDialog dialog(ARequest.Owner, ARequest.Title);
  if (!ARequest.InitialDir.isEmpty())
    dialog.setDirectory(ARequest.InitialDir);
  dialog.setAcceptMode(ARequest.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(AMode);
  if (ARequest.Folder)
    dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setDefaultSuffix(ARequest.DefaultExt);
  const std::vector<TFileFilterEntry> entries = ParseFileFilter(ARequest.Filter);
  QStringList filters;
  for (const TFileFilterEntry& entry : entries)
    filters.append(NameFilter(entry));
  dialog.setNameFilters(filters);
  // As the system's save dialog does, a name typed without an extension takes that of
  // the chosen file type, so that the type chosen and the file's name agree.
  const auto followFilter = [&dialog, &ARequest, &entries, &filters](const QString& AFilter) {
    const qsizetype index = filters.indexOf(AFilter);
    if (index >= 0)
      dialog.setDefaultSuffix(EntrySuffix(entries[size_t(index)], ARequest.DefaultExt));
  };
  if (ARequest.Save && !ARequest.DefaultExt.isEmpty())
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
  if (ARequest.FilterIndex >= 1 && ARequest.FilterIndex <= filters.size())
  {
    dialog.selectNameFilter(filters[ARequest.FilterIndex - 1]);
    if (ARequest.Save && !ARequest.DefaultExt.isEmpty())
      followFilter(filters[ARequest.FilterIndex - 1]);
  }
  dialog.selectFile(ARequest.FileName);
  if (dialog.exec() != QDialog::Accepted)
    return QStringList();
  AFilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles();
}

} // namespace

TFileDialogAnswer ExecuteFileDialog(const TFileDialogRequest& ARequest)
{
  if (Handler())
    return Handler()(ARequest);
  int filterIndex = 1;
  const QStringList files = ShowFileDialog(ARequest,
                                           ARequest.Folder ? QFileDialog::Directory
                                           : ARequest.Save ? QFileDialog::AnyFile
                                                           : QFileDialog::ExistingFile,
                                           filterIndex);
  TFileDialogAnswer answer;
  if (files.isEmpty())
    return answer;
  answer.Accepted = true;
  answer.FileName = files.first();
  answer.FilterIndex = filterIndex;
  return answer;
}

QStringList ExecuteOpenFilesDialog(const TFileDialogRequest& ARequest)
{
  if (Handler())
  {
    const TFileDialogAnswer answer = Handler()(ARequest);
    return answer.Accepted ? QStringList{answer.FileName} : QStringList();
  }
  int filterIndex = 1;
  return ShowFileDialog(ARequest, QFileDialog::ExistingFiles, filterIndex);
}
