// GameController: creation, the battle flow (level and bonus level starts, waves and sides, kill
// counting, danger zone, the level's end and the second chance) and the static state.
#include "game/battle/GameController.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/anim/TweenPosition.h"
#include "engine/camera/Camera.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/TrailRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "engine/anim/TweenRotation.h"
#include "engine/anim/TweenTransform.h"
#include "game/battle/BattleFx.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/BattleServices.h"
#include "game/battle/BattleUi.h"
#include "game/battle/Enemy.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/TowerPlayer.h"

namespace fw::game {
namespace {

// The bool exists only so that its initialiser runs the registration at program start; the comma
// expression then yields true. The callback empties the handles and event subscribers that static
// members would otherwise carry over a reset.
[[maybe_unused]] const bool kStaticReset = (Engine::RegisterStaticReset([] {
                                              GameController::Instance = {};
                                              GameController::OnKilled.Clear();
                                              ISkinManager::instance = {};
                                              IRatePrompt::instance = {};
                                            }),
                                            true);

// Places the figure by moving its parent, so the figure keeps its own offset below that parent.
// Only the local position is taken over, not the rotation, and a figure without a parent stays
// where it is.
void MoveFigure(TowerPlayer* figure, Transform* pose) {
  if (!figure || !pose) return;
  if (Transform* parent = figure->transform()->parent()) parent->localPosition = pose->localPosition;
}

}  // namespace

void GameController::SideConfig::DescribeRecord(TypeBuilder<SideConfig>& t) {
  t.Field("waves", &SideConfig::waves)
      .Field("currentWave", &SideConfig::currentWave)
      .Field("mobsKilled", &SideConfig::mobsKilled)
      .Field("mobsToKill", &SideConfig::mobsToKill)
      .Field("bombSpawner", &SideConfig::bombSpawner);
}

void GameController::FirstLevels::DescribeRecord(TypeBuilder<FirstLevels>& t) { t.Field("walls", &FirstLevels::walls); }

// Restores the saved progress and refreshes each widget after its value is read. The calls with 0
// change no total: they run the usual update path, which clamps, saves again and redraws.
// CheckUpperPanel has to follow the read of canBonus, because it picks the title from it.
void GameController::OnCreate() {
  Instance = this;
  cameraTR = fx::RotationTweenOn(cameraContainer);
  // Stored values are outside input: a level of 0 or below would never end, one near the integer
  // limit overflows the next-level label, and a flag bar below 0 never fills.
  currentLevel = Prefs::GetIntInRange("CurrentLevel", 1, 1, kMaxLevel);
  UpdateGUILevel();
  nextFlagLevel = Prefs::GetFloatInRange("FlagLevel", 0, 0, 100);
  AddFlagLevel(0);
  keys = Prefs::GetIntInRange("Keys", 0, 0, 3);
  AddKey(0);
  canBonus = Prefs::GetIntInRange("CanBonus", 0) == 1;
  CheckUpperPanel();
  // Kept for the whole life of the controller: StartNewGame refuses to start a level while this
  // text is not empty.
  contentError = CheckContent();
  if (!contentError.empty()) Log::Error("The battle's data is unusable: " + contentError);
}

// Takes the skin manager here, so skinManager is not yet set while OnCreate runs. The bonus panel
// opens by itself only if the roulette is available and the player is past level 1.
void GameController::OnStart() {
  skinManager = ISkinManager::instance;
  if (auto* roulette = HookOn<IRouletteButton>(rouletteBtn.Get())) {
    roulette->CheckLastTimeOnStart();
    if (roulette->IsAvailable() && currentLevel > 1) {
      if (auto* opener = HookOn<IBonusPanelOpener>(bonusPanel.Get())) opener->PublicOnClick();
    }
  }
}

void GameController::OnUpdate() { TouchStep(); }

// Clears the shared handle only if it still points here, so a newer controller that has already
// put itself into Instance keeps its place.
void GameController::OnDestroy() {
  if (Instance.Get() == this) Instance = {};
}

// Starts the next level, or the bonus level while one is owed. canBonus is cleared by a bonus win
// in GameOver, so a lost bonus level comes up again at the next start.
void GameController::StartNewGame() {
  if (!contentError.empty()) {
    Log::Error("No level starts while the battle's data is unusable: " + contentError);
    return;
  }
  if (canBonus) {
    StartBonusLevel();
    return;
  }
  levelEnded_ = false;
  CameraBase();
  ClearBots();
  // The count is zeroed directly, and the call with 0 then switches the alarm icon off to match
  // it.
  dangerBots = 0;
  AddBotInDangerZone(0);
  ui::SetActive(btnSecondChance, true);
  myTower->Init();
  // The wave set must be built before the lines below: the spawner takes its first wave from it
  // and CountMobsToKill counts its mobs. The reference to the waves is also taken only afterwards,
  // so rebuilding the list cannot leave it dangling.
  GenerateNewWavesSet();
  const auto& first = sideConfigs[static_cast<std::size_t>(currentSide)].waves;
  mobSpawner->Init(first.empty() ? Asset<Config>() : first[0]);
  mobsKilled = 0;
  ui::SetFill(killLevel, 0);
  CountMobsToKill();
  if (auto* skins = HookOn<ISkinManager>(skinManager.Get())) {
    skins->RandomEnemy();
    skins->RandomLocation();
  }
  ActivateBombSpawner(false);
  isGameOn = true;
  isBonusLevel = false;
  ActivateMiniGame(false);
  CheckUpperPanel();
}

// Resets the field as a normal level does, but builds no waves and does not touch isGameOn.
void GameController::StartBonusLevel() {
  levelEnded_ = false;
  CameraBase();
  ClearBots();
  dangerBots = 0;
  AddBotInDangerZone(0);
  myTower->Init();
  // Two flags on purpose: isBonusLvlOn tells that the bonus level is running now, while
  // isBonusLevel remembers the kind of level after the end. GameOver clears the first and then
  // chooses its win branch by the second. Both are set before CheckUpperPanel, which reads
  // isBonusLvlOn.
  isBonusLvlOn = true;
  isBonusLevel = true;
  CheckUpperPanel();
  ActivateMiniGame(false);
  BonusTutorial();
  if (auto* bonus = HookOn<IBonusLevel>(bonusLevel.Get())) {
    bonus->ResetTimer();
  } else {
    // Without a bonus level in the scene nothing could ever end it: it is won at once with nothing
    // collected, so the player's progress goes on.
    GameOver(true);
  }
}

// LevelUp grants a bonus when the new level minus 1 is divisible by 3, so counting from level 1
// the first one comes at level 4 and the next at 7. The limit of 4 therefore covers just the
// first.
void GameController::BonusTutorial() {
  if (currentLevel <= 4) Log::Info("Tut3");
}

// Moves the current side on by one wave. The index is raised before the check, so after the last
// wave it stands past the end: with 3 waves it goes from 2 to 3 and nothing is started. Code that
// reads currentWave later has to allow for that, as NextSide does.
void GameController::NextWave() {
  SideConfig& side = sideConfigs[static_cast<std::size_t>(currentSide)];
  side.currentWave += 1;
  if (side.currentWave >= static_cast<int>(side.waves.size())) return;
  mobSpawner->NextWave(side.waves[static_cast<std::size_t>(side.currentWave)]);
  ActivateBombSpawner(true);
}

// Turns to the next side, with side 3 leading back to side 0, so sideConfigs needs four entries.
// moveTo is a running angle that is not wrapped: after four turns it is 360 degrees below where it
// began.
void GameController::NextSide() {
  currentSide = (currentSide + 1) % 4;
  moveTo -= 90;
  LerpCameraOnce();
  const SideConfig& side = sideConfigs[static_cast<std::size_t>(currentSide)];
  // Sides always have waves (the data check and the generator see to it); a side without would
  // simply release nothing.
  if (!side.waves.empty()) {
    // Brings an index past the end back to the last wave, for example 5 of 3 waves becomes 2. The
    // check for an empty list must stay around it, since std::clamp is undefined when the upper
    // bound of -1 lies below 0.
    const auto wave = static_cast<std::size_t>(std::clamp(side.currentWave, 0, static_cast<int>(side.waves.size()) - 1));
    mobSpawner->Init(side.waves[wave]);
  } else {
    mobSpawner->Init({});
  }
  ActivateBombSpawner(false);
  ActivateBombSpawner(true);
}

// Rewinds the current side to its first wave but leaves its mobsKilled as it is, so mobs killed
// after a second chance add to those from before. UpdateKillLevel caps the bar for such a case.
void GameController::RestartSide() {
  SideConfig& side = sideConfigs[static_cast<std::size_t>(currentSide)];
  side.currentWave = 0;
  mobSpawner->Init(side.waves.empty() ? Asset<Config>() : side.waves[0]);
}

// Counts one kill for the level and one for the side that is current at this moment, then redraws
// the bar. It does not decide whether the level is won.
void GameController::AfterMobKilled() {
  mobsKilled += 1;
  if (currentSide >= 0 && currentSide < static_cast<int>(sideConfigs.size()))
    sideConfigs[static_cast<std::size_t>(currentSide)].mobsKilled += 1;
  UpdateKillLevel();
}

// Each of the four sides owns a quarter of the bar. On side 1 with 3 of 10 mobs killed the fill is
// 0.25 + 3 * 0.25 / 10 = 0.325.
void GameController::UpdateKillLevel() {
  if (currentSide < 0 || currentSide >= static_cast<int>(sideConfigs.size())) return;
  const SideConfig& side = sideConfigs[static_cast<std::size_t>(currentSide)];
  const float base = static_cast<float>(currentSide) * 0.25f;
  const float cap = static_cast<float>(currentSide + 1) * 0.25f;
  // A side without counted mobs has nothing left to fill: its quarter is full.
  const float share = side.mobsToKill > 0 ? static_cast<float>(side.mobsKilled) * 0.25f / static_cast<float>(side.mobsToKill) : 0.25f;
  // The cap keeps a side inside its quarter when more mobs die than were counted: 18 kills of 10
  // on side 0 would give 0.45 but show 0.25.
  ui::SetFill(killLevel, std::min(base + share, cap));
}

// Takes a positive value for mobs entering, a negative one for mobs leaving, and 0 to refresh the
// icon. The count stops at 0, so one leave too many does not swallow the next entry: 0 and -1
// gives 0, and the next +1 lights the alarm again.
void GameController::AddBotInDangerZone(int val) {
  const int sum = dangerBots + val;
  dangerBots = std::max(0, sum);
  ui::SetActive(alarmIcon, sum > 0);
}

// Reaches every subscriber of OnKilled; dangerBots is not consulted, so mobs far from the top are
// addressed too.
void GameController::KillAllDangerous() {
  if (OnKilled.HasSubscribers()) OnKilled.Invoke();
}

// Destroys the objects directly, without raising OnKilled. The loop walks a copy of the child
// list, because destroying a child may change the original under the iteration.
void GameController::ClearBots() {
  if (!botContainer) return;
  for (Transform* child : std::vector<Transform*>(botContainer->children())) Destroy(child->gameObject());
}

// Ends the level once; further calls return until a start or a second chance clears the latch. The
// latch is set before anything else, so a call that comes back in while the mobs are being removed
// does nothing.
void GameController::GameOver(bool isWin) {
  if (levelEnded_) return;
  levelEnded_ = true;
  isGameOn = false;
  isBonusLvlOn = false;
  ActivateMiniGame(false);
  ui::SetActive(gamePanel, false);
  // A loss leaves currentLevel, canBonus and the saved progress alone, so the same level or bonus
  // level is next. The event reports the side counted from 1.
  if (!isWin) {
    services::PlaySound(services::Sound::Lose);
    MoveCamera(camLose);
    CameraFreeRotation();
    MoveFigure(towerPlayer, playerLost);
    if (towerPlayer) towerPlayer->PlayAnimation("Lose");
    ui::SetActive(losePanel, true);
    KillAllDangerous();
    services::SendEvent("Lose", {{"level", std::to_string(currentLevel)}, {"wall", std::to_string(currentSide + 1)}});
    return;
  }
  ui::SetActive(fx::ObjectOf(particleWin), true);
  fx::PlayParticles(particleWin);
  services::PlaySound(services::Sound::Win);
  if (towerPlayer) towerPlayer->PlayAnimation("Win1");
  // A bonus win shows what was collected but pays no level reward and does not raise the level.
  // Clearing canBonus, in memory and in the saved value, makes the next start a normal level.
  if (isBonusLevel) {
    MoveCamera(camBonus);
    CameraFreeRotation();
    ui::SetActive(winPanelBonus, true);
    auto* bonus = HookOn<IBonusLevel>(bonusLevel.Get());
    UpdateBonusCrystalls(bonus ? bonus->Collected() : 0);
    canBonus = false;
    Prefs::SetInt("CanBonus", 0);
    return;
  }
  MoveCamera(camWin);
  ui::SetActive(winPanel, true);
  // With 3 keys the chest panel takes the place of the win panel.
  if (keys >= 3) {
    ui::SetActive(winPanel, false);
    ui::SetActive(chestPanel, true);
  }
  // Must come after the panels are chosen: when the bar reaches 100, AddFlagLevel hides both of
  // them and shows the flag panel instead. At 5 to 7 points a win, an empty bar takes 15 to 20
  // wins to fill.
  AddFlagLevel(Random::Range(5.0f, 7.0f));
  // Must come before the reward and the chest arrow, which both work with the advanced level
  // number. Winning level 20 thus already pays the bonus for level 21, 70 instead of 50.
  LevelUp();
  ui::SetActive(btn100Crystalls, false);
  if (myTower) myTower->SpawnChest();
  // Takes the fill of the tower's bar if that widget is live, otherwise works it out from the hit
  // points; the lower bound of 1 avoids a division by zero. Without a tower the fill is 0 and only
  // the level part is paid. Half a bar after winning level 3 gives 25 + 50 = 75.
  const float fill = myTower ? (fx::IsLive(myTower->hpFill) ? ui::GetFill(myTower->hpFill)
                                                : static_cast<float>(myTower->HP) / static_cast<float>(std::max(1, myTower->maxHP)))
                             : 0.0f;
  reward = LevelReward(fill, currentLevel);
  // The money is credited before the coins fly, so the payment does not depend on rewardCoins
  // being present.
  services::AddCurrency(reward);
  if (RewardCoins* coins = rewardCoins) coins->Fly(reward);
  UpdateCrystalls(reward);
  // Hides an arrow left from an earlier win at once; the second call brings it back after a delay
  // of 0.25 seconds when the new level is 2, and 1.5 seconds above that.
  ShowChestArrow(false);
  ShowChestArrow(true);
}

// Stops play without a result: no panel, no reward, no change of level. It does not set the latch
// of GameOver, so a later GameOver call still takes effect.
void GameController::FastGameOver() {
  isBonusLvlOn = false;
  isGameOn = false;
  ActivateMiniGame(false);
  if (auto* bonus = HookOn<IBonusLevel>(bonusLevel.Get())) bonus->SetSpawnersActive(false);
}

// Removing the callback before adding it keeps a single registration when the button is pressed
// again before an ad has paid out.
void GameController::SecondChanceAds() {
  services::RemoveRewardedCallback(this, &GameController::SecondChangeAfterAds);
  services::AddRewardedCallback(this, &GameController::SecondChangeAfterAds);
  services::ShowVideoBanner();
}

// Unregisters first, so that a later rewarded ad, such as the one for a flag, does not grant
// another second chance.
void GameController::SecondChangeAfterAds() {
  services::RemoveRewardedCallback(this, &GameController::SecondChangeAfterAds);
  ActivateSecondChance();
}

// Resumes a lost level on the side where it was lost, from that side's first wave and with the
// tower set up anew. Hiding the button limits this to one use, as StartNewGame is what shows it
// again. The latch must be cleared here, or the resumed level could no longer end.
void GameController::ActivateSecondChance() {
  ui::SetActive(btnSecondChance, false);
  ActivateMiniGame(false);
  ui::SetActive(gamePanel, true);
  ui::SetActive(losePanel, false);
  isGameOn = true;
  levelEnded_ = false;
  RestartSide();
  RecountMobsCfgTmp();
  myTower->Init();
  CameraRestart();
}

// Switches both mini-game objects together. Level starts and ends call it with false, so a tracing
// left open does not carry over.
void GameController::ActivateMiniGame(bool f) {
  ui::SetActive(osu, f);
  ui::SetActive(osuEditor, f);
}

// Only remembers the boss for WinBossMiniGame; opening the mini-game is a separate call to
// ActivateMiniGame.
void GameController::StartBossMiniGame(Component* boss) { osuBoss = boss; }

// Gives null when no boss is set or the component does not implement the interface, so callers
// have to check.
ITumorBoss* GameController::TumorBoss() const { return HookOn<ITumorBoss>(osuBoss.Get()); }

void GameController::WinBossMiniGame() {
  ActivateMiniGame(false);
  if (ITumorBoss* boss = TumorBoss()) boss->KillTheBoss();
}

// Sets normal speed outright; a different scale in force before a pause is not brought back.
void GameController::ResumeGame() { Time::SetTimeScale(1); }

}  // namespace fw::game

namespace fw::game {

// Lists the fields under their text names. Values that the code itself sets at run time, such as
// skinManager, osuBoss, contentError and the end latch, are left out.
void GameController::Describe(TypeBuilder<GameController>& t) {
  t.Field("currentLevel", &GameController::currentLevel)
      .Field("currentSide", &GameController::currentSide)
      .Field("isGameOn", &GameController::isGameOn)
      .Field("isBonusLvlOn", &GameController::isBonusLvlOn)
      .Field("isBonusLevel", &GameController::isBonusLevel)
      .Field("canBonus", &GameController::canBonus)
      .Field("keys", &GameController::keys)
      .Field("nextFlagLevel", &GameController::nextFlagLevel)
      .Field("reward", &GameController::reward)
      .Field("mobsToKill", &GameController::mobsToKill)
      .Field("mobsKilled", &GameController::mobsKilled)
      .Field("mobsCfgTmp", &GameController::mobsCfgTmp)
      .Field("dangerBots", &GameController::dangerBots);
  t.Field("myTower", &GameController::myTower)
      .Field("towerPlayer", &GameController::towerPlayer)
      .Field("playerOk", &GameController::playerOk)
      .Field("playerLost", &GameController::playerLost)
      .Field("mobSpawner", &GameController::mobSpawner)
      .Field("bonusLevel", &GameController::bonusLevel)
      .Field("chestsManager", &GameController::chestsManager)
      .Field("rouletteBtn", &GameController::rouletteBtn)
      .Field("bonusPanel", &GameController::bonusPanel)
      .Field("vibrationController", &GameController::vibrationController)
      .Field("osu", &GameController::osu)
      .Field("osuEditor", &GameController::osuEditor)
      .Field("botContainer", &GameController::botContainer)
      .Field("alarmIcon", &GameController::alarmIcon)
      .Field("gamePanel", &GameController::gamePanel)
      .Field("winPanel", &GameController::winPanel)
      .Field("winPanelBonus", &GameController::winPanelBonus)
      .Field("losePanel", &GameController::losePanel)
      .Field("chestPanel", &GameController::chestPanel)
      .Field("flagPanel", &GameController::flagPanel)
      .Field("btnSecondChance", &GameController::btnSecondChance)
      .Field("btn100Crystalls", &GameController::btn100Crystalls)
      .Field("particleWin", &GameController::particleWin)
      .Field("hitEffect", &GameController::hitEffect)
      .Field("strikeEffect", &GameController::strikeEffect)
      .Field("killEffect", &GameController::killEffect)
      .Field("rewardCoins", &GameController::rewardCoins)
      .Field("tut1", &GameController::tut1)
      .Field("tut2", &GameController::tut2)
      .Field("tut3", &GameController::tut3);
  t.Field("myCamera", &GameController::myCamera)
      .Field("uiCamera", &GameController::uiCamera)
      .Field("cameraContainer", &GameController::cameraContainer)
      .Field("moveTo", &GameController::moveTo)
      .Field("camBase", &GameController::camBase)
      .Field("camWin", &GameController::camWin)
      .Field("camBonus", &GameController::camBonus)
      .Field("camLose", &GameController::camLose)
      .Field("moveCameraTr", &GameController::moveCameraTr)
      .Field("cameraShake", &GameController::cameraShake)
      .Field("cameraTR", &GameController::cameraTR)
      .Field("touchesCount", &GameController::touchesCount)
      .Field("currentEnemy", &GameController::currentEnemy)
      .Field("cursor2", &GameController::cursor2)
      .Field("cursorParticle", &GameController::cursorParticle)
      .Field("cursorDepth", &GameController::cursorDepth)
      .Field("mainTrail", &GameController::mainTrail);
  // The wave data that CheckContent and the wave generator depend on, with the test switch and its
  // config.
  t.Field("sideConfigs", &GameController::sideConfigs)
      .Field("firstLevels", &GameController::firstLevels)
      .Field("configs", &GameController::configs)
      .Field("bossConfigs", &GameController::bossConfigs)
      .Field("isTest", &GameController::isTest)
      .Field("configForTest", &GameController::configForTest);
  t.Field("killLevel", &GameController::killLevel)
      .Field("lvlTextCurrent", &GameController::lvlTextCurrent)
      .Field("lvlTextNext", &GameController::lvlTextNext)
      .Field("flagLevel", &GameController::flagLevel)
      .Field("flagPercent", &GameController::flagPercent)
      .Field("nextFlagSprite", &GameController::nextFlagSprite)
      .Field("crystallsCollected", &GameController::crystallsCollected)
      .Field("bonusCrystallsCollected", &GameController::bonusCrystallsCollected)
      .Field("chestArrow", &GameController::chestArrow)
      .Field("panelTitleBonus", &GameController::panelTitleBonus)
      .Field("panelTitleProgress", &GameController::panelTitleProgress)
      .Field("panelTitleBonusNow", &GameController::panelTitleBonusNow);

  // Methods that can be reached by name. The names are plain strings that the compiler does not
  // compare with the methods, so a renamed method needs its entry checked by hand, odd spellings
  // such as SecondChangeAfterAds included.
  t.Method("StartNewGame", &GameController::StartNewGame)
      .Method("StartBonusLevel", &GameController::StartBonusLevel)
      .Method("NextWave", &GameController::NextWave)
      .Method("NextSide", &GameController::NextSide)
      .Method("RestartSide", &GameController::RestartSide)
      .Method("AfterMobKilled", &GameController::AfterMobKilled)
      .Method("AddBotInDangerZone", &GameController::AddBotInDangerZone)
      .Method("KillAllDangerous", &GameController::KillAllDangerous)
      .Method("ClearBots", &GameController::ClearBots)
      .Method("GameOver", &GameController::GameOver)
      .Method("FastGameOver", &GameController::FastGameOver)
      .Method("SecondChanceAds", &GameController::SecondChanceAds)
      .Method("SecondChangeAfterAds", &GameController::SecondChangeAfterAds)
      .Method("ActivateSecondChance", &GameController::ActivateSecondChance)
      .Method("ActivateMiniGame", &GameController::ActivateMiniGame)
      .Method("WinBossMiniGame", &GameController::WinBossMiniGame)
      .Method("ResumeGame", &GameController::ResumeGame)
      .Method("CameraLeft", &GameController::CameraLeft)
      .Method("CameraRight", &GameController::CameraRight)
      .Method("CameraBase", &GameController::CameraBase)
      .Method("CameraRestart", &GameController::CameraRestart)
      .Method("CameraReset", &GameController::CameraReset)
      .Method("CameraWin", &GameController::CameraWin)
      .Method("CameraLose", &GameController::CameraLose)
      .Method("CameraBonus", &GameController::CameraBonus)
      .Method("CameraFreeRotation", &GameController::CameraFreeRotation)
      .Method("LerpCameraOnce", &GameController::LerpCameraOnce)
      .Method("Vibrate", &GameController::Vibrate)
      .Method("AddFlagLevel", &GameController::AddFlagLevel)
      .Method("FlagAds", &GameController::FlagAds)
      .Method("FlagAfterAds", &GameController::FlagAfterAds)
      .Method("NextFlag", &GameController::NextFlag)
      .Method("AddKey", &GameController::AddKey)
      .Method("UpdateCrystalls", &GameController::UpdateCrystalls)
      .Method("UpdateBonusCrystalls", &GameController::UpdateBonusCrystalls)
      .Method("Get100Crystalls", &GameController::Get100Crystalls)
      .Method("ShowChestArrow", &GameController::ShowChestArrow)
      .Method("TryOpenRate", &GameController::TryOpenRate)
      .Method("ShowIntBanner", &GameController::ShowIntBanner)
      .Method("ShowIntNoTimer", &GameController::ShowIntNoTimer);
}
FW_REGISTER_COMPONENT(GameController)

}  // namespace fw::game
