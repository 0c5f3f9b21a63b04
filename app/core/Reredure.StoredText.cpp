#include "app/core/Reredure.StoredText.h"

#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"

#include <QStringDecoder>

QString StoredTextSQL(const QString& AColumn, int ALength)
{
  // A letter takes up to four bytes of the metadata's UTF-8.
  return QStringLiteral("CAST(SUBSTRING(%1 FROM 1 FOR %2) AS VARCHAR(%3) CHARACTER SET OCTETS)").arg(AColumn).arg(ALength).arg(ALength * 4);
}

QString StoredNameSQL(const QString& AExpression)
{
  return StoredTextSQL(AExpression);
}

QString StoredNamesSQL(const QString& AExpression)
{
  return StoredTextSQL(AExpression, 8191);
}

std::optional<QString> StoredText(const QByteArray& ABytes)
{
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(ABytes);
  if (decoder.hasError())
    return std::nullopt;
  return text;
}

QString CatalogueText(const TField& AField)
{
  switch (AField.DataType())
  {
  case ftBlob:
  {
    // A source a grid reads only as far as its cell shows may end inside a letter: the
    // decoder holds such a tail back where a complete text would fail.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(AField.AsBytes());
    return decoder.hasError() ? QString() : text;
  }
  case ftBytes:
  case ftVarBytes: return StoredText(AField.AsBytes()).value_or(QString());
  default: return AField.AsString();
  }
}

QString StoredName(const TField& AField)
{
  QString name = CatalogueText(AField);
  while (name.endsWith(u' '))
    name.chop(1);
  return name;
}

bool NameCanBeSent(const TIBCConnection& AConnection, const QString& AName)
{
  try
  {
    AConnection.Codec().Encode(AName);
  }
  catch (const EDAError&)
  {
    return false;
  }
  return true;
}

QString UnsentNameReason(const TIBCConnection& AConnection)
{
  return QStringLiteral("its name has letters the character set %1 of the connection cannot hold").arg(AConnection.Codec().Charset());
}
