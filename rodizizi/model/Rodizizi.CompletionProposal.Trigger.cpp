/*
 * Copies the settings of a completion trigger from one object into another.
 */
#include "rodizizi/model/Rodizizi.CompletionProposal.Trigger.h"

void TRodiziziCompletionProposalTrigger::Assign(const TRodiziziCompletionProposalTrigger& ASource)
{
  FActive = ASource.FActive;
  FChars = ASource.FChars;
  FInterval = ASource.FInterval;
}
