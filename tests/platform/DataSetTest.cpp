/*
 * Exercises data sets held in memory: controls linked to a field, persistent fields, and saving a
 * blob to a file. In the linked tests values travel both ways: a change in the table reaches the
 * control through OnDataChange, and Post collects the control's text through OnUpdateData before
 * the record is stored. Those tests share a table of three records behind one source, while the
 * field and blob tests build their own tables.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/DataSource.h"
#include "platform/FileError.h"
#include "platform/MemTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A control bound to one field: it shows the field's text and holds what the user typed.
struct TBoundEdit
{
  // The handlers capture this, so the object must stay where it was built and not be copied or
  // moved.
  explicit TBoundEdit(TDataSource& ASource, const QString& AField)
  {
    Link.SetDataSource(&ASource);
    Link.SetFieldName(AField);
    Link.OnDataChange = [this](TFieldDataLink& ALink) {
      ++Loads;
      // The link has no field while the table is closed or the source disabled, and the control
      // then goes blank.
      Text = ALink.Field() ? ALink.Field()->AsString() : QString();
    };
    Link.OnEditingChange = [this](TFieldDataLink& ALink) { EditingSeen.append(ALink.Editing()); };
    // SetAsString raises when the field refuses the text, and that error comes out of the Post
    // that asked for the value.
    Link.OnUpdateData = [this](TFieldDataLink& ALink) { ALink.Field()->SetAsString(Text); };
    // The link was bound before its handlers were set, so the first load has to be asked for here.
    Link.Reset();
  }

  // Edit comes before the new text, so a reload it causes cannot overwrite what was typed.
  // Modified then marks the text as waiting, which makes Post collect it.
  void Type(const QString& AText)
  {
    Link.Edit();
    Text = AText;
    Link.Modified();
  }

  TFieldDataLink Link;
  QString Text;
  int Loads = 0;
  QList<bool> EditingSeen;
};

class DataSetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FTable.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    FTable.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    FTable.Open();
    for (int i = 1; i <= 3; ++i)
    {
      FTable.Append();
      FTable.Fields(0).SetAsInteger(i);
      FTable.Fields(1).SetAsString(QStringLiteral("name %1").arg(i));
      FTable.Post();
    }
    // Appending leaves the last record current; the tests expect to start at "name 1".
    FTable.First();
  }

  TMemTable FTable;
  // Declared after the table because it is built with its address, and so also destroyed before
  // it.
  TDataSource FSource{&FTable};
};

} // namespace

TEST_F(DataSetTest, AFieldLinkFollowsRecordsAndValues)
{
  TBoundEdit edit(FSource, QStringLiteral("NAME"));
  ASSERT_NE(edit.Link.Field(), nullptr);
  EXPECT_TRUE(edit.Link.Active());
  EXPECT_EQ(edit.Text, QStringLiteral("name 1"));
  FTable.Next();
  EXPECT_EQ(edit.Text, QStringLiteral("name 2"));

  // A change of another field does not reload the control; one of its own does.
  FTable.Edit();
  // Taken after Edit, so a load caused by the change of state is not counted.
  const int loads = edit.Loads;
  FTable.Fields(0).SetAsInteger(20);
  EXPECT_EQ(edit.Loads, loads);
  FTable.Fields(1).SetAsString(QStringLiteral("set in code"));
  EXPECT_EQ(edit.Text, QStringLiteral("set in code"));
  // Cancel brings back the stored value and tells the control, which had shown the text set in
  // code.
  FTable.Cancel();
  EXPECT_EQ(edit.Text, QStringLiteral("name 2"));

  FTable.Close();
  EXPECT_FALSE(edit.Link.Active());
  EXPECT_EQ(edit.Link.Field(), nullptr);
  EXPECT_EQ(edit.Text, QString());
}

TEST_F(DataSetTest, AFieldLinkWritesBackWhenTheRecordIsPosted)
{
  TBoundEdit edit(FSource, QStringLiteral("NAME"));
  edit.Type(QStringLiteral("typed"));
  EXPECT_EQ(FTable.State(), dsEdit);
  EXPECT_EQ(edit.EditingSeen, QList<bool>{true});
  EXPECT_TRUE(edit.Link.IsModified());
  // Post first pulls "typed" out of the control, then returns to browse state, which adds the
  // false to EditingSeen.
  FTable.Post();
  EXPECT_FALSE(edit.Link.IsModified());
  EXPECT_EQ(edit.EditingSeen, (QList<bool>{true, false}));
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("typed"));

  // Moving away posts, and the control's text goes with it.
  edit.Type(QStringLiteral("moved"));
  FTable.Next();
  // Going back to the same record shows that Next stored the text there and did not carry it to
  // the following record.
  FTable.Prior();
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("moved"));

  // A data source without AutoEdit leaves the data set alone.
  FSource.SetAutoEdit(false);
  EXPECT_FALSE(edit.Link.Edit());
  EXPECT_EQ(FTable.State(), dsBrowse);

  // A value the field refuses stays in the control and the record in edit state.
  FSource.SetAutoEdit(true);
  TBoundEdit number(FSource, QStringLiteral("ID"));
  number.Type(QStringLiteral("not a number"));
  // The conversion fails while Post collects the control's text, so nothing is stored and the user
  // can correct the entry.
  EXPECT_THROW(FTable.Post(), EDatabaseError);
  EXPECT_EQ(FTable.State(), dsEdit);
  EXPECT_EQ(number.Text, QStringLiteral("not a number"));
  // Reset throws away the typed text and loads the field again. The refused value never reached
  // the field, so it still gives 1.
  number.Link.Reset();
  EXPECT_EQ(number.Text, QStringLiteral("1"));
  FTable.Cancel();
}

TEST_F(DataSetTest, ADisabledSourceTellsItsLinksNothing)
{
  TBoundEdit edit(FSource, QStringLiteral("NAME"));
  FSource.SetEnabled(false);
  // To its links a disabled source looks like a closed data set, although the table stays open.
  EXPECT_FALSE(edit.Link.Active());
  FTable.Last();
  EXPECT_EQ(edit.Text, QString());
  FSource.SetEnabled(true);
  // The move to the last record went unreported, so enabling has to load the record that is
  // current now.
  EXPECT_EQ(edit.Text, QStringLiteral("name 3"));
}

TEST(DataSetFieldsTest, PersistentFieldsKeepTheirSettingsAndBindByNameAtOpen)
{
  TMemTable table;
  table.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
  table.FieldDefs().Add(QStringLiteral("BORN"), ftDate);
  // The definition differs from the column in letter case and string type, and still binds: names
  // match without regard to case, and a wide string field accepts a string column.
  TFieldDef name;
  name.Name = QStringLiteral("name");
  name.DataType = ftWideString;
  TField& persistent = table.CreatePersistentField(name);
  persistent.SetDisplayLabel(QStringLiteral("Name"));
  persistent.OnGetText = [](TField&, QString& AText, bool) { AText = AText.toUpper(); };
  EXPECT_EQ(table.FindField(QStringLiteral("NAME")), &persistent);
  EXPECT_THROW(table.CreatePersistentField(name), EDatabaseError);

  table.Open();
  // The persistent field stands for its column; the columns without one get fields.
  ASSERT_EQ(table.FieldCount(), 3);
  // The field was the only one before the open. It now takes its column's place, index 1, and is
  // the same object, so references to it stay valid.
  EXPECT_EQ(&table.Fields(1), &persistent);
  EXPECT_EQ(persistent.Index(), 1);
  EXPECT_FALSE(table.Fields(0).Persistent());
  EXPECT_THROW(table.CreatePersistentField(name), EDatabaseError);
  EXPECT_THROW(table.ClearFields(), EDatabaseError);
  table.Append();
  table.Fields(0).SetAsInteger(1);
  persistent.SetAsString(QStringLiteral("ada"));
  table.Fields(2).SetAsString(QStringLiteral("1815-12-10"));
  table.Post();
  // OnGetText changes the display text alone; AsString still gives the stored value.
  EXPECT_EQ(persistent.DisplayText(), QStringLiteral("ADA"));
  EXPECT_EQ(persistent.AsString(), QStringLiteral("ada"));

  table.Close();
  // Closing drops the two fields made at open and keeps the persistent one with its label, but
  // without a value.
  ASSERT_EQ(table.FieldCount(), 1);
  EXPECT_EQ(&table.Fields(0), &persistent);
  EXPECT_EQ(persistent.DisplayName(), QStringLiteral("Name"));
  EXPECT_TRUE(persistent.IsNull());

  // A persistent field whose column is gone, or of another kind, stops the open.
  TFieldDef born;
  born.Name = QStringLiteral("BORN");
  born.DataType = ftInteger;
  table.CreatePersistentField(born);
  // Raised hands back the exception, so its message can be checked as well as its type.
  const auto mismatch = Raised<EDatabaseError>([&] { table.Open(); });
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->Message(), QStringLiteral("Type mismatch for field 'BORN', expecting: Integer actual: Date"));
  EXPECT_FALSE(table.Active());
  // The count is the two persistent fields alone: the failed open leaves no automatic fields
  // behind.
  EXPECT_EQ(table.FieldCount(), 2);
  // This drops the persistent fields, so the reference taken at the top must not be used from here
  // on.
  table.ClearFields();
  TFieldDef gone;
  gone.Name = QStringLiteral("GONE");
  gone.DataType = ftString;
  table.CreatePersistentField(gone);
  const auto missing = Raised<EDatabaseError>([&] { table.Open(); });
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->Message(), QStringLiteral("Field 'GONE' not found"));
  table.ClearFields();
  table.Open();
  EXPECT_EQ(table.FieldCount(), 3);
}

// The write fails part way (a file size limit stands for a full disk), in a child so
// that this process keeps its limits: the file that was there stays whole, whether the
// value went out at once or its last bytes waited in the file's buffer.
TEST(DataSetFieldsTest, ABlobSavedToAFileThatCannotBeWrittenLeavesTheFileThatWasThere)
{
  // Size is above Limit in both cases, 65536 against 16384 and 8192 against 4096, so neither value
  // can be written whole.
  struct TCase
  {
    int Size;
    rlim_t Limit;
  };
  for (const TCase& c : {TCase{64 * 1024, 16 * 1024}, TCase{8 * 1024, 4 * 1024}})
  {
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("DATA"), ftBlob);
    table.CreateDataSet();
    table.Append();
    auto& field = dynamic_cast<TBlobField&>(table.FieldByName(QStringLiteral("DATA")));
    field.SetAsBytes(QByteArray(c.Size, 'x'));
    table.Post();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("blob.bin"));
    {
      // The inner block closes the file, which puts its text on disk before the fork.
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("the earlier value");
    }

    const pid_t child = ::fork();
    if (child == 0)
    {
      ::signal(SIGXFSZ, SIG_IGN);
      // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the child.
      const rlimit limit{c.Limit, c.Limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // The child leaves through _exit, which runs no destructors, so the temporary folder stays
      // for the parent to look at. Code 0 means the expected exception came, 1 that the save
      // reported success.
      try
      {
        field.SaveToFile(path);
      }
      catch (const EFCreateError&)
      {
        ::_exit(0);
      }
      ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write raises EFCreateError, size " << c.Size;
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the earlier value")) << c.Size;
    // No partial or temporary file may remain beside the old one.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("blob.bin")});

    field.SaveToFile(path);
    // The open handle may still refer to the file that was replaced, so the path is opened anew.
    old.close();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), field.AsBytes());
  }
}
