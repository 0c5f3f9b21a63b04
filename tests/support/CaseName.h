#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names a parameterised case after its Name field, with every character a test name
// cannot hold turned into "_".
struct TCaseName
{
  template <typename TCase>
  std::string operator()(const ::testing::TestParamInfo<TCase>& AInfo) const
  {
    std::string name = AInfo.param.Name;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)))
        c = '_';
    return name;
  }
};
