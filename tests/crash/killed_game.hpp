// The real game program on a data folder of its own, killed (SIGKILL) at a chosen moment, and the
// sandbox servers as a program beside it: the harness of the crash trials.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings/player_prefs.hpp"

// Every kill trial runs every point it kills at unless GEMFALL_KILL_STRIDE=N asks for one in N
// (the checked build, where each run costs several times as much, samples them: the ordinary
// pass runs them all).
inline int KillStride() {
  const char* v = std::getenv("GEMFALL_KILL_STRIDE");
  const int n = v ? std::atoi(v) : 1;
  return n > 1 ? n : 1;
}

class KilledGame {
 public:
  static constexpr int kKilled = -1;       // Run's answer when the moment came first
  static constexpr int kOtherSignal = -2;  // the game died of a signal of its own

  // A folder of the test's own (by process and test name), emptied now and when done.
  explicit KilledGame(const std::string& tag)
      : dir(std::filesystem::temp_directory_path() /
            ("gemfall_" + tag + "_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~KilledGame() {
    gf::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  KilledGame(const KilledGame&) = delete;
  KilledGame& operator=(const KilledGame&) = delete;

  std::filesystem::path data() const { return dir / "data"; }
  std::filesystem::path store() const { return data() / "settings.db"; }

  // Starts the game (headless, on the data folder, quiet logs, silent audio) with args, killed
  // after delay unless it ends first: its exit code, kKilled or kOtherSignal. started, when
  // given, is when the program was started.
  int Run(const std::vector<std::string>& args, std::chrono::microseconds delay,
          std::chrono::steady_clock::time_point* started = nullptr) {
    gf::PlayerPrefs::Close();
    std::filesystem::create_directories(data());
    std::vector<std::string> argv = {GEMFALL_GAME, "--headless", "--data-dir", data().string(), "--log-level", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Everything the child needs is made before fork: a test process with a thread of its own
    // may not allocate between fork and exec.
    std::map<std::string, std::string> vars = env;
    vars.emplace("SDL_AUDIODRIVER", "dummy");
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (!vars.count(v.substr(0, v.find('=')))) envText.push_back(v);
    }
    for (const auto& [name, value] : vars) envText.push_back(name + "=" + value);
    std::vector<char*> cargs, cenv;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    for (auto& e : envText) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    if (started) *started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execve(cargs[0], cargs.data(), cenv.data());
      _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + delay;
    int status = 0;
    // Polling the child, not racing it: whichever comes first, its end or the moment, decides.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= until) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return kKilled;
      }
      if (whileRunning) whileRunning();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kOtherSignal;
  }

  // Empties the data folder: the next Run starts as a first launch.
  void Fresh() {
    gf::PlayerPrefs::Close();
    std::filesystem::remove_all(data());
  }

  // Opens the store the way the next start would: "" when it opened as it is, else what is
  // wrong. A store never made is "missing".
  std::string OpenStore() {
    gf::PlayerPrefs::Close();
    if (!std::filesystem::exists(store())) return "missing";
    if (!gf::PlayerPrefs::Open(store().string())) return "the store did not open";
    for (const auto& e : std::filesystem::directory_iterator(data()))
      if (e.path().filename().string().find(".damaged-") != std::string::npos)
        return "the store was moved aside: " + e.path().filename().string();
    return "";
  }

  std::filesystem::path dir;
  std::map<std::string, std::string> env;  // set in the game's environment
  std::function<void()> whileRunning;      // called between looks at the running game
};

#ifdef GEMFALL_SANDBOX_TOOL
#include <httplib.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "sandbox_server.hpp"

// The sandbox servers as a program of their own (gemfall-sandbox on a free loopback port): the
// test process then has no server thread when it forks a game.
class SandboxProgram {
 public:
  SandboxProgram() {
    std::string tool = GEMFALL_SANDBOX_TOOL, config = GEMFALL_SANDBOX_CONFIG;
    std::string flagConfig = "--config", flagQuiet = "--quiet";
    char* argv[] = {tool.data(), flagConfig.data(), config.data(), flagQuiet.data(), nullptr};
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execv(argv[0], argv);
      _exit(127);
    }
    ::close(out[1]);
    // "listening on http://127.0.0.1:PORT"
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const size_t colon = line.rfind(':');
    if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
  }
  ~SandboxProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  SandboxProgram(const SandboxProgram&) = delete;
  SandboxProgram& operator=(const SandboxProgram&) = delete;

  int port() const { return port_; }  // 0 when it did not start
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The HTTP status of a GET of path (0 when nothing answered), and its body.
  int Get(const std::string& path, std::string* body = nullptr) const {
    httplib::Client client("127.0.0.1", port_);
    auto r = client.Get(path);
    if (!r) return 0;
    if (body) *body = r->body;
    return r->status;
  }
  // The status the sandbox has for an order of the app (-1: it never saw one).
  int OrderStatus(const std::string& appOrderId) const {
    std::string body;
    if (Get("/sandbox/order?app_order_id=" + httplib::detail::encode_query_param(appOrderId), &body) != 200) return -1;
    const auto j = nlohmann::json::parse(body, nullptr, false);
    return j.is_object() && j.contains("status") && j["status"].is_number_integer() ? j["status"].get<int>() : -1;
  }
  // The player pays an order on its checkout page: its Pay link leads to the end address.
  bool Pay(const std::string& orderNo) const { return Get("/sandbox/return/paid?order_no=" + orderNo) == 200; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};
constexpr int kFirstPackageGems = 500;  // the shop's first package, "Package99Gems"

// A test of the game program against the sandbox program: the game's configuration points at the
// sandbox, buy.txt is the test's purchase script and settle.txt waits for the journal to empty.
class SandboxGameTest : public ::testing::Test {
 protected:
  SandboxGameTest(const std::string& tag, const char* buy) : game_(tag), buy_(buy) {}
  void SetUp() override {
    std::string error;
    auto keys = sandbox::Keys::LoadFile(GEMFALL_SANDBOX_CONFIG, &error);
    ASSERT_TRUE(keys) << error;
    sandbox_ = std::make_unique<SandboxProgram>();
    ASSERT_NE(sandbox_->port(), 0);
    sandbox::Keys k = *keys;
    k.payCenterUrl = sandbox_->BaseUrl();
    std::ofstream(game_.dir / "config.json") << k.ToJson();
    std::ofstream(game_.dir / "buy.txt") << buy_;
    std::ofstream(game_.dir / "settle.txt") << "until depositOpenOrders == 0 30\n";
  }
  void TearDown() override {
    gf::PlayerPrefs::Close();
    sandbox_.reset();
  }
  std::vector<std::string> Args(const char* script) {
    return {"--config", (game_.dir / "config.json").string(), "--script", (game_.dir / script).string()};
  }

  KilledGame game_;
  std::unique_ptr<SandboxProgram> sandbox_;

 private:
  const char* buy_;
};
#endif

