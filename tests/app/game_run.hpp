// Runs the built game program in a test's own data folder and collects what it printed.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dir.hpp"

struct Outcome {
  int code = -1;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = gf::test::OwnTestDir("gemfall_app_");
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The game with --data-dir in this test's folder (or dataDir_), then args; env is put before
  // the command ("HOME=/x").
  Outcome Run(const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd = env + " '" GEMFALL_GAME "'";
    std::vector<std::string> all = args;
    all.insert(all.begin(), {"--data-dir", dataDir_.empty() ? (dir_ / "data").string() : dataDir_.string()});
    for (const auto& a : all) cmd += " '" + a + "'";
    std::filesystem::path err = dir_ / "stderr.txt";
    cmd += " 2>'" + err.string() + "'";
    Outcome o;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return o;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
    int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.err = Slurp(err);
    return o;
  }
  // Writes a script file in this test's folder and gives its path.
  std::string Script(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  std::filesystem::path dir_;
  std::filesystem::path dataDir_;  // empty: dir_/data
};
