// The shared sounds: the SoundManager's sources with their synthesised clips, SoundPlayer's
// one-shots and loops by clip name, and the music fades of GameSoundMixer.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Instantiate.h"
#include "game/shell/GameSoundMixer.h"
#include "game/shell/SoundManager.h"
#include "game/shell/SoundPlayer.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// Both fixtures of this file build on this one. The SoundManager and SoundPlayer are reached
// through their Instance, and they come with the object that SpawnSounds() places, so a test has
// to call it before reading either of them.
class SoundTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // EngineTest::SetUp() has to come first, because the engine it prepares is what the platform
    // is installed on.
    Platform::Install(engine(), {});
  }
  // The shipped sound object, as a scene places it.
  GameObject* SpawnSounds() {
    // EXPECT_NE records a failure without leaving the function, so the return below still has to
    // guard against a missing template.
    std::string error;
    GameObject* original = engine().scenes().GetTemplate("ui/SoundManager", &error);
    EXPECT_NE(original, nullptr) << error;
    return original ? Instantiate(original, nullptr) : nullptr;
  }
  // Looks at direct children only. rfind() from position 0 matches nothing but a prefix, and a
  // child already marked for destruction does not count even while it is still listed.
  static int ChildCount(GameObject* go, const std::string& prefix) {
    int n = 0;
    for (Transform* c : go->transform()->children())
      if (c->gameObject()->name.rfind(prefix, 0) == 0 && !c->gameObject()->IsDestroying()) ++n;
    return n;
  }
};

// The largest absolute sample, so a swing to -0.5 is as loud as one to +0.5. A clip without
// samples gives 0 and fails the loudness check below.
float Peak(const AudioClip& clip) {
  float peak = 0;
  for (float s : clip.Data()) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST_F(SoundTest, EverySoundManagerSourceHasItsOwnAudibleClip) {
  ASSERT_NE(SpawnSounds(), nullptr);
  SoundManager* sm = SoundManager::Instance.Get();
  ASSERT_NE(sm, nullptr);
  // This list is kept by hand: a source added to SoundManager is checked only once it is entered
  // here. With the three death sounds appended, 19 + 3 = 22 sources are compared.
  std::vector<Ref<AudioSource>> all{
      sm->soundBomb,        sm->soundBoss1_1,       sm->soundBoss1_2,   sm->soundClick,    sm->soundTowerCrack,
      sm->soundGetCrystall, sm->soundWasteCrystall, sm->soundOpenChest, sm->soundGun,      sm->soundWin,
      sm->soundLose,        sm->soundNot,           sm->soundNewFlag,   sm->soundDeath,    sm->soundHit,
      sm->soundJapan,       sm->soundFlash,         sm->soundSmith,     sm->soundResurrect};
  all.insert(all.end(), sm->soundsDeath.begin(), sm->soundsDeath.end());
  EXPECT_EQ(sm->soundsDeath.size(), 3u);
  std::set<std::string> names;
  for (const Ref<AudioSource>& source : all) {
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->clip) << source->gameObject()->name;
    EXPECT_GT(source->clip->Length(), 0.03) << source->clip->Name();
    EXPECT_GT(Peak(*source->clip), 0.1f) << source->clip->Name() << " is too quiet to hear";
    EXPECT_FALSE(source->playOnAwake);
    names.insert(source->clip->Name());
  }
  // The set drops repeated names, so two sources on one clip would leave 21 names for 22 sources.
  EXPECT_EQ(names.size(), all.size()) << "two sources share a clip";
}

TEST_F(SoundTest, PlayingASourceRestartsIt) {
  SpawnSounds();
  AudioSource* win = SoundManager::Instance->soundWin;
  SoundManager::Play(win);
  // Thirty frames take the source past 0.4 s, so a time below 0.05 s after the second Play() can
  // only mean that it went back to the start.
  Frames(30);
  ASSERT_TRUE(win->isPlaying());
  ASSERT_GT(win->time(), 0.4f);
  SoundManager::Play(win);
  EXPECT_LT(win->time(), 0.05f);
  SoundManager::Play(nullptr);  // an unset source is skipped
}

TEST_F(SoundTest, RandomDeathPicksEachSourceAboutEquallyOften) {
  SpawnSounds();
  SoundManager* sm = SoundManager::Instance.Get();
  int counts[3] = {0, 0, 0};
  constexpr int kDraws = 3000;
  for (int i = 0; i < kDraws; ++i) {
    // A clip still sounding from an earlier draw would be counted again, so all three are silenced
    // before each draw.
    for (auto& s : sm->soundsDeath) s->Stop();
    sm->RandomDeath();
    for (int k = 0; k < 3; ++k)
      if (sm->soundsDeath[static_cast<std::size_t>(k)]->isPlaying()) ++counts[k];
  }
  // Each source is expected 3000 / 3 = 1000 times, give or take 3000 / 20 = 150. That is nearly
  // six standard deviations (about 26 each), so a fair draw practically never falls outside.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(counts[k], kDraws / 3, kDraws / 20) << "source " << k;
  // No frame runs between the draw and the count, so the source has to be playing as soon as
  // RandomDeath() returns.
  EXPECT_EQ(counts[0] + counts[1] + counts[2], kDraws);
}

// ---------------------------------------------------------------------------------------------
// SoundPlayer.

TEST_F(SoundTest, PlayerKnowsEveryClipOfItsFolderByName) {
  SpawnSounds();
  SoundPlayer* player = SoundPlayer::Instance.Get();
  ASSERT_NE(player, nullptr);
  for (const char* name : {"roll", "getReward", "success", "deny", "addReward", "win"})
    EXPECT_TRUE(player->sounds.count(name)) << name;
  // The size catches what the six names cannot: a clip left out, or two clips that share a name
  // and so collapse into one key.
  EXPECT_EQ(player->sounds.size(), AudioClips::LoadAll("sounds/game").size());
}

TEST_F(SoundTest, EmptyFolderIsReported) {
  LogCapture cap;
  auto* go = CreateGameObject("Player");
  // The object stays inactive while the component is added, so the folder is already set when
  // activation brings the player to life.
  go->SetActive(false);
  go->AddComponent<SoundPlayer>()->soundsFolder = "sounds/no-such-folder";
  go->SetActive(true);
  EXPECT_TRUE(cap.Contains("Can't find sounds in dir _assets/Resources/Sounds_!"));
}

TEST_F(SoundTest, OneShotPlaysOnAChildThatGoesWhenTheClipEnds) {
  GameObject* root = SpawnSounds();
  SoundPlayer* player = SoundPlayer::Instance.Get();
  Asset<AudioClip> roll = player->sounds.at("roll");
  AudioSource* a = player->PlaySound(roll, 0.7f);
  AudioSource* b = player->PlaySound(roll, 1.0f);  // one-shots overlap
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name, "OneShotObject_roll");
  EXPECT_FLOAT_EQ(a->volume, 0.7f);
  EXPECT_TRUE(a->isPlaying() && b->isPlaying());
  EXPECT_EQ(ChildCount(root, "OneShotObject_"), 2);
  // The two checks bracket the end of the clip: 0.1 s before it both children are still there, and
  // 0.1 s after it both are gone. They started together, so they also end together.
  Seconds(roll->Length() - 0.1);
  EXPECT_EQ(ChildCount(root, "OneShotObject_"), 2);
  Seconds(0.2);
  EXPECT_EQ(ChildCount(root, "OneShotObject_"), 0);
}

TEST_F(SoundTest, ClipsOutsideTheFolderAreRefusedEvenWhenValid) {
  GameObject* root = SpawnSounds();
  SoundPlayer* player = SoundPlayer::Instance.Get();
  // Nothing is wrong with the clip itself: 4410 samples at 44100 Hz are 0.1 s at half amplitude.
  // It is refused because the player's own table does not hold it.
  auto stray = std::make_shared<AudioClip>("stray", 1, 44100, std::vector<float>(4410, 0.5f));
  LogCapture cap;
  EXPECT_EQ(player->PlaySound(Asset<AudioClip>(stray, "code/stray")), nullptr);
  EXPECT_TRUE(cap.Contains("Can't find audioclip with name : stray"));
  EXPECT_EQ(player->PlaySound(Asset<AudioClip>()), nullptr);
  EXPECT_TRUE(cap.Contains("Audioclip not attached to script"));
  // Without a delay and with a postfix, an accepted loop would get a child object of its own, so
  // the zero count below covers the loop path too.
  player->PlayLoopSound(Asset<AudioClip>(stray, "code/stray"), 0, "x");
  EXPECT_EQ(ChildCount(root, "OneShotObject_") + ChildCount(root, "LoopSoundObject_"), 0);
}

TEST_F(SoundTest, DelayedLoopCancelledInTimeNeverStarts) {
  SpawnSounds();
  SoundPlayer* player = SoundPlayer::Instance.Get();
  AudioSource* loop = player->loopSoundSource;
  player->PlayLoopSound(player->sounds.at("roll"), 2, "");
  Seconds(1.5);
  player->StopDelayedSound();
  // 1.5 + 2 = 3.5 s is well past the 2 s delay, so a start that was still pending would have
  // happened by now.
  Seconds(2);
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FALSE(player->canStop);
}

TEST_F(SoundTest, DelayedLoopStartsAfterItsDelayAndStopsWhenAsked) {
  SpawnSounds();
  SoundPlayer* player = SoundPlayer::Instance.Get();
  AudioSource* loop = player->loopSoundSource;
  player->PlayLoopSound(player->sounds.at("roll"), 2, "");
  // The checks at 1.9 s and 2.1 s bracket the 2 s delay, with 0.1 s of room on either side for
  // frame steps.
  Seconds(1.9);
  EXPECT_FALSE(loop->isPlaying());
  Seconds(0.2);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(loop->loop);
  player->SetLoopPitch(1.5f);
  EXPECT_FLOAT_EQ(loop->pitch, 1.5f);
  // No frame follows the stop: the source has to be silent, and its clip released, when the call
  // returns.
  player->StopLoopSound("");
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FALSE(loop->clip);
}

TEST_F(SoundTest, PostfixLoopsPlayOnTheirOwnObjects) {
  GameObject* root = SpawnSounds();
  SoundPlayer* player = SoundPlayer::Instance.Get();
  player->PlayLoopSound(player->sounds.at("roll"), 0, "wheel");
  player->PlayLoopSound(player->sounds.at("japan"), 0, "gong");
  player->PlayLoopSound(player->sounds.at("roll"), 0, "wheel");  // replaces the first "wheel"
  Frames(1);
  EXPECT_EQ(ChildCount(root, "LoopSoundObject_wheel"), 1);
  // The list is keyed by postfix, so three calls leave two entries, "wheel" and "gong".
  EXPECT_EQ(player->loopObjectsList.size(), 2u);
  player->SetLoopVolume(0.25f);
  for (auto& [postfix, go] : player->loopObjectsList) EXPECT_FLOAT_EQ(go->GetComponent<AudioSource>()->volume, 0.25f);
  player->StopLoopSound("wheel");
  Frames(1);
  EXPECT_EQ(ChildCount(root, "LoopSoundObject_wheel"), 0);
  EXPECT_EQ(player->loopObjectsList.count("wheel"), 0u);
  player->StopLoopSound("never-started");  // nothing to do
  player->MuteSounds(true);
  for (auto& s : player->sources) EXPECT_TRUE(s->mute);
}

// ---------------------------------------------------------------------------------------------
// Music fades.

class MixerTest : public SoundTest {
 protected:
  // Everything is wired while the object is inactive, so the mixer finds its source and clip when
  // it starts. The length is given in samples: 30 s at 8000 Hz are 240000. Starting at volume 0
  // makes the rise that the tests measure the mixer's work.
  AudioSource* Music(double seconds) {
    auto* go = CreateGameObject("Music");
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    auto clip = AudioClip::Create("music", static_cast<int>(seconds * 8000), 1, 8000);
    source->clip = Asset<AudioClip>(std::shared_ptr<AudioClip>(clip), "code/music");
    source->volume = 0;
    source->loop = true;
    auto* mixer = go->AddComponent<GameSoundMixer>();
    mixer->audioSource = source;
    go->SetActive(true);
    return source;
  }
};

TEST_F(MixerTest, FadesInOverFiveSecondsAndOutOverTheLastFive) {
  AudioSource* music = Music(30);
  // The volume climbs by 0.9 / 5 = 0.18 a second: 0.45 after 2.5 s, and level at 0.9 by 5.1 s.
  Seconds(2.5);
  EXPECT_NEAR(music->volume, 0.45f, 0.02f);
  Seconds(2.6);
  EXPECT_NEAR(music->volume, 0.9f, 0.02f);
  Seconds(19.9);  // 25 s in: the fade-out starts
  EXPECT_NEAR(music->volume, 0.9f, 0.02f);
  Seconds(2.5);
  EXPECT_NEAR(music->volume, 0.45f, 0.03f);
  // This reaches 29.9 s, where 4.9 s of fading have left about 0.9 - 4.9 * 0.18 = 0.02.
  Seconds(2.4);
  EXPECT_LT(music->volume, 0.03f);
  // 32.4 s in total is 2.4 s into the second pass, where the fade-in has reached about 0.43.
  Seconds(2.5);  // the loop starts over and fades in again
  EXPECT_GT(music->volume, 0.3f);
}

TEST_F(MixerTest, ShortClipMeetsBothRulesInOneFrame) {
  AudioSource* music = Music(8);  // 0..10 s fades in, 3..8 s fades out
  // The fade-out begins at 8 - 5 = 3 s, so up to here only the fade-in has acted, giving about 2.9
  // * 0.18 = 0.52.
  Seconds(2.9);
  const float rising = music->volume;
  EXPECT_GT(rising, 0.4f);
  Seconds(1.0);
  // The last 0.1 s before the fade-out begins still adds about 0.018, which the tolerance of 0.02
  // has to take in.
  EXPECT_NEAR(music->volume, rising, 0.02f) << "fade-in and fade-out cancel out";
}

}  // namespace
}  // namespace fw::game
