#pragma once

#include "platform/Encoding.h"
#include "platform/NetEncoding.h"

#include <memory>
#include <mutex>

class IBaseNcoding;

// UTF-8 without a byte-order mark: a text written with it starts directly with the
// bytes of its first character.
class TUTF8WithoutBOM : public TUTF8Encoding
{
public:
  TUTF8WithoutBOM() : TUTF8Encoding(true) {}
  QByteArray GetPreamble() const override;
  std::unique_ptr<TEncoding> Clone() const override;
};

// The text codings of the editor's Encode and Decode commands. Each turns a string into
// a string in both directions; the decoders of the decimal, binary, octal and
// hexadecimal forms accept any text.
class TASCIIDecimalEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

class TBinaryEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

// The UTF-8 bytes of the text, each as two hexadecimal digits and a space.
class THexEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

// Each UTF-16 code unit as four hexadecimal digits and a space.
class THexBigEndianEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

class THexLittleEndianEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

class THexWithoutSpacesEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

class THexBigEndianWithoutSpacesEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

class THexLittleEndianWithoutSpacesEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

class TOctalEncoding : public TNetEncoding
{
protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
};

// A rotation is its own inverse: encoding and decoding are the same.
class TRotateEncoding : public TNetEncoding
{
protected:
  explicit TRotateEncoding(int AAmount) : FAmount(AAmount) {}
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;

private:
  int FAmount;
};

class TRotate5Encoding : public TRotateEncoding
{
public:
  TRotate5Encoding() : TRotateEncoding(5) {}
};

class TRotate13Encoding : public TRotateEncoding
{
public:
  TRotate13Encoding() : TRotateEncoding(13) {}
};

class TRotate18Encoding : public TRotateEncoding
{
public:
  TRotate18Encoding() : TRotateEncoding(18) {}
};

class TRotate47Encoding : public TRotateEncoding
{
public:
  TRotate47Encoding() : TRotateEncoding(47) {}
};

// A base-N coding of the text's UTF-8 bytes with the default alphabet. The codec is
// made on first use and kept: it holds no state between calls, and making it (checking
// and inverting its alphabet) cost more than coding a short text.
class TBaseNEncoding : public TNetEncoding
{
protected:
  virtual std::shared_ptr<IBaseNcoding> CreateCodec() const = 0;
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;

private:
  const IBaseNcoding& Codec() const;

  mutable std::once_flag FCodecMade;
  mutable std::shared_ptr<IBaseNcoding> FCodec;
};

class TBase32Encoding : public TBaseNEncoding
{
protected:
  std::shared_ptr<IBaseNcoding> CreateCodec() const override;
};

class TBase64NoLineBreaksEncoding : public TBaseNEncoding
{
protected:
  std::shared_ptr<IBaseNcoding> CreateCodec() const override;
};

class TBase85Encoding : public TBaseNEncoding
{
protected:
  std::shared_ptr<IBaseNcoding> CreateCodec() const override;
};

class TBase91Encoding : public TBaseNEncoding
{
protected:
  std::shared_ptr<IBaseNcoding> CreateCodec() const override;
};

class TBase128Encoding : public TBaseNEncoding
{
protected:
  std::shared_ptr<IBaseNcoding> CreateCodec() const override;
};

class TBase256Encoding : public TBaseNEncoding
{
protected:
  std::shared_ptr<IBaseNcoding> CreateCodec() const override;
};

class TBase1024Encoding : public TBaseNEncoding
{
protected:
  std::shared_ptr<IBaseNcoding> CreateCodec() const override;
};

class TBase4096Encoding : public TBaseNEncoding
{
protected:
  std::shared_ptr<IBaseNcoding> CreateCodec() const override;
};

// Rotates c within its class: "0"-"9" by 5 (amounts 5 and 18), the letters by 13
// (amounts 13 and 18), "!"-"~" by 47 (amount 47); other characters stay.
QChar RotateChar(QChar c, int AAmount) noexcept;

// The shared instances, created on first use and freed at shutdown; never empty, and
// not owned by the caller.
TUTF8WithoutBOM* UTF8WithoutBOMEncoding();
TASCIIDecimalEncoding* ASCIIDecimalEncoding();
TBinaryEncoding* BinaryEncoding();
THexEncoding* HexEncoding();
THexBigEndianEncoding* HexBigEndianEncoding();
THexLittleEndianEncoding* HexLittleEndianEncoding();
THexWithoutSpacesEncoding* HexWithoutSpacesEncoding();
THexBigEndianWithoutSpacesEncoding* HexBigEndianWithoutSpacesEncoding();
THexLittleEndianWithoutSpacesEncoding* HexLittleEndianWithoutSpacesEncoding();
TOctalEncoding* OctalEncoding();
TRotate5Encoding* Rotate5Encoding();
TRotate13Encoding* Rotate13Encoding();
TRotate18Encoding* Rotate18Encoding();
TRotate47Encoding* Rotate47Encoding();
TBase32Encoding* Base32Encoding();
TBase64NoLineBreaksEncoding* Base64NoLineBreaksEncoding();
TBase85Encoding* Base85Encoding();
TBase91Encoding* Base91Encoding();
TBase128Encoding* Base128Encoding();
TBase256Encoding* Base256Encoding();
TBase1024Encoding* Base1024Encoding();
TBase4096Encoding* Base4096Encoding();
