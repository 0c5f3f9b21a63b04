#pragma once

#include <QString>
#include <exception>

// Base of every error the program raises: it carries the message text that is
// shown to the user unchanged.
class Exception : public std::exception
{
public:
  explicit Exception(const QString& AMessage);
  ~Exception() override;

  const QString& Message() const noexcept { return FMessage; }
  void SetMessage(const QString& AMessage);
  const char* what() const noexcept override;

private:
  QString FMessage;
  QByteArray FWhat;
};

// Raised when a routine is called with an argument it cannot work with.
class EArgumentException : public Exception
{
public:
  using Exception::Exception;
};

// Raised by the list classes for an index outside their items ("List index out of bounds (%d)").
class EStringListError : public Exception
{
public:
  using Exception::Exception;
};

// Raised by a checked cast of an object to a class it is not an instance of.
class EInvalidCast : public Exception
{
public:
  EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
  using Exception::Exception;
};
