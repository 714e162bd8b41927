/*
 * Runs a prize wheel whose result is drawn before the wheel starts to turn. ApplyRotation picks an
 * index by chance, aims the rotation tween at that prize's angle and raises isToGive; OnUpdate
 * waits for the tween to end, then pays the prize and notifies subscribers and achievements. The
 * chosen index stays in destination between the two stages. Each spin uses a coin and disables the
 * button, which AddCoin enables again.
 */
#include "game/economy/Roulette.h"

#include "engine/anim/TweenRotation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/economy/AchieveManager.h"
#include "game/economy/RewardManager.h"
#include "game/economy/RoulettePrize.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {
// Subscribers are held statically and would otherwise outlast the wheel they were added for.
const bool kReset = (Engine::RegisterStaticReset([] { Roulette::OnRouletteStopped.Clear(); }), true);
constexpr float kFullTurns = 1440;  // four turns before the wheel settles on its prize
}  // namespace

void Roulette::Describe(TypeBuilder<Roulette>& t) {
  t.Field("crystalPrice", &Roulette::crystalPrice)
      .Field("maxCoins", &Roulette::maxCoins)
      .Field("coins", &Roulette::coins)
      .Field("isToGive", &Roulette::isToGive)
      .Field("rotationForce", &Roulette::rotationForce)
      .Field("theButton", &Roulette::theButton)
      .Field("btnClose", &Roulette::btnClose)
      .Field("rollSound", &Roulette::rollSound)
      .Field("getRewardSound", &Roulette::getRewardSound)
      .Field("destination", &Roulette::destination)
      .Field("crystalsPriceLabel", &Roulette::crystalsPriceLabel)
      .Field("prizePopup", &Roulette::prizePopup)
      .Field("prizeTxt", &Roulette::prizeTxt)
      .Field("prizePic", &Roulette::prizePic)
      .Field("roulettePrizes", &Roulette::roulettePrizes)
      .Field("tr", &Roulette::tr)
      .Method("ApplyRotation", &Roulette::ApplyRotation)
      .Method("GivePrize", &Roulette::GivePrize)
      .Method("AddCoin", &Roulette::AddCoin);
}
FW_REGISTER_COMPONENT(Roulette)

void Roulette::OnCreate() {
  Instance = this;
  IPrizeWheel::instance = this;
}

void Roulette::OnDestroy() {
  // Each reference is emptied only if it still points here, so destroying an old wheel does not
  // remove a newer one.
  if (Instance.Get() == this) Instance = {};
  if (IPrizeWheel::instance.Get() == this) IPrizeWheel::instance = {};
}

void Roulette::OnStart() {
  if (!tr) tr = gameObject()->GetComponent<TweenRotation>();
  if (TweenRotation* tween = tr.Get()) {
    // The first spin works out its start from this end angle: 1440 - 1440 = 0.
    tween->from = {0, 0, 0};
    tween->to = {0, 0, kFullTurns};
  }
  widgets::SetText(crystalsPriceLabel, std::to_string(static_cast<int>(crystalPrice)));
}

bool Roulette::HasPrizes() const {
  // Empty slots do not count, so a list holding only nulls is treated as having no prizes.
  for (const auto& prize : roulettePrizes)
    if (prize) return true;
  return false;
}

int Roulette::PrizeForRoll(int r) const {
  int sum = 0;
  for (std::size_t i = 0; i < roulettePrizes.size(); ++i) {
    // Chances are added up until the sum passes the roll. With chances 50, 30 and 20, rolls 0 to
    // 49 give index 0, 50 to 79 give 1, and 80 to 99 give 2. Empty slots add nothing.
    if (const RoulettePrize* prize = roulettePrizes[i].Get()) sum += prize->chance;
    if (sum > r) return static_cast<int>(i);
  }
  // Reached when the chances total no more than the roll: with a total of 90, a roll of 95 gives
  // index 0.
  return 0;
}

void Roulette::ApplyRotation() {
  // Checked before any change, so a wheel without prizes takes no coin and leaves the button as it
  // was.
  if (!HasPrizes()) {
    Log::Error("Roulette: no prizes on the wheel; nothing to spin for");
    return;
  }
  // The source is kept so that GivePrize can stop the rolling sound.
  if (SoundPlayer* player = SoundPlayer::Instance.Get()) currentSound = player->PlaySound(rollSound, 1.0f);
  destination = PrizeForRoll(Random::Range(0, 100));
  if (TweenRotation* tween = tr.Get()) {
    // Index 0 can be the fallback result even when its slot is empty, so the pointer is tested
    // before its angle is read.
    const float angle = roulettePrizes[static_cast<std::size_t>(destination)]
                            ? roulettePrizes[static_cast<std::size_t>(destination)]->angle
                            : 0.0f;
    // Starts from the previous resting angle, so this must read the old end value before the next
    // line replaces it. After a stop at 90 the old end is 1530, so from is 90; a new prize at 225
    // sets the end to 1665.
    tween->from = {0, 0, tween->to.z - kFullTurns};
    tween->to = {0, 0, angle + kFullTurns};
    tween->ResetToBeginning();
    tween->PlayForward();
  }
  isToGive = true;
  coins -= 1;
  widgets::SetEnabled(theButton, false);
}

void Roulette::OnUpdate() {
  const TweenRotation* tween = tr.Get();
  // Without a tween there is nothing to wait for, and the prize is given on the next update.
  if (!isToGive || (tween && tween->isPlaying())) return;
  // Lowered before the prize and event calls, so a spin started by a subscriber keeps its own
  // pending prize.
  isToGive = false;
  GivePrize();
  if (OnRouletteStopped.HasSubscribers()) OnRouletteStopped.Invoke();
  if (AchieveManager* achievements = AchieveManager::Instance.Get()) {
    achievements->AddLevel(AchieveManager::TypeAchive::Daily_SpinWheel, 1);
  }
}

void Roulette::GivePrize() {
  if (AudioSource* rolling = currentSound.Get()) rolling->Stop();
  const std::size_t index = static_cast<std::size_t>(destination);
  // A negative destination becomes a very large unsigned index and fails the range test, so it
  // yields no prize.
  RoulettePrize* prize = index < roulettePrizes.size() ? roulettePrizes[index].Get() : nullptr;
  if (!prize) return;
  if (SoundPlayer* player = SoundPlayer::Instance.Get())
    player->PlaySound(prize->sound ? prize->sound : getRewardSound, 1.0f);
  // Payment depends on the prize type; without a reward manager the sound still plays but nothing
  // is paid.
  if (RewardManager* rewards = RewardManager::Instance.Get()) rewards->AddCurrency(prize->type, prize->num);
}

void Roulette::AddCoin(int val) {
  coins += val;
  // The button returns only with at least one coin: going from -1 to 0 leaves it disabled.
  if (coins >= 1) widgets::SetEnabled(theButton, true);
}

}  // namespace fw::game
