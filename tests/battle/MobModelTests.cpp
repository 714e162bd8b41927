// The shipped mob figures and their motion: every mob type stands on a rig with a body, head, arms
// and legs that its clips move; the types differ in build; armour comes off as hits land and falls;
// a stroke it survives makes it reel; and the death throw, the camera turn and the screen shake
// follow the same course at 30 and at 120 frames a second.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/TweenPosition.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

const char* const kMobTypes[] = {"goblin",     "runner",          "brute",         "knight",    "ogre",
                                 "boss_tumor", "boss_teleporter", "boss_splitter", "boss_japan"};
const char* const kLimbs[] = {"Rig/Body", "Rig/Body/Head", "Rig/Body/ArmL", "Rig/Body/ArmR", "Rig/LegL", "Rig/LegR"};

// Runs a function inside a frame's update, where the game calls what it calls.
class DuringUpdate : public Component {
 public:
  FW_COMPONENT(DuringUpdate)
  std::function<void()> call;
  void OnUpdate() override {
    if (call) std::exchange(call, nullptr)();
  }
  static void Describe(TypeBuilder<DuringUpdate>&) {}
};
FW_REGISTER_COMPONENT(DuringUpdate)

class MobModels : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Install(engine(), {});
    Prefs::SetInt("IsTutorial", 0);
    LoadResult r = engine().scenes().LoadSceneNow("Battle");
    ASSERT_TRUE(r.ok) << r.error;
    Frames(1);
    gc = GameController::Instance;
    ASSERT_TRUE(gc);
  }

  // A copy of a mob template standing in the open. Headless no camera draws it, so its animator
  // is told to pose it anyway unless a test asks for the shipped culling.
  GameObject* Spawn(const std::string& type, const Vec3& where,
                    Animator::CullingMode culling = Animator::CullingMode::AlwaysAnimate) {
    std::string error;
    GameObject* tpl = engine().scenes().GetTemplate("mobs/" + type, &error);
    EXPECT_TRUE(tpl) << error;
    if (!tpl) return nullptr;
    GameObject* mob = Instantiate(tpl, where, Quat(1, 0, 0, 0));
    if (auto* a = mob->GetComponentInChildren<Animator>(true)) a->cullingMode = culling;
    return mob;
  }
  static Transform* ModelOf(GameObject* mob) { return mob->transform()->Find("Pivot/Model"); }

  void StepAt(double fps, int frames) {
    for (int i = 0; i < frames; ++i) engine().Step(1.0 / fps);
  }
  // One frame of `seconds` that calls `call` in its update: runs at different frame rates then
  // share the moment of the call.
  void CallInFrame(std::function<void()> call, double seconds = 1.0 / 60) {
    if (!caller) caller = CreateGameObject("Caller")->AddComponent<DuringUpdate>();
    caller->call = std::move(call);
    engine().Step(seconds);
  }

  GameController* gc = nullptr;
  DuringUpdate* caller = nullptr;
};

// Lowest and highest point of a figure's meshes, by the corners of their unit shapes.
struct Extent {
  Vec3 min{1e9f}, max{-1e9f};
  Vec3 Size() const { return max - min; }
};
Extent Measure(Transform* root) {
  Extent e;
  std::vector<Transform*> todo{root};
  while (!todo.empty()) {
    Transform* t = todo.back();
    todo.pop_back();
    for (Transform* c : t->children()) todo.push_back(c);
    if (!t->gameObject()->GetComponent<MeshRenderer>()) continue;
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
      const Vec3 p = t->TransformPoint(corner);
      e.min = glm::min(e.min, p);
      e.max = glm::max(e.max, p);
    }
  }
  return e;
}

TEST_F(MobModels, EveryMobTypeHasItsLimbsAndEveryClipMovesThePartsItNames) {
  for (const char* type : kMobTypes) {
    SCOPED_TRACE(type);
    GameObject* mob = Spawn(type, Vec3(0, 0, 30));
    ASSERT_TRUE(mob);
    Transform* model = ModelOf(mob);
    ASSERT_TRUE(model);
    for (const char* limb : kLimbs) {
      Transform* part = model->Find(limb);
      ASSERT_TRUE(part) << limb;
      int meshes = 0;
      for (Transform* c : part->children()) meshes += c->gameObject()->GetComponent<MeshRenderer>() != nullptr;
      EXPECT_GE(meshes, 1) << limb << " has no mesh of its own";
    }
    const auto* animator = model->gameObject()->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller);
    const AnimatorController& c = *animator->controller;
    for (const auto& state : c.states) {
      SCOPED_TRACE(state.name);
      ASSERT_FALSE(state.tracks.empty()) << "a state without a clip leaves the figure standing stiff";
      for (const auto& track : state.tracks) {
        const std::string& path = c.parts[static_cast<std::size_t>(track.part)];
        const Transform* part = model->Find(path);
        ASSERT_TRUE(part) << path;
        // Some key takes the part away from its rest pose (the template's, nothing has played yet).
        bool moves = false;
        for (const auto& k : track.keys[AnimatorController::kPosition])
          moves = moves || glm::length(k.value - part->localPosition) > 1e-3f;
        for (const auto& k : track.keys[AnimatorController::kRotation])
          moves = moves || glm::degrees(glm::angle(k.rotation * glm::inverse(part->localRotation))) > 0.5f;
        for (const auto& k : track.keys[AnimatorController::kScale])
          moves = moves || glm::length(k.value - part->localScale) > 1e-3f;
        EXPECT_TRUE(moves) << path << " is named but never moves";
      }
      for (const char* limb : {"Rig/Body", "Rig/Body/ArmL", "Rig/Body/ArmR"})
        EXPECT_NE(std::find(c.parts.begin(), c.parts.end(), limb), c.parts.end()) << limb;
    }
    // Locomotion swings both legs.
    const auto& run = c.states[static_cast<std::size_t>(c.FindState("Run"))];
    int legs = 0;
    for (const auto& t : run.tracks) {
      const std::string& path = c.parts[static_cast<std::size_t>(t.part)];
      legs += (path == "Rig/LegL" || path == "Rig/LegR") && !t.keys[AnimatorController::kRotation].empty();
    }
    EXPECT_EQ(legs, 2);
    Destroy(mob);
  }
}

TEST_F(MobModels, ThePlayedClipTurnsTheLimbsOfTheFigure) {
  GameObject* mob = Spawn("goblin", Vec3(0, 0, 30));
  ASSERT_TRUE(mob);
  mob->GetComponent<Enemy>()->SetEnabled(false);
  Transform* leg = ModelOf(mob)->Find("Rig/LegL");
  Transform* arm = ModelOf(mob)->Find("Rig/Body/ArmR");
  std::vector<Quat> legPoses, armPoses;
  for (int i = 0; i < 20; ++i) {
    Frames(2);
    legPoses.push_back(leg->localRotation);
    armPoses.push_back(arm->localRotation);
  }
  auto spread = [](const std::vector<Quat>& poses) {
    float widest = 0;
    for (const Quat& q : poses) widest = std::max(widest, glm::degrees(glm::angle(q * glm::inverse(poses.front()))));
    return widest;
  };
  EXPECT_GT(spread(legPoses), 30.0f) << "the running legs swing";
  EXPECT_GT(spread(armPoses), 20.0f) << "the arms swing against them";
}

// A stroke the mob survives makes it reel for a moment and then go on with what it was doing; a
// second stroke during the reel starts it again; a killing stroke drops it at once, without a reel.
TEST_F(MobModels, AStrokeItSurvivesMakesTheMobReelAndMoveOnAndAKillingStrokeDropsItWithoutReeling) {
  struct Case {
    const char* type;
    Enemy::AnimState motion;
    const char* playing;  // the motion's state
    const char* reel;     // the reaction to a survived stroke, or null when the motion has none
  };
  const Case cases[] = {
      {"goblin", Enemy::AnimState::Move, "Run", "FlinchRun"},
      {"knight", Enemy::AnimState::Climb, "Climb", "FlinchClimb"},
      {"brute", Enemy::AnimState::Fly, "Fly", "FlinchFly"},
      {"boss_tumor", Enemy::AnimState::Move, "Run", "FlinchRun"},
      // The climbing samurai swings its sword on the way up: the blow plays on.
      {"boss_japan", Enemy::AnimState::Climb, "ClimbHit", nullptr},
  };
  const Vec3 at(0, 1, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    GameObject* mob = Spawn(c.type, Vec3(0, 0, 30));
    ASSERT_TRUE(mob);
    auto* enemy = mob->GetComponent<Enemy>();
    auto* animator = ModelOf(mob)->gameObject()->GetComponent<Animator>();
    ASSERT_TRUE(enemy && animator);
    enemy->isImmortal = false;
    enemy->HP = 3;
    CallInFrame([&] { enemy->ChangeAnimState(c.motion); });
    StepAt(60, 20);
    ASSERT_EQ(animator->GetCurrentStateName(), c.playing);

    CallInFrame([&] { enemy->KillMe(at, 1); });
    EXPECT_EQ(enemy->HP, 2);
    if (!c.reel) {
      EXPECT_EQ(animator->GetCurrentStateName(), c.playing);
      EXPECT_FALSE(animator->GetTrigger("Flinch")) << "no reaction left waiting to fire later";
      Destroy(mob);
      continue;
    }
    EXPECT_EQ(animator->GetCurrentStateName(), c.reel) << "the reel starts on the frame of the stroke";
    StepAt(60, 9);
    EXPECT_EQ(animator->GetCurrentStateName(), c.reel);
    CallInFrame([&] { enemy->KillMe(at, 2); });
    EXPECT_EQ(animator->GetCurrentStateName(), c.reel);
    EXPECT_LT(animator->stateTime(), 0.05) << "a second stroke starts the reel again";
    StepAt(60, 30);
    EXPECT_EQ(animator->GetCurrentStateName(), c.playing) << "the mob goes back to its motion";

    // The last hit point: straight into the fall.
    enemy->HP = 1;
    CallInFrame([&] { enemy->KillMe(at, 3); });
    EXPECT_TRUE(enemy->isKilled);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(animator->GetCurrentStateName(), "Die") << "frame " << i;
      StepAt(60, 1);
    }
  }
}

TEST_F(MobModels, TheBuildsDifferFromTypeToType) {
  std::vector<std::pair<std::string, Vec3>> sizes;
  for (const char* type : kMobTypes) {
    GameObject* mob = Spawn(type, Vec3(0, 0, 60));
    ASSERT_TRUE(mob);
    sizes.emplace_back(type, Measure(ModelOf(mob)->Find("Rig")).Size());
    Destroy(mob);
  }
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    for (std::size_t j = i + 1; j < sizes.size(); ++j) {
      const Vec3 a = sizes[i].second, b = sizes[j].second;
      const Vec3 ratio = glm::max(a, b) / glm::max(glm::min(a, b), Vec3(1e-3f));
      EXPECT_GT(std::max({ratio.x, ratio.y, ratio.z}), 1.08f) << sizes[i].first << " and " << sizes[j].first << " look alike";
    }
  }
  auto height = [&](const char* type) {
    return std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return s.first == type; })->second.y;
  };
  EXPECT_LT(height("runner"), height("knight"));
  EXPECT_LT(height("knight"), height("boss_tumor"));
}

TEST_F(MobModels, ArmourComesOffPieceByPieceAsHitsLandAndFallsToTheGround) {
  GameObject* mob = Spawn("knight", Vec3(0, 0, 30));
  ASSERT_TRUE(mob);
  auto* enemy = mob->GetComponent<Enemy>();
  enemy->SetEnabled(false);
  enemy->HP = 4;
  enemy->SetArmor();
  Frames(1);
  ASSERT_EQ(enemy->armors.size(), 3u);
  auto worn = [&] {
    int n = 0;
    for (const Ref<GameObject>& piece : enemy->armors) n += piece && piece->transform()->IsChildOf(mob->transform());
    return n;
  };
  EXPECT_EQ(worn(), 3) << "the pieces ride on the figure's parts";
  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    enemy->KillMe(Vec3(0, 1, 30), 100 + hit);
    Ref<GameObject> dropped = enemy->curArmor.Get();
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(dropped->transform()->IsChildOf(mob->transform()));
    EXPECT_EQ(worn(), 3 - hit);
    ASSERT_FALSE(dropped->transform()->children().empty());
    Transform* plate = dropped->transform()->children()[0];
    ASSERT_TRUE(plate);
    EXPECT_TRUE(plate->gameObject()->GetComponent<MeshRenderer>()) << "the piece is still there to see";
    const float y = plate->position().y;
    Seconds(0.5);
    EXPECT_LT(plate->position().y, y - 0.5f) << "it falls off";
    Seconds(0.6);
    EXPECT_FALSE(dropped) << "and is gone a second after it came off";
  }
}

TEST_F(MobModels, AnUnseenMobsArmourComesOffFromWhereItsClipHasTheLimbs) {
  // Two knights in step, one posed every frame and one left unposed as nobody draws it; each
  // loses the pauldron on its sword arm at the same moment of the clip.
  auto pauldronDrop = [&](Animator::CullingMode culling, float x) {
    GameObject* mob = Spawn("knight", Vec3(x, 0, 30), culling);
    auto* enemy = mob->GetComponent<Enemy>();
    enemy->SetEnabled(false);
    Ref<GameObject> pauldron = ModelOf(mob)->Find("Rig/Body/ArmR/ShoulderR")->gameObject();
    enemy->armors = {pauldron};
    return std::pair{mob, enemy};
  };
  auto [posed, posedEnemy] = pauldronDrop(Animator::CullingMode::AlwaysAnimate, -3);
  auto [unseen, unseenEnemy] = pauldronDrop(Animator::CullingMode::CullUpdateTransforms, 3);
  Frames(25);
  ASSERT_TRUE(unseen->GetComponentInChildren<Animator>()->culledLastUpdate());
  posedEnemy->KillMe(Vec3(-3, 1, 30), 101);
  unseenEnemy->KillMe(Vec3(3, 1, 30), 102);
  ASSERT_TRUE(posedEnemy->curArmor && unseenEnemy->curArmor);
  const Transform* a = posedEnemy->curArmor->transform();
  const Transform* b = unseenEnemy->curArmor->transform();
  EXPECT_LT(
      glm::distance(a->position() - posed->transform()->position(), b->position() - unseen->transform()->position()),
      1e-3f);
  EXPECT_GT(std::abs(glm::dot(a->rotation(), b->rotation())), 1 - 1e-5f);
}

TEST_F(MobModels, TheDeathThrowFollowsTheSameCourseAtThirtyAndAHundredAndTwentyFramesASecond) {
  struct Run {
    std::vector<Vec3> path;  // every 1/30 s, from where the mob stood
    int stillFrames = 0;
  };
  auto kill = [&](double fps, float x) {
    GameObject* mob = Spawn("goblin", Vec3(x, 0, 30));
    mob->GetComponent<Enemy>()->SetEnabled(false);
    Transform* model = ModelOf(mob);
    const Vec3 start = model->position();
    Run run;
    // Both runs kill at the same moment, right on a physics step, so their steps fall at the same
    // times after it.
    const TimeState& time = engine().time();
    CallInFrame([&] { mob->GetComponent<Enemy>()->KillMe(start + Vec3(0.3f, 0.5f, -0.6f), 7); },
                time.fixedDeltaTime - (time.time - time.fixedTime) + 1e-7);
    Vec3 last = model->position();
    const int perTick = static_cast<int>(std::lround(fps / 30));
    for (int tick = 0; tick < 24; ++tick) {
      for (int i = 0; i < perTick; ++i) {
        StepAt(fps, 1);
        if (tick > 0 && glm::length(model->position() - last) < 1e-5f) ++run.stillFrames;
        last = model->position();
      }
      run.path.push_back(last - start);
    }
    EXPECT_TRUE(model->gameObject()->GetComponent<Rigidbody>()->interpolate);
    return run;
  };
  const Run slow = kill(30, -20);
  const Run fast = kill(120, 20);
  ASSERT_EQ(slow.path.size(), fast.path.size());
  EXPECT_GT(glm::length(slow.path.back()), 1.0f) << "the blast throws the body";
  for (std::size_t i = 0; i < slow.path.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(slow.path[i].x, fast.path[i].x, 0.02f);
    EXPECT_NEAR(slow.path[i].y, fast.path[i].y, 0.02f);
    EXPECT_NEAR(slow.path[i].z, fast.path[i].z, 0.02f);
  }
  EXPECT_EQ(fast.stillFrames, 0) << "at 120 frames a second the thrown body moves in every frame";
}

TEST_F(MobModels, TheCameraTurnAndTheShakeFollowTheSameCourseAtThirtyAndAHundredAndTwentyFramesASecond) {
  Transform* rig = gc->cameraContainer->transform();
  auto turn = [&](double fps) {
    std::vector<float> yaw;
    const int perTick = static_cast<int>(std::lround(fps / 30));
    CallInFrame([&] { gc->CameraRight(); });
    for (int tick = 0; tick < 18; ++tick) {
      StepAt(fps, perTick);
      float y = rig->localEulerAngles().y;
      yaw.push_back(y > 180 ? y - 360 : y);
    }
    CallInFrame([&] { gc->CameraLeft(); });
    StepAt(fps, perTick * 30);
    return yaw;
  };
  const std::vector<float> slow = turn(30), fast = turn(120);
  for (std::size_t i = 0; i < slow.size(); ++i) EXPECT_NEAR(slow[i], fast[i], 0.05f) << "tick " << i;
  EXPECT_NEAR(slow.back(), -90.0f, 0.01f);
  EXPECT_GT(slow[3], -89.0f) << "the turn takes its time";

  auto shake = [&](double fps) {
    std::vector<Vec3> offsets;
    const int perTick = static_cast<int>(std::lround(fps / 30));
    CallInFrame([&] { gc->myTower->LoseHP(1); });
    offsets.push_back(rig->localPosition);  // the blow's own frame
    for (int tick = 0; tick < 12; ++tick) {
      StepAt(fps, perTick);
      offsets.push_back(rig->localPosition);
    }
    StepAt(fps, perTick * 15);
    EXPECT_EQ(rig->localPosition, Vec3(0)) << "the camera settles back";
    return offsets;
  };
  const std::vector<Vec3> shakeSlow = shake(30), shakeFast = shake(120);
  float widest = 0;
  for (std::size_t i = 0; i < shakeSlow.size(); ++i) {
    EXPECT_NEAR(glm::length(shakeSlow[i] - shakeFast[i]), 0.0f, 0.01f) << "tick " << i;
    widest = std::max(widest, glm::length(shakeSlow[i]));
  }
  EXPECT_GT(widest, 0.05f) << "the camera shakes";
  EXPECT_GT(glm::length(shakeSlow[0]), 0.1f) << "the picture of the blow's frame already shows the kick";
  EXPECT_EQ(shakeSlow.back(), Vec3(0)) << "a short shake: over within 0.4 s";
}

// A mob's blow lands in its strike clip's event; the picture of that very frame shows the camera
// kicked, the tower in its next damaged look and the crack's debris flying.
TEST_F(MobModels, AMobsBlowShakesTheCameraAndCracksTheTowerOnTheFrameItLands) {
  Tower* tower = gc->myTower;
  ASSERT_TRUE(tower && tower->towerModels.size() == 7u);
  Transform* rig = gc->cameraContainer->transform();
  GameObject* mob = Spawn("goblin", Vec3(0, 0, 30));
  ASSERT_TRUE(mob);
  auto* enemy = mob->GetComponent<Enemy>();
  CallInFrame([&] {
    tower->Init();
    gc->isGameOn = true;
    enemy->ChangeAnimState(Enemy::AnimState::Fight);
  });
  ASSERT_EQ(tower->currentModel, 0);
  const int before = tower->HP;
  auto cracks = [&] {
    int flying = 0;
    for (Scene* scene : engine().scenes().liveScenes())
      for (const auto& go : scene->objects())
        if (go->name == "Crack" && !go->IsDestroying())
          if (const auto* p = go->GetComponent<ParticleSystem>()) flying += p->particleCount();
    return flying;
  };
  int frame = 0;
  while (tower->HP == before && frame < 120) {
    EXPECT_EQ(rig->localPosition, Vec3(0)) << "no shake before the blow";
    StepAt(60, 1);
    ++frame;
  }
  ASSERT_EQ(tower->HP, before - 1) << "the strike clip's blow lands";
  EXPECT_NEAR(frame / 60.0, 0.4, 0.05) << "at the clip's marked time";
  EXPECT_GT(glm::length(rig->localPosition), 0.1f);
  EXPECT_EQ(tower->currentModel, 1);
  EXPECT_TRUE(tower->towerModels[1]->activeSelf());
  EXPECT_FALSE(tower->towerModels[0]->activeSelf());
  EXPECT_GT(cracks(), 0) << "the debris is out on the frame of the blow";
  gc->isGameOn = false;
}

}  // namespace
}  // namespace fw::game
