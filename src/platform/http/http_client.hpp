// The HTTP client: one curl multi handle, polled once a frame, completions on the polling thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf {

// Final (and passing) states of a request. The numbers are fixed: the game-server client turns
// a failed state into the result code minus the number (TimedOut -> -7, Initial -> -3).
enum class HttpState : int {
  Initial = 0,             // never started: refused before any connection
  Queued = 1,
  Processing = 2,
  Finished = 3,            // an answer arrived, whatever its HTTP status
  Error = 4,               // the transport failed (see HttpFailure for why)
  Aborted = 5,             // cancelled
  ConnectionTimedOut = 6,  // no connection within the connect limit
  TimedOut = 7,            // the whole-request limit ran out
};
const char* HttpStateName(HttpState state);  // "Finished", "TimedOut", ...

// Why a request did not finish with an answer.
enum class HttpFailure {
  None,
  Refused,        // never sent: plain http to a non-loopback host, bad address or header
  Connect,        // could not resolve or connect
  Tls,            // certificate or handshake failure
  TooLarge,       // the answer passed the size cap and was cut off
  Transport,      // anything else curl reports (dropped connection, bad answer)
  Timeout,        // see the state for which limit
  Cancelled,
};
const char* HttpFailureName(HttpFailure failure);

enum class HttpMethod { Get, Post };

struct HttpFormField {
  std::string name;
  std::string value;        // text, or the file's bytes when fileName is set
  std::string fileName;     // non-empty: sent as a file part (multipart only)
  std::string contentType;  // of a file part; default application/octet-stream
};

// One request to send. The body is chosen by bodyKind; GET sends none.
struct HttpCall {
  enum class BodyKind { None, Form, Multipart, Raw };

  HttpMethod method = HttpMethod::Get;
  std::string url;  // https anywhere; plain http only to 127.0.0.0/8, localhost and ::1
  std::vector<std::pair<std::string, std::string>> headers;
  BodyKind bodyKind = BodyKind::None;
  std::vector<HttpFormField> fields;  // Form (URL-encoded) or Multipart
  std::string body;                   // Raw
  std::string contentType;            // Raw; default application/octet-stream
  double timeoutSeconds = 15;         // whole request; 0 = no limit
  double connectTimeoutSeconds = 10;  // 0 = curl's default
  size_t maxResponseBytes = 4u << 20;  // an answer body beyond this fails as TooLarge

  static HttpCall Get(std::string url);
  static HttpCall PostForm(std::string url, std::vector<std::pair<std::string, std::string>> fields);
  static HttpCall PostMultipart(std::string url, std::vector<HttpFormField> fields);
  static HttpCall PostRaw(std::string url, std::string body, std::string contentType);
  HttpCall& Header(std::string name, std::string value);
  HttpCall& Timeout(double seconds);
};

using HttpRequestId = uint64_t;

// The completion record.
struct HttpResult {
  HttpRequestId id = 0;
  HttpState state = HttpState::Initial;
  HttpFailure failure = HttpFailure::None;
  long status = 0;          // HTTP status code; 0 without an answer
  std::string statusText;   // reason phrase of the status line ("Internal Server Error")
  std::string body;         // the answer's body (empty without an answer)
  std::vector<std::pair<std::string, std::string>> headers;  // of the final answer
  std::string error;        // transport error text; empty when finished
  double seconds = 0;       // from send to completion

  bool Finished() const { return state == HttpState::Finished; }
  bool IsSuccessStatus() const { return Finished() && status >= 200 && status < 300; }
  // Case-insensitive header lookup; empty when absent.
  std::string HeaderValue(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResult&)>;

// Not thread-safe: create, send, cancel and poll on one thread (the main thread). Callbacks run
// only from inside Poll(), never from Send() or Cancel(), and may send or cancel requests.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();  // drops what is in flight without calling back
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process-wide client that the frame loop polls, made (and curl and TLS set up) on first use.
  static HttpClient& Shared();
  // Polls the shared client if anything has used it yet; nothing is set up just to poll.
  static void PollShared();

  // Starts a request. A refused one (see HttpCall::url) completes at the next Poll() with
  // state Initial, failure Refused and an error text; nothing is connected.
  HttpRequestId Send(HttpCall call, HttpCallback onDone);
  // Stops a request; its callback runs at the next Poll() with state Aborted. False when the
  // id is not in flight (already done or unknown).
  bool Cancel(HttpRequestId id);

  // Moves transfers on and delivers every completion. Returns the number of callbacks run.
  int Poll();
  // Blocks until there is socket activity or the time passes (for programs with nothing else
  // to do between frames). Never calls back.
  void Wait(int milliseconds);

  size_t InFlight() const;

  // True when plain http may be used to this host (127.0.0.0/8, localhost, ::1).
  static bool IsLoopbackHost(std::string_view host);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gf
