// The tower: hit points and models, crack effects, flags, the crown and the loot chest; the damage
// marker; the model table.
#include "engine/core/SceneManager.h"
#include "engine/device/RecordingHaptics.h"
#include "engine/gfx/WorldText.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/HitEffect.h"
#include "tests/battle/BattleFixture.h"

namespace fw::game::test {
namespace {

// Drives the tower by calling it directly in a battle built by the fixture, then reads its state
// back from fields and scene objects. LoseHP lowers the hit points and picks a model, a change of
// model adds cracks, and a felling blow also ends the game; Init takes the tower back to full.
// SetUp has already started a game, so each TowerHits case begins with an intact tower. Damage
// markers are separate root objects, so their cases search the active scene for them.
class TowerHits : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Stored before the battle is built and started, so both steps already run with the value 0.
    Prefs::SetInt("FirstMob", 0);
    BuildAndStart();
    gc->StartNewGame();
  }
  // Gives the index only when exactly one model is active. None or several give -1, so a matching
  // index also proves that the old model was hidden.
  int Shown() const {
    int shown = -1, count = 0;
    for (int i = 0; i < 7; ++i)
      if (towerModels[static_cast<std::size_t>(i)]->activeSelf()) {
        shown = i;
        ++count;
      }
    return count == 1 ? shown : -1;
  }
  // Adds up the children of all crack spots. Cracks pile up over successive hits, so the cases
  // compare totals, not the cracks of one hit.
  int Cracks() const {
    int n = 0;
    for (const auto& spot : tower->placesDestroy) n += spot->childCount();
    return n;
  }
};

TEST(TowerModels, EachShareOfHitPointsHasItsModel) {
  const int expected[] = {6, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};  // 0..10 of 10 hit points
  for (int hp = 0; hp <= 10; ++hp)
    EXPECT_EQ(Tower::ModelForPercent(static_cast<float>(hp) * 10.0f), expected[hp]) << hp;
  // A share far below zero is a real input: a blow of 100 on a 10-point tower leaves -90 points,
  // which is -900 percent.
  EXPECT_EQ(Tower::ModelForPercent(-900), 6);
  // Just above 90 percent still counts as intact, while exactly 90 already gives model 1.
  EXPECT_EQ(Tower::ModelForPercent(90.5f), 0);
  EXPECT_EQ(Tower::ModelForPercent(15), 5);
}

// Every hit-point count of a 10-point tower shows the model the table gives: 10 → 0; 9, 8 → 1;
// 7, 6 → 2; 5, 4 → 3; 3, 2 → 4; 1 → 5; 0 or less → 6 (a share on a threshold takes the row below).
TEST_F(TowerHits, EveryHitPointCountOfATenPointTowerShowsItsModel) {
  const int expected[] = {6, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};  // 0..10 hit points
  ASSERT_EQ(tower->maxHP, 10);
  for (int hp = 10; hp >= 0; --hp) {
    // Each round starts from full, so one blow of 10 - hp lands on the wanted count: for hp 3 the
    // blow is 7 and the model 4. The first round is a blow of 0, which must change nothing.
    tower->Init();
    tower->LoseHP(10 - hp);
    EXPECT_EQ(tower->HP, hp);
    EXPECT_EQ(tower->newModel, expected[hp]) << hp << " hit points";
    EXPECT_EQ(Shown(), expected[hp]) << hp << " hit points";
    EXPECT_EQ(Tower::ModelForHitPoints(hp, 10), expected[hp]) << hp;
  }
  tower->Init();
  tower->LoseHP(100);
  EXPECT_EQ(Shown(), 6);
  // Other sizes, on and beside the thresholds.
  EXPECT_EQ(Tower::ModelForHitPoints(20, 20), 0);
  EXPECT_EQ(Tower::ModelForHitPoints(18, 20), 1);  // 90 %
  EXPECT_EQ(Tower::ModelForHitPoints(3, 20), 5);   // 15 %
  EXPECT_EQ(Tower::ModelForHitPoints(4, 20), 4);   // 20 %
  EXPECT_EQ(Tower::ModelForHitPoints(29, 100), 4);
  // With a maximum of zero there is no share to work out; the answer must still be a valid index,
  // the last model.
  EXPECT_EQ(Tower::ModelForHitPoints(0, 0), 6);
}

TEST_F(TowerHits, SingleHitsSwitchModelsWithACrackAtEverySpot) {
  ASSERT_EQ(tower->HP, 10);
  ASSERT_EQ(Shown(), 0);
  tower->LoseHP(1);
  EXPECT_EQ(tower->HP, 9);
  EXPECT_EQ(Shown(), 1);
  // Going from 10 to 9 points changes model 0 to 1 and puts one crack at each of the two spots.
  EXPECT_EQ(Cracks(), 2);
  tower->LoseHP(1);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Cracks(), 2) << "no model change, no crack";
  tower->LoseHP(1);
  EXPECT_EQ(tower->HP, 7);
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(Cracks(), 4);
  EXPECT_TRUE(gc->cameraShake->IsShaking());
  EXPECT_TRUE(gc->isGameOn);
}

TEST_F(TowerHits, EveryHitAndEveryCrackVibratesWhenTheSettingIsOn) {
  RecordingHaptics haptics;
  tower->LoseHP(1);  // model 0 -> 1: a vibration for the hit and one per crack spot
  tower->LoseHP(1);  // no model change
  tower->LoseHP(1);  // model 1 -> 2
  // Three hits give three vibrations, and two model changes at two crack spots give four more: 3 +
  // 2 * 2 = 7.
  ASSERT_EQ(haptics.calls.size(), 7u);
  for (const auto& c : haptics.calls) EXPECT_EQ(c.milliseconds, 20);
  haptics.calls.clear();
  gc->vibrationController->isOn = false;
  // This hit goes from 7 to 6 points and stays on model 2, so the silence here covers the
  // vibration of the hit itself, not that of a crack.
  tower->LoseHP(1);
  EXPECT_TRUE(haptics.calls.empty());
}

TEST_F(TowerHits, ABossStrikeFellsTheTower) {
  tower->LoseHP(100);
  // Hit points are not clamped at zero: 10 - 100 stays -90, and the model lookup has to cope with
  // it.
  EXPECT_EQ(tower->HP, -90);
  EXPECT_EQ(Shown(), 6);
  for (GameObject* f : flags) EXPECT_FALSE(f->activeSelf());
  EXPECT_EQ(tower->flagsLeftNum, 0);
  EXPECT_TRUE(tower->flagsLeft.empty());
  EXPECT_FALSE(figure->crown->activeSelf());
  // No frame has run since the blow, so the loss is settled within the LoseHP call.
  EXPECT_FALSE(gc->isGameOn);
  EXPECT_TRUE(gc->losePanel->activeSelf());
}

TEST_F(TowerHits, ResettingAfterALossRestoresEverythingAndAnIntactTowerStaysAsItIs) {
  tower->LoseHP(100);
  // Counted after the fall, so the comparisons below see only cracks that Init itself would add.
  const int cracks = Cracks();
  tower->Init();
  EXPECT_EQ(tower->HP, 10);
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(tower->flagsLeftNum, 4);
  for (GameObject* f : flags) EXPECT_TRUE(f->activeSelf());
  EXPECT_TRUE(figure->crown->activeSelf());
  EXPECT_EQ(Cracks(), cracks) << "the way back to full makes no cracks";
  tower->Init();
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(Cracks(), cracks);
}

TEST_F(TowerHits, FlagsFallOneByOneAndThenOnlyTheCountGoesDown) {
  for (int i = 0; i < 4; ++i) tower->LoseFlag();
  for (GameObject* f : flags) EXPECT_FALSE(f->activeSelf());
  EXPECT_EQ(tower->flagsLeftNum, 0);
  // One call more than there are flags: the list is already empty and must not be read, yet the
  // count still drops to -1.
  tower->LoseFlag();
  EXPECT_EQ(tower->flagsLeftNum, -1);
  EXPECT_TRUE(tower->flagsLeft.empty());
}

TEST_F(TowerHits, TheChestIsShownAfterAWinAndRemovedAtTheNextReset) {
  GameObject* extra = CreateGameObject("ExtraChest");
  tower->currentChest = extra;
  tower->SpawnChest();
  EXPECT_TRUE(tower->myChest->activeSelf());
  // The reference turns false once the object is destroyed, which a plain pointer could not show.
  Ref<GameObject> extraRef = extra;
  tower->Init();
  EXPECT_FALSE(tower->myChest->activeSelf());
  Frames(1);
  EXPECT_FALSE(extraRef);
}

TEST_F(TowerHits, DamageMarkersShowTheBlowAboveOne) {
  // The label is attached to the template before any blow, so each marker made from it carries a
  // text of its own.
  GameObject* text = CreateGameObject("Text", hitEffectTemplate);
  hitEffectTemplate->GetComponent<HitEffect>()->text = text->AddComponent<WorldText>();
  auto markerTexts = [this] {
    std::vector<std::string> out;
    for (GameObject* r : engine().scenes().active().GetRootObjects())
      if (auto* h = r->GetComponent<HitEffect>(); h && !r->IsDestroying()) out.push_back(h->text->text);
    return out;
  };
  Config::MobInfo m = Mob(0);
  // Almost no speed keeps the mob from reaching the tower by itself, so the damage counted below
  // comes from the explicit calls.
  m.speed = 0.001f;
  SetAllLevels(Wave({m}));
  gc->StartNewGame();
  Frames(2);
  ASSERT_EQ(Mobs().size(), 1u);
  Enemy* e = Mobs()[0];
  e->HitTheTower(1, true);
  // A blow of 1 still makes a marker, but its text stays empty; the number appears only for larger
  // blows.
  EXPECT_EQ(markerTexts(), std::vector<std::string>{""});
  e->HitTheTower(4, true);
  EXPECT_EQ(markerTexts(), (std::vector<std::string>{"", "-4"}));
  e->HitTheTower(2, false);
  EXPECT_EQ(markerTexts().size(), 2u) << "no marker without the effect flag";
  // The blow without the effect flag made no marker but still cost its 2 points, leaving 3.
  EXPECT_EQ(tower->HP, 10 - 1 - 4 - 2);
  GameObject* where = CreateGameObject("Blow");
  where->transform()->localPosition = Vec3(1, 5, -4);
  e->HitTheTower(where->transform(), 3);
  auto texts = markerTexts();
  EXPECT_EQ(texts.back(), "-3");
}

TEST_F(TowerHits, ABlowMarkerStandsAtTheFixedDepthLineAndGoesAfterHalfASecond) {
  GameObject* where = CreateGameObject("Blow");
  where->transform()->localPosition = Vec3(7, 3, -2);
  tower->hitEffect = hitEffectTemplate;
  tower->HitEffect(where->transform());
  // Only x is replaced by the line; y and z come from the blow, so (7, 3, -2) becomes (-3.26, 3,
  // -2).
  EXPECT_EQ(tower->hitPosition, Vec3(-3.26f, 3, -2)) << "the default line";
  tower->hitEffectX = -4.5f;
  tower->HitEffect(where->transform());
  EXPECT_EQ(tower->hitPosition, Vec3(-4.5f, 3, -2)) << "the tower's own line";
  Frames(1);
  // Removes the marker on the default line, so the one left to be timed is the one at -4.5.
  for (GameObject* r : engine().scenes().active().GetRootObjects())
    if (r->GetComponent<HitEffect>() && r->transform()->position().x == -3.26f) Destroy(r);
  Frames(1);
  int markers = 0;
  for (GameObject* r : engine().scenes().active().GetRootObjects())
    if (r->GetComponent<HitEffect>()) ++markers;
  EXPECT_EQ(markers, 1);
  // Slightly more than half a second, so the check does not hang on the exact frame in which the
  // marker goes.
  Seconds(0.55);
  markers = 0;
  for (GameObject* r : engine().scenes().active().GetRootObjects())
    if (r->GetComponent<HitEffect>()) ++markers;
  EXPECT_EQ(markers, 0);
}

}  // namespace
}  // namespace fw::game::test
