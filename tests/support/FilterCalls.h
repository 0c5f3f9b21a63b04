#pragma once

#include "platform/DataSet.h"

// Counts in ACalls each call of the data set's record filter from here on: how often a
// fill or a refresh passed over the rows. The filter it had, if any, still decides.
inline void CountFilterCalls(TDataSet& ADataSet, int& ACalls)
{
  ADataSet.OnFilterRecord = [&ACalls, filter = ADataSet.OnFilterRecord](TDataSet& AFiltered, bool& AAccept) {
    ++ACalls;
    if (filter)
      filter(AFiltered, AAccept);
  };
}
