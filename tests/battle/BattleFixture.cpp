/*
 * Builds a complete battle in code, so tests need no scene file. Build() hangs the tower, camera
 * rig, panels, spawner and paths under one inactive root and fills in the references between them
 * by hand; Activate() then switches the root on. In between, a test can replace the waves with
 * Mob(), Wave() and SetAllLevels(). The fixture keeps raw pointers to what it made, and
 * DestroyBattle() empties its lists before another Build().
 */
#include "tests/battle/BattleFixture.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/battle/AnimationEvents.h"
#include "game/battle/HitEffect.h"

namespace fw::game::test {
namespace {

// The position is relative to the parent, which lets Build() use the same numbers for each side
// and leave the turning to the side's frame.
WayPoint* Node(const std::string& name, GameObject* parent, Vec3 local, Enemy::AnimState state = Enemy::AnimState::Move) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform()->localPosition = local;
  auto* wp = go->AddComponent<WayPoint>();
  wp->animState = state;
  return wp;
}

}  // namespace

void BattleFixture::SetUp() {
  EngineTest::SetUp();
  // Must come before Build(), since MobTemplate() loads an animator controller through Resources.
  AnimatorController::RegisterLoader();
}

Config::MobInfo BattleFixture::Mob(float delay, MobSpawner::MobType type, int hp) {
  Config::MobInfo m;
  m.spawnDelay = delay;
  m.mobType = type;
  m.HP = hp;
  m.speed = 5;
  return m;
}

Asset<Config> BattleFixture::Wave(std::vector<Config::MobInfo> mobs) {
  auto c = std::make_shared<Config>();
  c->sides.resize(1);
  c->sides[0].mobInfos = std::move(mobs);
  return Asset<Config>(std::move(c), "");
}

// Needs the gc that Build() creates. Earlier entries are dropped, and each of the 4 walls in
// levels 1 to 10 gets this one wave, so a test meets the same mobs on whichever of them it plays.
void BattleFixture::SetAllLevels(const Asset<Config>& wave) {
  gc->firstLevels.clear();
  for (int l = 1; l <= 10; ++l) {
    auto level = std::make_shared<GameController::FirstLevels>();
    level->walls.resize(4);
    for (auto& wall : level->walls) wall.waves = {wave};
    gc->firstLevels.emplace_back(std::move(level), "test/level" + std::to_string(l));
  }
}

// Nests root, Pivot, Model and armour pieces. Collider, animator and event receiver sit on the
// model, two levels below the Enemy, so EnemyRef and AnimationEvents are each given a pointer back
// to it.
GameObject* BattleFixture::MobTemplate(const std::string& path, int armours) {
  GameObject* t = engine().scenes().CreateTemplate(path);
  auto* enemy = t->AddComponent<Enemy>();
  GameObject* pivot = CreateGameObject("Pivot", t);
  GameObject* model = CreateGameObject("Model", pivot);
  auto* animator = model->AddComponent<Animator>();
  std::string error;
  animator->controller = Resources::Load<AnimatorController>("animators/mob_basic", &error);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns an
  // object.
  EXPECT_TRUE(animator->controller) << error;
  auto* events = model->AddComponent<AnimationEvents>();
  events->me = enemy;
  auto* body = model->AddComponent<BoxCollider>();
  // A box 2 high centred at y 1 spans 0 to 2, which puts the model's origin at its feet.
  body->center = Vec3(0, 1, 0);
  body->size = Vec3(1, 2, 1);
  model->AddComponent<EnemyRef>()->me = enemy;
  enemy->pivot = pivot;
  enemy->model = model;
  enemy->animator = animator;
  for (int i = 0; i < armours; ++i) {
    GameObject* piece = CreateGameObject("Armour" + std::to_string(i), model);
    CreateGameObject("Plate", piece);
    enemy->armors.emplace_back(piece);
  }
  return t;
}

void BattleFixture::Build() {
  root = CreateGameObject("Battle");
  // Switched off before anything is attached, so the battle stays inactive while its references
  // are still being filled in.
  root->SetActive(false);
  GameObject* controller = CreateGameObject("GameController", root);
  gc = controller->AddComponent<GameController>();
  GameObject* container = CreateGameObject("Bots", root);
  gc->botContainer = container->transform();

  // Tower: seven models, four flags at the top, two crack spots, the chest, the figure with its crown.
  GameObject* towerObject = CreateGameObject("Tower", root);
  tower = towerObject->AddComponent<Tower>();
  for (int i = 0; i < 7; ++i) {
    GameObject* m = CreateGameObject("Model" + std::to_string(i), towerObject);
    m->SetActive(i == 0);
    towerModels.push_back(m);
    tower->towerModels.emplace_back(m);
  }
  for (int i = 0; i < 4; ++i) {
    GameObject* f = CreateGameObject("Flag" + std::to_string(i), towerObject);
    f->transform()->localPosition = Vec3(i < 2 ? -3.5f : 3.5f, 14.5f, i % 2 ? -3.5f : 3.5f);
    flags.push_back(f);
    tower->flags.emplace_back(f);
  }
  for (int i = 0; i < 2; ++i) {
    GameObject* spot = CreateGameObject("Crack" + std::to_string(i), towerObject);
    tower->placesDestroy.emplace_back(spot->transform());
  }
  crackTemplate = engine().scenes().CreateTemplate("fx/crack");
  tower->particleDestroy = crackTemplate;
  GameObject* chest = CreateGameObject("Chest", towerObject);
  tower->myChest = chest;
  tower->chestScript = chest;
  GameObject* figureParent = CreateGameObject("FigurePose", towerObject);
  GameObject* figureObject = CreateGameObject("Figure", figureParent);
  figure = figureObject->AddComponent<TowerPlayer>();
  figure->crown = CreateGameObject("Crown", figureObject);
  GameObject* ok = CreateGameObject("PlayerOk", towerObject);
  ok->transform()->localPosition = Vec3(0, 14, 0);
  GameObject* lost = CreateGameObject("PlayerLost", towerObject);
  lost->transform()->localPosition = Vec3(0, 12, 2);
  auto* wall = towerObject->AddComponent<BoxCollider>();
  // Covers y 0 to 14 and reaches 3.8 to each side. The climbs below run at z -4.5, 0.7 in front of
  // that face, and end level with its top.
  wall->center = Vec3(0, 7, 0);
  wall->size = Vec3(7.6f, 14, 7.6f);
  gc->myTower = tower;

  // Camera rig: the container turns to face a side; the camera glides between poses.
  GameObject* rig = CreateGameObject("CameraContainer", root);
  rig->AddComponent<TweenRotation>()->SetEnabled(false);
  auto* shake = rig->AddComponent<CameraShake>();
  GameObject* cameraObject = CreateGameObject("Camera", rig);
  cameraObject->transform()->localPosition = Vec3(0, 8, -32);
  // The rotation depends on the position, so this follows it; the camera poses below copy both.
  cameraObject->transform()->LookAt(Vec3(0, 6, 0));
  camera = cameraObject->AddComponent<Camera>();
  auto* glide = cameraObject->AddComponent<TweenTransform>();
  glide->duration = 0.5f;
  glide->SetEnabled(false);
  for (const char* pose : {"CamBase", "CamWin", "CamBonus", "CamLose"}) {
    GameObject* p = CreateGameObject(pose, rig);
    p->transform()->localPosition = cameraObject->transform()->localPosition;
    p->transform()->localRotation = cameraObject->transform()->localRotation;
  }
  rig->transform()->Find("CamWin")->localPosition = Vec3(0, 16, -24);
  gc->cameraContainer = rig;
  gc->cameraShake = shake;
  gc->myCamera = camera;
  gc->moveCameraTr = glide;
  gc->camBase = rig->transform()->Find("CamBase");
  gc->camWin = rig->transform()->Find("CamWin");
  gc->camBonus = rig->transform()->Find("CamBonus");
  gc->camLose = rig->transform()->Find("CamLose");
  gc->towerPlayer = figure;
  gc->playerOk = ok->transform();
  gc->playerLost = lost->transform();

  gc->vibrationController = CreateGameObject("Settings", root)->AddComponent<VibrationController>();

  hitEffectTemplate = engine().scenes().CreateTemplate("fx/hit");
  hitEffectTemplate->AddComponent<HitEffect>();
  gc->hitEffect = hitEffectTemplate;

  // Created inactive here and fetched by the find() calls below. A name used there must be in this
  // list, because find() dereferences the result of the lookup.
  for (const char* panel : {"GamePanel", "WinPanel", "WinPanelBonus", "LosePanel", "ChestPanel", "FlagPanel", "BtnSecondChance",
                            "Btn100", "AlarmIcon", "Tut1", "ChestArrow", "TitleBonus", "TitleProgress"}) {
    GameObject* p = CreateGameObject(panel, root);
    p->SetActive(false);
  }
  auto find = [this](const char* n) { return root->transform()->Find(n)->gameObject(); };
  auto widget = [this](const char* n) { return CreateGameObject(n, root); };
  gc->killLevel = widget("KillLevel")->AddComponent<UiSprite>();
  gc->flagLevel = widget("FlagLevel")->AddComponent<UiSprite>();
  gc->lvlTextCurrent = widget("LevelNow")->AddComponent<Label>();
  gc->lvlTextNext = widget("LevelNext")->AddComponent<Label>();
  gc->flagPercent = widget("FlagPercent")->AddComponent<Label>();
  gc->crystallsCollected = widget("Reward")->AddComponent<Label>();
  gc->bonusCrystallsCollected = widget("BonusReward")->AddComponent<Label>();
  tower->hpFill = widget("TowerHp")->AddComponent<UiSprite>();
  gc->gamePanel = find("GamePanel");
  gc->winPanel = find("WinPanel");
  gc->winPanelBonus = find("WinPanelBonus");
  gc->losePanel = find("LosePanel");
  gc->chestPanel = find("ChestPanel");
  gc->flagPanel = find("FlagPanel");
  gc->btnSecondChance = find("BtnSecondChance");
  gc->btn100Crystalls = find("Btn100");
  gc->alarmIcon = find("AlarmIcon");
  gc->tut1 = find("Tut1");
  gc->chestArrow = find("ChestArrow");
  gc->panelTitleBonus = find("TitleBonus");
  gc->panelTitleProgress = find("TitleProgress");

  // Spawner and the four sides' paths.
  GameObject* spawnerObject = CreateGameObject("MobSpawner", root);
  spawner = spawnerObject->AddComponent<MobSpawner>();
  gc->mobSpawner = spawner;
  roads.assign(4, {});
  for (int s = 0; s < 4; ++s) {
    GameObject* frame = CreateGameObject("Side" + std::to_string(s), root);
    // Side s is the same layout turned by -90 degrees times s around the tower: the spawn at z -20
    // on side 0 lies at z 20 on side 2.
    frame->transform()->localRotation = math::Euler(0, -90.0f * static_cast<float>(s), 0);
    WayPoint* spawn = Node("Spawn", frame, Vec3(0, 0, -20));
    spawnNodes.push_back(spawn);
    spawner->whereToSpawn.emplace_back(spawn);
    // Three roads fan out from the spawn to x -4, 0 and 4, then close in to -2, 0 and 2 at the
    // wall. The chain is Spawn, Road, Foot, Top: Foot carries Climb for the vertical stretch to y
    // 14, and Top has no successor, which ends the path.
    for (int r = 0; r < 3; ++r) {
      const float x = -4.0f + 4.0f * static_cast<float>(r);
      WayPoint* start = Node("Road" + std::to_string(r), frame, Vec3(x, 0, -12));
      WayPoint* foot = Node("Foot" + std::to_string(r), frame, Vec3(x * 0.5f, 0, -4.5f), Enemy::AnimState::Climb);
      WayPoint* top = Node("Top" + std::to_string(r), frame, Vec3(x * 0.5f, 14, -4.5f));
      spawn->nextWaypoints.emplace_back(start);
      start->nextWaypoints.emplace_back(foot);
      foot->nextWaypoints.emplace_back(top);
      roads[static_cast<std::size_t>(s)].push_back(start);
      // Just the middle road's top is kept, so tops[s] belongs to side s.
      if (r == 1) tops.push_back(top);
    }
    MobSpawner::WhereToAir grid;
    // Starting points in the air: 3 columns at x -3, 0 and 3, each with heights 4, 6, 8, 10 and
    // 12. They lead straight to their column's AirTop, with no Climb node between.
    for (int c = 0; c < 3; ++c) {
      MobSpawner::WhereToWidth column;
      WayPoint* airTop = Node("AirTop" + std::to_string(c), frame, Vec3(-3.0f + 3.0f * static_cast<float>(c), 14, -4.5f));
      for (int h = 0; h < 5; ++h) {
        WayPoint* p = Node("Air" + std::to_string(c) + std::to_string(h), frame,
                           Vec3(-3.0f + 3.0f * static_cast<float>(c), 4.0f + 2.0f * static_cast<float>(h), -14));
        p->nextWaypoints.emplace_back(airTop);
        column.whereToSpawn.emplace_back(p);
      }
      grid.whereToWidth.push_back(column);
    }
    spawner->whereToAir.push_back(grid);

    GameObject* bombs = CreateGameObject("Bombs" + std::to_string(s), frame);
    bombs->SetActive(false);
    bombSpawners.push_back(bombs);
    // Added in loop order, so that sideConfigs[s], whereToSpawn[s] and whereToAir[s] describe the
    // same side.
    GameController::SideConfig side;
    side.bombSpawner = bombs;
    gc->sideConfigs.push_back(side);
  }
  // Strong mobs differ from basic ones by six armour pieces, bosses by the isBoss flag.
  spawner->botTemplates.emplace_back(MobTemplate("mobs/test_basic", 0));
  spawner->botStrongTemplates.emplace_back(MobTemplate("mobs/test_strong", 6));
  for (int b = 0; b < 4; ++b) {
    GameObject* boss = MobTemplate("mobs/test_boss" + std::to_string(b), 0);
    boss->GetComponent<Enemy>()->isBoss = true;
    spawner->bossTemplates.emplace_back(boss);
  }
  // Default content for tests that set no waves of their own: three mobs for ordinary levels and,
  // below, a single boss with 3 hit points.
  const Asset<Config> basic = Wave({Mob(1), Mob(1), Mob(1)});
  SetAllLevels(basic);
  gc->configs = {basic};
  Config::MobInfo boss = Mob(1, MobSpawner::MobType::Boss, 3);
  gc->bossConfigs = {Wave({boss})};
}

void BattleFixture::Activate() { root->SetActive(true); }

// For tests that change nothing before the start; others call Build(), adjust the objects and then
// call Activate() themselves.
void BattleFixture::BuildAndStart() {
  Build();
  Activate();
  Frames(1);
}

std::vector<Enemy*> BattleFixture::Mobs() const {
  std::vector<Enemy*> out;
  for (Transform* child : gc->botContainer->children()) {
    // A killed or dying mob can still be a child of the container, so both states are filtered
    // out. The returned pointers are not owned; fetch them again after running frames.
    if (auto* e = child->gameObject()->GetComponent<Enemy>(); e && !e->isKilled && !child->gameObject()->IsDestroying()) out.push_back(e);
  }
  return out;
}

}  // namespace fw::game::test

namespace fw::game::test {

// Destroy() is given a frame to finish before the pointers are dropped. Build() appends to lists
// such as spawnNodes and flags, so without clearing them index 0 would still name an object of the
// old battle. With no root, this just runs the frame and clears.
void BattleFixture::DestroyBattle() {
  if (root) Destroy(root);
  Frames(1);
  root = nullptr;
  spawnNodes.clear();
  roads.clear();
  tops.clear();
  towerModels.clear();
  flags.clear();
  bombSpawners.clear();
}

}  // namespace fw::game::test
