// The board half of "PlayScene": objects, templates and the picture names they show.
#include "board/board_scenes.hpp"

#include <string>
#include <vector>

#include "board/board_picture.hpp"
#include "board/cell.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/process_abc.hpp"
#include "board/star_move.hpp"
#include "board/touch.hpp"

namespace {

// A template showing one picture; with a "Break" or "Anim" child when the picture animates.
gf::PrefabRef Picture(const std::string& name, const std::string& picture, const char* child = nullptr) {
  return gf::MakePrefab(name, [name, picture, child](gf::GameObject* o) {
    o->name = name;
    o->AddComponent<BoardPicture>()->picture = picture;
    if (child) {
      gf::GameObject* c = gf::GameObject::Create(child, o);
      c->AddComponent<BoardPicture>()->picture = picture + "_" + child;
      c->SetActive(false);
    }
  });
}

constexpr float kBoardY = -4.6f;   // local row 0 of both containers
constexpr float kSlideFrom = 7.f;  // the cell container starts right of the screen

}  // namespace

void BuildBoard() {
  gf::GameObject* cam = gf::GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<gf::Camera>();
  camera->orthographicSize = 7.2f;
  camera->background = gf::Color::Rgba8(24, 20, 48);

  gf::GameObject* bg = gf::GameObject::Create("Background");
  bg->localPosition = {0, 0, 5};
  auto* bgPic = bg->AddComponent<BoardPicture>();

  std::vector<std::string> cellsprite = {"cell_classic"};
  for (int i = 1; i <= 9; ++i) cellsprite.push_back("cell" + std::to_string(i));
  std::vector<gf::PrefabRef> overlays;
  overlays.push_back(Picture("Lock", "lock", "Break"));
  for (int u = 5; u <= 9; ++u) overlays.push_back(Picture("Ice", "ice", "Break"));

  gf::GameObject* cells = gf::GameObject::Create("CellContainer");
  cells->localPosition = {kSlideFrom, kBoardY, 0};
  auto* cs = cells->AddComponent<CellScript>();
  cs->cellTemplate = gf::MakePrefab("Cell", [](gf::GameObject* o) {
    o->name = "Cell";
    o->AddComponent<BoardPicture>();
    o->AddComponent<Cell>();
  });
  cs->cellsprite = cellsprite;
  cs->CellEffect = overlays;

  gf::GameObject* jewels = gf::GameObject::Create("JewelContainer");
  jewels->localPosition = {CellScript::kSlideTo, kBoardY, 0};
  auto* js = jewels->AddComponent<JewelSpawn>();
  for (int k = 0; k <= 6; ++k) js->JewelSprites.push_back("jewel" + std::to_string(k));
  js->clockTemplate = Picture("Clock", "clock_overlay");
  js->effect = {Picture("BombOverlay", "bomb_overlay"),     Picture("Type9Overlay", "type9_overlay", "Anim"),
                Picture("BombBlast", "bomb_blast"),         Picture("RowBeam", "row_beam"),
                Picture("ColumnBeam", "column_beam"),       Picture("Lightning", "lightning_flash"),
                Picture("LightningOverlay", "lightning_overlay"), Picture("ClearBurst", "clear_burst")};
  js->Number = Picture("Number", "score0");
  for (int k = 0; k <= 12; ++k) js->NumberSprite.push_back("score" + std::to_string(k));
  js->starTemplate = Picture("StarWinA", "star_overlay", "Anim");

  gf::GameObject* board = gf::GameObject::Create("EditorMatch");
  board->AddComponent<EditorMatch>();

  gf::GameObject* refill = gf::GameObject::Create("ProcessABC");
  auto* pa = refill->AddComponent<ProcessABC>();
  pa->star = js->starTemplate;
  pa->stareff = gf::MakePrefab("FlyingStar", [](gf::GameObject* o) {
    o->name = "FlyingStar";
    o->AddComponent<BoardPicture>()->picture = "flying_star";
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
  touch->vienxanh = Picture("vienxanh", "select_marker");
  touch->nomove = Picture("NoMove", "nomove");

  gf::GameObject* banner = gf::GameObject::Create("LevelBanner");
  banner->localPosition = {0, 1.0f, -1.2f};
  gf::GameObject* loader = gf::GameObject::Create("MapLoader");
  auto* ml = loader->AddComponent<MapLoader>();
  ml->numberBanner = Picture("BannerDigit", "num0");
  ml->bannerParent = banner;
  bgPic->picture = MapLoader::background;
}

void RegisterBoardScenes() { gf::World::Get().RegisterScene("PlayScene", BuildBoard); }
