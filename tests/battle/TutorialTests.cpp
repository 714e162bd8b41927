// The tutorial screens: the one-time offer, stepping through the screens, delays and the end.
#include "engine/prefs/Prefs.h"
#include "game/battle/TowerTutorial.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// Runs the tutorial on a small hand-built object tree and watches which screen, fader and offer
// objects are active. Make wires everything while the root is inactive and then lets one frame
// pass, in which the offer is decided from the stored IsTutorial preference. From there
// StartTutorial, NextScreen and OpenScreen move between screens, at once or after a wait. A
// preference must therefore be set before Make is called.
class Tutorial : public fw::test::EngineTest {
 protected:
  // A tutorial with three screens; the offer check runs before its first frame.
  TowerTutorial* Make() {
    GameObject* root = CreateGameObject("Tutorial");
    root->SetActive(false);
    auto* t = root->AddComponent<TowerTutorial>();
    t->bgFader = CreateGameObject("Fader", root);
    t->tutorialStarter = CreateGameObject("Starter", root);
    for (int i = 0; i < 3; ++i) {
      GameObject* s = CreateGameObject("Screen" + std::to_string(i), root);
      s->SetActive(false);
      t->screens.emplace_back(s);
    }
    t->bgFader->SetActive(false);
    t->tutorialStarter->SetActive(false);
    // Activation comes last, so the component wakes up with its screens, fader and starter already
    // assigned.
    root->SetActive(true);
    Frames(1);
    return t;
  }
  // Returns -1 when no screen is active and -2 when several are, so an overlap cannot pass for a
  // valid index.
  static int ShownScreen(const TowerTutorial* t) {
    int shown = -1;
    for (std::size_t i = 0; i < t->screens.size(); ++i)
      if (t->screens[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
  }
};

TEST_F(Tutorial, TheOfferIsMadeOnTheFirstRunOnlyAndClearedAtOnce) {
  TowerTutorial* t = Make();
  EXPECT_EQ(TowerTutorial::Instance.Get(), t);
  EXPECT_TRUE(t->isTutorial);
  EXPECT_TRUE(t->tutorialStarter->activeSelf());
  EXPECT_EQ(Prefs::GetInt("IsTutorial", 1), 0) << "cleared before the player touches anything";
  // The next run (same store) makes no offer.
  TowerTutorial* next = Make();
  EXPECT_FALSE(next->isTutorial);
  EXPECT_FALSE(next->tutorialStarter->activeSelf());
  // Asking again by hand must not bring the offer back once it has been used up.
  next->ActivateMe();
  EXPECT_FALSE(next->tutorialStarter->activeSelf());
}

TEST_F(Tutorial, ScreensFollowEachOtherAndTheLastOneEndsTheTutorial) {
  TowerTutorial* t = Make();
  t->StartTutorial();
  EXPECT_FALSE(t->tutorialStarter->activeSelf());
  EXPECT_TRUE(t->bgFader->activeSelf());
  EXPECT_EQ(ShownScreen(t), 0);
  t->NextScreen(false);
  EXPECT_EQ(ShownScreen(t), 1);
  t->NextScreen(false);
  EXPECT_EQ(ShownScreen(t), 2);
  t->NextScreen(false);
  EXPECT_EQ(ShownScreen(t), -1) << "past the last screen nothing is shown";
  EXPECT_FALSE(t->bgFader->activeSelf());
  EXPECT_FALSE(t->isTutorial);
  EXPECT_EQ(Prefs::GetInt("IsTutorial", 1), 0);
  t->OpenScreen(1, false, 0);
  EXPECT_EQ(ShownScreen(t), -1) << "after the end, opening a screen only hides the current one";
}

TEST_F(Tutorial, DelayedScreensAppearAfterTheirWait) {
  TowerTutorial* t = Make();
  t->StartTutorial();
  t->NextScreen(true);
  // The old screen and the fader go at once; only the new screen waits.
  EXPECT_EQ(ShownScreen(t), -1);
  EXPECT_FALSE(t->bgFader->activeSelf());
  // The two checks bracket the default wait: nothing after 2.1 seconds, the screen by 2.2.
  Seconds(2.1);
  EXPECT_EQ(ShownScreen(t), -1);
  Seconds(0.1);
  EXPECT_EQ(ShownScreen(t), 1);
  EXPECT_TRUE(t->bgFader->activeSelf());
  // An explicit delay replaces the default one, with checks at 0.45 and 0.55 seconds around the
  // 0.5.
  t->OpenScreen(0, true, 0.5f);
  Seconds(0.45);
  EXPECT_EQ(ShownScreen(t), -1);
  Seconds(0.1);
  EXPECT_EQ(ShownScreen(t), 0);
}

TEST_F(Tutorial, StartingWithoutAnOfferShowsNothing) {
  Prefs::SetInt("IsTutorial", 0);
  TowerTutorial* t = Make();
  t->StartTutorial();
  EXPECT_EQ(ShownScreen(t), -1);
  EXPECT_FALSE(t->bgFader->activeSelf());
}

}  // namespace
}  // namespace fw::game
