/*
 * Runs DetectStreamEncoding over short byte samples, with and without a byte order mark.
 */
#include "common/RoRuvazo.Encoding.h"

#include <QBuffer>
#include <gtest/gtest.h>

TEST(EncodingDetection, DetectsTheStreamsEncodingAndRewinds)
{
  // The UTF-16 samples give their length because they hold a zero byte. In the last one a lone E9
  // makes the whole text invalid UTF-8.
  const std::pair<QByteArray, TEncoding*> cases[] = {
    {QByteArray("plain ascii"), TEncoding::ANSI()},
    {QByteArray("caf\xC3\xA9"), UTF8WithoutBOMEncoding()},
    {QByteArray("\xEF\xBB\xBFx"), TEncoding::UTF8()},
    {QByteArray("\xFF\xFEx\0", 4), TEncoding::Unicode()},
    {QByteArray("\xFE\xFF\0x", 4), TEncoding::BigEndianUnicode()},
    {QByteArray("caf\xC3\xA9 and later \xE9"), TEncoding::ANSI()},
  };
  for (const auto& [bytes, encoding] : cases)
  {
    QByteArray data = bytes;
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    // Starting off zero shows that detection ignores the current position.
    stream.seek(3);
    EXPECT_EQ(DetectStreamEncoding(stream), encoding) << bytes.toHex().toStdString();
    EXPECT_EQ(stream.pos(), 0);
  }
}
