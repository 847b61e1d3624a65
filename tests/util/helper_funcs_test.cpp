// Cash texts, order ids, text packing, the e-mail pattern and the card form's character filters.
#include "util/helper_funcs.hpp"

#include <gtest/gtest.h>

#include <locale>
#include <cstdlib>
#include <regex>
#include <vector>

#include "engine/random.hpp"
#include "gameserver/response_parser.hpp"
#include "paycentre/pay_center_response.hpp"
#include "support/log_capture.hpp"

TEST(AutoDoubleCash, CutsRoundsUpAndTrims) {
  // Digits past the fourth decimal are cut, then the rest is rounded up to cents and trailing
  // zeros are dropped. So 1.2301 becomes 1.24, while 1.23009 is first cut to 1.2300 and stays
  // 1.23. Amounts such as 7.05 have no exact binary form and must still come back unchanged, not a
  // cent higher.
  const std::pair<double, const char*> cases[] = {
      {1.2301, "1.24"}, {0.999, "1"},   {4.9999, "5"},  {10.1, "10.1"}, {7.05, "7.05"},
      {5.0, "5"},       {5.5, "5.5"},   {5.55, "5.55"}, {0.0, "0"},     {1.23009, "1.23"},
      {99.99, "99.99"}, {1234.5, "1234.5"},
  };
  for (auto [cash, text] : cases) EXPECT_EQ(HelperFuncs::AutoDoubleCash(cash), text) << cash;
}

namespace {
// Number style with a comma for decimals and dots between groups of three. A stream using it would
// write 1234.5 as 1.234,5.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST(AutoDoubleCash, SameUnderADecimalCommaLocale) {
  // The locale takes ownership of the facet, so it is not deleted here. The global locale applies
  // to the whole process and is put back at the end, or later tests would format numbers with
  // commas.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  EXPECT_EQ(HelperFuncs::AutoDoubleCash(1.2301), "1.24");
  EXPECT_EQ(HelperFuncs::AutoDoubleCash(1234.5), "1234.5");
  std::locale::global(saved);
}

TEST(OrderId, DateStampRandomAndUser) {
  setenv("TZ", "UTC", 1);
  tzset();
  // A fixed seed makes the random part the same on each run.
  gf::Random::InitState(7);
  // 7 May 2024 09:30:15.250 UTC
  const auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1715074215250LL));
  const std::string id = HelperFuncs::GenerateOrderId(23456, t);
  std::smatch m;
  // The month and day carry no leading zeros, the first group is a stamp in milliseconds and the
  // second a six-digit random number. The user id closes the text. The match must succeed before
  // its groups are read below.
  ASSERT_TRUE(std::regex_match(id, m, std::regex(R"(2024-5-7-(\d{13})-(\d{6})-23456)"))) << id;
  EXPECT_EQ(m[1].str(), "1715074215250");
  const int r = std::stoi(m[2].str());
  EXPECT_GE(r, 100000);
  EXPECT_LE(r, 999998);

  // The stamp counts the local wall clock, not UTC: two hours ahead in +02:00.
  setenv("TZ", "EET-2", 1);  // fixed +02:00, no daylight saving
  tzset();
  const std::string local = HelperFuncs::GenerateOrderId(1, t);
  // The same instant now gives a stamp larger by 7200000, which is two hours in milliseconds.
  EXPECT_NE(local.find("2024-5-7-1715081415250-"), std::string::npos) << local;
  unsetenv("TZ");
  tzset();
}

TEST(CreateRandomIds, LengthAlphabetAndEmpty) {
  EXPECT_EQ(HelperFuncs::CreateRandomIds(0), "");
  EXPECT_EQ(HelperFuncs::CreateRandomIds(-3), "");
  const std::string s = HelperFuncs::CreateRandomIds(500);
  EXPECT_EQ(s.size(), 500u);
  EXPECT_EQ(s.find_first_not_of(HelperFuncs::DistinctIdTable), std::string::npos);
  // In 500 characters, a missing small letter or digit would suggest that part of the table is not
  // being drawn from.
  EXPECT_NE(s.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  EXPECT_NE(s.find_first_of("0123456789"), std::string::npos);
}

TEST(TextPacking, RoundTripsIncludingNonAscii) {
  // The samples range from a single character to 10000 repeated ones, with multi-byte characters
  // between them that must survive byte for byte.
  for (const std::string& text : std::vector<std::string>{"a", "{\"code\":0,\"data\":{\"list\":[1,2,3]}}", "宝石 gems — ñ ü 💎",
                           std::string(10000, 'x')}) {
    const std::string packed = HelperFuncs::ZipCompress(text);
    // Empty text is also what a failure returns, so this tells a failed packing apart from a
    // failed unpacking.
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(HelperFuncs::ZipDecompress(packed), text);
  }
  EXPECT_EQ(HelperFuncs::ZipCompress(""), "");
  EXPECT_EQ(HelperFuncs::ZipDecompress(""), "");
}

TEST(TextPacking, FailuresGiveEmptyTextAndAnErrorLine) {
  for (const char* bad : {"abc", "abcd", "!!!!", "eJzLSM3JyQcA"}) {
    // A new capture for each input, so the error line of one cannot satisfy the check of the next.
    LogCapture log;
    EXPECT_EQ(HelperFuncs::ZipDecompress(bad), "") << bad;
    EXPECT_TRUE(log.Has(gf::LogLevel::Error, "ZipDecompress fail ")) << bad;
  }
  LogCapture log;
  HelperFuncs::ZipCompress("hello");
  // Five characters become 13 bytes: on very short text the format's own overhead outweighs what
  // packing saves.
  EXPECT_TRUE(log.Contains("ZipCompress compressedData.Length = 13"));
}

TEST(Base64Strings, RoundTripAndBadInput) {
  // Six bytes make two full groups of three, so the result is eight characters with no padding.
  EXPECT_EQ(HelperFuncs::StringToBase64String("paypal"), "cGF5cGFs");
  EXPECT_EQ(HelperFuncs::Base64StringToString("cGF5cGFs"), "paypal");
  EXPECT_EQ(HelperFuncs::Base64StringToString(HelperFuncs::StringToBase64String("Zahlung ü")), "Zahlung ü");
  LogCapture log;
  EXPECT_EQ(HelperFuncs::Base64StringToString("not base64!"), "");
  // The failure must leave exactly one line in the log, and the two good calls before the capture
  // are not counted.
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(EmailPattern, AcceptsAndRejects) {
  // The accepted domains have one name, an ending of two or three letters, and perhaps a further
  // two-letter part as in co.uk. Hence .info is too long, .com.abc and .com.u have a wrong last
  // part, and the digit in c0m and the hyphen in sub-domain are refused. The trailing space fails
  // because the whole text has to match.
  const std::pair<const char*, bool> cases[] = {
      {"player@mail.com", true},       {"PLAYER@MAIL.COM", true},     {"a.b-c_d@x1.io", true},
      {"p@mail.co.uk", true},          {"p@mail.info", false},        {"p@mail.c0m", false},
      {"p@mail.com.abc", false},       {"p@a.b.cd", false},           {"p@mail.com.u", false},
      {"p@mail", false},               {"@mail.com", false},          {"p mail@mail.com", false},
      {"p@mail.com ", false},          {"p@@mail.com", false},        {"p@sub-domain.com", false},
  };
  for (auto [email, ok] : cases) EXPECT_EQ(HelperFuncs::IsEmailString(email), ok) << email;
}

TEST(CharacterFilters, Table) {
  using F = bool (*)(char16_t);
  // One filter and what it lets through. In accepted, the pairs az, AZ and 09 stand for whole
  // ranges; other characters stand for themselves.
  struct Row {
    const char* name;
    F f;
    std::u16string accepted;
  };
  const Row rows[] = {
      {"number", HelperFuncs::IsNumberChar, u"0123456789"},
      {"letterNumber", HelperFuncs::IsLetterNumberChar, u"azAZ09"},
      {"enName", HelperFuncs::IsEnNameChar, u"azAZ"},
      {"country", HelperFuncs::IsCountryCodeChar, u"azAZ"},
      {"state", HelperFuncs::IsStateChar, u"azAZ "},
      {"city", HelperFuncs::IsCityChar, u"azAZ "},
      {"phone", HelperFuncs::IsPhoneNumberChar, u"09+"},
      {"cardNumber", HelperFuncs::IsCardNumberChar, u"09 "},
      {"cardDate", HelperFuncs::IsCardDateChar, u"09/"},
      {"creditDate", HelperFuncs::IsCreditDateChar, u"09/"},
      {"email", HelperFuncs::IsEmailChar, u"azAZ09.@_-"},
  };
  // The last four are letters and digits outside ASCII, among them a full-width zero and an
  // Arabic-Indic zero. They are in no accepted list, so a filter built on Unicode classes instead
  // of ASCII ranges would fail here.
  const std::u16string probes = u"azAZ09 +/.@_-$#,é\u00e4\uff10\u0660";
  for (const Row& r : rows)
    for (char16_t c : probes) {
      // Works out the expected answer from the row: the character is listed itself, or it falls in
      // a range whose pair is listed.
      const bool want = r.accepted.find(c) != std::u16string::npos ||
                        (r.accepted.find(u"az") != std::u16string::npos && c >= u'a' && c <= u'z') ||
                        (r.accepted.find(u"AZ") != std::u16string::npos && c >= u'A' && c <= u'Z') ||
                        (r.accepted.find(u"09") != std::u16string::npos && c >= u'0' && c <= u'9');
      EXPECT_EQ(r.f(c), want) << r.name << " char " << static_cast<int>(c);
    }
}

TEST(CharacterFilters, CashMarksOnlyOnce) {
  // The text typed so far, the next character, and whether each of the two filters lets it in.
  struct Row {
    const char* text;
    char16_t c;
    bool cash, noMark;
  };
  // The filters differ in the row that adds $ to 12: the cash filter allows it, even after digits,
  // and the other does not. The point and the $ are counted apart, so "$12" may still take a
  // point.
  const Row rows[] = {
      {"12.5", u'.', false, false}, {"12", u'.', true, true},  {"12", u'$', true, false},
      {"$12", u'$', false, false},  {"$12", u'.', true, true}, {"", u'7', true, true},
      {"1.2", u'3', true, true},    {"12", u',', false, false}, {"12", u'a', false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(HelperFuncs::IsCashChar(r.text, r.c), r.cash) << r.text << " + " << char(r.c);
    EXPECT_EQ(HelperFuncs::IsCashCharNoMark(r.text, r.c), r.noMark) << r.text << " + " << char(r.c);
  }
}

TEST(ShowNotification, GoesToTheLogInYellow) {
  LogCapture log;
  HelperFuncs::ShowNotification("Charge Failed");
  EXPECT_TRUE(log.Has(gf::LogLevel::Info, "<color=yellow>ShowNotification = Charge Failed</color>"));
}

// Found by fuzzing: an answer that is not UTF-8, quoted in an envelope's error, aborted the
// program that printed the envelope.
TEST(JsonHelperTest, TextThatIsNotUtf8IsWrittenNotThrown) {
  // The byte CA opens a two-byte UTF-8 character but no valid second byte follows it, so both are
  // bad. The space after them also ends the hex escape, which would otherwise take in the digits
  // of 1099.
  auto r = NetWork::ResponseParser::ToObjectEx("charge/create/", "{\"code\":\xca\xca 1099}");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->code, NetWork::HttpRespCode::SerializeFail);
  std::string json;
  EXPECT_NO_THROW(json = r->ToJson());
  EXPECT_NE(json.find("\xef\xbf\xbd"), std::string::npos) << json;  // U+FFFD for each bad byte
  // The written text must itself be readable JSON that carries the same error code.
  EXPECT_EQ(NetWork::Response::ToObject<NetWork::Response>(json)->code, NetWork::HttpRespCode::SerializeFail);
}

// Found by fuzzing: a status too large for an int was undefined behaviour, and 4294967297 read
// as 1, a success. A number that does not fit its member makes the answer a failed envelope.
TEST(JsonHelperTest, ANumberThatDoesNotFitItsMemberIsNotRead) {
  using NetWorkPayC::PayCenterResponse;
  // The values miss the int range in different ways: too long for 64 bits, just past 32 bits on
  // either side, and a huge floating-point number. Cut to 32 bits, -4294967295 would also turn
  // into 1.
  for (const char* text : {R"({"status": 22222222222222222222222222222222222220})", R"({"status": 4294967297})",
                           R"({"status": -4294967295})", R"({"status": 1e300})"}) {
    const auto r = PayCenterResponse::ToObject<PayCenterResponse>(text);
    EXPECT_TRUE(r.IsFailed()) << text;
    // The member must stay empty, not hold a clipped or wrapped number, and the info text has to
    // name the reason.
    EXPECT_FALSE(r.status.has_value()) << text;
    EXPECT_NE(r.info.find("out of range"), std::string::npos) << r.info;
  }
  EXPECT_EQ(PayCenterResponse::ToObject<PayCenterResponse>(R"({"status": 1})").Status(), 1);
  // The largest 32-bit int still has to be read, so the range check must not be off by one.
  EXPECT_EQ(PayCenterResponse::ToObject<PayCenterResponse>(R"({"status": 2147483647})").Status(), 2147483647);
}
