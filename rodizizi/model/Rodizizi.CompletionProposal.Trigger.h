#pragma once

#include <QString>

// Opens the completion list by itself a while after a trigger character is typed.
class TRodiziziCompletionProposalTrigger
{
public:
  void Assign(const TRodiziziCompletionProposalTrigger& ASource);

  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  const QString& Chars() const noexcept { return FChars; }
  void SetChars(const QString& AValue) { FChars = AValue; }
  // Milliseconds between the trigger character and the opening of the list.
  int Interval() const noexcept { return FInterval; }
  void SetInterval(int AValue) { FInterval = AValue; }

private:
  bool FActive = false;
  QString FChars = QStringLiteral(".");
  int FInterval = 300;
};
