#pragma once
// A temporary folder of the running test's own: by process, suite and test name, with the '/' of
// parameterised names turned into '_' so that removing the folder leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace gf::test {

inline std::filesystem::path OwnTestDir(const std::string& prefix, bool withSuite = true) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + std::to_string(::getpid()) + "_";
  if (withSuite) name += std::string(info->test_suite_name()) + "_";
  name += info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::temp_directory_path() / name;
}

}  // namespace gf::test
