/*
 * Checks a web page for a newer version number and, when the user agrees, saves a release package
 * to a file the user picks. CheckForNewVersion reads and parses the page's answer, compares it
 * with the current version and hands on to DownloadNewVersion, which picks the package and calls
 * Open on the shared download dialog. That dialog registers itself in TheDownloadURLDialog when
 * built, and DownloadURLDialog() finds it there or makes a new one.
 */
#include "app/core/Reredure.Dialog.DownloadURL.h"

#include "app/core/Reredure.Dialog.ConfirmDownload.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ProgressBar.h"
#include "platform/Exception.h"
#include "platform/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

constexpr qint64 VersionAnswerLimit = 65536;
QPointer<TDownloadURLDialog> TheDownloadURLDialog;

// The save dialog's filter entry of a package ending, counted from 1.
int PackageFilterIndex(const QString& AEnding)
{
  // The numbers follow the order of the entries in the filter string built in Open, so both must
  // change together; other endings, .tar.gz included, get entry 1.
  if (AEnding == QLatin1String(".deb"))
    return 2;
  if (AEnding == QLatin1String(".appimage"))
    return 3;
  return 1;
}

QString LowerFileEnding(const QString& AFileName)
{
  const QString lower = AFileName.toLower();
  // suffix() takes only what follows the last dot: "app.tar.gz" would give ".gz", so the double
  // ending is tested first.
  return lower.endsWith(QLatin1String(".tar.gz")) ? QStringLiteral(".tar.gz") : QLatin1Char('.') + QFileInfo(lower).suffix();
}

void DownloadNewVersion(const QString& ATitle)
{
  const int code = TConfirmDownloadDialog::ClassShowModal(nullptr);
  if (PackageFileEnding(code).isEmpty())
    return;
  const QString name = PackageFileName(ATitle, code);
  // The name is resolved as a relative address, so DownloadLocation must end with a slash: without
  // it, the name would replace its last path segment.
  const QString saved = DownloadURLDialog()->Open(name, UpdateCheckSettings().DownloadLocation.resolved(QUrl(name)));
  // The package is not run from here: the user installs it knowingly.
  if (!saved.isEmpty() && QFileInfo(saved).size() > 0 &&
      AskYesOrNo(QStringLiteral("The new version was saved as %1.\r\n\r\nShow it in the file manager?").arg(saved)))
    ShowInExplorer(saved);
}

} // namespace

TUpdateCheckSettings& UpdateCheckSettings()
{
  static TUpdateCheckSettings settings;
  return settings;
}

QString ParseVersionAnswer(const QString& AText)
{
  // The anchors make the whole text match: "15.2.1" passes, while "15." or an HTML error page
  // gives an empty string. Nine digits keep a part within a 32-bit integer.
  static const QRegularExpression version(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*$"));
  const QString text = AText.trimmed();
  return version.match(text).hasMatch() ? text : QString();
}

QString ReadURLText(const QUrl& AURL)
{
  return QString::fromUtf8(HTTPGet(AURL, VersionAnswerLimit));
}

void CheckForNewVersion(const QString& ATitle, const QString& ACurrentVersion, bool AManual)
{
  try
  {
    QString answer;
    {
      // This inner block ends before a message box opens, so the wait cursor covers just the
      // request; the guard restores it also when the request throws.
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      const auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
      answer = ParseVersionAnswer(ReadURLText(UpdateCheckSettings().VersionPage));
    }
    if (answer.isEmpty())
    {
      // Without an answer nothing is known about newer versions: saying the program is the
      // latest would mislead.
      if (AManual)
        ShowErrorMessage(QStringLiteral("The newest version could not be read from %1.").arg(UpdateCheckSettings().VersionPage.toString()));
    }
    else if (CompareVersions(ACurrentVersion, answer) > 0)
    {
      if (AskYesOrNo(QStringLiteral("A new version %1 of %2 is available.\r\n\r\nWould you like to download it from the Internet?")
                       .arg(answer, ATitle)))
        DownloadNewVersion(ATitle);
    }
    else if (AManual)
      ShowInfoMessage(QStringLiteral("You are using the latest version."));
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

TDownloadURLDialog::TDownloadURLDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("Download"), QSize(364, 116))
{
  setWindowFlags(Qt::Tool);
  setAttribute(Qt::WA_DeleteOnClose);
  ApplyAlphaBlending(*this);
  auto* top = new QWidget(this);
  top->setAutoFillBackground(true);
  QPalette palette = top->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  top->setPalette(palette);
  LabelInformation = new QLabel(top);
  LabelInformation->setAlignment(Qt::AlignCenter);
  LabelInformation->setWordWrap(true);
  ProgressBar = new TMyProgressBar(top);
  ProgressBar->SetSuffix(QStringLiteral("%"));
  ProgressBar->SetProgress(0);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->addWidget(LabelInformation);
  topLayout->addWidget(ProgressBar);

  ActionOK = new QAction(QStringLiteral("&OK"), this);
  ButtonOK = new QPushButton(this);
  ButtonOK->setText(ActionOK->text());
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, ActionOK, &QAction::trigger);
  // A plain QPushButton does not follow its action, so hiding and showing ActionOK in Open reaches
  // the button through this signal.
  connect(ActionOK, &QAction::changed, ButtonOK, [this] { ButtonOK->setVisible(ActionOK->isVisible()); });
  connect(ActionOK, &QAction::triggered, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(top, 1);
  auto* bottom = NewButtonRow({ButtonOK});
  bottom->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(bottom);
  resize(364, 116);
  TheDownloadURLDialog = this;
  show();
}

TDownloadURLDialog::~TDownloadURLDialog()
{
  if (TheDownloadURLDialog == this)
    TheDownloadURLDialog = nullptr;
}

TDownloadURLDialog* DownloadURLDialog()
{
  // The constructor stores the new dialog in TheDownloadURLDialog, so the result of new needs no
  // variable.
  if (!TheDownloadURLDialog)
    new TDownloadURLDialog(QApplication::activeWindow());
  return TheDownloadURLDialog;
}

QString TDownloadURLDialog::Open(const QString& ADefaultFileName, const QUrl& AURL)
{
  // The dialog may still be open from an earlier download, with OK showing.
  ActionOK->setVisible(false);
  TFileDialogRequest request;
  request.Owner = this;
  request.Save = true;
  request.Title = QStringLiteral("Save as");
  request.FileName = ADefaultFileName;
  request.Filter = QStringLiteral("Release archives (*.tar.gz)|*.tar.gz|Debian packages (*.deb)|*.deb|AppImages (*.AppImage)|*.AppImage");
  const QString ending = LowerFileEnding(ADefaultFileName);
  request.DefaultExt = ending.mid(1);
  request.FilterIndex = PackageFilterIndex(ending);
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted || answer.FileName.isEmpty())
  {
    close();
    return QString();
  }
  LabelInformation->setText(AURL.toDisplayString());
  LabelInformation->repaint();
  QCoreApplication::processEvents();
  DownloadFile(AURL, answer.FileName, [this](qint64 ATotal, qint64 ARead, bool&) {
    // Without a known total the bar stays as it is, which also avoids dividing by zero.
    // Multiplying first keeps the fraction: 50 of 200 bytes gives 5000 / 200 = 25, where 50 / 200
    // would be 0.
    if (ATotal > 0)
      ProgressBar->SetProgress(int(ARead * 100 / ATotal));
  });
  LabelInformation->setText(QStringLiteral("Done."));
  ActionOK->setVisible(true);
  return answer.FileName;
}
