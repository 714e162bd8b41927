#include "game/battle/RewardCoins.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "game/battle/BattleFx.h"
#include "game/battle/BattleServices.h"
#include "game/battle/BattleUi.h"

namespace fw::game {
namespace {

constexpr float kBurstReach = 70;    // UI units around the number
constexpr float kSmallScale = 0.4f;  // a coin's size as it leaves the number and as it lands

}  // namespace

void RewardCoins::Describe(TypeBuilder<RewardCoins>& t) {
  t.Field("coins", &RewardCoins::coins)
      .Field("from", &RewardCoins::from)
      .Field("to", &RewardCoins::to)
      .Field("counter", &RewardCoins::counter)
      .Field("pop", &RewardCoins::pop)
      .Field("delay", &RewardCoins::delay)
      .Field("spacing", &RewardCoins::spacing)
      .Field("burst", &RewardCoins::burst)
      .Field("flight", &RewardCoins::flight);
}
FW_REGISTER_COMPONENT(RewardCoins)

void RewardCoins::Fly(int amount) {
  Drop();
  std::vector<GameObject*> ready;
  for (const Ref<GameObject>& c : coins)
    if (GameObject* coin = c) ready.push_back(coin);
  if (amount <= 0 || ready.empty() || !isActiveAndEnabled()) {
    ShowCount();
    return;
  }
  carried_ = amount;
  const int n = static_cast<int>(ready.size());
  for (int i = 0; i < n; ++i) {
    GameObject* coin = ready[static_cast<std::size_t>(i)];
    // Shares that add up to the amount exactly.
    const int share = amount * (i + 1) / n - amount * i / n;
    const float angle = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    tween::NewSequence()
        .AppendInterval(delay + spacing * static_cast<float>(i))
        .AppendCallback([this, coin, share, angle] { Launch(coin, share, angle); })
        .SetIgnoreTimeScale()
        .SetLink(coin);
  }
  ShowCount();
}

void RewardCoins::Launch(GameObject* coin, int share, float angle) {
  Transform* t = coin->transform();
  if (!from || !to) {
    Land(coin, share);
    return;
  }
  // Taken now, not when the coins were sent: the number has slid into its place by this time.
  const Transform* space = t->parent();
  const Vec3 start = space ? space->InverseTransformPoint(from->position()) : from->position();
  const Vec3 end = space ? space->InverseTransformPoint(to->position()) : to->position();
  // Out of the number in a fan, each coin at its own angle, then into the counter.
  const Vec3 out = start + Vec3(std::cos(angle) * kBurstReach, std::sin(angle) * kBurstReach * 0.6f, 0);
  t->localPosition = start;
  t->localScale = Vec3(kSmallScale, kSmallScale, 1);
  coin->SetActive(true);
  tween::NewSequence()
      .Append(tween::LocalMove(t, out, burst).SetEase(Ease::OutQuad))
      .Join(tween::Scale(t, Vec3(1, 1, 1), burst).SetEase(Ease::OutBack))
      .Append(tween::LocalMove(t, end, flight).SetEase(Ease::InQuad))
      .Join(tween::Scale(t, Vec3(kSmallScale + 0.3f, kSmallScale + 0.3f, 1), flight).SetEase(Ease::InQuad))
      .AppendCallback([this, coin, share] { Land(coin, share); })
      .SetIgnoreTimeScale()
      .SetLink(coin);
}

void RewardCoins::Land(GameObject* coin, int share) {
  coin->SetActive(false);
  carried_ = std::max(0, carried_ - share);
  fx::PlayFromStart(pop);
  ShowCount();
}

void RewardCoins::Drop() {
  for (const Ref<GameObject>& c : coins) {
    if (GameObject* coin = c) {
      tween::Kill(coin);  // its tweens and the sequences linked to it
      coin->SetActive(false);
    }
  }
  carried_ = 0;
}

void RewardCoins::OnDisable() { Drop(); }

void RewardCoins::OnLateUpdate() { ShowCount(); }

void RewardCoins::ShowCount() { ui::SetText(counter, std::to_string(services::Money() - carried_)); }

}  // namespace fw::game
