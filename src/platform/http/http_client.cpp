// The HTTP client on libcurl's multi interface.
#include "platform/http/http_client.hpp"

#include "platform/http/curl_library.hpp"

#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>

namespace gf {

// The switch has no default, so a compiler that warns about enums can point out a state without a
// name. The return after it catches numbers outside the enum.
const char* HttpStateName(HttpState state) {
  switch (state) {
    case HttpState::Initial: return "Initial";
    case HttpState::Queued: return "Queued";
    case HttpState::Processing: return "Processing";
    case HttpState::Finished: return "Finished";
    case HttpState::Error: return "Error";
    case HttpState::Aborted: return "Aborted";
    case HttpState::ConnectionTimedOut: return "ConnectionTimedOut";
    case HttpState::TimedOut: return "TimedOut";
  }
  return "Unknown";
}

const char* HttpFailureName(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::None: return "None";
    case HttpFailure::Refused: return "Refused";
    case HttpFailure::Connect: return "Connect";
    case HttpFailure::Tls: return "Tls";
    case HttpFailure::TooLarge: return "TooLarge";
    case HttpFailure::Transport: return "Transport";
    case HttpFailure::Timeout: return "Timeout";
    case HttpFailure::Cancelled: return "Cancelled";
  }
  return "Unknown";
}

HttpCall HttpCall::Get(std::string url) {
  HttpCall c;
  c.url = std::move(url);
  return c;
}

HttpCall HttpCall::PostForm(std::string url, std::vector<std::pair<std::string, std::string>> fields) {
  HttpCall c;
  c.method = HttpMethod::Post;
  c.url = std::move(url);
  c.bodyKind = BodyKind::Form;
  // Takes the strings out of the by-value vector instead of copying them. File name and content
  // type stay empty, as a URL-encoded form has no use for them.
  for (auto& [k, v] : fields) c.fields.push_back({std::move(k), std::move(v), {}, {}});
  return c;
}

HttpCall HttpCall::PostMultipart(std::string url, std::vector<HttpFormField> fields) {
  HttpCall c;
  c.method = HttpMethod::Post;
  c.url = std::move(url);
  c.bodyKind = BodyKind::Multipart;
  c.fields = std::move(fields);
  return c;
}

HttpCall HttpCall::PostRaw(std::string url, std::string body, std::string contentType) {
  HttpCall c;
  c.method = HttpMethod::Post;
  c.url = std::move(url);
  c.bodyKind = BodyKind::Raw;
  c.body = std::move(body);
  c.contentType = std::move(contentType);
  return c;
}

// Adds without replacing, so giving the same name twice sends two lines. Nothing is checked here;
// a bad name or value shows up as a refusal once the call is sent.
HttpCall& HttpCall::Header(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

HttpCall& HttpCall::Timeout(double seconds) {
  timeoutSeconds = seconds;
  return *this;
}

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The sizes must match first, because std::equal reads as many characters from b as a holds. The
  // casts matter too: tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A zero byte counts as well, since the text goes to curl as a C string and would be cut off
// there.
bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

// Only called once a client holds the loaded library (every transfer and the multi handle imply it).
const http::CurlLibrary& Api() { return *http::Curl(); }

struct UrlParts {
  std::string scheme;
  std::string host;
};

// Parses with curl's own parser, so the host checked is the host curl will connect to.
bool ParseUrl(const std::string& url, UrlParts& out, std::string& error) {
  CURLU* u = Api().url();
  if (!u) {
    error = "out of memory";
    return false;
  }
  bool ok = false;
  // With flags of 0 curl does not guess a scheme, so "host.example/x" is a bad address and not an
  // http one.
  CURLUcode rc = Api().url_set(u, CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK) {
    error = std::string("bad address: ") + Api().url_strerror(rc);
  } else {
    // Both start null because curl's free accepts null, so the shared clean-up below also works
    // when the first lookup fails.
    char* scheme = nullptr;
    char* host = nullptr;
    if (Api().url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        Api().url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      out.scheme = scheme;
      out.host = host;
      std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      ok = true;
    } else {
      error = "bad address: no scheme or host";
    }
    Api().free(scheme);
    Api().free(host);
  }
  Api().url_cleanup(u);
  return ok;
}

// Both RefusalOf and SetHeaders ask this, so the content type that is checked is the one that gets
// sent.
bool NamesContentType(const HttpCall& call) {
  return std::any_of(call.headers.begin(), call.headers.end(),
                     [](const auto& h) { return EqualsNoCase(h.first, "Content-Type"); });
}

std::string RawContentType(const HttpCall& call) {
  return call.contentType.empty() ? std::string("application/octet-stream") : call.contentType;
}

// Why the call may not be sent at all, or empty when it may. Fills parts from the address.
std::string RefusalOf(const HttpCall& call, UrlParts& parts) {
  std::string error;
  if (!ParseUrl(call.url, parts, error)) return error;
  if (parts.scheme == "http") {
    if (!HttpClient::IsLoopbackHost(parts.host))
      return "plain http is allowed only to loopback addresses, not to " + parts.host + "; use https";
  } else if (parts.scheme != "https") {
    return "unsupported scheme " + parts.scheme;
  }
  // Nothing the caller gives may end a header line early and start another.
  for (const auto& [k, v] : call.headers)
    if (k.empty() || HasLineBreak(k) || HasLineBreak(v) || k.find(':') != std::string::npos)
      return "bad header name or value";
  // The call's contentType becomes a header line only for a raw POST that names no type among its
  // headers. In other cases it is not sent, so its text does not matter.
  const bool typeFromCall = call.method == HttpMethod::Post && call.bodyKind == HttpCall::BodyKind::Raw &&
                            !NamesContentType(call);
  if (typeFromCall && HasLineBreak(call.contentType)) return "bad content type";
  return {};
}

}  // namespace

bool HttpClient::IsLoopbackHost(std::string_view host) {
  std::string h(host);
  // curl's parser returns an IPv6 host in its brackets, as "[::1]", and inet_pton does not take
  // those.
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (EqualsNoCase(h, "localhost")) return true;
  in_addr v4{};
  // inet_pton accepts only the dotted-quad form, so "127.1" or "0x7f.1" never pass as loopback.
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

// With repeated headers, such as several Set-Cookie lines, the first one wins; read the headers
// list to see the others.
std::string HttpResult::HeaderValue(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (EqualsNoCase(k, name)) return v;
  return {};
}

// Owns the multi handle and the transfers. A transfer sits in active while curl works on it and in
// done once its result is final; a refused one goes straight to done. Answers, failures, refusals
// and cancellations thus share one way to the callback, through Finish and then Poll.
struct HttpClient::Impl {
  // curl holds raw pointers to this object, its error buffer and its post body. It therefore stays
  // at one heap address behind a unique_ptr, and only that pointer moves between the containers.
  struct Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::string postBody;
    HttpCallback onDone;
    HttpResult result;
    size_t maxBytes = 0;
    // Set by OnBody so that Complete can tell the size cap from other write errors.
    bool tooLarge = false;
    bool inMulti = false;
    std::chrono::steady_clock::time_point started;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list and the form parts. It
    // must already be out of the multi handle by then, which Drive, Cancel and the client's
    // destructor see to.
    ~Transfer() {
      if (easy) Api().easy_cleanup(easy);
      if (headerList) Api().slist_free_all(headerList);
      if (mime) Api().mime_free(mime);
    }
  };

  CURLM* multi = nullptr;  // null when libcurl could not be loaded
  std::string unavailable;  // then why
  // Counting starts at 1, so the 0 in a default HttpResult names no request.
  HttpRequestId nextId = 1;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> active;
  std::vector<std::unique_ptr<Transfer>> done;  // completed, waiting for the next Poll()

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Tested before appending, so the body never grows past the cap: with a cap of 100 and 90
    // bytes held, a piece of 10 fits and a piece of 11 ends the transfer.
    if (t->result.body.size() + n > t->maxBytes) {
      t->tooLarge = true;
      return 0;  // makes curl stop with a write error
    }
    t->result.body.append(data, n);
    return n;
  }

  // curl calls this once for each complete header line, status lines and the closing blank line
  // included. The blank line matches neither branch. The full length is returned even for ignored
  // lines, as any other number would abort the transfer.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      // A new status line (after a 100 Continue or an interim answer) starts the headers afresh.
      t->result.headers.clear();
      t->result.statusText.clear();
      // The reason phrase is what follows the second space: "HTTP/1.1 404 Not Found" gives "Not
      // Found". A line without a second space leaves it empty.
      size_t sp1 = line.find(' ');
      if (sp1 != std::string_view::npos) {
        size_t sp2 = line.find(' ', sp1 + 1);
        if (sp2 != std::string_view::npos) t->result.statusText = std::string(line.substr(sp2 + 1));
      }
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      std::string_view name = line.substr(0, colon);
      // One allocation for a body of known length instead of a doubling chain of large blocks.
      if (EqualsNoCase(name, "Content-Length")) {
        // The length is only a hint, so it is used just when the whole value is a number within
        // the cap. A huge announced length cannot make the client reserve more than maxBytes.
        size_t len = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), len);
        if (ec == std::errc() && p == value.data() + value.size() && len <= t->maxBytes) t->result.body.reserve(len);
      }
      t->result.headers.emplace_back(std::string(name), std::string(value));
    }
    return n;
  }

  // Moves transfers on and files the finished ones for the next delivery; never calls back.
  void Drive() {
    if (!multi) return;
    int running = 0;
    // Does what can be done without waiting and returns, which makes it fit for a call in every
    // frame.
    Api().multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = Api().multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      void* priv = nullptr;
      Api().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      // Copied now because the message is no longer valid once its handle leaves the multi handle
      // below.
      CURLcode code = msg->data.result;
      auto it = active.find(static_cast<Transfer*>(priv)->id);
      if (it == active.end()) continue;
      // Ownership leaves the map before the result is settled, so from here on Cancel no longer
      // finds the id.
      std::unique_ptr<Transfer> t = std::move(it->second);
      active.erase(it);
      Api().multi_remove_handle(multi, t->easy);
      t->inMulti = false;
      Complete(*t, code);
      Finish(std::move(t));
    }
  }

  // The one way into done. The time runs from Send, so refused and cancelled requests get a
  // duration too.
  void Finish(std::unique_ptr<Transfer> t) {
    t->result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t->started).count();
    done.push_back(std::move(t));
  }

  void Refuse(std::unique_ptr<Transfer> t, std::string why) {
    // Set explicitly because Queue may already have marked the transfer as Queued when curl turns
    // it down.
    t->result.state = HttpState::Initial;
    t->result.failure = HttpFailure::Refused;
    t->result.error = std::move(why);
    Finish(std::move(t));
  }

  // The state and failure of a transfer curl ended with an error.
  static void MapFailure(const Transfer& t, CURLcode code, HttpResult& r) {
    r.state = HttpState::Error;
    switch (code) {
      case CURLE_OPERATION_TIMEDOUT: {
        // A connect time of 0 is read as no connection made, so the state tells how far the
        // request got, whichever of the two limits ran out.
        curl_off_t connectTime = 0;
        Api().easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connectTime);
        r.failure = HttpFailure::Timeout;
        r.state = connectTime == 0 ? HttpState::ConnectionTimedOut : HttpState::TimedOut;
        break;
      }
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
      case CURLE_COULDNT_CONNECT:
        r.failure = HttpFailure::Connect;
        break;
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CIPHER:
      case CURLE_SSL_CACERT_BADFILE:
        r.failure = HttpFailure::Tls;
        break;
      default:
        r.failure = HttpFailure::Transport;
        break;
    }
  }

  void Complete(Transfer& t, CURLcode code) {
    HttpResult& r = t.result;
    // Any answer counts, so a 404 or 500 also ends as Finished with failure None. Callers judge
    // the status themselves, for instance with IsSuccessStatus.
    if (code == CURLE_OK) {
      r.state = HttpState::Finished;
      Api().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
      return;
    }
    // A failed transfer hands on nothing of a partial answer.
    r.body.clear();
    r.status = 0;
    r.statusText.clear();
    r.headers.clear();
    // This test comes before the general mapping because a stop by OnBody arrives as a plain write
    // error, which MapFailure would file under Transport.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r.state = HttpState::Error;
      r.failure = HttpFailure::TooLarge;
      r.error = "answer larger than " + std::to_string(t.maxBytes) + " bytes, cut off";
      return;
    }
    // The buffer usually holds more detail than the generic text for the code, but curl may leave
    // it empty.
    r.error = t.errorBuffer[0] ? t.errorBuffer : Api().easy_strerror(code);
    MapFailure(t, code, r);
  }

  // ---- setting up a transfer, one concern each ----

  // Where and how it connects: only http(s), no redirects, the peer's certificate and name
  // verified, and the time and size limits of the call.
  static void SetConnection(CURL* e, const HttpCall& call, bool plainHttp) {
    Api().easy_setopt(e, CURLOPT_URL, call.url.c_str());
    Api().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could lead to an address that RefusalOf has not checked. A 3xx answer is
    // therefore handed to the caller like any other.
    Api().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    Api().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    Api().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process and its
    // other threads.
    Api().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Api().easy_setopt(e, CURLOPT_USERAGENT, "Gemfall");
    // Lets curl give up early when the answer announces its length. OnBody counts the bytes that
    // really arrive, which covers answers that announce none.
    Api().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(call.maxResponseBytes));
    // Plain http only ever goes to this machine; never hand it to a proxy from the environment.
    if (plainHttp) Api().easy_setopt(e, CURLOPT_PROXY, "");
    // curl takes whole milliseconds, so 1.5 seconds becomes 1500. Zero and negative limits are not
    // passed on, and curl's defaults stand.
    if (call.timeoutSeconds > 0)
      Api().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(call.timeoutSeconds * 1000));
    if (call.connectTimeoutSeconds > 0)
      Api().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(call.connectTimeoutSeconds * 1000));
  }

  // Where the answer goes: the capped body and header readers above, and the error text.
  static void SetAnswerReaders(CURL* e, Transfer& t) {
    // Both callbacks and the private pointer get the same Transfer, which is how OnBody, OnHeader
    // and Drive find their way back from a curl handle. It has to outlive the handle's use.
    Api().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    Api().easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    Api().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    Api().easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    Api().easy_setopt(e, CURLOPT_HEADERDATA, &t);
    Api().easy_setopt(e, CURLOPT_PRIVATE, &t);
  }

  // The call's headers (already checked), then the body's type unless the call named one.
  static void SetHeaders(CURL* e, Transfer& t, const HttpCall& call) {
    // slist_append copies the text, so the joined temporary may go away at once.
    for (const auto& [k, v] : call.headers) t.headerList = Api().slist_append(t.headerList, (k + ": " + v).c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    t.headerList = Api().slist_append(t.headerList, "Expect:");
    // A multipart body gets no line here, because curl writes that header itself with the boundary
    // it picked.
    if (call.method == HttpMethod::Post && !NamesContentType(call)) {
      if (call.bodyKind == HttpCall::BodyKind::Form)
        t.headerList = Api().slist_append(t.headerList, "Content-Type: application/x-www-form-urlencoded");
      else if (call.bodyKind == HttpCall::BodyKind::Raw)
        t.headerList = Api().slist_append(t.headerList, ("Content-Type: " + RawContentType(call)).c_str());
    }
    Api().easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
  }

  // curl does not copy this data, so postBody must be complete before the call and stay untouched
  // until the transfer ends. The explicit size lets a body contain zero bytes.
  static void SetPostFields(CURL* e, Transfer& t) {
    Api().easy_setopt(e, CURLOPT_POST, 1L);
    Api().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
    Api().easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.data());
  }

  static void SetFormBody(CURL* e, Transfer& t, const HttpCall& call) {
    for (const auto& f : call.fields) {
      // Each field adds at least its '=', so the body is empty only before the first one, even
      // when names are empty. The pairs a, 1 and q, "x y" give a=1&q=x%20y.
      if (!t.postBody.empty()) t.postBody += '&';
      char* k = Api().easy_escape(e, f.name.data(), static_cast<int>(f.name.size()));
      char* v = Api().easy_escape(e, f.value.data(), static_cast<int>(f.value.size()));
      t.postBody += k ? k : "";
      t.postBody += '=';
      t.postBody += v ? v : "";
      Api().free(k);
      Api().free(v);
    }
    SetPostFields(e, t);
  }

  // The form is stored in the Transfer, which frees it after the easy handle. Names are passed as
  // C strings, but values go with their size, so file contents may hold zero bytes; curl copies
  // them.
  static void SetMultipartBody(CURL* e, Transfer& t, const HttpCall& call) {
    t.mime = Api().mime_init(e);
    for (const auto& f : call.fields) {
      curl_mimepart* p = Api().mime_addpart(t.mime);
      Api().mime_name(p, f.name.c_str());
      Api().mime_data(p, f.value.data(), f.value.size());
      if (!f.fileName.empty()) {
        Api().mime_filename(p, f.fileName.c_str());
        Api().mime_type(p, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
      }
    }
    Api().easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
  }

  // The call is taken as mutable because a raw body is moved out of it, which spares a copy.
  // Nothing may read call.body after this.
  static void SetBody(CURL* e, Transfer& t, HttpCall& call) {
    if (call.method != HttpMethod::Post) {
      Api().easy_setopt(e, CURLOPT_HTTPGET, 1L);
      return;
    }
    switch (call.bodyKind) {
      // Without post fields curl would ask its read callback for the body, so an empty POST has to
      // state a size of 0 and empty data.
      case HttpCall::BodyKind::None:
        Api().easy_setopt(e, CURLOPT_POST, 1L);
        Api().easy_setopt(e, CURLOPT_POSTFIELDSIZE, 0L);
        Api().easy_setopt(e, CURLOPT_POSTFIELDS, "");
        break;
      case HttpCall::BodyKind::Form: SetFormBody(e, t, call); break;
      case HttpCall::BodyKind::Multipart: SetMultipartBody(e, t, call); break;
      case HttpCall::BodyKind::Raw:
        t.postBody = std::move(call.body);
        SetPostFields(e, t);
        break;
    }
  }

  // Hands the transfer to curl and starts connecting now rather than a frame later.
  HttpRequestId Queue(std::unique_ptr<Transfer> t) {
    // Kept aside because t is moved away on both paths below.
    const HttpRequestId id = t->id;
    t->result.state = HttpState::Queued;
    if (Api().multi_add_handle(multi, t->easy) != CURLM_OK) {
      Refuse(std::move(t), "could not queue the request");
      return id;
    }
    t->inMulti = true;
    active.emplace(id, std::move(t));
    // A transfer can end during this very call and land in done. Its callback still waits for
    // Poll, so the caller has the id before any completion is delivered.
    Drive();
    return id;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  // Without libcurl the client still runs: it refuses every call with the reason.
  if (!http::Curl(&impl_->unavailable)) return;
  impl_->multi = Api().multi_init();
  if (!impl_->multi) throw std::runtime_error("curl_multi_init failed");
}

// curl wants the easy handles taken out of the multi handle before either is cleaned up. Transfers
// in done have left it already, so only the active ones need removing, and the multi handle goes
// last.
HttpClient::~HttpClient() {
  for (auto& [id, t] : impl_->active)
    if (t->inMulti) Api().multi_remove_handle(impl_->multi, t->easy);
  impl_->active.clear();
  impl_->done.clear();
  if (impl_->multi) Api().multi_cleanup(impl_->multi);
}

namespace {
// Lets PollShared learn whether the shared client exists without calling Shared, which would
// create it.
std::atomic<bool> sharedMade{false};
}

HttpClient& HttpClient::Shared() {
  static HttpClient client;
  // Set only after the constructor has returned, so a constructor that throws leaves the flag
  // false.
  sharedMade.store(true, std::memory_order_release);
  return client;
}

void HttpClient::PollShared() {
  if (sharedMade.load(std::memory_order_acquire)) Shared().Poll();
}

HttpRequestId HttpClient::Send(HttpCall call, HttpCallback onDone) {
  auto t = std::make_unique<Impl::Transfer>();
  // The id is given out before any check, so a refused request also has one and its callback can
  // be matched to it.
  t->id = impl_->nextId++;
  t->onDone = std::move(onDone);
  t->result.id = t->id;
  t->maxBytes = call.maxResponseBytes;
  t->started = std::chrono::steady_clock::now();
  const HttpRequestId id = t->id;

  if (!impl_->multi) {
    impl_->Refuse(std::move(t), "HTTP is unavailable: " + impl_->unavailable);
    return id;
  }
  UrlParts parts;
  // The address and headers are checked before a handle exists, so a refused call never reaches
  // the network.
  if (std::string why = RefusalOf(call, parts); !why.empty()) {
    impl_->Refuse(std::move(t), std::move(why));
    return id;
  }
  t->easy = Api().easy_init();
  if (!t->easy) {
    impl_->Refuse(std::move(t), "curl_easy_init failed");
    return id;
  }
  Impl::SetConnection(t->easy, call, parts.scheme == "http");
  Impl::SetAnswerReaders(t->easy, *t);
  Impl::SetHeaders(t->easy, *t, call);
  // Comes last of the four because it may empty the call.
  Impl::SetBody(t->easy, *t, call);
  return impl_->Queue(std::move(t));
}

// Looks only among the active transfers. One that waits in done keeps the result it has, and its
// callback still runs with that.
bool HttpClient::Cancel(HttpRequestId id) {
  auto it = impl_->active.find(id);
  if (it == impl_->active.end()) return false;
  std::unique_ptr<Impl::Transfer> t = std::move(it->second);
  impl_->active.erase(it);
  if (t->inMulti) Api().multi_remove_handle(impl_->multi, t->easy);
  t->inMulti = false;
  t->result.state = HttpState::Aborted;
  t->result.failure = HttpFailure::Cancelled;
  // Drops what had arrived so far, as Complete does for a failed transfer.
  t->result.status = 0;
  t->result.statusText.clear();
  t->result.body.clear();
  t->result.headers.clear();
  t->result.error = "cancelled";
  impl_->Finish(std::move(t));
  return true;
}

int HttpClient::Poll() {
  impl_->Drive();
  // Callbacks may send or cancel; take the batch first so new completions wait for the next poll.
  std::vector<std::unique_ptr<Impl::Transfer>> batch;
  batch.swap(impl_->done);
  int calls = 0;
  // The batch owns the transfers until Poll returns, so a callback that wants to keep the result
  // must copy it. A request sent without a callback is dropped here and not counted.
  for (auto& t : batch) {
    if (t->onDone) {
      HttpCallback cb = std::move(t->onDone);
      cb(t->result);
      ++calls;
    }
  }
  return calls;
}

void HttpClient::Wait(int milliseconds) {
  if (!impl_->multi) {
    // Nothing can be on the wire; only refusals wait, and those are ready now.
    if (impl_->done.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  // Unlike curl's older multi_wait, this also sleeps when there are no sockets to watch, so a loop
  // around Wait does not spin.
  Api().multi_poll(impl_->multi, nullptr, 0, milliseconds, nullptr);
  impl_->Drive();
}

// Includes finished requests whose callback is still due, so a loop can poll until this reads 0.
// Inside a callback, the batch being delivered is no longer counted.
size_t HttpClient::InFlight() const { return impl_->active.size() + impl_->done.size(); }

}  // namespace gf
