/*
 * Converts between bytes and characters of 6 bits, optionally on several threads. Encode and
 * Decode both size their result first, hand the full groups to ForEachSlice, and finish the padded
 * last group on the calling thread. Slices need no locking because each reads and writes at
 * offsets computed from its own group numbers.
 */
#include "rodizizi/model/BcpBase64.h"

#include <QThread>
#include <QThreadPool>
#include <array>
#include <latch>

const QString& TBase64::DefaultAlphabet()
{
  static const QString alphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  return alphabet;
}

TBase64::TBase64(const QString& _Alphabet, QChar _Special, TEncoding* _textEncoding, bool _parallel)
  : TBase(64, _Alphabet.isEmpty() ? DefaultAlphabet() : _Alphabet, _Special, _textEncoding, _parallel)
{
}

void TBase64::ForEachSlice(qsizetype AGroups, const std::function<void(qsizetype, qsizetype)>& AWork) const
{
  const qsizetype slices = Parallel() ? std::min<qsizetype>(AGroups, QThread::idealThreadCount()) : 1;
  if (AGroups == 0)
    return;
  if (slices <= 1)
  {
    AWork(0, AGroups);
    return;
  }
  // Neighbouring slices share a bound, so no group is skipped or done twice: 10 groups in 4 slices
  // split at 0, 2, 5, 7 and 10. The product is taken in 64 bits so that it cannot overflow a
  // narrower qsizetype.
  const auto bound = [&](qsizetype ASlice) { return qsizetype(qint64(ASlice) * qint64(AGroups) / qint64(slices)); };
  // Counts the pool slices alone, since the calling thread runs slice 0 itself.
  std::latch done(slices - 1);
  for (qsizetype slice = 1; slice < slices; ++slice)
    QThreadPool::globalInstance()->start([&, slice] {
      AWork(bound(slice), bound(slice + 1));
      done.count_down();
    });
  AWork(0, bound(1));
  // The pool tasks hold references to AWork, bound and done, all of which must outlive them, so
  // returning before this wait would leave them dangling.
  done.wait();
}

QString TBase64::Encode(const QByteArray& AData) const
{
  const auto* in = reinterpret_cast<const quint8*>(AData.constData());
  const qsizetype n = AData.size();
  TBaseNcodingCharArray result((n + 2) / 3 * 4, Qt::Uninitialized);
  // Taken once, before any slice starts, because the non-const data() may detach the string.
  char16_t* out = reinterpret_cast<char16_t*>(result.data());
  const auto* alphabet = reinterpret_cast<const char16_t*>(Alphabet().constData());
  const qsizetype groups = n / 3;
  ForEachSlice(groups, [=](qsizetype AFrom, qsizetype ATo) {
    const quint8* src = in + AFrom * 3;
    char16_t* dst = out + AFrom * 4;
    for (qsizetype g = AFrom; g < ATo; ++g, src += 3, dst += 4)
    {
      const quint32 value = quint32(src[0]) << 16 | quint32(src[1]) << 8 | src[2];
      dst[0] = alphabet[value >> 18];
      dst[1] = alphabet[(value >> 12) & 63];
      dst[2] = alphabet[(value >> 6) & 63];
      dst[3] = alphabet[value & 63];
    }
  });
  const qsizetype rest = n - groups * 3;
  if (rest > 0)
  {
    const quint8* src = in + groups * 3;
    char16_t* dst = out + groups * 4;
    // The absent bytes count as zero: the single byte 0x4D gives the values 19 and 16, so the
    // default alphabet and padding write "TQ==".
    const quint32 value = quint32(src[0]) << 16 | (rest == 2 ? quint32(src[1]) << 8 : 0);
    dst[0] = alphabet[value >> 18];
    dst[1] = alphabet[(value >> 12) & 63];
    dst[2] = rest == 2 ? alphabet[(value >> 6) & 63] : Special().unicode();
    dst[3] = Special().unicode();
  }
  return result;
}

QByteArray TBase64::Decode(const QString& AData) const
{
  const qsizetype length = AData.size();
  const qsizetype padding = PaddingCount(AData);
  // 8 characters with 2 of padding give (8 + 3) / 4 * 3 - 2 = 4 bytes. The clamp matters for text
  // that is mostly padding: 8 padding characters would give 6 - 8 = -2.
  const qsizetype outLength = std::max<qsizetype>(0, (length + 3) / 4 * 3 - padding);
  const qsizetype groups = (length - padding) / 4;
  // A padding run longer than two leaves room for fewer bytes than the full groups give.
  const qsizetype wholeGroups = std::min(groups, outLength / 3);
  QByteArray result(outLength, '\0');
  auto* out = reinterpret_cast<quint8*>(result.data());
  const auto* in = reinterpret_cast<const char16_t*>(AData.constData());
  // These loops read and write without bounds checks, which holds because wholeGroups is limited
  // by both the input and the output length.
  ForEachSlice(wholeGroups, [=, this](qsizetype AFrom, qsizetype ATo) {
    const char16_t* src = in + AFrom * 4;
    quint8* dst = out + AFrom * 3;
    for (qsizetype g = AFrom; g < ATo; ++g, src += 4, dst += 3)
    {
      const quint32 v0 = quint32(CharValue(src[0]));
      const quint32 v1 = quint32(CharValue(src[1]));
      const quint32 v2 = quint32(CharValue(src[2]));
      const quint32 v3 = quint32(CharValue(src[3]));
      dst[0] = quint8(v0 << 2 | v1 >> 4);
      dst[1] = quint8(v1 << 4 | v2 >> 2);
      dst[2] = quint8(v2 << 6 | v3);
    }
  });
  const auto decodeGroup = [&](qsizetype AGroup, qsizetype ABytes) {
    const auto v = ValuesAt<4>(AData, AGroup * 4);
    const std::array<quint32, 3> bytes = {v[0] << 2 | v[1] >> 4, v[1] << 4 | v[2] >> 2, v[2] << 6 | v[3]};
    PutBytes(out, outLength, AGroup * 3, bytes, ABytes);
  };
  // Groups beyond the output's whole triples go through PutBytes, which is given outLength: 12
  // characters with 4 of padding give 5 bytes, so the second group has room for just 2.
  for (qsizetype g = wholeGroups; g < groups; ++g)
    decodeGroup(g, 3);
  if (padding == 1 || padding == 2)
    decodeGroup(groups, 3 - padding);
  return result;
}
