#include "common/Reredure.Types.h"

#include "common/Reredure.Options.Container.h"

TConnectionOptions TConnectionOptions::New()
{
  TConnectionOptions options;
  options.UseSelection = !OptionsContainer()->DefaultConnectionUseFirst();
  return options;
}
