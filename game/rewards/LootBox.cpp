/*
 * Takes one chest from the tap to its payout. CallAds goes to Tap directly or by way of a rewarded
 * video; Tap starts the opening animation, and GetReward later draws the prize and hands over to
 * ShowDomino or ShowMoney. isOpened bars a second opening and is also held up while the video is
 * awaited. Won skins and their count are kept in Prefs, so the odds carry over between runs of the
 * game.
 */
#include "game/rewards/LootBox.h"

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "engine/ui/UiSprite.h"
#include "game/battle/GameController.h"
#include "game/rewards/LootBoxSelectAnimation.h"
#include "game/rewards/RewardsServices.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/SkinManager.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {

void SetTrigger(const Ref<Animator>& animator, const char* trigger) {
  if (Animator* a = animator) a->SetTrigger(trigger);
}

// Falls back to the box's own transform when it has no parent. Tap and GetReward must use the same
// transform, since one records its position and the other moves it back there.
Transform* ParentOf(Component& c) { return c.transform()->parent() ? c.transform()->parent() : c.transform(); }

}  // namespace

void LootBox::Describe(TypeBuilder<LootBox>& t) {
  t.Field("lootBoxSelectAnimation", &LootBox::lootBoxSelectAnimation)
      .Field("animator", &LootBox::animator)
      .Field("startPosition", &LootBox::startPosition)
      .Field("domino", &LootBox::domino)
      .Field("gold", &LootBox::gold)
      .Field("effectGold", &LootBox::effectGold)
      .Field("glowGold", &LootBox::glowGold)
      .Field("effect", &LootBox::effect)
      .Field("delayIdle", &LootBox::delayIdle)
      .Field("IsOpening", &LootBox::IsOpening)
      .Field("isOpened", &LootBox::isOpened)
      .Field("skinNumbers", &LootBox::skinNumbers)
      .Field("skinMaterial", &LootBox::skinMaterial)
      .Field("chestsOpened", &LootBox::chestsOpened)
      .Field("cap", &LootBox::cap)
      .Field("adsIcon", &LootBox::adsIcon)
      .Field("coinsReward", &LootBox::coinsReward)
      .Field("skinNum", &LootBox::skinNum)
      .Field("lastReward", &LootBox::lastReward)
      .Field("otherWinMoney", &LootBox::otherWinMoney)
      .Method("CallAds", &LootBox::CallAds)
      .Method("Tap", &LootBox::Tap)
      .Method("ChestAds", &LootBox::ChestAds)
      .Method("ChestAfterAds", &LootBox::ChestAfterAds)
      .Method("GetReward", &LootBox::GetReward)
      .Method("ShowDomino", &LootBox::ShowDomino)
      .Method("ShowMoney", &LootBox::ShowMoney)
      .Method("AddChestsOpened", &LootBox::AddChestsOpened)
      .Method("ShowRotateAnimation", &LootBox::ShowRotateAnimation)
      .Method("RestartEffects", &LootBox::RestartEffects);
}
FW_REGISTER_COMPONENT(LootBox)

std::string LootBox::SkinKey(int skin) { return Prefs::Key("lockitem_", kSkinKeyBase + skin); }

void LootBox::OnStart() {
  animator = gameObject()->GetComponent<Animator>();
  // Each box draws its own idle speed, so boxes standing side by side do not move in step.
  if (Animator* a = animator) a->SetFloat("speedIdle", Random::Range(0.9f, 1.4f));
  chestsOpened = Prefs::GetInt(kChestsOpenedKey, 0);
}

void LootBox::OnEnable() {
  // The same level test as in CallAds: the two must change together, or the icon would promise a
  // video that is not asked for, or hide one that is.
  if (const GameController* gc = rewards::Controller()) widgets::SetActive(adsIcon, gc->currentLevel > 2);
}

void LootBox::OnDisable() {
  SetTrigger(animator, "idle");
  // The tween is killed before the lid is turned back; one still running would go on turning it,
  // and the next showing would start with a lid partly open.
  if (GameObject* lid = cap) {
    tween::Kill(lid->transform());
    lid->transform()->localRotation = Quat(1, 0, 0, 0);
  }
  // A box hidden while its video runs is shown closed again after the next win (SpawnChest).
  rewards::StopListeningForReward(this, &LootBox::ChestAfterAds);
}

void LootBox::CallAds() {
  if (isOpened) return;
  const GameController* gc = rewards::Controller();
  // Levels up to 2 open free and level 3 is the first to ask for a video. Without a controller the
  // box also opens free.
  if (gc && gc->currentLevel > 2) {
    ChestAds();
  } else {
    Tap();
  }
}

void LootBox::ChestAds() {
  // Raised while the video is awaited, so further taps return early in CallAds and Tap.
  // ChestAfterAds has to lower it again, or its own call of Tap would be refused.
  isOpened = true;
  rewards::ListenForReward(this, &LootBox::ChestAfterAds);
  rewards::ShowVideoBanner();
}

void LootBox::ChestAfterAds() {
  rewards::StopListeningForReward(this, &LootBox::ChestAfterAds);
  isOpened = false;
  Tap();
}

void LootBox::Tap() {
  if (isOpened) return;
  isOpened = true;
  // Recorded before the animation starts; GetReward moves the parent back to this spot.
  startPosition = ParentOf(*this)->position();
  ShowRotateAnimation();
  if (GameController* gc = rewards::Controller()) gc->ShowChestArrow(false);
  IsOpening = true;
}

void LootBox::ShowRotateAnimation() {
  SetTrigger(animator, "show");
  // The lid swings open over the first part of the opening clip, before the reward frame.
  if (GameObject* lid = cap) tween::LocalRotate(lid->transform(), Vec3(110, 0, 0), 0.6f).SetLink(gameObject());
}

// Gives the limit that GetReward's roll must stay under: with 2 skins won the limit is 10, so a
// roll of 9 passes and 10 does not. ShowDomino is what raises chestsOpened, so a chest that paid
// money leaves the odds as they were.
int LootBox::GetRandomIntForChest() const {
  if (chestsOpened <= 0) return 100;
  if (chestsOpened == 1) return 80;
  if (chestsOpened == 2) return 10;
  return 5;
}

void LootBox::GetReward() {
  Transform* parent = ParentOf(*this);
  if (GameObject* burst = effect) {
    // The burst is a copy that removes itself after 2 seconds, so the template stays ready for
    // another opening.
    GameObject* copy = Instantiate(burst, parent->position() + Vec3(0, 0, -1) * 0.3f, Quat(1, 0, 0, 0));
    Destroy(copy, 2.0f);
  }
  tween::Move(parent, startPosition, 0.3f).SetDelay(delayIdle);
  // The upper bound of the integer range is exclusive, so the index stays inside the list. An
  // empty list gives skin 0, and the test below then pays money without using it.
  skinNum = skinNumbers.empty() ? 0 : skinNumbers[static_cast<std::size_t>(Random::Range(0, static_cast<int>(skinNumbers.size())))];
  const std::string key = SkinKey(skinNum);
  const int r = Random::Percent();
  // The skin is picked before the roll and not picked again: with 1 skin won and a roll of 50,
  // under the limit of 80, skin 7 still turns into money if "lockitem_2007" is already set.
  if (skinNumbers.empty() || r >= GetRandomIntForChest() || Prefs::GetInt(key, 0) != 0) {
    ShowMoney();
  } else {
    // Stored before ShowDomino, which ends by syncing the shop's owned skins.
    Prefs::SetInt(key, 1);
    ShowDomino();
  }
  GameController* gc = rewards::Controller();
  if (gc) gc->ShowChestArrow(false);
  rewards::PlaySound(rewards::Sound::OpenChest);
  tween::NewSequence().AppendInterval(delayIdle).AppendCallback([] {}).SetLink(gameObject());
  if (gc) gc->Vibrate();
  rewards::SendEvent("Chest Opened");
}

void LootBox::ShowDomino() {
  lastReward = "skin";
  // Gold and domino share the box, so each prize hides the other's object.
  widgets::SetActive(gold, false);
  widgets::SetActive(domino, true);
  if (GameObject* d = domino) {
    if (auto* a = d->GetComponent<Animator>()) a->SetTrigger("show");
  }
  AddChestsOpened();
  ShopManager* shop = ShopManager::Instance;
  // skinNum is also the index into the shop's list. A number outside it leaves the material's
  // picture as it was, while the player is still given the skin.
  if (shop && skinMaterial && skinNum >= 0 && skinNum < static_cast<int>(shop->allSkins.size())) {
    const ShopItem* item = shop->allSkins[static_cast<std::size_t>(skinNum)];
    const UiSprite* icon = item ? item->icon.Get() : nullptr;
    if (const Sprite* picture = icon ? icon->sprite() : nullptr; picture && picture->texture)
      skinMaterial->mainTexture = picture->texture;
  }
  if (SkinManager* skins = SkinManager::Instance) skins->SetPlayer(skinNum);
  // The shop counts the won skin as owned at once: its draw never sells it again.
  if (shop) shop->SyncOwned();
}

void LootBox::ShowMoney() {
  lastReward = "money";
  widgets::SetActive(gold, true);
  if (ParticleSystem* p = effectGold) p->Play();
  widgets::SetActive(domino, false);
  if (GameObject* glow = glowGold) {
    glow->SetActive(true);
    // Starts from zero at each opening; the last one left the glow at full size, and there would
    // be nothing to grow.
    glow->transform()->localScale = Vec3(0, 0, 0);
    tween::Scale(glow->transform(), 1.0f, 0.3f);
  }
  coinsReward = Random::Range(80, 200);
  rewards::AddCurrency(coinsReward);
  // Passes the whole sum, not the increase: a level reward of 100, 40 from the chest room and 120
  // from this box show as 260. AddCurrency above is given just this box's coins.
  if (GameController* gc = rewards::Controller()) gc->UpdateCrystalls(gc->reward + otherWinMoney + coinsReward);
}

void LootBox::AddChestsOpened() {
  chestsOpened += 1;
  Prefs::SetInt(kChestsOpenedKey, chestsOpened);
}

// Hides what an earlier opening left visible; LootBoxManager::ShowGrid calls it on its boxes
// before they are shown.
void LootBox::RestartEffects() {
  widgets::SetActive(gold, false);
  widgets::SetActive(glowGold, false);
  widgets::SetActive(domino, false);
}

}  // namespace fw::game
