// The board half of "PlayScene": objects, templates and the picture names they show.
#include "board/board_scenes.hpp"

#include <functional>
#include <string>
#include <vector>

#include "board/board_art.hpp"
#include "board/board_clips.hpp"
#include "board/board_picture.hpp"
#include "board/board_view.hpp"
#include "board/cell.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/process_abc.hpp"
#include "board/star_fx.hpp"
#include "board/star_move.hpp"
#include "board/touch.hpp"
#include "util/global_consts.hpp"

namespace {

// Effects and pop-ups draw over every board piece; banners over those.
constexpr int kEffectOrder = 5;
constexpr int kBannerOrder = 10;
constexpr int kBackgroundOrder = -200;  // under the level's colour washes
constexpr int kShowOrder = 60;          // the star show over the win panel

// A template showing one picture, optionally playing one clip whenever it is shown.
gf::PrefabRef Picture(const std::string& name, const std::string& picture,
                      std::function<gf::AnimationClip()> clip = nullptr, int order = 0) {
  return gf::MakePrefab(name, [name, picture, clip, order](gf::GameObject* o) {
    o->name = name;
    boardview::AddPicture(o, picture, order);
    if (clip) boardview::AddClip(o, clip());
  });
}

// A mark drawn on a jewel: it is cut off above the board with its jewel.
gf::PrefabRef JewelMark(const std::string& name, const std::string& picture,
                        std::function<gf::AnimationClip()> clip = nullptr) {
  return gf::MakePrefab(name, [name, picture, clip](gf::GameObject* o) {
    o->name = name;
    boardview::AddPicture(o, picture);
    boardview::SpriteOf(o)->clipToBoard = true;
    if (clip) boardview::AddClip(o, clip());
  });
}

// A lock or ice overlay: its picture, and a "Break" child that plays the break frames when the
// overlay goes. Ice lets the frozen jewel show through.
gf::PrefabRef Overlay(const std::string& name, const std::string& picture, float alpha = 1) {
  return gf::MakePrefab(name, [name, picture, alpha](gf::GameObject* o) {
    o->name = name;
    boardview::AddPicture(o, picture);
    boardview::SpriteOf(o)->color.a = alpha;
    gf::GameObject* b = gf::GameObject::Create("Break", o);
    b->AddComponent<BoardPicture>()->picture = picture + "_Break";
    const auto frames = boardart::BreakFrames(picture);
    for (size_t i = 0; i < frames.size(); ++i)
      boardview::AddArt(gf::GameObject::Create("Frame" + std::to_string(i + 1), b), frames[i], kEffectOrder);
    boardview::AddClip(b, boardclips::OverlayBreak());
    b->SetActive(false);
    boardview::SpriteOf(o)->hideWhileActive = b;
  });
}

// The star overlay; its "Anim" child sparkles once the flying star has arrived.
gf::PrefabRef StarOverlay() {
  return gf::MakePrefab("StarWinA", [](gf::GameObject* o) {
    o->name = "StarWinA";
    boardview::AddPicture(o, "star_overlay");
    boardview::SpriteOf(o)->clipToBoard = true;
    gf::GameObject* a = gf::GameObject::Create("Anim", o);
    a->localPosition = {0, 0, 0.02f};  // the sparkle turns behind the star
    boardview::AddPicture(a, "star_overlay_Anim");
    boardview::SpriteOf(a)->clipToBoard = true;
    boardview::AddClip(a, boardclips::Spin(3.f));
    a->SetActive(false);
  });
}

// The score pop-up: the picture rises on a child, the pooled object stays where it was put.
gf::PrefabRef ScorePopup() {
  return gf::MakePrefab("Number", [](gf::GameObject* o) {
    o->name = "Number";
    auto* pic = o->AddComponent<BoardPicture>();
    pic->picture = "score0";
    gf::GameObject* p = gf::GameObject::Create("Pic", o);
    auto* sprite = p->AddComponent<BoardSprite>();
    sprite->source = pic;
    sprite->sortingOrder = kEffectOrder;
    boardview::AddClip(o, boardclips::ScorePopup());
  });
}

// Three stars over the win panel's star slots, one by one.
gf::PrefabRef StarShow() {
  return gf::MakePrefab("StarShow", [](gf::GameObject* o) {
    o->name = "StarShow";
    o->tag = "Effects";
    o->localPosition = {0, 0, -5.6f};
    auto* fx = o->AddComponent<starFxController>();
    for (int i = 0; i < 3; ++i) {
      gf::GameObject* s = gf::GameObject::Create("Star" + std::to_string(i + 1), o);
      s->localPosition = {float(i - 1) * 1.5f, 1.8f, 0};
      boardview::AddPicture(s, "show_star", kShowOrder);
      gf::GameObject* sparkle = gf::GameObject::Create("Sparkle", s);
      sparkle->localPosition = {0, 0, 0.01f};
      boardview::AddPicture(sparkle, "show_sparkle", kShowOrder - 1);
      boardview::AddClip(sparkle, boardclips::Spin(2.5f));
      boardview::AddClip(s, boardclips::StarPop());
      s->SetActive(false);  // until the show reaches it
      fx->starFX[i] = s;
    }
  });
}

constexpr float kSlideFrom = 7.f;  // the cell container starts right of the screen

}  // namespace

void BuildBoard() {
  gf::GameObject* cam = gf::GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<gf::Camera>();
  camera->orthographicSize = 7.2f;
  camera->background = gf::Color::Rgba8(24, 20, 48);

  gf::GameObject* bg = gf::GameObject::Create("Background");
  bg->localPosition = {0, 0, 5};
  auto* bgPic = boardview::AddPicture(bg, "", kBackgroundOrder);
  boardview::SpriteOf(bg)->fillCamera = true;

  std::vector<std::string> cellsprite = {"cell_classic"};
  for (int i = 1; i <= 9; ++i) cellsprite.push_back("cell" + std::to_string(i));
  // Units digit 4 lock, 5 thin ice, 6 thick ice.
  std::vector<gf::PrefabRef> overlays = {Overlay("Lock", "lock"), Overlay("Ice", "ice1", 0.8f),
                                         Overlay("Ice", "ice2", 0.85f)};

  gf::GameObject* board = gf::GameObject::Create("Board");
  board->localPosition = {boardframe::kBoardCentreX, 0, 0};
  gf::GameObject* cells = gf::GameObject::Create("CellContainer", board);
  cells->localPosition = {kSlideFrom, boardframe::kBoardY, 0};
  auto* cs = cells->AddComponent<CellScript>();
  cs->cellTemplate = gf::MakePrefab("Cell", [](gf::GameObject* o) {
    o->name = "Cell";
    o->AddComponent<BoardPicture>();
    boardview::DressCell(o);
    o->AddComponent<Cell>();
  });
  cs->cellsprite = cellsprite;
  cs->CellEffect = overlays;

  gf::GameObject* jewels = gf::GameObject::Create("JewelContainer", board);
  jewels->localPosition = {CellScript::kSlideTo, boardframe::kBoardY, 0};
  auto* js = jewels->AddComponent<JewelSpawn>();
  for (int k = 0; k <= 6; ++k) js->JewelSprites.push_back("jewel" + std::to_string(k));
  js->clockTemplate = JewelMark("Clock", "clock_overlay");
  auto pulse = [] { return boardclips::Pulse(0.94f, 1.06f, 0.9f); };
  js->effect = {JewelMark("BombOverlay", "bomb_overlay", pulse),
                JewelMark("Type9Overlay", "type9_overlay", [] { return boardclips::Spin(4.f); }),
                Picture("BombBlast", "bomb_blast", boardclips::BombBlast, kEffectOrder),
                Picture("RowBeam", "row_beam", boardclips::RowBeam, kEffectOrder),
                Picture("ColumnBeam", "column_beam", boardclips::ColumnBeam, kEffectOrder),
                Picture("Lightning", "lightning_flash", boardclips::LightningFlash, kEffectOrder),
                JewelMark("LightningOverlay", "lightning_overlay", pulse),
                Picture("ClearBurst", "clear_burst", boardclips::ClearBurst, kEffectOrder)};
  js->Number = ScorePopup();
  for (int k = 0; k <= 12; ++k) js->NumberSprite.push_back("score" + std::to_string(k));
  js->starTemplate = StarOverlay();

  gf::GameObject* match = gf::GameObject::Create("EditorMatch");
  match->AddComponent<EditorMatch>();

  gf::GameObject* refill = gf::GameObject::Create("ProcessABC");
  auto* pa = refill->AddComponent<ProcessABC>();
  pa->star = js->starTemplate;
  pa->stareff = gf::MakePrefab("FlyingStar", [](gf::GameObject* o) {
    o->name = "FlyingStar";
    boardview::AddPicture(o, "flying_star", kEffectOrder);
    boardview::AddClip(o, boardclips::Spin(1.2f));
    o->AddComponent<StarMove>();
  });
  gf::GameObject* starFrom = gf::GameObject::Create("StarFrom");
  starFrom->localPosition = {0, 6.2f, -1.3f};
  pa->starFrom = starFrom;
  // The refill driver runs once the first jewels are on their way.
  pa->SetEnabled(false);
  ProcessABC::DropTimer = 0;
  ProcessABC::showstar = false;

  gf::GameObject* touchObj = gf::GameObject::Create("Touch");
  auto* touch = touchObj->AddComponent<Touch>();
  touch->vienxanh = Picture("vienxanh", "select_marker", [] { return boardclips::Pulse(1.f, 1.06f, 0.8f); });
  touch->nomove = Picture("NoMove", "nomove", boardclips::NoMoves, kBannerOrder);

  gf::GameObject* banner = gf::GameObject::Create("LevelBanner");
  banner->localPosition = {0, 1.0f, -1.2f};
  gf::GameObject* ribbon = gf::GameObject::Create("Ribbon", banner);
  ribbon->localPosition = {0, 1.05f, 0};
  boardview::AddPicture(ribbon, "level_ribbon", kBannerOrder);
  boardview::AddClip(ribbon, boardclips::LevelDigit());
  ribbon->SetActive(false);
  banner->AddComponent<LevelBannerView>()->ribbon = ribbon;
  gf::GameObject* loader = gf::GameObject::Create("MapLoader");
  auto* ml = loader->AddComponent<MapLoader>();
  ml->numberBanner = Picture("BannerDigit", "num0", boardclips::LevelDigit, kBannerOrder);
  ml->bannerParent = banner;
  bgPic->picture = MapLoader::background;
  vfxController::starShow = StarShow();
}

void RegisterBoardScenes() { gf::World::Get().RegisterScene(GlobalConsts::SCENE_PLAY, BuildBoard); }
