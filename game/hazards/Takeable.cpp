/*
 * Carries out what happens when a pickup is touched, and keeps two shared records: a tally of
 * pickups taken per type and a list of the enabled ones. Take marks the object as taken, counts
 * it, applies the effect of its type, shows the feedback mark and schedules the object's removal.
 * The list follows OnEnable and OnDisable, while the tally only grows until the engine's static
 * reset clears both.
 */
#include "game/hazards/Takeable.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"
#include "game/economy/RewardedVideoController.h"
#include "game/hazards/BonusLevel.h"
#include "game/hazards/Coin.h"
#include "game/hazards/HazardSounds.h"
#include "game/shell/UiBehaviours.h"

namespace fw::game {

namespace {
constexpr float kLifeSeconds = 3;
constexpr float kTakenSeconds = 0.01f;

// Indexed by the ObjectType value, so a new type needs a larger array here.
int takenCount[3] = {0, 0, 0};
std::vector<Takeable*> enabledPickups;
[[maybe_unused]] const bool kStaticReset = (Engine::RegisterStaticReset([] {
                                              for (int& n : takenCount) n = 0;
                                              enabledPickups.clear();
                                            }),
                                            true);
}  // namespace

int Takeable::Taken(ObjectType type) { return takenCount[static_cast<int>(type)]; }

// This is the live list, not a copy: enabling or disabling a pickup while looping over it
// invalidates the iteration.
const std::vector<Takeable*>& Takeable::Enabled() { return enabledPickups; }

void Takeable::OnEnable() { enabledPickups.push_back(this); }

void Takeable::OnDisable() { std::erase(enabledPickups, this); }

void Takeable::Describe(TypeBuilder<Takeable>& t) {
  t.Field("objectType", &Takeable::objectType)
      .Field("isTaked", &Takeable::isTaked)
      .Field("myParticle", &Takeable::myParticle)
      .Field("feedback", &Takeable::feedback);
  t.Method("Take", &Takeable::Take);
}
FW_REGISTER_COMPONENT(Takeable)

void Takeable::OnStart() { Destroy(gameObject(), kLifeSeconds); }

void Takeable::Take() {
  // Removal is delayed, so a drag can touch the same pickup again before it goes; this keeps it
  // from paying or hurting twice.
  if (isTaked) return;
  isTaked = true;
  takenCount[static_cast<int>(objectType)] += 1;
  GameController* gc = GameController::Instance;
  const Vec3 at = transform()->position();
  switch (objectType) {
    case ObjectType::Key:
      if (gc) gc->AddKey(1);
      break;
    case ObjectType::Coin:
      if (myParticle) Instantiate(myParticle.Get(), at, Quat(1, 0, 0, 0));
      // A coin object pays for itself (and shows its flight to the wallet); a bare pickup pays here.
      if (Coin* coin = GetComponent<Coin>()) {
        coin->Take();
      } else if (RewardedVideoController* wallet = RewardedVideoController::Instance) {
        wallet->AddCurrency(1, true);
      }
      // Counted apart from the money, so the level's total rises whichever branch above paid, and
      // even when there is no wallet.
      if (BonusLevel* bonus = gc && gc->bonusLevel ? gc->bonusLevel->GetComponent<BonusLevel>() : nullptr)
        bonus->collected += 1;
      break;
    case ObjectType::Bomb: {
      if (myParticle) Instantiate(myParticle.Get(), at, Quat(1, 0, 0, 0));
      if (gc && gc->hitEffect) {
        // The hit effect is set one unit back along the forward axis from the bomb and turned
        // towards the main camera, or left unrotated when there is none.
        const Vec3 marker = at - math::kForward;
        Quat facing(1, 0, 0, 0);
        if (Camera* cam = Camera::main()) facing = math::LookRotation(cam->transform()->position() - marker);
        Instantiate(gc->hitEffect.Get(), marker, facing);
      }
      hazards::PlaySound(&SoundManager::soundBomb);
      if (gc && gc->myTower) gc->myTower->LoseHP(1);
      break;
    }
  }
  if (feedback && objectType != ObjectType::Key) {
    Quat facing(1, 0, 0, 0);
    if (Camera* cam = Camera::main()) facing = math::LookRotation(cam->transform()->position() - at);
    GameObject* mark = Instantiate(feedback.Get(), at, facing);
    // True picks the good mark, for a coin; a bomb passes false. Keys do not get here.
    if (GoodAndMiss* gm = mark ? mark->GetComponent<GoodAndMiss>() : nullptr) gm->Init(objectType == ObjectType::Coin);
  }
  Destroy(gameObject(), kTakenSeconds);
}

}  // namespace fw::game
