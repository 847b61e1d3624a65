// The shared reset puts every class-level field back to the value the process started with, so
// no test sees what another one left.
#include "support/game_state.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "board/board_sound.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/process_abc.hpp"
#include "board/star_fx.hpp"
#include "board/touch.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/report.hpp"
#include "engine/resources.hpp"
#include "engine/script_steps.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui_state.hpp"
#include "frontend/all_services_controls.hpp"
#include "frontend/home_popup.hpp"
#include "frontend/home_scene.hpp"
#include "frontend/loading_scene.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "frontend/sponsor_break.hpp"
#include "gameserver/http_manager.hpp"
#include "gameserver/http_request.hpp"
#include "gameserver/response_parser.hpp"
#include "level/effect_timer.hpp"
#include "level/how_to_play.hpp"
#include "level/level_links.hpp"
#include "level/menu.hpp"
#include "level/nortify_panel.hpp"
#include "util/number_text.hpp"
#include "paycentre/credit_card_ui.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_recovery.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/notice_toast.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/waitting_ui.hpp"
#include "paycentre/web_view_canvas.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/null/null_audio.hpp"
#include "platform/services/mobile_services.hpp"
#include "platform/settings/player_prefs.hpp"
#include "platform/system/system_services.hpp"
#include "platform/webview/web_view.hpp"
#include "progress/data_loader.hpp"
#include "progress/data_manager.hpp"
#include "progress/selection_touch.hpp"
#include "progress/world_data.hpp"
#include "support/recording_system.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"

namespace {

// One piece of class-level state: how a test leaves it changed, and whether it is back at the
// value it had when the table was made (before any test ran).
struct Field {
  // Also the last part of the test's name, so gtest requires it to be unique in the table and made
  // of letters, digits and underscores only.
  std::string name;
  // Has to leave something atStart can tell from the start value. GuardedTest runs it again with
  // the other rows' changes in place.
  std::function<void()> dirty;
  std::function<bool()> atStart;
};
void PrintTo(const Field& f, std::ostream* os) { *os << f.name; }

template <class T>
Field Value(std::string name, T& field, T changed) {
  // Rows get copied, by gtest among others; through the shared pointer the copies of a row read
  // one stored start value, which nothing writes after this.
  auto start = std::make_shared<T>(field);
  // The field is captured by reference and used long after this call returns, so it must live as
  // long as the table, as a static does. The comparison is exact, for floats as well: a reset has
  // to assign the same value, not one close to it.
  return {std::move(name), [&field, changed] { field = changed; }, [&field, start] { return field == *start; }};
}
// A pointer left behind by a test; never followed, only forgotten.
template <class T>
Field Pointer(std::string name, T*& field) {
  // Multiplying the alignment gives an address that is not null yet correctly aligned for T: an
  // alignment of 8 makes 512. Unlike Value, this records no start but takes it to be null, so a
  // pointer already set when the process starts would fail its row's first check.
  return {std::move(name), [&field] { field = reinterpret_cast<T*>(alignof(T) * 64); }, [&field] { return field == nullptr; }};
}
template <class F>
Field Hook(std::string name, std::function<F>& field) {
  // The generic lambda takes whatever arguments F passes, so one body serves hooks of different
  // signatures. It returns nothing, so a hook that must return a value would not compile here.
  return {std::move(name), [&field] { field = [](auto&&...) {}; }, [&field] { return !field; }};
}
// For containers that start empty. The item's type is named through C and so is not deduced, which
// lets a row pass a string literal or a braced pair such as {"X-Left", "over"}.
template <class C>
Field Filled(std::string name, C& field, typename C::value_type item) {
  // insert with a position works on vectors, where end() appends, and on sets and maps, where it
  // is only a hint for the search, so one helper covers both kinds.
  return {std::move(name), [&field, item] { field.insert(field.end(), item); }, [&field] { return field.empty(); }};
}

std::filesystem::path TempDir() {
  // The process id keeps test programs running side by side apart: process 4321 uses
  // gemfall_game_state_4321.
  return std::filesystem::temp_directory_path() / ("gemfall_game_state_" + std::to_string(::getpid()));
}

// Reads the start values while it builds the rows, so the moment of the call decides what counts
// as the start. Rows that fit no helper bring their own lambdas: those for DataManager's listener
// lists do not assume an empty start but capture the size n here and expect it again, and the
// number style is judged by how FormatN0 writes 1234567.
std::vector<Field> Fields() {
  // Order matters to GuardedTest, which makes the changes one after another: each has to work on
  // top of those above it. The pollInput and render rows hold references into the object
  // World::Get() returns now, so a reset must empty that object's hooks and not replace the
  // object.
  std::vector<Field> f = {
      Value("Time_timeScale", gf::Time::timeScale, 0.f),
      Value("Time_deltaTime", gf::Time::deltaTime, 0.5f),
      Value("Time_unscaledDeltaTime", gf::Time::unscaledDeltaTime, 0.5f),
      Value("Time_smoothDeltaTime", gf::Time::smoothDeltaTime, 0.5f),
      Value("Time_time", gf::Time::time, 99.0),
      Value("Time_realtimeSinceStartup", gf::Time::realtimeSinceStartup, 99.0),
      Value<int64_t>("Time_frameCount", gf::Time::frameCount, 1234),
      Value("Screen_width", gf::Screen::width, 1080),
      Value("Screen_height", gf::Screen::height, 1920),
      Value("Screen_dpiScale", gf::Screen::dpiScale, 2.f),
      Value("EventSystem_dragThreshold", gf::ui::EventSystem::dragThreshold, 1.f),
      Pointer("Camera_main", gf::Camera::main),
      Hook("Input_observer", gf::Input::observer),
      {"Input_pointer", [] { gf::Input::PointerPress({10, 20}); },
       [] { return !gf::Input::GetMouseButton() && gf::Input::mousePosition() == gf::Vec2{}; }},
      {"Input_focusGains", [] { gf::Input::FocusGained(); }, [] { return gf::Input::focusGains() == 0; }},
      {"UiState_notice", [] { gf::UiState::Notice("left over"); }, [] { return gf::UiState::lastNotice().empty(); }},
      {"Report_field", [] { gf::Report::Set("leftOver", [] { return 1; }); }, [] { return !gf::Report::Has("leftOver"); }},
      {"ScriptSteps_step", [] { gf::ScriptSteps::Register("leftOver", [](const std::string&, int) { return gf::ScriptStepResult::Done(); }); },
       [] { return gf::ScriptSteps::Find("leftOver") == nullptr; }},
      {"World_scene", [] { gf::World::Get().RegisterScene("LeftOver", [] {}); }, [] { return !gf::World::Get().HasScene("LeftOver"); }},
      {"World_object", [] { gf::GameObject::Create("LeftOver")->DontDestroyOnLoad(); },
       [] { return gf::World::Get().objectCount() == 0; }},
      Hook("World_pollInput", gf::World::Get().pollInput),
      Hook("World_render", gf::World::Get().render),
      {"Resources_generatedRoot", [] { gf::Resources::SetGeneratedRoot("/left/over"); }, [] { return gf::Resources::generatedRoot().empty(); }},

      Value("JewelSpawn_spawnStart", JewelSpawn::spawnStart, false),
      Value("JewelSpawn_isRespawn", JewelSpawn::isRespawn, true),
      {"JewelSpawn_posX", [] { JewelSpawn::posX.fill(3); }, [] { return JewelSpawn::posX == decltype(JewelSpawn::posX){}; }},
      Pointer("JewelSpawn_Instance", JewelSpawn::Instance),
      Value("CellScript_map", CellScript::map, FilledGrid(5)),
      Value("CellScript_movedone", CellScript::movedone, false),
      Pointer("CellScript_Instance", CellScript::Instance),
      Value<uint8_t>("MapLoader_Mode", MapLoader::Mode, 0),
      Value("MapLoader_MapPlayer", MapLoader::MapPlayer, Player{30, "1-30", true, 2, 500}),
      Value("MapLoader_TIMEPLAYER", MapLoader::TIMEPLAYER, 60.f),
      Value("MapLoader_time", MapLoader::time, 30.f),
      Value("MapLoader_coinRewardBase", MapLoader::coinRewardBase, 21),
      Value<int64_t>("MapLoader_score", MapLoader::score, 900),
      Value("MapLoader_CellNotEmpty", MapLoader::CellNotEmpty, 7),
      Value("MapLoader_Starwin", MapLoader::Starwin, true),
      Value<std::string>("MapLoader_scoreText", MapLoader::scoreText, "900"),
      Value<std::string>("MapLoader_levelText", MapLoader::levelText, "30"),
      Value<std::string>("MapLoader_highScoreText", MapLoader::highScoreText, "1,000"),
      Value<std::string>("MapLoader_background", MapLoader::background, "bg2"),
      Value<std::string>("MapLoader_refusedLevel", MapLoader::refusedLevel, "1-30"),
      Value("Touch_isPause", Touch::isPause, true),
      Value("Touch_isSwap", Touch::isSwap, 2),
      Value("Touch_supportTime", Touch::supportTime, 9.f),
      Value("Touch_supportTimeRp", Touch::supportTimeRp, 9.f),
      Value("Touch_autoplay", Touch::autoplay, true),
      Pointer("Touch_Instance", Touch::Instance),
      Value("Touch_moves", Touch::moves, 12),
      Value("Touch_rebuilds", Touch::rebuilds, 2),
      Value("EditorMatch_down", EditorMatch::down, true),
      Value("EditorMatch_SetCount", EditorMatch::SetCount, 4),
      Value("EditorMatch_bonusLighting", EditorMatch::bonusLighting, 3),
      Pointer("EditorMatch_Instance", EditorMatch::Instance),
      Value("ProcessABC_DropTimer", ProcessABC::DropTimer, 0.3f),
      Value("ProcessABC_showstar", ProcessABC::showstar, true),
      Pointer("ProcessABC_Instance", ProcessABC::Instance),
      Value("vfxController_stars", vfxController::stars, 3),
      Pointer("starFxController_current", starFxController::current),
      Hook("BoardSound_player", BoardSound::player),

      Value("Menu_isRun", Menu::isRun, true),
      Value("Menu_IsWin", Menu::IsWin, true),
      Value("Menu_IsLose", Menu::IsLose, true),
      Value<int64_t>("Menu_scorebar", Menu::scorebar, 4000),
      Value("Menu_isUsedFreeze", Menu::isUsedFreeze, 1),
      Value("Menu_isBoom", Menu::isBoom, 1),
      Value("Menu_isRowLighting", Menu::isRowLighting, 1),
      Value("Menu_isColumnLighting", Menu::isColumnLighting, 1),
      Value("Menu_isTimeBonus", Menu::isTimeBonus, 1),
      Value("Menu_isGodLighting", Menu::isGodLighting, 1),
      Value("Menu_buyIAP", Menu::buyIAP, 1),
      Value("Menu_isWatchAds", Menu::isWatchAds, 1),
      Value<std::string>("Menu_lastBooster", Menu::lastBooster, "bomb 3,4"),
      Value("EffectTimer_Combo", EffectTimer::Combo, 5),
      Value("EffectTimer_isResetCombo", EffectTimer::isResetCombo, false),
      Pointer("NortifyPanel_Instance", NortifyPanel::Instance),
      Value("NortifyPanel_holdSeconds", NortifyPanel::holdSeconds, 0.1f),
      Pointer("HowToPlay_Instance", HowToPlay::Instance),
      Value<std::string>("LevelLinks_UrlStore", LevelLinks::UrlStore, "https://store.example/x"),
      {"NumberStyle", [] { SetNumberStyle(NumberStyle{"#", "\1"}); }, [start = FormatN0(1234567)] { return FormatN0(1234567) == start; }},

      Value("WorldData_world", WorldData::world, 2),
      Filled("WorldData_Maps", WorldData::Maps, Player{1, "1-01", true, 0, 0}),
      Filled("DataLoader_DataPlayer", DataLoader::DataPlayer, Player{1, "1-01", true, 0, 0}),
      Pointer("DataManager_Instance", DataManager::Instance),
      {"DataManager_CoinsUpdated", [] { DataManager::CoinsUpdated.push_back([](int) {}); },
       [n = DataManager::CoinsUpdated.size()] { return DataManager::CoinsUpdated.size() == n; }},
      {"DataManager_PlayTimesUpdated", [] { DataManager::PlayTimesUpdated.push_back([](int) {}); },
       [n = DataManager::PlayTimesUpdated.size()] { return DataManager::PlayTimesUpdated.size() == n; }},
      {"DataManager_SpinTicketUpdated", [] { DataManager::SpinTicketUpdated.push_back([](int) {}); },
       [n = DataManager::SpinTicketUpdated.size()] { return DataManager::SpinTicketUpdated.size() == n; }},
      Value("DataManager_warnedNotSaving", DataManager::warnedNotSaving, true),
      Value("SelectionTouch_pageStep", SelectionTouch::pageStep, 9.f),
      Value("WorldTouch_isMove", WorldTouch::isMove, true),
      Value("WorldTouch_WorldIndex", WorldTouch::WorldIndex, 2),
      Value("SelectMapTouch_isMove", SelectMapTouch::isMove, true),
      Value("SelectMapTouch_GroupIndex", SelectMapTouch::GroupIndex, 3),
      Value("SelectMapTouch_world", SelectMapTouch::world, 3),

      Pointer("HomePopup_Instance", HomePopup::Instance),
      Value("HomePopup_buyIAP", HomePopup::buyIAP, 1),
      Value("HomePopup_isWatchAds", HomePopup::isWatchAds, 1),
      Value<std::string>("HomePopup_moreGamesLink", HomePopup::moreGamesLink, "https://x.example"),
      Value<std::string>("HomePopup_chatLink", HomePopup::chatLink, "https://y.example"),
      Value("Menumove_leaveDelay", Menumove::leaveDelay, 0.0),
      Hook("Menumove_onClassic", Menumove::onClassic),
      Hook("Menumove_onInitServices", Menumove::onInitServices),
      Value("LoadingPanel_hideAfterLoad", LoadingPanel::hideAfterLoad, 0.0),
      Value("Loadmainscene_wait", Loadmainscene::wait, 0.0),
      Value("SponsorBreak_lengthSeconds", SponsorBreak::lengthSeconds, 0.1f),
      Hook("AllServicesControls_menuRewardAdsCallBack", AllServicesControls::menuRewardAdsCallBack),
      Pointer("SoundController_Sound", SoundController::Sound),
      Pointer("MusicController_Music", MusicController::Music),
      Value("Autoplay_pace", Autoplay::pace, 0.0),

      Value<std::string>("HttpRequest_timezone", NetWork::HttpRequest::timezone, "+08:00"),
      Filled("HttpManager_uniqueAPIs", NetWork::HttpManager::uniqueAPIs, "game/start"),
      Value<std::string>("HttpManager_GSAPIURL", NetWork::HttpManager::GSAPIURL, "http://127.0.0.1:1/api"),
      Filled("HttpManager_headers", NetWork::HttpManager::headers, {"X-Left", "over"}),
      Value<std::string>("PayCenterManager_APIURL", NetWorkPayC::PayCenterManager::APIURL, "http://127.0.0.1:1/api/v1"),
      Filled("PayCenterManager_uniqueAPIs", NetWorkPayC::PayCenterManager::uniqueAPIs, "charge/create"),
      Value("CreditCardUI_IsBrowserMode", CreditCardUI::IsBrowserMode, true),
      {"CreditCardUI_commodity", [] { CreditCardUI::commodity.productId = "Package99Gems"; },
       [] { return CreditCardUI::commodity.productId.empty(); }},
      {"DepositInfoUI_chargeCreateResponse",
       [] { DepositInfoUI::chargeCreateResponse = std::make_shared<NetWork::ChargeCreateResponse>(); },
       [] { return DepositInfoUI::chargeCreateResponse == nullptr; }},
      {"ResponseParser_registered", [] { NetWork::ResponseParser::Register<NetWork::Response>("rank/info"); },
       [n = NetWork::ResponseParser::responseParsers().size()] {
         // The size alone is not enough: a reset that lost one of the n readers but kept the one
         // for "rank/info" would still count n. The lookup alone would miss a reset that removed
         // the new reader together with some that were there from the start.
         return NetWork::ResponseParser::responseParsers().size() == n &&
                !NetWork::ResponseParser::responseParsers().count("rank/info");
       }},
      Filled("DepositJournal_active", DepositJournal::active, "order-1"),
      Value("ServerTimeTool_serverTimeSpanSeconds", ServerTimeTool::serverTimeSpanSeconds, 1.7e9),
      Value("ServerTimeTool_realtimeSinceStartup", ServerTimeTool::realtimeSinceStartup, 5.0),
      Hook("HelperFuncs_notificationSink", HelperFuncs::notificationSink),

      {"PlayerPrefs_open", [] { gf::PlayerPrefs::Open((TempDir() / "settings.db").string()); },
       [] { return !gf::PlayerPrefs::IsOpen(); }},
      {"AudioSystem_installed", [] { gf::audio::AudioSystem::Install(std::make_unique<gf::audio::NullAudio>()); },
       [] { return !gf::audio::AudioSystem::Installed(); }},
      {"AudioSystem_deviceHeld", [] { gf::audio::AudioSystem::HoldDevice(); },
       [] { return !gf::audio::AudioSystem::DeviceHeld(); }},
      {"SystemServices_installed", [] { gf::System::Install(std::make_unique<RecordingSystem>(nullptr)); },
       [] { return dynamic_cast<RecordingSystem*>(&gf::System::Get()) == nullptr; }},
  };
  // Instances of the kept singletons.
  f.push_back(Pointer("SoundController_Instance", SoundController::Instance));
  f.push_back(Pointer("MusicController_Instance", MusicController::Instance));
  f.push_back(Pointer("LoadingPanel_Instance", LoadingPanel::Instance));
  f.push_back(Pointer("AllServicesControls_Instance", AllServicesControls::Instance));
  f.push_back(Pointer("HttpManager_Instance", NetWork::HttpManager::Instance));
  f.push_back(Pointer("PayCenterManager_Instance", NetWorkPayC::PayCenterManager::Instance));
  f.push_back(Pointer("FunctionDefine_Instance", FunctionDefine::Instance));
  f.push_back(Pointer("DepositInfoUI_Instance", DepositInfoUI::Instance));
  f.push_back(Pointer("CreditCardUI_Instance", CreditCardUI::Instance));
  f.push_back(Pointer("WebViewCanvas_Instance", WebViewCanvas::Instance));
  f.push_back(Pointer("WaittingUI_Instance", WaittingUI::Instance));
  f.push_back(Pointer("NoticeToast_Instance", NoticeToast::Instance));
  f.push_back(Pointer("DepositRecovery_Instance", DepositRecovery::Instance));
  return f;
}

// Made once, before any test: each row's start is the value the process began with.
const std::vector<Field>& Table() {
  // Built on the first call and kept until the process ends. Building it again later would take
  // values left by a test as the start, and the checks would then accept them.
  static const std::vector<Field> t = Fields();
  return t;
}

// One test per row. It holds no GameStateGuard because the test makes the reset itself, between
// two looks at the field; that reset also prepares the state for the next row.
class ResetTest : public ::testing::TestWithParam<Field> {
 protected:
  // The PlayerPrefs_open row needs the folder to be there when it opens settings.db.
  static void SetUpTestSuite() { std::filesystem::create_directories(TempDir()); }
  static void TearDownTestSuite() {
    // Closes the settings store before its folder is deleted, even when the last test stopped at
    // an assertion and never reached its own reset.
    gf::test::ResetGameState();
    std::filesystem::remove_all(TempDir());
  }
};

TEST_P(ResetTest, PutsTheFieldBackToItsStartValue) {
  const Field& f = GetParam();
  // Fails when an earlier test left the field changed, or when the row is wrong about the start,
  // such as a Filled container that already holds something. The later checks would mean nothing
  // then, so the test stops.
  ASSERT_TRUE(f.atStart()) << f.name << " was not at its start value before the test changed it";
  f.dirty();
  // Catches a row whose changed value equals the start. If isRespawn started as true, setting it
  // to true would change nothing, and the last check would pass even with a reset that skipped the
  // field.
  ASSERT_FALSE(f.atStart()) << f.name << " did not change: the row checks nothing";
  gf::test::ResetGameState();
  EXPECT_TRUE(f.atStart()) << f.name << " kept the value a test left";
}

// The rows are made while gtest registers the tests, before it runs one. Test names end in the
// field's name, as in EveryField/ResetTest.PutsTheFieldBackToItsStartValue/Time_timeScale, so a
// filter can pick out one field.
INSTANTIATE_TEST_SUITE_P(EveryField, ResetTest, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<Field>& info) { return info.param.name; });

// A fixture holding the guard: whatever one test leaves, the next sees the start values.
class GuardedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::filesystem::create_directories(TempDir()); }
  // Needs no reset first, unlike ResetTest: the last fixture object, and the guard in it, is
  // destroyed before this runs, and that has closed the settings store.
  static void TearDownTestSuite() { std::filesystem::remove_all(TempDir()); }
  // gtest makes a new fixture object for each test, so the reset runs before the body and again
  // after it, even if an assertion fails.
  gf::test::GameStateGuard guard;
};

// Has no reset in its body; that is left to the guard. ResetGameState then has to destroy the
// LeftOver object while the Instance pointers hold made-up addresses, so it must clear those
// without using them.
TEST_F(GuardedTest, LeavesEveryFieldChanged) {
  for (const Field& f : Table()) f.dirty();
  // A second loop, so that the checks see the changes together: a row whose change undid that of
  // an earlier row would show here.
  for (const Field& f : Table()) EXPECT_FALSE(f.atStart()) << f.name;
}

// gtest runs tests in the order written unless told to shuffle, so this normally follows the test
// above. Run alone, it still checks that a reset of an untouched process keeps the start values.
TEST_F(GuardedTest, SeesEveryFieldAtItsStartValue) {
  for (const Field& f : Table()) EXPECT_TRUE(f.atStart()) << f.name;
}

}  // namespace
