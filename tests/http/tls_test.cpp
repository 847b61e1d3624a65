// Peer certificates are verified: an https server with a certificate nobody vouches for is refused.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "loopback_server.hpp"

namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key; false on any failure.
bool WriteSelfSigned(const std::string& certPath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return false;
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 v3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from a minute ago for an hour ahead, so the dates give no reason to reject it.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject makes it self-signed. The name belongs to the certificate and is not
  // freed separately.
  X509_set_issuer_name(cert, name);
  // Signing comes last because the signature covers the fields set above; it returns the
  // signature's length, or 0 on failure.
  bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
  FILE* c = ok ? std::fopen(certPath.c_str(), "wb") : nullptr;
  FILE* k = ok ? std::fopen(keyPath.c_str(), "wb") : nullptr;
  // The && chain stops at a null file, so the PEM writers never get one. The null cipher leaves
  // the key unencrypted, as the server is given no passphrase.
  ok = c && k && PEM_write_X509(c, cert) == 1 && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  X509_free(cert);
  // The certificate holds its own reference to the key, so both are freed here.
  EVP_PKEY_free(key);
  return ok;
}

TEST(HttpClientTls, UntrustedCertificateIsATlsFailure) {
  // The process id keeps parallel runs out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("gemfall-tls-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  ASSERT_TRUE(WriteSelfSigned(cert, key));

  httplib::SSLServer server(cert.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  std::atomic<int> hits{0};
  server.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("served", "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  // Checked before the thread exists, because returning past a joinable std::thread ends the
  // process.
  ASSERT_GT(port, 0);
  std::thread t([&] { server.listen_after_bind(); });
  for (int i = 0; i < 1000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  {
    gf::HttpClient client;
    std::optional<gf::HttpResult> got;
    client.Send(gf::HttpCall::Get("https://127.0.0.1:" + std::to_string(port) + "/secret"),
                [&](const gf::HttpResult& r) { got = r; });
    EXPECT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->state, gf::HttpState::Error);
    EXPECT_EQ(got->failure, gf::HttpFailure::Tls) << got->error;
    EXPECT_TRUE(got->body.empty());
  }
  // The handshake fails before any HTTP request is sent, so the handler must not have run.
  EXPECT_EQ(hits.load(), 0);
  // listen_after_bind blocks its thread until stop(), so joining first would hang.
  server.stop();
  t.join();
  std::filesystem::remove_all(dir);
}

}  // namespace
