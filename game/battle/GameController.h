// The battle controller: one per battle scene, reached through GameController::Instance. It owns the
// state of the level being played (level number, side, whether play runs, bonus level or not),
// builds the wave set of a level, starts normal and bonus levels, advances waves and sides when the
// spawner reports them done, counts removed mobs for the progress bar, tracks mobs near the tower top,
// ends the level in a win or a loss and offers one second chance per level. It also runs the touch
// step and the camera rig, and keeps the player's progress between levels (level, bonus flag, flag
// bar, keys, rewards).
//
// The implementation is split by concern: GameController.cpp (creation and the battle flow),
// GameControllerWaves.cpp (wave sets and counters), GameControllerTouch.cpp (touch step, camera rig,
// shake) and GameControllerProgress.cpp (level, rewards, flags, keys, prompts).
//
// References to components of later work (bonus level, chests manager, roulette button, daily bonus
// panel, tracing mini-game, tumour boss, skins, rate prompt) are held as scene objects or handles and
// reached through the small interfaces of BattleHooks.h, so those components plug in by implementing
// the interface; the flow here does not change.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/TweenPosition.h"
#include "engine/anim/TweenRotation.h"
#include "engine/anim/TweenTransform.h"
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/Resources.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/TrailRenderer.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/battle/CameraShake.h"
#include "game/battle/Config.h"
#include "game/battle/RewardCoins.h"
#include "game/shell/VibrationController.h"

namespace fw::game {

class Tower;
class TowerPlayer;
class MobSpawner;
class EnemyRef;
class ITumorBoss;

class GameController : public Component {
 public:
  FW_COMPONENT(GameController)

  // One tower side: its waves for the level being played and its counters.
  struct SideConfig {
    std::vector<Asset<Config>> waves;
    int currentWave = 0;
    int mobsKilled = 0;
    int mobsToKill = 0;
    Ref<GameObject> bombSpawner;  // the side's bomb spawner object; shown or hidden to switch it
    static void DescribeRecord(TypeBuilder<SideConfig>& t);
  };
  // The hand-made wave set of one level (data/waves/levels/levelNN.json); only `walls[i].waves` is read.
  struct FirstLevels {
    std::vector<SideConfig> walls;
    static void DescribeRecord(TypeBuilder<FirstLevels>& t);
  };

  // The highest level a stored "CurrentLevel" is read as: far beyond any player's reach, and far
  // enough below the integer limit that level arithmetic never overflows.
  static constexpr int kMaxLevel = 1'000'000;

  static inline Ref<GameController> Instance;
  // Raised to remove every live mob; each mob subscribes while it lives.
  static inline Event<> OnKilled;

  // ---- Battle state.
  int currentLevel = 1;
  int currentSide = 0;
  bool isGameOn = false;
  bool isBonusLvlOn = false;
  bool isBonusLevel = false;
  bool canBonus = false;
  int keys = 0;
  float nextFlagLevel = 0;
  int reward = 0;
  int mobsToKill = 0;
  int mobsKilled = 0;
  int mobsCfgTmp = 0;
  int dangerBots = 0;
  Ref<Component> osuBoss;  // the tumour boss being traced (implements ITumorBoss), or none
  // The first content error found in this controller's data ("" when none); a level never starts
  // while it is set.
  std::string contentError;

  // ---- Scene references.
  Ref<Tower> myTower;
  Ref<TowerPlayer> towerPlayer;
  Ref<Transform> playerOk;
  Ref<Transform> playerLost;
  Ref<MobSpawner> mobSpawner;
  Ref<GameObject> bonusLevel;      // carries an IBonusLevel
  Ref<Component> skinManager;      // ISkinManager::instance, taken before the first frame
  Ref<GameObject> chestsManager;   // read by chests
  Ref<GameObject> rouletteBtn;     // carries an IRouletteButton
  Ref<GameObject> bonusPanel;      // carries an IBonusPanelOpener
  Ref<VibrationController> vibrationController;
  Ref<GameObject> osu;
  Ref<GameObject> osuEditor;
  Ref<Transform> botContainer;
  Ref<GameObject> alarmIcon;
  Ref<GameObject> gamePanel;
  Ref<GameObject> winPanel;
  Ref<GameObject> winPanelBonus;
  Ref<GameObject> losePanel;
  Ref<GameObject> chestPanel;
  Ref<GameObject> flagPanel;
  Ref<GameObject> btnSecondChance;
  Ref<GameObject> btn100Crystalls;
  Ref<ParticleSystem> particleWin;
  Ref<GameObject> hitEffect;  // template of the damage marker
  // Optional feel of a stroke: sparks and the lost point where it lands on a mob, a burst where a
  // mob dies (templates; none: nothing shown).
  Ref<GameObject> strikeEffect;
  Ref<GameObject> killEffect;
  Ref<RewardCoins> rewardCoins;  // on the win panel: the won money flying to its wallet counter
  Ref<GameObject> tut1;
  Ref<GameObject> tut2;
  Ref<GameObject> tut3;

  // ---- Camera and input.
  Ref<Camera> myCamera;
  Ref<GameObject> cameraContainer;
  Ref<TweenRotation> cameraTR;
  float moveTo = 0;
  Ref<Transform> camBase;
  Ref<Transform> camWin;
  Ref<Transform> camBonus;
  Ref<Transform> camLose;
  Ref<TweenTransform> moveCameraTr;
  Ref<CameraShake> cameraShake;  // on the camera rig: the shake of a blow on the tower
  int touchesCount = 0;
  Ray ray;
  RaycastHit hit;
  Ref<EnemyRef> currentEnemy;
  Ref<Component> currentTake;
  Ref<Component> currentTumor;
  Ref<Component> lb;
  Ref<GameObject> cursor2;
  Ref<Camera> uiCamera;
  Ref<ParticleSystem> cursorParticle;
  Ref<TrailRenderer> mainTrail;
  // The cursor's particles and trail, when they live in the world rather than in the UI, follow the
  // finger this far in front of the camera.
  float cursorDepth = 4;

  // ---- Level data.
  std::vector<SideConfig> sideConfigs;
  std::vector<Asset<FirstLevels>> firstLevels;
  std::vector<Asset<Config>> configs;
  std::vector<Asset<Config>> bossConfigs;
  bool isTest = false;
  Asset<Config> configForTest;

  // ---- Progress widgets.
  Ref<UiSprite> killLevel;
  Ref<Label> lvlTextCurrent;
  Ref<Label> lvlTextNext;
  Ref<UiSprite> flagLevel;
  Ref<Label> flagPercent;
  Ref<UiSprite> nextFlagSprite;
  Ref<GameObject> chestArrow;
  Ref<Label> crystallsCollected;
  Ref<Label> bonusCrystallsCollected;
  Ref<GameObject> panelTitleBonus;
  Ref<GameObject> panelTitleProgress;
  Ref<GameObject> panelTitleBonusNow;  // the top bar's title while the bonus level is played (optional)

  // ---- Battle flow.
  void StartNewGame();
  void StartBonusLevel();
  void NextWave();
  void NextSide();
  void RestartSide();
  void AfterMobKilled();
  void UpdateKillLevel();
  void AddBotInDangerZone(int val);
  void KillAllDangerous();
  void ClearBots();
  void GameOver(bool isWin);
  void FastGameOver();
  void SecondChanceAds();
  void SecondChangeAfterAds();
  void ActivateSecondChance();
  void ActivateMiniGame(bool f);
  void StartBossMiniGame(Component* boss);
  void WinBossMiniGame();
  void ResumeGame();
  void BonusTutorial();

  // ---- Wave sets and counters.
  void GenerateNewWavesSet();
  void TakeFirstLevels();
  int GetWavesNum() const;
  Asset<Config> CreateRandomConfig() const;
  int GetStrongProbability() const;
  void CountMobsToKill();
  void RecountMobsCfgTmp();
  void ActivateBombSpawner(bool f);

  // ---- Touch step, camera rig and feedback.
  void TouchStep();
  void MoveCamera(Transform* to);
  void CameraFreeRotation();
  void LerpCameraOnce();
  void CameraLeft();
  void CameraRight();
  void CameraBase();
  void CameraRestart();
  void CameraReset();
  void CameraWin();
  void CameraLose();
  void CameraBonus();
  void ShakeCamera();
  void Vibrate();
  static Vec3 GetScreenToGuiSpace(Vec3 pos, Transform* localSpace, const Ref<Camera>& cameraUI);

  // ---- Progress, rewards, flags and keys.
  void LevelUp();
  void UpdateGUILevel();
  void CheckUpperPanel();
  void AddFlagLevel(float val);
  void FlagAds();
  void FlagAfterAds();
  void NextFlag();
  void AddKey(int val);
  void UpdateCrystalls(int val);
  void UpdateBonusCrystalls(int val);
  void Get100Crystalls();
  void ShowChestArrow(bool f);
  void TryOpenRate();
  void ShowIntBanner();
  void ShowIntNoTimer();
  // The money a won level pays with the tower's bar at `hpFill` and the level number already
  // advanced to `newLevel`.
  static int LevelReward(float hpFill, int newLevel);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<GameController>& t);

 private:
  // Set when the level being played has ended (won or lost) until the next start or second chance:
  // the last mob can die in the frame the tower falls, and a level must not end, advance and pay twice.
  bool levelEnded_ = false;
  Routine ShowChestArrowLater(float delay);
  ITumorBoss* TumorBoss() const;
  // Checks the level data against the limits the battle needs; "" when they hold.
  std::string CheckContent() const;
};

}  // namespace fw::game
