/*
 * Writes BLOBs in chosen layouts through the client's own interface and checks that statements,
 * queries and ReadFirebirdBlob hand back the same bytes. Store commits a row in the connection's
 * default transaction, and Load reads it back through a new TIBCSQL, so a round trip compares the
 * platform's reading with data it did not write. Rows of one test need different ids, because id
 * is the primary key. The last test stores procedure sources instead and reads them over a second
 * connection with a narrower character set.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/Firebird.Blob.h"
#include "platform/Firebird.Client.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Query.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <vector>

namespace {

// BLOBs written through the client's own interface, so that the test chooses how they
// are stored: in segments of given lengths, or as a stream.
class FirebirdBlobTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    ExecuteCommitted(*FConnection, QStringLiteral("create table b (id integer not null primary key, data blob sub_type 0)"));
  }
  void TearDown() override
  {
    // The connection goes first, while the database that the base class looks after is still
    // there.
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  // Stores ABytes in row AId: cut into segments of the given lengths in turn (the last
  // repeated), or as one stream BLOB written in pieces of those lengths.
  void Store(int AId, const QByteArray& ABytes, bool AStream, const std::vector<int>& ALengths)
  {
    TIBCTransaction& transaction = *FConnection->DefaultTransaction();
    // The default transaction is shared with the reading statements and may still be active from
    // one of them, so it is started only when idle.
    if (!transaction.Active())
      transaction.StartTransaction();
    TFirebirdStatus status(FConnection->Client());
    // The parameter block holds a version byte, then a tag, the length of its value (1) and the
    // value. Segmented is the default layout, so that case passes no block at all.
    const unsigned char stream[] = {isc_bpb_version1, isc_bpb_type, 1, isc_bpb_type_stream};
    // createBlob fills in this id. It is temporary until a row refers to it, so the insert below
    // must run in the same transaction.
    ISC_QUAD id{};
    Firebird::IBlob* blob = FConnection->Handle()->createBlob(&status, transaction.Handle(), &id,
                                                             AStream ? sizeof stream : 0, AStream ? stream : nullptr);
    status.Check();
    qsizetype at = 0;
    for (size_t piece = 0; at < ABytes.size(); ++piece)
    {
      // The index stops at the last length, which then repeats, and the final piece is cut to what
      // is left. 200000 bytes with {7, 65535} become 7, three times 65535, and 3388. ALengths
      // needs at least one entry, and the lengths must be positive for the loop to advance. Empty
      // ABytes write no piece.
      const int length = int(std::min<qsizetype>(ALengths[std::min(piece, ALengths.size() - 1)], ABytes.size() - at));
      blob->putSegment(&status, unsigned(length), ABytes.constData() + at);
      status.Check();
      at += length;
    }
    // Closing completes the BLOB; only then is its id put into the row.
    blob->close(&status);
    status.Check();

    Firebird::IMaster* master = FConnection->Client().Master();
    // Describes the input message of the insert: field 0 is the integer key, field 1 the BLOB id.
    Firebird::IMetadataBuilder* builder = master->getMetadataBuilder(&status, 2);
    status.Check();
    builder->setType(&status, 0, SQL_LONG);
    builder->setLength(&status, 0, sizeof(ISC_LONG));
    builder->setType(&status, 1, SQL_BLOB);
    builder->setLength(&status, 1, sizeof(ISC_QUAD));
    Firebird::IMessageMetadata* metadata = builder->getMetadata(&status);
    status.Check();
    builder->release();
    // Zero-filled, so the null indicators of both fields already say "not null" and only the
    // values need placing.
    std::vector<unsigned char> message(metadata->getMessageLength(&status), 0);
    const auto place = [&](unsigned AIndex, const void* AValue, size_t ASize) {
      // The offset is asked from the metadata, because alignment and null indicators lie between
      // the values.
      std::memcpy(message.data() + metadata->getOffset(&status, AIndex), AValue, ASize);
    };
    const ISC_LONG key = AId;
    place(0, &key, sizeof key);
    place(1, &id, sizeof id);
    FConnection->Handle()->execute(&status, transaction.Handle(), 0, "insert into b (id, data) values (?, ?)", 3,
                                   metadata, message.data(), nullptr, nullptr);
    // Released before the status is checked, so that a failed insert, which makes Check throw,
    // does not leak it.
    metadata->release();
    status.Check();
    transaction.Commit();
  }

  // The row's BLOB as a statement reads it.
  QByteArray Load(int AId)
  {
    TIBCSQL select(FConnection.get());
    select.SetSQL(QStringLiteral("select data from b where id = %1").arg(AId));
    select.Execute();
    EXPECT_TRUE(select.Fetch());
    return select.Fields(0).AsBytes();
  }

  std::unique_ptr<TIBCConnection> FConnection;
};

QByteArray RandomBytes(qsizetype ASize)
{
  // The bytes start uninitialized because the loop overwrites each one. Values run from 0 to 255,
  // so zero bytes occur too and a reader that stopped at one would be noticed.
  QByteArray bytes(ASize, Qt::Uninitialized);
  for (char& b : bytes)
    b = char(QRandomGenerator::global()->bounded(256));
  return bytes;
}

} // namespace

TEST_F(FirebirdBlobTest, EveryLayoutAndSizeReadsBackExactly)
{
  // Lengths go to Store, where the last one repeats. Twice 65535 bytes end exactly on a segment
  // boundary, while sizes such as 1024 * 1024 + 3 leave a short last piece.
  const struct
  {
    const char* Name;
    qsizetype Size;
    bool Stream;
    std::vector<int> Lengths;
  } cases[] = {
    {"one byte, segmented", 1, false, {1}},
    {"one-byte segments", 1000, false, {1}},
    {"segments of 7 then 65535", 200000, false, {7, 65535}},
    {"largest segments, exactly two", 2 * 65535, false, {65535}},
    {"segments of mixed lengths", 1024 * 1024 + 3, false, {100, 4096, 1, 65535, 33000}},
    {"three megabytes in 32 KB segments", 3 * 1024 * 1024 + 17, false, {32768}},
    {"stream of one byte", 1, true, {1}},
    {"stream just over one read", 65536, true, {65536}},
    {"stream written in small pieces", 300001, true, {13, 4097}},
    {"stream of five megabytes", 5 * 1024 * 1024 + 5, true, {65535}},
  };
  int id = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const QByteArray bytes = RandomBytes(c.Size);
    Store(++id, bytes, c.Stream, c.Lengths);
    const QByteArray read = Load(id);
    // A wrong size ends the test here. The contents are compared inside EXPECT_TRUE, so that a
    // mismatch does not print megabytes of bytes.
    ASSERT_EQ(read.size(), bytes.size());
    EXPECT_TRUE(read == bytes);
    // One buffer of the BLOB's own length: nothing over-allocated to keep.
    EXPECT_LE(read.capacity(), read.size() + 64);
  }
}

TEST_F(FirebirdBlobTest, EmptyBlobsReadAsEmptyNotNull)
{
  for (const bool stream : {false, true})
  {
    SCOPED_TRACE(stream ? "stream" : "segmented");
    const int id = stream ? 2 : 1;
    // No segment is written, yet the row gets a BLOB id; the field is therefore empty but not
    // null.
    Store(id, QByteArray(), stream, {1});
    TIBCSQL select(FConnection.get());
    select.SetSQL(QStringLiteral("select data from b where id = %1").arg(id));
    select.Execute();
    ASSERT_TRUE(select.Fetch());
    EXPECT_FALSE(select.Fields(0).IsNull());
    EXPECT_TRUE(select.Fields(0).AsBytes().isEmpty());
  }
}

TEST_F(FirebirdBlobTest, ReadsInTheGivenTransaction)
{
  const QByteArray bytes = RandomBytes(70000);
  // 70000 bytes in segments of 5000 make 14 segments. Among the limits tried below, 4999 ends
  // inside the first segment, 5001 takes one byte of the second, and 1000000 must return the
  // whole, as left() does.
  Store(1, bytes, false, {5000});
  TIBCSQL select(FConnection.get());
  select.SetSQL(QStringLiteral("select data from b where id = 1"));
  select.Execute();
  ASSERT_TRUE(select.Fetch());
  const ISC_QUAD id = select.Fields(0).BlobId();
  EXPECT_TRUE(ReadFirebirdBlob(*FConnection, *FConnection->DefaultTransaction(), id) == bytes);
  // Its beginning alone, over segments and beyond the end.
  for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(4999), qsizetype(5001), qsizetype(69999), qsizetype(70000),
                               qsizetype(1000000)})
    EXPECT_TRUE(ReadFirebirdBlob(*FConnection, *FConnection->DefaultTransaction(), id, size) == bytes.left(size)) << size;
  ISC_QUAD wrong = id;
  // An id that belongs to no BLOB must raise an error instead of giving empty bytes.
  wrong.gds_quad_low += 1000;
  EXPECT_THROW(ReadFirebirdBlob(*FConnection, *FConnection->DefaultTransaction(), wrong), EIBCError);
}

// A source holds letters the connection's character set lacks (Japanese over WIN1252)
// or carries in other bytes (ü): cast to binary, a statement and a query both hand over
// the bytes the database stores, whole, where the server converted them before and
// failed on the Japanese.
TEST_F(FirebirdBlobTest, ATextCastToBinaryReadsAsStoredOverANarrowerConnection)
{
  // Makes the source of P_LONG far longer than one segment of 65535 bytes.
  const QString filler(200000, u'x');
  const struct
  {
    // Written in capitals, because the server stores unquoted names that way and the query below
    // compares the name as a string.
    const char* Name;
    QString Source;
  } cases[] = {
    {"P_JAPANESE", QStringLiteral("BEGIN\n  -- 日本語のコメント\nEND")},
    {"P_LATIN", QStringLiteral("BEGIN\n  -- Grüße\nEND")},
    {"P_LONG", QStringLiteral("BEGIN\n  -- 日本 %1\nEND").arg(filler)},
  };
  for (const auto& c : cases)
    ExecuteCommitted(*FConnection, QStringLiteral("create procedure %1 as %2").arg(QLatin1String(c.Name), c.Source));
  const std::unique_ptr<TIBCConnection> narrow = OpenEmbedded(Database(), QStringLiteral("WIN1252"));
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const QString sql =
      QStringLiteral("select cast(rdb$procedure_source as blob sub_type binary) from rdb$procedures where rdb$procedure_name = '%1'")
        .arg(QLatin1String(c.Name));
    TIBCSQL select(narrow.get());
    select.SetSQL(sql);
    select.Execute();
    ASSERT_TRUE(select.Fetch());
    EXPECT_TRUE(select.Fields(0).AsBytes() == c.Source.toUtf8());
    select.Close();
    TIBCQuery query(narrow.get());
    query.SetSQL(sql);
    // Open already stands on the first row, whereas the TIBCSQL above needs a Fetch.
    query.Open();
    EXPECT_TRUE(query.Fields(0).AsBytes() == c.Source.toUtf8());
  }
}
