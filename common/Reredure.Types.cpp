/*
 * Fills in the configured connection default and shows service errors to the user.
 */
#include "common/Reredure.Types.h"

#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Messages.h"
#include "platform/Exception.h"

TConnectionOptions TConnectionOptions::New()
{
  TConnectionOptions options;
  // The option is stored in the opposite sense, hence the negation.
  options.UseSelection = !OptionsContainer()->DefaultConnectionUseFirst();
  return options;
}

void TBackupServiceError::ServiceError(const Exception& E, [[maybe_unused]] bool& Fail)
{
  ShowErrorMessage(E.Message());
}
