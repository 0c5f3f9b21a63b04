/*
 * Holds each message also as UTF-8, so that what() returns a pointer into memory the object owns.
 */
#include "platform/Exception.h"

Exception::Exception(const QString& AMessage)
  : FMessage(AMessage), FWhat(AMessage.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& AMessage)
{
  FMessage = AMessage;
  FWhat = AMessage.toUtf8();
}

const char* Exception::what() const noexcept
{
  return FWhat.constData();
}
