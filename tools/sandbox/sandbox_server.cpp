// The sandbox servers' routes: signed calls of both servers, orders, the checkout page, faults.
#include "sandbox_server.hpp"

#include <httplib.h>
#include <openssl/crypto.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>
#include <variant>

#include "sandbox_crypto.hpp"

namespace sandbox {

using ojson = nlohmann::ordered_json;

// Serves two signed APIs, a checkout page and unsigned control routes from one in-memory state
// held in Impl. A signed call goes through Serve, which counts it and applies the path's fault,
// then through PayCentreRoute or GameRoute, which check it and record refusals, and last to a
// handler that works on the orders. The page's return links, or autopay, settle an order, and the
// query and commit calls then report its state. Requests run on several threads, so the shared
// maps are used under one mutex. Server is a thin shell over Impl.
const char* FaultBodyName(FaultBody body) {
  switch (body) {
    case FaultBody::Normal: return "normal";
    case FaultBody::Empty: return "empty";
    case FaultBody::Garbage: return "garbage";
    case FaultBody::Packed: return "packed";
    case FaultBody::Drop: return "drop";
  }
  // Reached only by a value outside the enum; it also gives the function a result on every path.
  return "normal";
}

// Compares through FaultBodyName, so each spelling stands in one place. A new kind must be added
// to the list here as well, or its name will not be recognised.
std::optional<FaultBody> ParseFaultBody(const std::string& name) {
  for (FaultBody b : {FaultBody::Normal, FaultBody::Empty, FaultBody::Garbage, FaultBody::Packed, FaultBody::Drop})
    if (name == FaultBodyName(b)) return b;
  return std::nullopt;
}

namespace {

// CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not tell
// how much of a key or signature matched. It reads the same number of bytes from both, hence the
// length check first.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// 0 stands for "has not happened" and gives an empty text, as for pay_at of an unpaid order. Other
// times are written in UTC: 86400 gives "1970-01-02 00:00:00". gmtime_r fills a local struct,
// which matters with handlers running in parallel.
std::string TimeText(int64_t t) {
  if (t == 0) return "";
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string Money(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Takes digits with an optional minus and nothing else, so a blank, a plus sign or a lone "-" is
// refused. The limit of 18 characters stays below the 19 digits of the largest int64_t, so stoll
// cannot overflow and throw.
std::optional<int64_t> ToInt(const std::string& s) {
  if (s.empty()) return std::nullopt;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size() || s.size() > 18) return std::nullopt;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
  return std::stoll(s);
}

// Gives the first match or null. The pointer leads into p and holds only as long as p is not
// changed.
const std::string* Find(const Params& p, const std::string& key) {
  for (const auto& [k, v] : p)
    if (k == key) return &v;
  return nullptr;
}

// Goes from the right and doubles every second digit, taking 9 off a result above 9. "18" gives 8
// + 2 = 10, which is valid; a doubled 7 counts as 14 - 9 = 5. The text must be digits only, and an
// empty one would pass, so LaunchCard tests AllDigits first.
bool LuhnValid(const std::string& digits) {
  int sum = 0;
  bool dbl = false;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    int d = *it - '0';
    if (dbl) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    dbl = !dbl;
  }
  return sum % 10 == 0;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// The state behind Server, used by the request threads and by the program that owns the server.
// Methods that lock do so themselves; Digits instead expects its caller to hold the lock.
struct Server::Impl {
  Keys keys;
  httplib::Server http;
  std::thread thread;
  // Set by Stop and not cleared again. Atomic because sleeping requests poll it without taking the
  // mutex.
  std::atomic<bool> stopping{false};
  int port = 0;

  // Not recursive: code that holds it must not call Now, Reject or MarkPaid, which take it
  // themselves.
  mutable std::mutex mu;
  std::map<std::string, Fault> faults;
  // Counts each request that reaches Serve by its path, including those that are refused or get a
  // fault.
  std::map<std::string, int> hits;
  std::map<std::string, int> held;  // answers a hold fault kept back
  std::map<std::string, Order> orders;  // by orderNo
  // One "path: reason" entry for each signed call that failed its checks. Errors from the handlers
  // themselves, such as a declined card, are not entered.
  std::vector<std::string> rejections;
  NonceBook nonces;
  // Seconds added to the real clock for timestamp checks and order times, so a test can shift the
  // server's time.
  int64_t clockOffset = 0;
  std::string paypalStep = "webview";  // what PayPal launches answer
  std::atomic<bool> autopay{false};    // every new order is paid at once
  int nextId = 1;
  std::mt19937_64 rng{std::random_device{}()};
  std::function<void(const std::string&)> log;

  explicit Impl(Keys k) : keys(std::move(k)) {}

  // Takes the mutex to read the offset. Code that already holds it works out the same sum by hand.
  int64_t Now() {
    std::lock_guard lock(mu);
    return static_cast<int64_t>(std::time(nullptr)) + clockOffset;
  }

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

  // The caller must hold mu, because the generator changes its state with each draw and all
  // requests share it.
  std::string Digits(int n) {
    std::string s;
    std::uniform_int_distribution<int> d(0, 9);
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + d(rng));
    return s;
  }

  void Reject(const std::string& path, const std::string& why) {
    std::lock_guard lock(mu);
    rejections.push_back(path + ": " + why);
  }

  // Sleeps in slices of 5 ms and looks at the flag between them, so a long delay does not hold up
  // Stop.
  void SleepUnlessStopping(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Every API route goes through here: count, apply the path's fault, then the handler.
  template <class H>
  void Serve(const httplib::Request& req, httplib::Response& res, H handler) {
    // The fault is copied under the lock and used after it is released. Sleeping with the lock
    // held would block every other request, and the handlers need the lock themselves.
    std::optional<Fault> fault;
    {
      std::lock_guard lock(mu);
      ++hits[req.path];
      auto it = faults.find(req.path);
      if (it != faults.end()) {
        fault = it->second;
        // A positive count is used up by requests: with times 2, two of them get the fault and the
        // second removes it. Zero or a negative count is left alone, so that fault stays until it
        // is cleared or replaced.
        if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
      }
    }
    // The delay comes before the other effects, so it can be combined with each of them.
    if (fault && fault->delaySeconds > 0) SleepUnlessStopping(fault->delaySeconds);
    if (fault && fault->body == FaultBody::Drop) {
      // Headers promise a body that never comes; curl sees the connection end early.
      res.set_content_provider(
          64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    // A forced status goes before the empty and garbage bodies and skips the handler, so the call
    // is not verified and no order is made or changed.
    if (fault && fault->status != 0) {
      res.status = fault->status;
      res.set_content(fault->body == FaultBody::Empty ? "" : "sandbox fault " + std::to_string(fault->status),
                      "text/plain");
      return;
    }
    if (fault && fault->body == FaultBody::Empty) {
      res.set_content("", "application/json");
      return;
    }
    if (fault && fault->body == FaultBody::Garbage) {
      res.set_content("<html><body>sandbox: not the answer you wanted</body></html>", "text/html");
      return;
    }
    // Normal and packed faults still run the real handler. The fault's code is passed on for the
    // route to use.
    handler(req, res, fault ? fault->code : 0);
    // Packs the finished body, so whatever the handler did to the orders stands even if the client
    // cannot read the answer.
    if (fault && fault->body == FaultBody::Packed) res.set_content(Base64(ZlibPack(res.body)), "text/plain");
    if (fault && fault->holdSeconds > 0) {
      {
        std::lock_guard lock(mu);
        // Counted before the sleep, so a test can see that the work is done while the client is
        // still waiting. This is how a lost answer to a completed launch is played through.
        ++held[req.path];
      }
      SleepUnlessStopping(fault->holdSeconds);
    }
  }

  // Form fields (or query values) of a request; a key given twice is refused, since the
  // signature could then be over other values than the ones acted on.
  static std::optional<Params> FormParams(const httplib::Request& req, std::string& why) {
    Params p;
    std::set<std::string> keys;
    auto add = [&](const std::string& k, const std::string& v) {
      if (!keys.insert(k).second) {
        why = "parameter " + k + " given twice";
        return false;
      }
      p.emplace_back(k, v);
      return true;
    };
    for (const auto& [k, v] : req.params)
      if (!add(k, v)) return std::nullopt;
    // Plain fields of a multipart form arrive among the files without a file name. Real uploads
    // are skipped.
    for (const auto& [k, f] : req.files)
      if (f.filename.empty() && !add(k, f.content)) return std::nullopt;
    return p;
  }

  // ---- pay centre ----

  static ojson PayCentreError(int code, const std::string& msg) {
    // Failure is told by status 0 and the error object inside the JSON; the HTTP status stays at
    // its default.
    ojson j;
    j["info"] = "";
    j["status"] = 0;
    j["error"] = {{"error_code", code}, {"error_msg", msg}};
    return j;
  }

  static ojson PayCentreOk(ojson data) {
    ojson j;
    j["info"] = "ok";
    j["status"] = 1;
    j["data"] = std::move(data);
    return j;
  }

  // Checks key, timestamp, signature and nonce, in that order; fills params on success.
  Verdict VerifyPayCentre(const httplib::Request& req, Params& params) {
    std::string why;
    auto p = FormParams(req, why);
    if (!p) return {1005, why};
    // Filled before the checks below, so a refused call leaves values here too. PayCentreRoute
    // reads them only when the verdict is ok.
    params = *p;
    // With these five known to be present, the lines below and the handlers can use the result of
    // Find for them without a null test.
    for (const char* k : {"nonce", "app_key", "app_user_id", "timestamp", "signature"})
      if (!Find(params, k)) return {1005, std::string("parameter ") + k + " missing"};
    if (!SameSecret(*Find(params, "app_key"), keys.payCenterAppKey)) return {1004, "unknown app_key"};
    if (!ToInt(*Find(params, "app_user_id"))) return {1005, "app_user_id is not a number"};
    int64_t now = Now();
    if (Verdict v = CheckTimestamp(*Find(params, "timestamp"), now); !v.ok()) return v;
    // The signature covers every parameter except itself.
    Params unsigned_;
    for (const auto& kv : params)
      if (kv.first != "signature") unsigned_.push_back(kv);
    if (!SameSecret(PayCentreSignature(unsigned_, keys.payCenterAppSecret), *Find(params, "signature")))
      return {1001, "signature does not match"};
    // The nonce comes last, so a call refused for its key, time or signature does not use one up.
    // The lock also keeps two equal calls from going through the book at the same moment.
    std::lock_guard lock(mu);
    return nonces.Use(*Find(params, "nonce"), CallFingerprint(req.path, params), *ToInt(*Find(params, "timestamp")),
                      now);
  }

  template <class H>
  void PayCentreRoute(const httplib::Request& req, httplib::Response& res, H body) {
    // The unnamed last argument is the fault's code, so a code set on a pay-centre path has no
    // effect. Status and body faults do work there.
    Serve(req, res, [&](const httplib::Request& r, httplib::Response& out, int) {
      Params params;
      Verdict v = VerifyPayCentre(r, params);
      ojson answer;
      if (!v.ok()) {
        // Reject takes the mutex itself, and VerifyPayCentre has let go of it by the time it
        // returns.
        Reject(r.path, v.why);
        answer = PayCentreError(v.code, v.why);
      } else {
        answer = body(params);
      }
      out.set_content(answer.dump(), "application/json");
    });
  }

  // Fills in the fields that both launches share. The step is a starting value which LaunchPaypal
  // and LaunchCard replace with their own.
  ojson LaunchData(const Order& o) {
    ojson d;
    d["step"] = "webview";
    d["order_no"] = o.orderNo;
    d["app_order_id"] = o.appOrderId;
    d["url"] = BaseUrl() + "/sandbox/checkout/" + o.orderNo;
    d["status"] = o.status;
    d["monitor"] = {{"sub_string", {kEndFragment}}};
    return d;
  }

  // A launch for an app order already known (a retry whose first answer was lost) gives the
  // same order back instead of a second one.
  std::variant<Order, ojson> OpenPayCentreOrder(const Params& p, const std::string& channel) {
    const std::string* appOrder = Find(p, "app_order_id");
    const std::string* amount = Find(p, "amount");
    const std::string* currency = Find(p, "currency");
    if (!appOrder || appOrder->empty()) return PayCentreError(2000, "app_order_id missing");
    if (!Find(p, "callback_url")) return PayCentreError(2000, "callback_url missing");
    if (!currency || currency->size() != 3) return PayCentreError(2000, "currency must be a three-letter code");
    double value = 0;
    try {
      size_t used = 0;
      // Each kind of bad amount is turned into 0, so the one test below refuses them all: "12abc"
      // uses 2 of 5 characters and counts as 0. That test also refuses infinity and NaN, which
      // stod can read.
      value = amount ? std::stod(*amount, &used) : 0;
      if (!amount || used != amount->size()) value = 0;
    } catch (...) {
      value = 0;
    }
    if (!(value > 0) || !std::isfinite(value)) return PayCentreError(2000, "amount must be a positive number");
    const std::string& user = *Find(p, "app_user_id");
    // Held from the search to the insertion. Otherwise two launches for the same app order,
    // arriving together, could both find nothing and open two orders.
    std::lock_guard lock(mu);
    // The map is keyed by order number, so the app's id needs a walk through it. A match must have
    // the same user and channel. The repeated call's amount and currency are not compared, and
    // those of the first launch stay.
    for (const auto& [no, o] : orders)
      if (!o.gameServer && o.appOrderId == *appOrder) {
        if (o.userId != user || o.channel != channel) return PayCentreError(2003, "app_order_id already used");
        return o;
      }
    Order o;
    o.orderNo = "PC" + Digits(12);
    o.appOrderId = *appOrder;
    o.userId = user;
    o.channel = channel;
    o.currency = *currency;
    o.amount = value;
    // Worked out by hand because Now would lock the mutex that is already held.
    o.createdAt = static_cast<int64_t>(std::time(nullptr)) + clockOffset;
    orders[o.orderNo] = o;
    return o;
  }

  ojson LaunchPaypal(const Params& p) {
    auto r = OpenPayCentreOrder(p, "paypal");
    if (auto* err = std::get_if<ojson>(&r)) return *err;
    Order o = std::get<Order>(r);
    std::string step;
    {
      // A scope of its own, because MarkPaid below takes the same mutex.
      std::lock_guard lock(mu);
      step = paypalStep;
    }
    // The returned copy replaces o, so the launch answers the paid status and not the one from
    // before.
    if (step == "complete" || autopay) o = MarkPaid(o.orderNo);
    ojson d = LaunchData(o);
    d["step"] = step;
    return PayCentreOk(d);
  }

  // A test switch: the order is paid as if its page had been paid already.
  Order MarkPaid(const std::string& no) {
    std::lock_guard lock(mu);
    // The order must exist, since the index operator would otherwise add a blank one. Both callers
    // pass the number of an order they have just opened.
    Order& o = orders[no];
    // Only an order still open is paid. A repeated launch for a paid order thus keeps its first
    // payment time, and a cancelled one stays cancelled.
    if (o.status == Creat || o.status == Paying) {
      o.status = PaySuccess;
      o.paidAt = static_cast<int64_t>(std::time(nullptr)) + clockOffset;
    }
    return o;
  }

  // Every card check comes before the order is opened, so a refused card leaves no order behind.
  // Missing fields give 2000, bad values 2001 and the declined card 2002.
  ojson LaunchCard(const Params& p) {
    for (const char* k : {"country", "card_number", "cvc", "year", "month", "first_name", "last_name", "email",
                          "white_list"})
      if (!Find(p, k)) return PayCentreError(2000, std::string(k) + " missing");
    // As a real card gateway wants them: the digits alone and a four-digit year.
    const std::string number = *Find(p, "card_number");
    // AllDigits stands first because LuhnValid works on digits only. The lower length limit also
    // lets the last four digits be cut off further down.
    if (!AllDigits(number) || number.size() < 12 || number.size() > 19 || !LuhnValid(number))
      return PayCentreError(2001, "card number is not valid");
    auto month = ToInt(*Find(p, "month"));
    auto year = ToInt(*Find(p, "year"));
    const std::time_t t = std::time(nullptr) + clockOffset;
    std::tm utc{};
    gmtime_r(&t, &utc);
    // tm_year counts from 1900, so 126 means 2026. The year must have four characters and lie
    // between this year and 30 years on, so "27" is refused although it is a number.
    const int thisYear = utc.tm_year + 1900;
    if (!month || *month < 1 || *month > 12 || !year || Find(p, "year")->size() != 4 || *year < thisYear ||
        *year > thisYear + 30)
      return PayCentreError(2001, "expiry date is not valid");
    const std::string& cvc = *Find(p, "cvc");
    if (!AllDigits(cvc) || cvc.size() < 3 || cvc.size() > 4) return PayCentreError(2001, "cvc is not valid");
    if (Find(p, "email")->find('@') == std::string::npos) return PayCentreError(2001, "email is not valid");
    // The sandbox's declined card, for trying the failure path.
    if (number == kDeclinedCard) return PayCentreError(2002, "card declined");
    auto r = OpenPayCentreOrder(p, "credit_card");
    if (auto* err = std::get_if<ojson>(&r)) return *err;
    Order o = std::get<Order>(r);
    // Other test cards choose the step the launch answers.
    std::string step = "webview";
    if (number == kCompleteCard) step = "complete";
    else if (number == kBrowserCard) step = "browser";
    else if (number == kWaitFormCard) step = "wait_form";
    if (step == "complete" || autopay) o = MarkPaid(o.orderNo);
    ojson d = LaunchData(o);
    d["step"] = step;
    d["fields"] = ojson::array();
    d["request_id"] = "RQ" + o.orderNo;
    // A page script for the checkout page, sealed the way card launches carry them.
    std::string iv;
    {
      std::lock_guard lock(mu);
      static const char* chars = "abcdefghijklmnopqrstuvwxyz0123456789";
      std::uniform_int_distribution<int> pick(0, 35);
      // Sixteen characters make the 16-byte IV that AES-CBC needs. Letters and digits keep it
      // readable as text and free of the "#" that separates it from the sealed script.
      for (int i = 0; i < 16; ++i) iv += chars[pick(rng)];
    }
    std::string script = "function all(){var e=document.getElementById('note');if(e){e.textContent='card ending " +
                         number.substr(number.size() - 4) + "';}}";
    // The sealed text is the script's Base64, as the game decodes it after decrypting.
    auto sealed = AesCbcEncrypt(keys.payCenterAppSecret, iv, Base64(script));
    d["helpers"] = ojson::array();
    // The content is the IV, "#", and the Base64 of the encrypted bytes. If the secret's length is
    // no AES key size, sealing gives nothing: the list stays empty and the launch still succeeds.
    if (sealed) d["helpers"].push_back({{"sub_string", "/sandbox/checkout/"}, {"content", iv + "#" + Base64(*sealed)}});
    return PayCentreOk(d);
  }

  ojson QueryOrder(const Params& p) {
    const std::string* no = Find(p, "order_no");
    if (!no || no->empty()) return PayCentreError(2000, "order_no missing");
    // Only the form of pay_status is checked. It does not filter the answer, which reports the
    // order's real status.
    if (const std::string* ps = Find(p, "pay_status"); ps && !ToInt(*ps))
      return PayCentreError(2000, "pay_status is not a number");
    std::lock_guard lock(mu);
    auto it = orders.find(*no);
    // Another player's order looks the same as no order at all.
    if (it == orders.end() || it->second.gameServer || it->second.userId != *Find(p, "app_user_id"))
      return PayCentreError(3001, "order not found");
    // A reference into the map, usable because the lock is held until the answer is built.
    const Order& o = it->second;
    ojson d;
    d["request_id"] = "RQ" + o.orderNo;
    d["order_no"] = o.orderNo;
    d["app_order_id"] = o.appOrderId;
    d["currency"] = o.currency;
    d["amount"] = Money(o.amount);
    d["fee"] = "0.00";
    // The sandbox charges no fee, so the net amount equals the full amount.
    d["net_amount"] = Money(o.amount);
    d["status"] = o.status;
    d["created_at"] = TimeText(o.createdAt);
    d["pay_at"] = TimeText(o.paidAt);
    return PayCentreOk(d);
  }

  // ---- game server ----

  static ojson GameError(int code, const std::string& why, int64_t now) {
    // The refusal is told by code in the JSON, not by the HTTP status. The reason is given under
    // both message and error.
    ojson j;
    j["code"] = code;
    j["time"] = now;
    j["message"] = why;
    j["error"] = why;
    return j;
  }

  // The body as pairs: a form, a JSON object, or an encrypted envelope around a JSON object.
  std::optional<Params> GameParams(const httplib::Request& req, Verdict& v, int64_t now) {
    std::string why;
    // Only the start of the header is compared, so "application/json; charset=utf-8" counts as
    // JSON too. Any other type is read as a form.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
      auto p = FormParams(req, why);
      if (!p) v = {20001, why};
      return p;
    }
    ojson body = ojson::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      v = {20001, "body is not a JSON object"};
      return std::nullopt;
    }
    if (body.contains("encrypted")) {
      if (!body["encrypted"].is_string() || !body.contains("timestamp") || !body["timestamp"].is_number_integer() ||
          !body.contains("signature") || !body["signature"].is_string()) {
        v = {20001, "envelope needs encrypted, timestamp and signature"};
        return std::nullopt;
      }
      int64_t ts = body["timestamp"].get<int64_t>();
      // The envelope has its own timestamp and signature, checked before anything is decrypted.
      // CheckTimestamp also serves the pay centre, so only its reason is kept and the code becomes
      // the game server's 1099.
      if (Verdict t = CheckTimestamp(std::to_string(ts), now); !t.ok()) {
        v = {1099, t.why};
        return std::nullopt;
      }
      std::string enc = body["encrypted"].get<std::string>();
      if (!SameSecret(EnvelopeSignature(enc, ts, keys.authKey), body["signature"].get<std::string>())) {
        v = {1099, "envelope signature does not match"};
        return std::nullopt;
      }
      auto inner = OpenEnvelope(enc, keys.messageEncryptKey);
      if (!inner) {
        v = {20001, "envelope does not open"};
        return std::nullopt;
      }
      // The opened object takes the envelope's place, so plain and encrypted calls share the rest.
      // Its own timestamp and signature are then checked again by GameRoute.
      body = ojson::parse(*inner, nullptr, false);
      if (body.is_discarded() || !body.is_object()) {
        v = {20001, "envelope holds no JSON object"};
        return std::nullopt;
      }
    }
    Params p;
    // Strings are taken without their quotes and everything else as its JSON text: the number 5
    // becomes "5" and true becomes "true". The signature is worked out over these texts.
    for (const auto& [k, val] : body.items()) p.emplace_back(k, val.is_string() ? val.get<std::string>() : val.dump());
    return p;
  }

  template <class H>
  void GameRoute(const httplib::Request& req, httplib::Response& res, H body) {
    Serve(req, res, [&](const httplib::Request& r, httplib::Response& out, int forcedCode) {
      // Read once, so the envelope check, the inner timestamp check and the answer's time all go
      // by the same moment.
      int64_t now = Now();
      Verdict v;
      auto params = GameParams(r, v, now);
      // Without params the verdict already holds GameParams' reason, so these checks are skipped
      // and the refusal is answered below.
      if (params) {
        const std::string* ts = Find(*params, "timestamp");
        const std::string* sig = Find(*params, "signature");
        if (!ts || !sig) {
          v = {20001, "timestamp or signature missing"};
        } else if (Verdict t = CheckTimestamp(*ts, now); !t.ok()) {
          v = {1099, t.why};
        } else if (!SameSecret(GameServerSignature(*params, keys.authKey), *sig)) {
          v = {1099, "signature does not match"};
        }
      }
      ojson answer;
      if (!v.ok()) {
        Reject(r.path, v.why);
        answer = GameError(v.code, v.why, now);
      } else if (forcedCode != 0) {
        // A forced code comes after the signature check, so a badly signed call is still recorded
        // as a rejection. The handler is not run, and no order is made.
        answer = GameError(forcedCode, "sandbox fault " + std::to_string(forcedCode), now);
      } else {
        answer = body(*params, now);
        answer["time"] = now;
      }
      out.set_content(answer.dump(), "application/json");
    });
  }

  static ojson GameOk(ojson data) {
    ojson j;
    j["code"] = 0;
    // A placeholder: GameRoute writes the real time over it.
    j["time"] = 0;
    j["message"] = "ok";
    j["data"] = std::move(data);
    return j;
  }

  ojson ChargeCreate(const Params& p, int64_t now) {
    const std::string* name = Find(p, "name");
    const std::string* chargeText = Find(p, "charge_id");
    // A missing charge id and one that is not a number both become -1, which the range check below
    // refuses.
    const int64_t chargeId = chargeText ? ToInt(*chargeText).value_or(-1) : -1;
    if (!name || name->empty()) return GameError(20001, "name missing", now);
    if (*name != "paypal" && *name != "credit_card") return GameError(20001, "unknown channel " + *name, now);
    if (chargeId < 0 || chargeId > 1000000) return GameError(20001, "charge_id missing or not valid", now);
    Order o;
    {
      std::lock_guard lock(mu);
      // The channel name, an underscore and 13 digits, as in "paypal_" plus digits. The checkout
      // route's pattern accepts letters, digits, underscore and dash, so a new channel's name must
      // keep to those.
      o.orderNo = *name + "_" + Digits(13);
      o.channel = *name;
      o.chargeId = static_cast<int>(chargeId);
      o.gameServer = true;
      o.createdAt = now;
      // Paid within the same locked step that stores it, so no other request can see the order
      // unpaid.
      if (autopay) {
        o.status = PaySuccess;
        o.paidAt = now;
      }
      orders[o.orderNo] = o;
    }
    ojson d;
    d["step"] = "webview";
    d["charge_id"] = o.chargeId;
    d["order_id"] = o.orderNo;
    d["url"] = BaseUrl() + "/sandbox/checkout/" + o.orderNo;
    d["monitor"] = {{"sub_string", {kEndFragment}}};
    return GameOk(d);
  }

  ojson WebviewCommit(const Params& p, int64_t now) {
    const std::string* id = Find(p, "order_id");
    if (!id || id->empty()) return GameError(20001, "order_id missing", now);
    std::lock_guard lock(mu);
    auto it = orders.find(*id);
    // A pay-centre order is treated as unknown here, just as QueryOrder hides game-server orders.
    if (it == orders.end() || !it->second.gameServer) return GameError(20001, "unknown order", now);
    const Order& o = it->second;
    // The order's own state decides, never what the page address claims.
    bool paid = o.status == PaySuccess;
    ojson d;
    d["step"] = paid ? "complete" : "pending";
    d["charge_id"] = o.chargeId;
    d["status"] = o.status;
    d["order_id"] = o.orderNo;
    // The sandbox keeps no balances, so this part of the answer is fixed.
    d["balance"] = {{"money", 0.0}, {"chips", 0}, {"bonus", 0.0}};
    d["user_id"] = 0;
    // Grows with each commit that is answered for a known order, so repeated commits of one order
    // get different ids. The lock taken above guards it.
    d["id"] = nextId++;
    d["error"] = paid ? "" : "payment not completed";
    d["error_handle"] = 0;
    d["charge_amount"] = {{"money", o.amount}, {"chips", 0}, {"bonus", 0.0}};
    d["channel"] = o.channel;
    d["net_amount"] = Money(o.amount);
    d["adjust"] = {{"amount", 0.0}, {"is_push", 0}};
    return GameOk(d);
  }

  // ---- checkout page ----

  void Checkout(const std::string& no, httplib::Response& res) {
    // Filled with a copy under the lock, so the page is put together after the lock is released.
    Order o;
    {
      std::lock_guard lock(mu);
      auto it = orders.find(no);
      if (it == orders.end()) {
        res.status = 404;
        res.set_content(std::string("<!doctype html><title>Sandbox checkout</title>") + kBanner + "<p>No such order.</p>", "text/html");
        return;
      }
      // Opening the page marks a new order as being paid. Other states are left alone, so loading
      // the page of a paid order again does not reopen it.
      if (it->second.status == Creat) it->second.status = Paying;
      o = it->second;
    }
    // A game-server order is made from a charge id and gets no amount here, so its page leaves the
    // price out.
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Sandbox checkout</title>"
        "<meta name=\"viewport\" content=\"width=device-width\"></head><body style=\"font-family:sans-serif\">"
        + std::string(kBanner) +
        "<h1>Sandbox checkout</h1><p>No real money moves here.</p>"
        "<p>Order <b>" + o.orderNo + "</b> (" + o.channel + ")" +
        (o.gameServer ? std::string() : ": " + Money(o.amount) + " " + o.currency) +
        "</p><p id=\"note\"></p>"
        "<p><a id=\"pay\" href=\"/sandbox/return/paid?order_no=" + o.orderNo + "\">Pay</a> "
        "<a id=\"cancel\" href=\"/sandbox/return/cancelled?order_no=" + o.orderNo + "\">Cancel</a></p>"
        "</body></html>";
    res.set_content(html, "text/html");
  }

  void Return(bool paid, const std::string& no, httplib::Response& res) {
    std::string outcome;
    {
      std::lock_guard lock(mu);
      auto it = orders.find(no);
      if (it == orders.end()) {
        res.status = 404;
        res.set_content(std::string("<!doctype html><title>Sandbox checkout</title>") + kBanner + "<p>No such order.</p>", "text/html");
        return;
      }
      Order& o = it->second;
      // Only an open order changes. Following the cancel link after paying leaves the order paid.
      if (o.status == Creat || o.status == Paying) {
        o.status = paid ? PaySuccess : PayCancel;
        if (paid) o.paidAt = static_cast<int64_t>(std::time(nullptr)) + clockOffset;
      }
      // Told from the order's state and not from the link followed, so a second click shows the
      // first outcome.
      outcome = o.status == PaySuccess ? "Paid" : o.status == PayCancel ? "Cancelled" : "Unchanged";
    }
    res.set_content("<!doctype html><title>Sandbox checkout</title>" + std::string(kBanner) + "<h1>" + outcome +
                        "</h1><p>You can close this page and return to the game.</p>",
                    "text/html");
  }

  // ---- control ----

  void SetFaultFromJson(const httplib::Request& req, httplib::Response& res) {
    ojson j = ojson::parse(req.body, nullptr, false);
    // A missing body name means Normal. An unknown name empties this optional, and the test below
    // answers 400.
    std::optional<FaultBody> body = FaultBody::Normal;
    if (!j.is_discarded() && j.is_object() && j.contains("body") && j["body"].is_string())
      body = ParseFaultBody(j["body"].get<std::string>());
    if (j.is_discarded() || !j.is_object() || !j.contains("path") || !j["path"].is_string() || !body) {
      res.status = 400;
      res.set_content("{\"error\":\"want {path, delay, status, body, times, code, hold}\"}", "application/json");
      return;
    }
    Fault f;
    // Fields left out take these defaults. With times at -1 the fault stays until it is cleared.
    f.delaySeconds = j.value("delay", 0.0);
    f.status = j.value("status", 0);
    f.body = *body;
    f.times = j.value("times", -1);
    f.code = j.value("code", 0);
    f.holdSeconds = j.value("hold", 0.0);
    {
      std::lock_guard lock(mu);
      // Replaces an earlier fault on the same path along with its remaining count.
      faults[j["path"].get<std::string>()] = f;
    }
    res.set_content("{\"ok\":true}", "application/json");
  }

  // Called once by the constructor, before the server listens. API and page routes go through
  // Serve, so they are counted and can be given faults. The control routes skip it, so a fault
  // cannot lock a test out of clearing it.
  void Routes() {
    http.Post("/api/v1/payments/paypal", [this](const httplib::Request& q, httplib::Response& s) {
      PayCentreRoute(q, s, [this](const Params& p) { return LaunchPaypal(p); });
    });
    http.Post("/api/v1/payments/credit_card", [this](const httplib::Request& q, httplib::Response& s) {
      PayCentreRoute(q, s, [this](const Params& p) { return LaunchCard(p); });
    });
    http.Get("/api/v1/client/orders/query", [this](const httplib::Request& q, httplib::Response& s) {
      PayCentreRoute(q, s, [this](const Params& p) { return QueryOrder(p); });
    });
    // "charge/create/" followed by the channel's method, which the game leaves empty.
    http.Post(R"(/api/charge/create/([A-Za-z0-9_]*))", [this](const httplib::Request& q, httplib::Response& s) {
      GameRoute(q, s, [this](const Params& p, int64_t now) { return ChargeCreate(p, now); });
    });
    http.Post("/api/charge/webview/commit", [this](const httplib::Request& q, httplib::Response& s) {
      GameRoute(q, s, [this](const Params& p, int64_t now) { return WebviewCommit(p, now); });
    });
    http.Get(R"(/sandbox/checkout/([A-Za-z0-9_\-]+))", [this](const httplib::Request& q, httplib::Response& s) {
      Serve(q, s, [this](const httplib::Request& r, httplib::Response& out, int) { Checkout(r.matches[1], out); });
    });
    http.Get(R"(/sandbox/return/(paid|cancelled))", [this](const httplib::Request& q, httplib::Response& s) {
      Serve(q, s, [this](const httplib::Request& r, httplib::Response& out, int) {
        Return(r.matches[1] == "paid", r.get_param_value("order_no"), out);
      });
    });
    http.Post("/sandbox/paypal", [this](const httplib::Request& q, httplib::Response& s) {
      ojson j = ojson::parse(q.body, nullptr, false);
      if (j.is_discarded() || !j.is_object()) {
        s.status = 400;
        s.set_content("{\"error\":\"want {step, autopay}\"}", "application/json");
        return;
      }
      std::lock_guard lock(mu);
      // Either field may be left out or have another type, and that setting then keeps its value.
      // The step is taken as given, without a check against the known ones.
      if (j.contains("step") && j["step"].is_string()) paypalStep = j["step"].get<std::string>();
      if (j.contains("autopay") && j["autopay"].is_boolean()) autopay = j["autopay"].get<bool>();
      s.set_content("{\"ok\":true}", "application/json");
    });
    http.Post("/sandbox/faults", [this](const httplib::Request& q, httplib::Response& s) { SetFaultFromJson(q, s); });
    http.Delete("/sandbox/faults", [this](const httplib::Request&, httplib::Response& s) {
      std::lock_guard lock(mu);
      faults.clear();
      s.set_content("{\"ok\":true}", "application/json");
    });
    http.Get("/sandbox/hits", [this](const httplib::Request& q, httplib::Response& s) {
      std::lock_guard lock(mu);
      std::string path = q.get_param_value("path");
      // count is asked first because the index operator would add an entry for a path that was not
      // seen.
      s.set_content(ojson{{"path", path}, {"hits", hits.count(path) ? hits[path] : 0},
                          {"held", held.count(path) ? held[path] : 0}}.dump(),
                    "application/json");
    });
    // An order by the app's order id, for tests that run the sandbox as a program of its own.
    http.Get("/sandbox/order", [this](const httplib::Request& q, httplib::Response& s) {
      std::lock_guard lock(mu);
      const std::string id = q.get_param_value("app_order_id");
      for (const auto& [no, o] : orders) {
        if (o.appOrderId != id) continue;
        s.set_content(ojson{{"order_no", o.orderNo}, {"app_order_id", o.appOrderId}, {"status", o.status}}.dump(),
                      "application/json");
        return;
      }
      s.status = 404;
      s.set_content("{\"error\":\"no such order\"}", "application/json");
    });
    http.set_logger([this](const httplib::Request& q, const httplib::Response& s) {
      std::function<void(const std::string&)> fn;
      {
        std::lock_guard lock(mu);
        // The function is copied under the lock and called outside it, so a slow log does not hold
        // up other requests, and one that calls back into Server does not deadlock.
        fn = log;
      }
      if (fn) fn(q.method + " " + q.path + " " + std::to_string(s.status));
    });
  }
};

// The routes capture the address of Impl. Holding it through a pointer keeps that address the same
// for the server's whole life.
Server::Server(Keys keys) : impl_(std::make_unique<Impl>(std::move(keys))) { impl_->Routes(); }

// The listening thread uses Impl, so it must have ended before Impl is destroyed.
Server::~Server() { Stop(); }

// Serves on a thread of its own and returns the bound port, or 0 when binding failed. Port 0 asks
// the system for a free one.
int Server::Start(int port) {
  int bound = 0;
  if (port == 0) {
    bound = impl_->http.bind_to_any_port("127.0.0.1");
  } else if (impl_->http.bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound <= 0) return 0;
  // Set before the thread starts, because the handlers build checkout addresses from it without a
  // lock.
  port_ = impl_->port = bound;
  impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
  // Waits up to about 2 seconds for the listener to run, so that callers can connect, or stop it,
  // straight away. The port is returned even if that time runs out.
  for (int i = 0; i < 2000 && !impl_->http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return bound;
}

// Binds as Start does, but serves on the calling thread and returns once another thread calls
// Stop. onBound is told the real port before serving begins, which is how a caller that passed 0
// learns it.
bool Server::Run(int port, const std::function<void(int)>& onBound) {
  int bound = 0;
  if (port == 0) {
    bound = impl_->http.bind_to_any_port("127.0.0.1");
  } else if (impl_->http.bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound <= 0) return false;
  port_ = impl_->port = bound;
  if (onBound) onBound(bound);
  return impl_->http.listen_after_bind();
}

void Server::Stop() {
  // The flag comes first so that requests asleep in a fault wake up. Otherwise the join below
  // would wait out their full delay. A second call finds no thread to join, so the destructor may
  // follow an explicit Stop.
  impl_->stopping = true;
  impl_->http.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string Server::BaseUrl() const { return impl_->BaseUrl(); }

void Server::SetFault(const std::string& path, Fault fault) {
  std::lock_guard lock(impl_->mu);
  impl_->faults[path] = fault;
}

void Server::ClearFaults() {
  std::lock_guard lock(impl_->mu);
  impl_->faults.clear();
}

int Server::Hits(const std::string& path) const {
  std::lock_guard lock(impl_->mu);
  // find leaves the map as it is, where the index operator would add the path; an unseen path
  // gives 0.
  auto it = impl_->hits.find(path);
  return it == impl_->hits.end() ? 0 : it->second;
}

int Server::Held(const std::string& path) const {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->held.find(path);
  return it == impl_->held.end() ? 0 : it->second;
}

// Returns a copy, which stays usable after the lock is gone but does not follow later changes. Ask
// again to see a new status.
std::optional<Order> Server::FindOrder(const std::string& orderNo) const {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->orders.find(orderNo);
  if (it == impl_->orders.end()) return std::nullopt;
  return it->second;
}

// Looks through the orders of both servers and gives the first match in order-number order.
std::optional<Order> Server::FindByAppOrderId(const std::string& appOrderId) const {
  std::lock_guard lock(impl_->mu);
  for (const auto& [no, o] : impl_->orders)
    if (o.appOrderId == appOrderId) return o;
  return std::nullopt;
}

std::vector<std::string> Server::Rejections() const {
  std::lock_guard lock(impl_->mu);
  return impl_->rejections;
}

// Sets the offset and does not add to it: 60 and then 10 leaves the clock 10 seconds ahead. Times
// already stored in orders do not change.
void Server::SetClockOffset(int64_t seconds) {
  std::lock_guard lock(impl_->mu);
  impl_->clockOffset = seconds;
}

void Server::SetPaypalStep(const std::string& step) {
  std::lock_guard lock(impl_->mu);
  impl_->paypalStep = step;
}

// Atomic, so no lock is needed. It affects later launches and charges; orders already open stay as
// they are.
void Server::SetAutopay(bool on) { impl_->autopay = on; }

// Called from the request threads, so log must cope with calls at the same time. An empty function
// turns logging off.
void Server::SetLog(std::function<void(const std::string&)> log) {
  std::lock_guard lock(impl_->mu);
  impl_->log = std::move(log);
}

// Does not look the order up; a number that is not known leads to the page's 404 answer. The
// address has a real port only after Start or Run has bound one.
std::string Server::CheckoutUrl(const std::string& orderNo) const {
  return impl_->BaseUrl() + "/sandbox/checkout/" + orderNo;
}

}  // namespace sandbox
