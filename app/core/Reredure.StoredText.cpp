#include "app/core/Reredure.StoredText.h"

#include "platform/DataSet.Fields.h"

#include <QStringDecoder>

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
