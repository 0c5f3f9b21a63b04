#pragma once

#include <QByteArray>
#include <QString>

class TEncoding;

// What every base-N codec offers. Codecs are held through std::shared_ptr to one of the
// interfaces below and freed with the last reference.
class IBaseNcoding
{
public:
  virtual ~IBaseNcoding() = default;

  virtual QString Encode(const QByteArray& AData) const = 0;
  virtual QByteArray Decode(const QString& AData) const = 0;
  virtual QString EncodeString(const QString& AData) const = 0;
  virtual QString DecodeToString(const QString& AData) const = 0;
  virtual double BitsPerChars() const noexcept = 0;
  virtual quint32 CharsCount() const noexcept = 0;
  virtual int BlockBitsCount() const noexcept = 0;
  virtual int BlockCharsCount() const noexcept = 0;
  virtual const QString& Alphabet() const noexcept = 0;
  virtual QChar Special() const noexcept = 0;
  virtual bool HaveSpecial() const noexcept = 0;
  virtual TEncoding* Encoding() const noexcept = 0;
  virtual void SetEncoding(TEncoding* AValue) = 0;
  virtual QString Name() const = 0;
};

// The interface of the abstract codec: the common operations and the parallel switch.
class IBase : public virtual IBaseNcoding
{
public:
  virtual bool Parallel() const noexcept = 0;
  virtual void SetParallel(bool AValue) = 0;
};

class IBase32 : public virtual IBaseNcoding
{
};

class IBase64 : public virtual IBaseNcoding
{
public:
  virtual bool Parallel() const noexcept = 0;
  virtual void SetParallel(bool AValue) = 0;
};

class IBase85 : public virtual IBaseNcoding
{
public:
  virtual bool PrefixPostfix() const noexcept = 0;
  virtual void SetPrefixPostfix(bool AValue) = 0;
};

class IBase91 : public virtual IBaseNcoding
{
};

class IBase128 : public virtual IBaseNcoding
{
};

class IBase256 : public virtual IBaseNcoding
{
};

class IBase1024 : public virtual IBaseNcoding
{
};

class IBase4096 : public virtual IBaseNcoding
{
};
