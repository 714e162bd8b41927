/*
 * On start, walks the item list once, clones a sector per item under the wheel's transform, hands
 * the clone its prize data and adds it to the wheel's roulettePrizes. Item order therefore fixes
 * both a prize's place on the wheel and its place in the wheel's list. With useRandomValues on,
 * chance and quantity are overwritten in the items themselves before they are copied to the
 * sector.
 */
#include "game/economy/RouletteManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "game/economy/Roulette.h"
#include "game/economy/RoulettePrize.h"

namespace fw::game {

void RouletteManager::RouletteItem::DescribeRecord(TypeBuilder<RouletteItem>& t) {
  t.Field("type", &RouletteItem::type)
      .Field("chance", &RouletteItem::chance)
      .Field("sprite", &RouletteItem::sprite)
      .Field("sound", &RouletteItem::sound)
      .Field("quantity", &RouletteItem::quantity)
      .Field("randomMultiplier", &RouletteItem::randomMultiplier)
      .Field("randomValues", &RouletteItem::randomValues);
}

void RouletteManager::Describe(TypeBuilder<RouletteManager>& t) {
  t.Field("sectorTemplate", &RouletteManager::sectorTemplate)
      .Field("roulette", &RouletteManager::roulette)
      .Field("useHalfOffset", &RouletteManager::useHalfOffset)
      .Field("useRandomValues", &RouletteManager::useRandomValues)
      .Field("items", &RouletteManager::items);
}
FW_REGISTER_COMPONENT(RouletteManager)

void RouletteManager::RouletteItem::SetRandomQuantuty() {
  const float factor = Random::Range(randomValues.x, randomValues.y);
  // The factor is truncated before multiplying, so the quantity is a whole multiple of
  // randomMultiplier: a multiplier of 10 and a factor of 57.8 give 570.
  quantity = randomMultiplier * static_cast<int>(std::trunc(factor));
}

void RouletteManager::OnStart() {
  const std::size_t n = items.size();
  if (n == 0) return;
  Roulette* wheel = roulette.Get();
  if (!wheel || !sectorTemplate) {
    Log::Error("RouletteManager: no wheel or no sector template; the wheel stays empty");
    return;
  }
  int chances = 0;
  for (std::size_t i = 0; i < n; ++i) {
    RouletteItem& item = items[i];
    if (useRandomValues) {
      // Integer division drops the remainder: 7 items get 14 each, 98 in all, and the rolls 98 and
      // 99 fall back to the first prize.
      item.chance = 100 / static_cast<int>(n);
      item.SetRandomQuantuty();
    }
    chances += item.chance;
    float angle = static_cast<float>(i) / static_cast<float>(n) * 360.0f;
    // Moves the sector by half its width: item 2 of 8 goes from 90 to 112.5 degrees.
    if (useHalfOffset) angle += 360.0f / static_cast<float>(n) / 2.0f;

    Transform* wheelTransform = wheel->transform();
    GameObject* sector = Instantiate(sectorTemplate.Get(), wheelTransform);
    sector->transform()->localPosition = Vec3(0, 0, 0);
    // The sector is turned by the negative of the angle that its prize stores, so the two must
    // change together.
    sector->transform()->SetLocalEulerAngles(Vec3(0, 0, -angle));
    sector->name = "Prize" + std::to_string(i + 1);
    if (RoulettePrize* prize = sector->GetComponent<RoulettePrize>()) {
      prize->ItemInit(item.type, item.chance, angle, item.sprite, item.quantity, item.sound);
      wheel->roulettePrizes.push_back(prize);
    }
  }
  if (chances <= 0) {
    Log::Error("RouletteManager: the prize chances add up to " + std::to_string(chances) +
               "; every spin lands on the first prize");
  }
}

}  // namespace fw::game
