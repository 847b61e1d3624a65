/*
 * Puts the process-wide state of the game back to a blank start, so that a test does not inherit
 * what an earlier one left behind. One function runs a fixed sequence: pending preference writes,
 * the world and its objects, the engine's statics, then those of the board, level, progress, front
 * end and payment classes. Leftover singleton pointers follow, and the platform backends and the
 * preference store come last. Nothing registers itself here, so a class that gains static state
 * needs its own line in the sequence.
 */
#include "support/game_state.hpp"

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
#include "platform/services/mobile_services.hpp"
#include "platform/settings/player_prefs.hpp"
#include "platform/system/system_services.hpp"
#include "platform/webview/web_view.hpp"
#include "progress/data_loader.hpp"
#include "progress/data_manager.hpp"
#include "progress/selection_touch.hpp"
#include "progress/world_data.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"

namespace gf::test {

// The preference store may be closed on entry: only the flush depends on it being open, and all
// the other steps run either way.
void ResetGameState() {
  // Store writes still waiting report to their objects while those are alive; then the objects
  // go, whose OnDestroy may still reach the statics and backends reset below.
  if (PlayerPrefs::IsOpen()) PlayerPrefs::Flush();
  // Has to come before the static resets: whatever an OnDestroy writes into a static is then wiped
  // below, whereas in the opposite order it would survive into the next test.
  World::Get().Reset();
  Time::Reset();
  Input::Reset();
  Screen::ResetStatics();
  // Cleared after the world is reset, so it cannot go on pointing at a camera that went with it.
  Camera::main = nullptr;
  ui::EventSystem::ResetStatics();
  UiState::Reset();
  Report::Clear();
  ScriptSteps::Clear();
  // These roots are overwritten on each call, so a test that needs its own folders must set them
  // after the reset, not before.
  Resources::SetAssetsRoot("");
  Resources::SetGeneratedRoot("");
  Paths::SetDataDir("");

  ::JewelSpawn::ResetStatics();
  ::CellScript::ResetStatics();
  ::MapLoader::ResetStatics();
  ::Touch::ResetStatics();
  ::EditorMatch::ResetStatics();
  ::ProcessABC::ResetStatics();
  ::vfxController::ResetStatics();
  ::starFxController::ResetStatics();
  ::BoardSound::ResetStatics();

  ::Menu::ResetStatics();
  ::EffectTimer::ResetStatics();
  ::NortifyPanel::ResetStatics();
  ::HowToPlay::ResetStatics();
  ::LevelLinks::UrlStore.clear();
  ::ResetNumberStyle();

  ::WorldData::ResetStatics();
  ::DataLoader::ResetStatics();
  ::DataManager::ResetStatics();
  ::SelectionTouch::ResetStatics();
  ::WorldTouch::ResetStatics();
  ::SelectMapTouch::ResetStatics();

  ::HomePopup::ResetStatics();
  ::Menumove::ResetStatics();
  ::LoadingPanel::ResetStatics();
  ::Loadmainscene::ResetStatics();
  ::SponsorBreak::ResetStatics();
  ::AllServicesControls::ResetStatics();
  ::SoundController::ResetStatics();
  ::MusicController::ResetStatics();
  ::Autoplay::ResetStatics();

  NetWork::HttpRequest::ResetStatics();
  NetWork::HttpManager::ResetStatics();
  NetWork::ResponseParser::ResetStatics();
  NetWorkPayC::PayCenterManager::ResetStatics();
  ::CreditCardUI::ResetStatics();
  ::DepositInfoUI::ResetStatics();
  ::DepositJournal::ResetStatics();
  ::WebViewCanvas::ResetStatics();
  ::FunctionDefine::ClearConfig();
  ::ServerTimeTool::Reset();
  ::HelperFuncs::ResetStatics();

  // The kept singletons clear their Instance as the world destroys them; one made outside the
  // world (or a stale pointer a test left) is forgotten here.
  ::SoundController::Instance = nullptr;
  ::MusicController::Instance = nullptr;
  ::LoadingPanel::Instance = nullptr;
  // Runs after the ResetStatics calls of the same classes, so Instance ends up null whatever those
  // calls do with it.
  NetWork::HttpManager::Instance = nullptr;
  NetWorkPayC::PayCenterManager::Instance = nullptr;
  ::FunctionDefine::Instance = nullptr;
  ::DepositInfoUI::Instance = nullptr;
  ::CreditCardUI::Instance = nullptr;
  ::WebViewCanvas::Instance = nullptr;
  ::WaittingUI::Instance = nullptr;
  ::NoticeToast::Instance = nullptr;
  ::DepositRecovery::Instance = nullptr;

  // A backend put in by a test stays in place until here, where objects destroyed by the world
  // reset can still reach it.
  audio::AudioSystem::Install(nullptr);
  audio::AudioSystem::ReleaseDevice();
  services::MobileServices::Install(nullptr);
  System::Install(nullptr);
  webview::WebViews::InstallBackendForTests(nullptr);
  webview::WebViews::SetLogSink(nullptr);
  // The sink goes before the store closes, so nothing logged during Close reaches a sink that
  // belongs to a finished test.
  PlayerPrefs::SetLogSink(nullptr);
  PlayerPrefs::Close();
  // Changed only once the store is closed, so the directory never moves under an open one.
  PlayerPrefs::SetDefaultDirectory("");
}

}  // namespace gf::test
