// Signing, encryption and text packing throughput of the server clients.
#include <benchmark/benchmark.h>

#include "engine/log.hpp"
#include "gameserver/aes_utils.hpp"
#include "gameserver/charge_messages.hpp"
#include "paycentre/pay_center_request.hpp"
#include "platform/codec/aes_cbc.hpp"
#include "platform/codec/digest.hpp"
#include "util/helper_funcs.hpp"

namespace {

// The constructor of this global object turns logging off before the benchmarks run, so log output
// does not enter their timings.
struct QuietLog {
  QuietLog() { gf::Log::SetLevel(gf::LogLevel::Off); }
} quiet;

// Repeats a 76-byte record until the text is long enough, then cuts it to exactly n bytes: for
// 256, four copies make 304 and the last 48 bytes go. The end is therefore usually a broken
// record, so the result is sample text and not valid JSON.
std::string Payload(size_t n) {
  std::string s;
  s.reserve(n);
  while (s.size() < n) s += R"({"order_id":"2024-5-7-1715074215250-123456-23456","status":3,"amount":4.99},)";
  s.resize(n);
  return s;
}

void BM_GameServerFormSigning(benchmark::State& state) {
  const NetWork::RequestKeys keys{"bench-sign-key", "0123456789abcdef", false};
  for (auto _ : state) {
    // Built anew in each pass, so the figure covers constructing the request as well as signing
    // it.
    NetWork::ChargeWebviewCommitRequest r("2024-5-7-1715074215250-123456-23456", "https://pay.test/end?x=1",
                                          "token=abc&payer=xyz", nullptr);
    r.needLog = 0;
    benchmark::DoNotOptimize(r.GenPostForm(keys));
  }
}
BENCHMARK(BM_GameServerFormSigning);

void BM_PayCentreLaunchSigning(benchmark::State& state) {
  const NetWorkPayC::PayCenterKeys keys{"bench-app", "0123456789abcdef0123456789abcdef"};
  for (auto _ : state) {
    // A fresh request per pass keeps parameters from piling up across iterations; adding them is
    // part of the measured time.
    NetWorkPayC::PayCenterRequest r(nullptr, keys, 23456);
    r.api = "payments/paypal";
    r.AddParam("app_order_id", "2024-5-7-1715074215250-123456-23456");
    r.AddParam("amount", 4.99);
    r.AddParam("callback_url", "https://game.test/cb");
    r.AddParam("currency", "USD");
    benchmark::DoNotOptimize(r.GenPostForm(keys));
  }
}
BENCHMARK(BM_PayCentreLaunchSigning);

void BM_Sha1(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(gf::codec::Sha1Hex(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// SHA-1 works in 64-byte blocks and pads the end: 256 bytes take 5 blocks, where padding is a
// fifth of the work, while 64 KiB takes 1025, where it hardly counts.
BENCHMARK(BM_Sha1)->Arg(256)->Arg(64 << 10);

void BM_Md5(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(gf::codec::Md5Hex(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5)->Arg(256)->Arg(64 << 10);

void BM_AesEncryptBody(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  // The key is passed with every call, so any cost of preparing it is included, unlike in the
  // decipher benchmark, whose tool is built once before the loop.
  for (auto _ : state) benchmark::DoNotOptimize(NetWork::AESUtils::AESEncrypt("0123456789abcdef", data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AesEncryptBody)->Arg(256)->Arg(64 << 10);

void BM_AesDecipherScript(benchmark::State& state) {
  NetWork::AESTool tool("0123456789abcdef0123456789abcdef", "0011223344556677");
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  // Encrypted once outside the loop with the same tool, so the text matches the key and only
  // deciphering is timed.
  const std::string cipher = tool.Encrypt(data);
  for (auto _ : state) benchmark::DoNotOptimize(tool.Decipher(cipher));
  // Counts plain text bytes, whatever the length of the ciphertext.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AesDecipherScript)->Arg(4 << 10);

// The rate is in uncompressed input bytes. The input is one record repeated, which packs far
// better than varied text, so the figures hold for repetitive data.
void BM_ZipCompress(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(HelperFuncs::ZipCompress(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ZipCompress)->Arg(1 << 10)->Arg(256 << 10);

void BM_ZipDecompress(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  const std::string packed = HelperFuncs::ZipCompress(data);
  for (auto _ : state) benchmark::DoNotOptimize(HelperFuncs::ZipDecompress(packed));
  // Counts the unpacked size, not the packed one, so the rate can be set beside that of
  // BM_ZipCompress.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ZipDecompress)->Arg(1 << 10)->Arg(256 << 10);

void BM_EncryptedEnvelope(benchmark::State& state) {
  const NetWork::RequestKeys keys{"bench-sign-key", "0123456789abcdef", true};
  for (auto _ : state) {
    NetWork::ChargeCreateRequest r("", "paypal", 3, nullptr);
    r.needLog = 0;
    // Encryption is chosen per request and has to be switched on before the body is generated; as
    // the request is new in each pass, this is repeated every time.
    r.UseEncrypt();
    benchmark::DoNotOptimize(r.GenPostBody(keys));
  }
}
BENCHMARK(BM_EncryptedEnvelope);

}  // namespace
