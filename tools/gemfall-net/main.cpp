// gemfall-net: sends one real game-server or pay-centre request through the game's own clients
// and prints the answer's JSON. Exit 0 on a successful envelope, 1 on a failed or missing one,
// 2 on bad usage.
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "gameserver/charge_messages.hpp"
#include "gameserver/http_manager.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/pay_center_request.hpp"
#include "paycentre/pay_center_response.hpp"
#include "platform/http/http_client.hpp"
#include "platform/settings/player_prefs.hpp"
#include "util/helper_funcs.hpp"
#include "util/json_helper.hpp"

namespace {

// Parses the command line into a command name and an option map, checks both against a table, then
// brings up the game's engine objects and sends one request through them. main runs the frames
// itself until a handler has filled the shared Outcome or nothing is left in flight. Order
// matters: the preferences folder and the configuration are set before the manager objects exist,
// and one frame runs before the request is built. Pay-centre and game-server commands differ in
// their handler and in the set of pending API names that the frame loop watches.
const char* kUsage =
    "usage: gemfall-net --config FILE [--data-dir DIR] COMMAND [options]\n"
    "commands:\n"
    "  paypal-launch --amount A\n"
    "  card-launch --amount A --card-number N --date MM/YY --cvc C --first-name F --last-name L --email E\n"
    "  order-query --order-no N [--pay-status S]\n"
    "  charge-create --charge-id N\n"
    "  webview-commit --order-id ID [--end-url U] [--url-params P]\n"
    "The user id is the one stored in the data folder. The answer's JSON goes to stdout.\n";

// Returns 2 so that main can print the reason and leave with the bad-usage code in one statement.
// An empty reason prints the usage text alone.
int Usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "gemfall-net: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// The option names a command must have and those it may have. main refuses an option found in
// neither list.
struct Command {
  std::vector<std::string> required;
  std::vector<std::string> optional;
};

// The table is built on the first call and lives until the program ends, so iterators into it stay
// valid. A new command needs an entry here and a branch in main: the last branch there takes
// whatever the earlier ones did not match, so an entry alone would be sent as a webview commit.
const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> c = {
      {"paypal-launch", {{"--amount"}, {}}},
      {"card-launch",
       {{"--amount", "--card-number", "--date", "--cvc", "--first-name", "--last-name", "--email"}, {}}},
      {"order-query", {{"--order-no"}, {"--pay-status"}}},
      {"charge-create", {{"--charge-id"}, {}}},
      {"webview-commit", {{"--order-id"}, {"--end-url", "--url-params"}}},
  };
  return c;
}

// stod stops at the first character that does not fit, so the used length is compared with the
// whole text: "5usd" uses 1 of 4 characters and is refused. Text with no number, or one out of
// range, throws and ends up as nothing too.
std::optional<double> ParseAmount(const std::string& s) {
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(v) || !(v > 0)) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

// The range check matters where long is wider than int: "2147483648" parses as a long but is one
// above INT32_MAX, so it is refused rather than cut down by the cast.
std::optional<int> ParseInt(const std::string& s) {
  try {
    size_t used = 0;
    long v = std::stol(s, &used);
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  } catch (...) {
    return std::nullopt;
  }
}

// What came back, filled by the request's handler.
struct Outcome {
  // Set by whichever handler runs, and it ends the frame loop. While it is false the other two
  // fields mean nothing.
  bool answered = false;
  bool success = false;
  std::string json;
};

}  // namespace

int main(int argc, char** argv) {
  std::string config, dataDir, command;
  std::map<std::string, std::string> opts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a.rfind("--", 0) == 0) {
      // An option takes the next argument as it stands, so a value that begins with a dash is
      // accepted.
      if (i + 1 >= argc) return Usage(a + " needs a value");
      std::string v = argv[++i];
      // These two may stand before or after the command, and a later one replaces an earlier one.
      // Other options are taken only once the command is known, and a repeated one is refused.
      if (a == "--config") config = v;
      else if (a == "--data-dir") dataDir = v;
      else if (command.empty()) return Usage("unknown option " + a);
      else if (!opts.emplace(a, v).second) return Usage(a + " given twice");
    } else if (command.empty()) {
      command = a;
    } else {
      return Usage("unexpected argument " + a);
    }
  }
  if (config.empty()) return Usage("--config is required");
  if (command.empty()) return Usage("no command");
  auto cmd = Commands().find(command);
  if (cmd == Commands().end()) return Usage("unknown command " + command);
  for (const auto& r : cmd->second.required)
    if (!opts.count(r)) return Usage(command + " needs " + r);
  // The check in the other direction: without it a misspelt optional option would be dropped
  // silently and the request sent without it.
  for (const auto& [k, v] : opts) {
    bool known = false;
    for (const auto& r : cmd->second.required) known |= r == k;
    for (const auto& o : cmd->second.optional) known |= o == k;
    if (!known) return Usage(command + " takes no " + k);
  }

  // Check the values before anything is sent.
  std::optional<double> amount;
  std::optional<int> payStatus, chargeId;
  std::string month, year;
  // The assignment inside the condition yields an empty optional for bad text, which counts as
  // false. An option that was not given skips the parse, so afterwards an empty optional can only
  // mean "not given".
  if (opts.count("--amount") && !(amount = ParseAmount(opts["--amount"])))
    return Usage("--amount wants a finite positive number");
  if (opts.count("--pay-status") && !(payStatus = ParseInt(opts["--pay-status"])))
    return Usage("--pay-status wants a whole number");
  if (opts.count("--charge-id") && !(chargeId = ParseInt(opts["--charge-id"]))) return Usage("--charge-id wants a whole number");
  if (opts.count("--date")) {
    const std::string& d = opts["--date"];
    size_t slash = d.find('/');
    // Both sides of the slash must hold something: "1227", "/27" and "12/" are refused. Whether
    // the parts are digits is left to the server.
    if (slash == std::string::npos || slash == 0 || slash + 1 == d.size()) return Usage("--date wants MM/YY");
    // "12/27" gives month 12 and year 27, and the step below makes the year 2027. "12/2027" keeps
    // its year as it is.
    month = d.substr(0, slash);
    year = d.substr(slash + 1);
    // As the card form sends it: a two-digit year yy goes as 20yy.
    if (year.size() == 2) year = "20" + year;
  }

  gf::Log::SetLevel(gf::LogLevel::Warning);
  if (!dataDir.empty()) gf::Paths::SetDataDir(dataDir);
  // Reads the folder back from Paths, so it has to come after the override above or the stored
  // user id would be looked up in the default folder.
  gf::PlayerPrefs::SetDefaultDirectory(gf::Paths::DataDir());
  std::string error;
  if (!FunctionDefine::LoadConfigFile(config, &error)) return Usage("configuration not usable: " + error);

  gf::World& world = gf::World::Get();
  gf::GameObject::Create("FunctionDefine")->AddComponent<FunctionDefine>();
  gf::GameObject::Create("HttpManager")->AddComponent<NetWork::HttpManager>();
  gf::GameObject::Create("PayCenterManager")->AddComponent<NetWorkPayC::PayCenterManager>();
  constexpr double kStep = 1.0 / 60;
  world.RunFrame(kStep);  // the managers start and take their base addresses

  Outcome out;
  // Both handlers hold a reference to a local of main, so they may run only while main is active.
  // The world is cleared before main returns.
  auto onPayCentre = [&out](const std::string& text) {
    out.answered = true;
    out.json = text;
    out.success = !NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::PayCenterResponse>(text).IsFailed();
  };
  auto onGameServer = [&out](const NetWork::Response& r) {
    out.answered = true;
    out.success = r.code == NetWork::HttpRespCode::Succ;
    // The two answer types of this tool's game-server commands are tried first, so their own
    // fields are printed. Another kind of answer falls back to the ToJson of Response.
    if (auto* c = r.As<NetWork::ChargeCreateResponse>()) out.json = JsonHelper::ToJson(*c);
    else if (auto* w = r.As<NetWork::ChargeWebviewCommitResponse>()) out.json = JsonHelper::ToJson(*w);
    else out.json = r.ToJson();
  };

  std::string api;
  // Tells the frame loop which manager's uniqueAPIs to look in; the two game-server branches set
  // it to false.
  bool payCentre = true;
  if (command == "paypal-launch") {
    auto req = std::make_shared<NetWorkPayC::LaunchPaypalRequest>(onPayCentre);
    req->AddParam("app_order_id", HelperFuncs::GenerateOrderId(HelperFuncs::GetUserId()));
    // Holds a value here, because the command table makes --amount required and the parse above
    // refused bad text.
    req->AddParam("amount", *amount);
    req->AddParam("callback_url", "http://");
    req->AddParam("currency", "USD");
    // Copied out because req goes out of scope with this branch, while the loop and the error
    // message still need the name.
    api = req->api;
    req->Post();
  } else if (command == "card-launch") {
    auto req = std::make_shared<NetWorkPayC::LaunchCreditCardRequest>(onPayCentre);
    req->AddParam("app_order_id", HelperFuncs::GenerateOrderId(HelperFuncs::GetUserId()));
    req->AddParam("amount", *amount);
    req->AddParam("callback_url", "https://gemfall.invalid/callback");
    req->AddParam("currency", "USD");
    req->AddParam("country", "US");
    std::string number;  // as the card form sends it: the digits without spaces
    for (char c : opts["--card-number"])
      if (c != ' ') number += c;
    req->AddParam("card_number", number);
    req->AddParam("cvc", opts["--cvc"]);
    req->AddParam("year", year);
    req->AddParam("month", month);
    req->AddParam("first_name", opts["--first-name"]);
    req->AddParam("last_name", opts["--last-name"]);
    req->AddParam("email", opts["--email"]);
    req->AddParam("white_list", "");
    api = req->api;
    req->Post();
  } else if (command == "order-query") {
    auto req = std::make_shared<NetWorkPayC::QueryOrderRequest>(opts["--order-no"], onPayCentre);
    // Sent only when the option was given, so that leaving it out differs from asking for status
    // 0.
    if (payStatus) req->AddParam("pay_status", *payStatus);
    api = req->api;
    req->Get();
  } else if (command == "charge-create") {
    payCentre = false;
    auto req = std::make_shared<NetWork::ChargeCreateRequest>("", "paypal", *chargeId, onGameServer);
    api = req->api;
    req->Post();
  } else {
    payCentre = false;
    auto req = std::make_shared<NetWork::ChargeWebviewCommitRequest>(
        opts["--order-id"], opts.count("--end-url") ? opts["--end-url"] : "",
        opts.count("--url-params") ? opts["--url-params"] : "", onGameServer);
    api = req->api;
    req->Post();
  }

  // Frames on a fixed step in real time, so the game-time waits between attempts last what they
  // say. The request's own attempts and time limits bound the loop; it also ends once nothing is
  // in flight for a few frames (an answer the client swallows, or every attempt lost).
  gf::HttpClient& client = gf::HttpClient::Shared();
  int idleFrames = 0;
  auto next = std::chrono::steady_clock::now();
  while (!out.answered && idleFrames < 3) {
    // The deadline moves on from the last deadline and not from the present time, so a late frame
    // is made up for and delays do not add up. One step is 16666 microseconds.
    next += std::chrono::microseconds(static_cast<long>(kStep * 1e6));
    // The remaining time is cut to whole milliseconds, so 0.4 ms left would be a wait of 0; adding
    // 1 keeps the loop from spinning. The clock is read again after each wait in case it ended
    // early.
    for (auto now = std::chrono::steady_clock::now(); now < next; now = std::chrono::steady_clock::now())
      client.Wait(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1);
    world.RunFrame(kStep);
    bool busy = payCentre ? NetWorkPayC::PayCenterManager::uniqueAPIs.count(api) > 0
                          : NetWork::HttpManager::uniqueAPIs.count(api) > 0;
    // The idle frames must follow one another: a busy frame puts the count back to 0, so a gap of
    // one or two frames between attempts does not end the run.
    idleFrames = (busy || client.InFlight() > 0) ? 0 : idleFrames + 1;
  }
  world.Clear();

  if (!out.answered) {
    std::fprintf(stderr, "gemfall-net: %s got no answer\n", api.c_str());
    return 1;
  }
  // A refused request prints its JSON as well; only the exit code tells it from a successful one.
  std::cout << out.json << "\n";
  return out.success ? 0 : 1;
}
