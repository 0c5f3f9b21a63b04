// Every action of the BLOB editor, triggered as its menus show them, on a text, a
// binary and an empty value: none may crash, hang or show an empty box, and what the
// walk cancels leaves the stored value as it was.
#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "tests/app/blob/BlobTestDatabase.h"
#include "tests/app/core/ActionWalk.h"

#include <QBuffer>
#include <QImage>

namespace {

class BLOBEditorActionWalkTest : public BlobDatabaseTest
{
};

TEST_F(BLOBEditorActionWalkTest, EveryActionOnTextBinaryAndEmptyValues)
{
  QByteArray picture;
  {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  AddRow(1, picture, QStringLiteral("{\"a\": [1, 2]}"));
  AddRow(2, QByteArray(), QString());
  const struct
  {
    int Id;
    const char* Field;
    bool ReadOnly;
  } cases[] = {{1, "MEMO", false}, {1, "DATA", false}, {2, "MEMO", false}, {1, "DATA", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.Id).arg(QLatin1String(c.Field)).arg(c.ReadOnly).toStdString());
    const QByteArray before = Stored(c.Id, QLatin1String(c.Field));
    OpenQuery(c.Id);
    TBLOBEditorForm form;
    form.Open(FConnection.get(), FSource.get(), QStringLiteral("BLOBS"), QLatin1String(c.Field), c.ReadOnly);
    ShowActive(form);
    const TActionWalk walk = WalkActions(form);
    EXPECT_EQ(walk.Faults, QStringList()) << walk.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(walk.Triggered.isEmpty());
    form.close();
    FQuery->Close();
    EXPECT_EQ(Stored(c.Id, QLatin1String(c.Field)), before);
  }
}

} // namespace
