// The waiting overlay's named cells and the support mail.
#include "paycentre/waitting_ui.hpp"

#include <gtest/gtest.h>

#include "paycentre/contact_us_ui.hpp"
#include "paycentre/function_define.hpp"
#include "platform/system/system_services.hpp"
#include "support/recording_system.hpp"
#include "support/game_state.hpp"

// Checks the waiting overlay, which keeps one reusable cell per name, and the mail that the
// contact button opens. SetUp clears the shared game state, creates the overlay and runs a frame
// before a test looks at it; TearDown clears the state again, because the overlay is reached
// through a static Instance. The mail test also installs a recording system that notes opened
// addresses instead of acting on them.
class WaittingUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
    WaittingUI::Create();
    gf::World::Get().RunFrame(1.0 / 60);
  }
  void TearDown() override { gf::test::ResetGameState(); }
  // The lookup throws for a name that has no cell yet, so Show must come first.
  static gf::ui::Text* TextOf(const std::string& name) { return WaittingUI::Instance->usedCells.at(name).text_desc.get(); }
};

TEST_F(WaittingUITest, TemplateStartsHidden) {
  ASSERT_TRUE(WaittingUI::Instance->cellTemp);
  EXPECT_FALSE(WaittingUI::Instance->cellTemp->activeSelf());
}

TEST_F(WaittingUITest, NamedCellsShowAndHideApartAndAreReused) {
  auto* panel = gf::GameObject::Create("DepositInfoUI");
  WaittingUI::Show("PayC_DepositInfoUI", panel, "Connecting...");
  WaittingUI::Show("PayC_WebViewCanvas", nullptr, "");
  auto& w = *WaittingUI::Instance;
  EXPECT_TRUE(w.IsShown("PayC_DepositInfoUI"));
  EXPECT_TRUE(w.IsShown("PayC_WebViewCanvas"));
  EXPECT_EQ(w.usedCells.at("PayC_DepositInfoUI").obj->parent(), panel);
  EXPECT_EQ(w.usedCells.at("PayC_DepositInfoUI").obj->name, "Waitting_DepositInfoUI");
  // The object is named after what it hangs under, not after its key: with no panel given, the
  // overlay's own name is used.
  EXPECT_EQ(w.usedCells.at("PayC_WebViewCanvas").obj->name, "Waitting_WaittingUI");

  WaittingUI::Hide("PayC_DepositInfoUI");
  EXPECT_FALSE(w.IsShown("PayC_DepositInfoUI"));
  EXPECT_TRUE(w.IsShown("PayC_WebViewCanvas"));
  WaittingUI::Hide("never-shown");  // no cell: nothing happens

  WaittingUI::Show("PayC_DepositInfoUI", panel, "Again");  // a retry: same cell
  // Hide keeps the cell in the list, so showing the same name again adds nothing: still two cells.
  EXPECT_EQ(w.cells.size(), 2u);
  EXPECT_EQ(TextOf("PayC_DepositInfoUI")->text, "Again");
  EXPECT_TRUE(TextOf("PayC_DepositInfoUI")->gameObject()->activeSelf());
  EXPECT_FALSE(TextOf("PayC_WebViewCanvas")->gameObject()->activeSelf());  // empty text: hidden

  WaittingUI::Show(panel, "by object");
  // Here the key is the object's plain name, without "PayC_", so the same panel gets a third cell.
  EXPECT_TRUE(w.IsShown("DepositInfoUI"));
  EXPECT_EQ(w.cells.size(), 3u);
}

TEST_F(WaittingUITest, WithoutOverlayNothingHappens) {
  // Clearing the world destroys the overlay and resets Instance; the static Show and Hide must
  // then return quietly.
  gf::World::Get().Clear();
  EXPECT_EQ(WaittingUI::Instance, nullptr);
  WaittingUI::Show("x", nullptr, "d");
  WaittingUI::Hide("x");
}

namespace {

std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A "%" needs two characters after it: "%20" becomes one space, while a cut-off "%2" at the
    // end is copied as it stands. The extra step of 2 and the loop's own step pass over all three
    // characters.
    if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}
}  // namespace

TEST_F(WaittingUITest, SupportMailBodyAndAddress) {
  std::vector<std::string> opened;
  auto system = std::make_unique<RecordingSystem>(&opened);
  system->version = "1.2.3";
  system->platform = "Linux";
  system->device = "Box & Co #7";
  system->os = "Linux 6.1";
  gf::System::Install(std::move(system));
  ServiceConfig c;
  c.serverEmail = "help@gemfall.test";
  FunctionDefine::SetConfig(c);
  gf::GameObject::Create("Config")->AddComponent<FunctionDefine>()->userId = 0;
  gf::World::Get().RunFrame(1.0 / 60);
  FunctionDefine::Instance->userId = 23456;

  const std::string body = ContactUsUI::ServiceEmailBody();
  // The system line has no label, unlike the three before it.
  EXPECT_EQ(body, "ID:23456\nVersion:1.2.3\nModel:Box & Co #7\nLinux 6.1\n" + std::string(30, '-') +
                      "\nPlease tell us how can we help you:\n");

  auto* dialog = gf::GameObject::Create("ContactDialog");
  auto* btnObj = gf::GameObject::Create("ContactUs", dialog);
  auto* btn = btnObj->AddComponent<gf::ui::Button>();
  int stale = 0;
  btn->AddListener([&] { ++stale; });
  btnObj->AddComponent<ContactUsUI>();
  // The component has replaced the button's listeners by the end of this frame, so the click must
  // come after it.
  gf::World::Get().RunFrame(1.0 / 60);
  btn->Click();
  EXPECT_EQ(stale, 0);  // earlier listeners were removed
  EXPECT_FALSE(dialog->activeSelf());
  ASSERT_EQ(opened.size(), 1u);
  const std::string& uri = opened[0];
  const std::string head = "mailto:help@gemfall.test?subject=Contact%20us&body=";
  // This has to stop the test on a mismatch, because the body is cut out by the length of head.
  ASSERT_EQ(uri.rfind(head, 0), 0u) << uri;
  const std::string encodedBody = uri.substr(head.size());
  // The device name "Box & Co #7" puts this to the test: a raw "&" would start a new field and a
  // raw "#" would end the body.
  EXPECT_EQ(encodedBody.find_first_of(" \n&#?="), std::string::npos);  // no device text adds a field
  EXPECT_EQ(PercentDecode(encodedBody), body);
  // The recording system points at the local opened list, so it is removed before that list goes
  // out of scope.
  gf::System::Install(nullptr);
  FunctionDefine::ClearConfig();
}
