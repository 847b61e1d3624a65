// The card form: typing filters, both formatters, the six checks and their messages, the
// per-frame confirm rule, the CVC hint and the launch parameters.
#include "paycentre/credit_card_ui.hpp"

#include <gtest/gtest.h>

#include "engine/tween.hpp"
#include "engine/ui_state.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_start.hpp"
#include "deposit_screens_fixture.hpp"

namespace {

// Drives the card form the way a player does: text is typed into its fields, frames are stepped,
// and the fields, notice panels and confirm button are read back. Every test starts with the form
// already open for one package, so order and launch data have a real id and amount behind them.
// Typed text passes through the filters and formatters, while some tests set a value directly to
// reach a state that typing would not give. The form judges its fields once per frame, so a
// changed value needs a Frame() before the button is looked at.
class CreditCardUITest : public DepositScreens {
 protected:
  // The base SetUp comes first because it creates the screens, and form() dereferences
  // CreditCardUI::Instance without a check.
  void SetUp() override {
    DepositScreens::SetUp();
    NetWork::Commodity c;
    c.id = 3;
    c.amount = 14.99;
    c.productId = "Package1499Gems";
    form().Show(c);
    Frame();
  }
  static CreditCardUI& form() { return *CreditCardUI::Instance; }
  static gf::ui::TextInput& In(NoticeInputField& f) { return *f.inputField; }
  static void Type(NoticeInputField& f, const std::string& s) { In(f).TypeText(s); }
  // Leaves all six fields passing. Tests that need one bad field start from here and spoil just
  // that one.
  void FillValid() {
    Type(*form().if_cardnumber, "4242424242424242");
    // Next year's two digits come from CurrentYear() instead of a fixed text, so the date does not
    // expire as time passes. In 2030 this types "1231" and the field shows "12/31".
    Type(*form().if_carddate, "12" + std::to_string(CreditCardUI::CurrentYear() % 100 + 1));
    Type(*form().if_cardcvc, "123");
    Type(*form().if_firstname, "Ada");
    Type(*form().if_lastname, "Lovelace");
    // Mixed case on purpose: later expectations want the address in small letters.
    Type(*form().if_email, "Ada@Example.com");
  }
};

TEST_F(CreditCardUITest, CardNumberIsGroupedByFourOnTypingAndLeftAloneOnDeleting) {
  auto& f = *form().if_cardnumber;
  // The rows build on one another in the same field. The fourth digit brings its space at once, so
  // "424" plus "2" shows "4242 ", not "4242".
  const std::pair<const char*, const char*> steps[] = {
      {"4", "4"}, {"2", "42"}, {"4", "424"}, {"2", "4242 "}, {"4", "4242 4"}, {"2", "4242 42"}};
  for (auto [typed, shown] : steps) {
    Type(f, typed);
    EXPECT_EQ(f.Value(), shown) << "after typing " << typed;
    // The caret has to move past the added space too, or the next digit would land in front of it.
    EXPECT_EQ(In(f).caretPosition(), static_cast<int>(f.Value().size()));
  }
  // Six digits are already there, so these ten complete sixteen. The last group gets its space
  // like the others, which is why a full number ends in a blank.
  Type(f, "4242424242");
  EXPECT_EQ(f.Value(), "4242 4242 4242 4242 ");
  EXPECT_EQ(f.ToCardNumber(), "4242424242424242");
  In(f).Backspace();  // the trailing space goes and nothing is regrouped
  EXPECT_EQ(f.Value(), "4242 4242 4242 4242");
  In(f).Backspace();
  EXPECT_EQ(f.Value(), "4242 4242 4242 424");
  Type(f, "2");  // typing again regroups
  EXPECT_EQ(f.Value(), "4242 4242 4242 4242 ");
  Type(f, "x-");  // not digits: dropped
  EXPECT_EQ(f.Value(), "4242 4242 4242 4242 ");
}

TEST_F(CreditCardUITest, ExpiryDateGetsItsSlashAndNeverAMonthAboveTwelve) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // A first digit above 1 can only be a whole month, so "5" becomes "05/", while "1" and "0" wait
  // for a second digit. In "13" the 3 is dropped. A slash typed early pads "1" to "01/", but is
  // refused after "0" or in an empty field.
  for (Case c : {Case{"5", "05/"}, Case{"13", "1"}, Case{"12", "12/"}, Case{"1", "1"}, Case{"0", "0"}, Case{"/", ""},
                 Case{"1227", "12/27"}, Case{"052030", "05/2030"}, Case{"1/", "01/"}, Case{"0/", "0"}}) {
    auto& f = *form().if_carddate;
    f.SetValueNoNotify("");
    // The remembered length is put back along with the text, so a row does not depend on the one
    // before it.
    f.lastLength = 0;
    Type(f, c.typed);
    EXPECT_EQ(f.Value(), c.shown) << "typed " << c.typed;
    EXPECT_EQ(In(f).caretPosition(), static_cast<int>(f.Value().size()));
  }
  auto& f = *form().if_carddate;
  f.SetValueNoNotify("");
  // The slash arrives with the second digit, so the third lands after it. The two deletions below
  // therefore remove the 2 and then the slash.
  Type(f, "122");
  EXPECT_EQ(f.Value(), "12/2");
  In(f).Backspace();
  In(f).Backspace();  // back to "12": deleting leaves it
  EXPECT_EQ(f.Value(), "12");
  Type(f, "3");  // three characters without a slash get one
  EXPECT_EQ(f.Value(), "12/3");
}

TEST_F(CreditCardUITest, ChecksAndTheirMessages) {
  // Read once and handed to DateError, so the rows and the check use the same year.
  const int year = CreditCardUI::CurrentYear();
  const std::string yy = std::to_string(year % 100);
  struct Case {
    std::string date;
    std::string error;
  };
  // The message depends on how far the text gets. No slash or nothing after it is a bad date, a
  // year part of one or three characters is a bad length, and two or four characters can still
  // fail as a year: "ab", a past year, or 2101, which is too far ahead where 2099 is not.
  const Case dates[] = {
      {"12/" + yy, ""},
      {"12/" + std::to_string(year), ""},
      {"12/2099", ""},
      {"12/2101", "Please enter the correct year"},
      {"12/" + std::to_string(year - 1), "Please enter the correct year"},
      {"12/" + std::to_string((year - 1) % 100), "Please enter the correct year"},
      {"12/ab", "Please enter the correct year"},
      {"12/5", "Please enter 2 or 4 digit year"},
      {"12/202", "Please enter 2 or 4 digit year"},
      {"12/", "Please enter the correct credit card date"},
      {"1234", "Please enter the correct credit card date"},
  };
  for (const Case& c : dates) EXPECT_EQ(CreditCardUI::DateError(c.date, year), c.error) << c.date;
  // A year is good while the current year is not after it.
  EXPECT_EQ(CreditCardUI::DateError("12/30", 2030), "");
  // Passing the year in lets one date be judged from both sides: "30" means 2030, good in 2030 and
  // past in 2031.
  EXPECT_EQ(CreditCardUI::DateError("12/30", 2031), "Please enter the correct year");

  // Must outlive the field table below, which keeps a pointer into it through c_str().
  const std::string bad = "Please enter the correct credit card number";
  // Spaces are ignored. In the Luhn sum each "42" gives 8 + 2 = 10, so eight pairs make 80, a
  // multiple of ten; ending in 1 makes 79 and fails.
  EXPECT_EQ(CreditCardUI::CardNumberError("4242 4242 4242 4242"), "");
  EXPECT_EQ(CreditCardUI::CardNumberError("4242 4242 4242 4241"), bad);  // one digit changed
  EXPECT_EQ(CreditCardUI::CardNumberError("4222222222222"), bad);        // Luhn, but 13 digits
  // Fourteen digits, and the sum fails as well: the 4 stands in a doubled place and gives 8.
  EXPECT_EQ(CreditCardUI::CardNumberError("40000000000000"), bad);

  struct FieldCase {
    NoticeInputField* field;
    // A pointer to member lets one loop run five different checks. The date is left out because
    // its rows above depend on the year.
    bool (CreditCardUI::*check)(bool);
    const char* bad;
    const char* good;
    const char* message;
  };
  auto& u = form();
  // The good card number keeps the trailing space that the formatter leaves. The email rows fix
  // which endings pass: ".info" is refused and ".co.uk" accepted.
  const FieldCase fields[] = {
      {u.if_cardcvc.get(), &CreditCardUI::CheckCVC, "12", "123", "Please enter the correct credit card CVC"},
      {u.if_firstname.get(), &CreditCardUI::CheckFirstName, "", "Ada", "Please enter the correct First Name"},
      {u.if_lastname.get(), &CreditCardUI::CheckLastName, "", "Byron", "Please enter the correct Last Name"},
      {u.if_email.get(), &CreditCardUI::CheckEmail, "ada@example.info", "ada@example.co.uk", "Email format is not correct"},
      {u.if_cardnumber.get(), &CreditCardUI::CheckCardNumber, "4242 4242 4242 4241", "4242 4242 4242 4242 ", bad.c_str()},
  };
  // Bad comes before good on the same field, so the loop also shows that a passing check clears
  // the earlier message and mark.
  for (const FieldCase& c : fields) {
    c.field->SetValue(c.bad);
    EXPECT_FALSE((u.*c.check)(true)) << c.bad;
    EXPECT_TRUE(c.field->noticePanel->IsWrong());
    EXPECT_EQ(c.field->noticePanel->Text(), c.message);
    c.field->SetValue(c.good);
    EXPECT_TRUE((u.*c.check)(true)) << c.good;
    EXPECT_TRUE(c.field->noticePanel->IsRight());
    EXPECT_EQ(c.field->noticePanel->Text(), "");
  }
}

TEST_F(CreditCardUITest, ConfirmIsUsableOnlyWhileAllSixPassThisFrame) {
  auto& u = form();
  FillValid();
  EXPECT_EQ(u.if_email->Value(), "ada@example.com");  // capitals arrive small
  // checkCount and the button are brought up to date by the frame, not by the typing.
  Frame();
  EXPECT_EQ(u.checkCount, 6);
  EXPECT_TRUE(u.btn_confirm->interactable);

  u.if_lastname->SetValueNoNotify("");  // one field empty: unusable, and that field shows nothing
  Frame();
  EXPECT_EQ(u.checkCount, 5);
  EXPECT_FALSE(u.btn_confirm->interactable);
  EXPECT_FALSE(u.if_lastname->noticePanel->activeSelf());

  // The last name is made good again first, so the CVC is the only field left to block the button.
  Type(*u.if_lastname, "L");
  Type(*u.if_cardcvc, "");
  u.if_cardcvc->SetValueNoNotify("1");  // a wrong field: unusable and marked wrong
  Frame();
  EXPECT_FALSE(u.btn_confirm->interactable);
  EXPECT_TRUE(u.if_cardcvc->noticePanel->IsWrong());

  // Leaving and coming back empties every field.
  u.OnCloseBtn();
  EXPECT_TRUE(DepositInfoUI::Instance->IsShown());  // back to the deposit panel
  u.Show(CreditCardUI::commodity);
  Frame();
  EXPECT_EQ(u.if_cardnumber->Value(), "");
  EXPECT_EQ(u.if_cardcvc->Value(), "");
  EXPECT_FALSE(u.btn_confirm->interactable);
}

TEST_F(CreditCardUITest, LaunchCarriesThirteenParametersInOrder) {
  auto& u = form();
  FillValid();
  // FillValid's date moves with the year, so a fixed one replaces it. The field is emptied first
  // because typing adds to what is there.
  u.if_carddate->SetValueNoNotify("");
  Type(*u.if_carddate, "1230");
  // Kept in a variable because each call draws a new order id, and the parameters are compared
  // with this one.
  const auto data = u.ChargeData();
  EXPECT_EQ(data.name, "credit_card");
  EXPECT_EQ(data.charge_id, 3);
  EXPECT_DOUBLE_EQ(data.amount, 14.99);
  const auto params = u.LaunchParams(data);
  const std::vector<std::string> keys = {"app_order_id", "amount", "callback_url", "currency", "country",
                                         "card_number",  "cvc",    "year",         "month",    "first_name",
                                         "last_name",    "email",  "white_list"};
  // An assertion that stops the test, since the loop below indexes params up to keys.size().
  ASSERT_EQ(params.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(params[i].first, keys[i]);
  // std::get throws if the value holds another type, so each use also checks that the parameter is
  // text. The amount is read as a double instead.
  auto text = [&](size_t i) { return std::get<std::string>(params[i].second); };
  EXPECT_EQ(text(0), data.app_order_id);
  EXPECT_DOUBLE_EQ(std::get<double>(params[1].second), 14.99);
  EXPECT_EQ(text(2), CreditCardUI::CallbackUrl);
  EXPECT_EQ(text(3), "USD");
  EXPECT_EQ(text(4), "US");
  EXPECT_EQ(text(5), "4242424242424242");
  EXPECT_EQ(text(6), "123");
  // The two digits typed as "30" are widened to a full year.
  EXPECT_EQ(text(7), "2030");
  EXPECT_EQ(text(8), "12");
  EXPECT_EQ(text(9), "Ada");
  EXPECT_EQ(text(10), "Lovelace");
  EXPECT_EQ(text(11), "ada@example.com");
  EXPECT_EQ(text(12), "");
  u.if_carddate->SetValue("12/2031");  // a four-digit year goes as it is
  EXPECT_EQ(std::get<std::string>(u.LaunchParams(data)[7].second), "2031");
  EXPECT_NE(u.ChargeData().app_order_id, data.app_order_id);  // a new order id per confirm
}

TEST_F(CreditCardUITest, TypingFiltersOfEveryMode) {
  struct Case {
    NIFType mode;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {NIFType::Null, "aZ 9.$", "aZ 9.$"},     {NIFType::Email, "A.b@c_-d!", "a.b@c_-d"},
      {NIFType::CardNumber, "4 2a-", "4 2"},     {NIFType::CreditDate, "1/2x", "1/2"},
      {NIFType::EnName, "Ab c1", "Abc"},         {NIFType::CVC, "1a2", "12"},
      {NIFType::Cash, "$1.2.$3", "$1.23"},       {NIFType::CashNoMark, "$1.2.3", "1.23"},
      {NIFType::MMDDYYYY, "01/02", "01/02"},     {NIFType::Numbers, "1-2", "12"},
      {NIFType::InviteCode, "ab1-C", "AB1C"},    {NIFType::PhoneNumber, "+1 (2)", "+12"},
      {NIFType::Password, "p@ss w", "p@ss w"},   {NIFType::ZipCode, "ab 12", "ab12"},
      {NIFType::CountryCode, "u1s", "us"},       {NIFType::State, "New York1", "New York"},
      {NIFType::City, "Los-Angeles", "LosAngeles"},
  };
  for (const Case& c : cases) {
    std::string text;
    // The filter gets the text kept so far and returns the character to add, possibly changed, or
    // zero to drop it. In "$1.2.$3" the second dot and the second "$" go, which leaves "$1.23".
    // The cast to unsigned char keeps a byte above 127 from turning into a huge char32_t.
    for (char ch : std::string(c.typed))
      if (char32_t v = NoticeInputField::Filter(c.mode, text, static_cast<unsigned char>(ch))) text += static_cast<char>(v);
    EXPECT_EQ(text, c.kept) << "mode " << static_cast<int>(c.mode);
  }
  // ZipCodeUS leaves the filter to the widget: whole numbers of at most five characters.
  auto* go = gf::GameObject::Create("Zip");
  go->AddComponent<gf::ui::TextInput>();
  NoticeInputField zip(go, "Zip", NIFType::ZipCodeUS);
  zip.inputField->TypeText("1234567");
  EXPECT_EQ(zip.Value(), "12345");
}

TEST_F(CreditCardUITest, CvcHintOpensAndClosesItselfOrOnATap) {
  auto& u = form();
  u.ShowFloatCVC();
  EXPECT_TRUE(u.tf_floatCVC->activeSelf());
  EXPECT_TRUE(u.gob_ClickCVC->activeSelf());
  EXPECT_FLOAT_EQ(u.tf_floatCVC->localScale.y, 0);
  Frame(30);  // 0.5 s: fully open, waiting
  EXPECT_NEAR(u.tf_floatCVC->localScale.y, 1, 1e-3);
  // 180 frames are 3 s, more than the remaining wait and closing together, so the hint must be
  // gone without a tap.
  Frame(60 * 3);  // 2 s wait and 0.2 s closing
  EXPECT_FALSE(u.tf_floatCVC->activeSelf());
  EXPECT_FALSE(u.gob_ClickCVC->activeSelf());

  u.ShowFloatCVC();
  Frame(30);
  u.HideFloatCVC();  // the tap closes it at once, in 0.2 s
  // 15 frames are 0.25 s: enough for the 0.2 s closing but far short of the 2 s wait, so only the
  // tap can have closed it.
  Frame(15);
  EXPECT_FALSE(u.tf_floatCVC->activeSelf());
  EXPECT_FALSE(u.gob_ClickCVC->activeSelf());
}

}  // namespace
