// The loopback sandbox: game server and pay centre on one 127.0.0.1 port, with a checkout page.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sandbox_keys.hpp"
#include "sandbox_signing.hpp"

namespace sandbox {

// What a fault does to the answer of its path. Anything but Packed replaces the real handling:
// the request is not acted on.
enum class FaultBody {
  Normal,   // the real answer (with delaySeconds: late), or a short text under an error status
  Empty,    // status 200 (or the fault's status) and no body
  Garbage,  // a body that is not JSON
  Packed,   // the real answer as Base64 of its zlib stream
  Drop,     // the connection closes before the answer's body
};
const char* FaultBodyName(FaultBody body);
std::optional<FaultBody> ParseFaultBody(const std::string& name);

struct Fault {
  double delaySeconds = 0;  // before anything else
  int status = 0;           // non-zero: answer with this HTTP status instead
  FaultBody body = FaultBody::Normal;
  int times = -1;           // how many requests it applies to; -1 every one
  int code = 0;             // game server: a checked request is answered with this envelope code
  double holdSeconds = 0;   // the request is acted on, then its answer waits this long
};

// Order states as the pay centre reports them.
enum OrderStatus : int { Creat = 0, Paying = 1, PayFailed = 2, PaySuccess = 3, PayCancel = 9 };

struct Order {
  std::string orderNo;  // the pay centre's order_no, or the game server's order_id
  std::string appOrderId;
  std::string userId;
  std::string channel;  // "paypal" or "credit_card"
  std::string currency = "USD";
  double amount = 0;
  int chargeId = 0;
  int status = Creat;
  bool gameServer = false;
  int64_t createdAt = 0;
  int64_t paidAt = 0;
};

// Test cards (any expiry in the future, any CVC, any name and e-mail). Every other card that
// passes the checksum pays on the checkout page.
inline constexpr const char* kPayingCard = "4242424242424242";    // step "webview": the checkout page
inline constexpr const char* kDeclinedCard = "4000000000000002";  // declined at launch
inline constexpr const char* kCompleteCard = "4000000000000077";  // step "complete": charged at once
inline constexpr const char* kBrowserCard = "4000000000003063";   // step "browser": the page in the browser
inline constexpr const char* kWaitFormCard = "4000000000003220";  // step "wait_form": more fields wanted
// Every sandbox page starts with this, so nobody takes it for a real payment page.
inline constexpr const char* kBanner =
    "<div style=\"background:#ffcc00;color:#000;font:bold 20px sans-serif;padding:12px;text-align:center\">"
    "SANDBOX - test payments only, no real money</div>";

class Server {
 public:
  // Addresses the game may watch for: the end of a payment page.
  static constexpr const char* kEndFragment = "/sandbox/return/";

  explicit Server(Keys keys);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds 127.0.0.1 (port 0: a free one) and serves on a thread. Returns the port, 0 on failure.
  int Start(int port = 0);
  // Binds and serves on the calling thread until Stop(); onBound gets the port once bound.
  // False when it cannot bind.
  bool Run(int port, const std::function<void(int)>& onBound);
  void Stop();
  int port() const { return port_; }
  std::string BaseUrl() const;  // http://127.0.0.1:PORT

  // Faults by exact path ("/api/charge/webview/commit"), also settable over HTTP at
  // /sandbox/faults (POST a JSON fault, DELETE to clear).
  void SetFault(const std::string& path, Fault fault);
  void ClearFaults();
  // Requests that reached a path, counted before any fault or check.
  int Hits(const std::string& path) const;
  // Requests of a path acted on whose answer a hold fault kept back (counted as the hold starts).
  int Held(const std::string& path) const;
  std::optional<Order> FindOrder(const std::string& orderNo) const;
  std::optional<Order> FindByAppOrderId(const std::string& appOrderId) const;
  // Each refused request as "path: reason" (never a parameter value).
  std::vector<std::string> Rejections() const;
  // Moves the server's clock (timestamp checks) by this many seconds.
  void SetClockOffset(int64_t seconds);
  // What PayPal launches answer ("webview", "complete" or anything else), and whether every
  // new order is paid at once (for checkouts whose page nobody visits). Also over HTTP:
  // POST /sandbox/paypal {"step": "complete", "autopay": true}.
  void SetPaypalStep(const std::string& step);
  void SetAutopay(bool on);
  // One line per request ("POST /api/... 200"), without parameters. Default: none.
  void SetLog(std::function<void(const std::string&)> log);

  std::string CheckoutUrl(const std::string& orderNo) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace sandbox
