/*
 * Detects a device's encoding from its bytes, leaving it rewound.
 */
#include "common/RoRuvazo.Encoding.h"

TEncoding* DetectStreamEncoding(QIODevice& AStream)
{
  AStream.seek(0);
  const QByteArray bytes = AStream.readAll();
  AStream.seek(0);
  return DetectBufferEncoding(bytes);
}
