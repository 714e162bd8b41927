// The settings toggles (sound, music, vibration, shadows): stored keys, icons, analytics events,
// the stored states applied from the first frame, and the vibrator bridge.
#include <chrono>
#include <thread>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/device/RecordingHaptics.h"
#include "engine/gfx/Light.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSprite.h"
#include "game/services/Analytics.h"
#include "game/shell/GameSoundMixer.h"
#include "game/shell/ShadowController.h"
#include "game/shell/SoundManager.h"
#include "game/shell/SoundVolumeController.h"
#include "game/shell/Vibration.h"
#include "game/shell/VibrationController.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// Fixture for the toggle tests. Each test gets an engine with the platform installed over a
// temporary data directory, loads a small scene of icons and toggle controllers, presses the
// toggles through their public methods and checks four effects: the stored key, the icon, the
// analytics event and the audio or light state. Because the directory belongs to the fixture and
// not to the engine, Restart can replace the engine and still find the values an earlier one
// stored. Vibration also gets tests that call its bridge directly, without this fixture.
class SettingsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Install();
  }
  // Runs again for each new engine, always with the same directory, which is what lets preferences
  // carry over a Restart.
  void Install() {
    PlatformOptions options;
    options.dataDir = dir_.path();
    Platform::Install(engine(), options);
  }
  void Restart() {
    // The old engine is destroyed before the new one is built, so the two never exist side by
    // side. Pointers to objects of the old engine's scenes must not be used after this.
    engine_.reset();
    engine_ = std::make_unique<Engine>(MakeConfig());
    Install();
  }
  // Names in the order the analytics service recorded them. The list covers everything sent so
  // far, so a test interested in one press has to note the size beforehand.
  std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (auto& e : SdkSystem::Suite()->Analytics().Events()) out.push_back(e.name);
    return out;
  }
  // The settings panel: every toggle with its icon sprite and button.
  void LoadPanel(bool panelActive = true) {
    // The sun is authored with shadows off, so a light that casts shadows after loading shows that
    // ShadowController switched it on. Each icon object carries both a sprite and a button,
    // because a toggle has to change both.
    std::string scene = R"({"objects": [
      {"name": "Analytics", "components": [{"type": "Analytics"}]},
      {"name": "Sun", "id": "sun", "components": [{"type": "Light", "fields": {"shadows": "None"}}]},
      {"name": "Panel", "active": PANEL, "children": [
        {"name": "SoundIcon", "id": "soundIcon", "components": [{"type": "UiSprite"}, {"type": "Button"}]},
        {"name": "MusicIcon", "id": "musicIcon", "components": [{"type": "UiSprite"}, {"type": "Button"}]},
        {"name": "VibroIcon", "id": "vibroIcon", "components": [{"type": "UiSprite"}, {"type": "Button"}]},
        {"name": "ShadowIcon", "id": "shadowIcon", "components": [{"type": "UiSprite"}, {"type": "Button"}]},
        {"name": "Extra", "id": "extra", "components": [{"type": "UiSprite"}, {"type": "Button"}]},
        {"name": "Sound", "components": [{"type": "SoundVolumeController", "fields": {
          "spr": {"ref": "soundIcon"}, "btn": {"ref": "soundIcon"}, "spriteOn": "sound_on", "spriteOff": "sound_off",
          "sprMusic": {"ref": "musicIcon"}, "btnMusic": {"ref": "musicIcon"},
          "spriteOnMusic": "music_on", "spriteOffMusic": "music_off"}}]},
        {"name": "Vibro", "components": [{"type": "VibrationController", "fields": {
          "spr": {"ref": "vibroIcon"}, "btn": {"ref": "vibroIcon"}, "spriteOn": "vibro_on", "spriteOff": "vibro_off",
          "btnSounds": {"ref": "extra"}}}]},
        {"name": "Shadows", "components": [{"type": "ShadowController", "fields": {
          "dirLight": {"ref": "sun"}, "spr": {"ref": "shadowIcon"}, "btn": {"ref": "shadowIcon"},
          "spriteOn": "shadow_on", "spriteOff": "shadow_off"}}]}
      ]}
    ]})";
    // PANEL is an unquoted placeholder that becomes a JSON boolean. The search is case-sensitive,
    // so it skips the name "Panel" and hits the one placeholder.
    scene.replace(scene.find("PANEL"), 5, panelActive ? "true" : "false");
    LoadScene(scene);
    // One frame lets the controllers start and apply the stored states before a test looks at
    // them.
    Frames(1);
  }
  // Returns the first T found in any live scene, or null when there is none. Callers dereference
  // the result directly, so the scene must already hold the component.
  template <class T>
  T* Toggle() {
    for (Scene* s : engine().scenes().liveScenes())
      for (const auto& go : s->objects())
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  static std::string Icon(const char* name) { return GameObject::Find(name)->GetComponent<UiSprite>()->spriteName(); }
  // The button keeps its own normal sprite apart from the UiSprite beside it, so the tests check
  // both; a toggle that changed only one would show the wrong icon.
  static std::string ButtonIcon(const char* name) {
    return GameObject::Find(name)->GetComponent<Button>()->normalSprite();
  }

  test::TempDir dir_;
};

// A missing key has to read as on, so a first launch has sound, music, vibration and shadows.
TEST_F(SettingsTest, WithNoStoredKeysEveryToggleStartsOn) {
  LoadPanel();
  EXPECT_TRUE(Toggle<SoundVolumeController>()->isOn);
  EXPECT_TRUE(Toggle<SoundVolumeController>()->isOnMusic);
  EXPECT_TRUE(Toggle<VibrationController>()->isOn);
  EXPECT_TRUE(Toggle<ShadowController>()->isOn);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
  EXPECT_EQ(Icon("SoundIcon"), "sound_on");
  EXPECT_EQ(Icon("MusicIcon"), "music_on");
  EXPECT_EQ(Icon("VibroIcon"), "vibro_on");
  EXPECT_EQ(ButtonIcon("ShadowIcon"), "shadow_on");
  EXPECT_TRUE(Light::Main()->castsShadows());
}

// One row per toggle: press its public form twice.
struct ToggleCase {
  // Selects the method in Press and also names the generated test, so it must be a valid
  // identifier part.
  const char* name;
  const char* key;
  // Name of the scene object that holds both the sprite and the button.
  const char* icon;
  const char* offSprite;
  const char* offEvent;  // "" when the toggle sends none
  const char* onEvent;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class ToggleTest : public SettingsTest, public ::testing::WithParamInterface<ToggleCase> {
 protected:
  // Sound and music are two methods of one controller. A name that matches no branch presses
  // nothing, and the test then fails because the key still reads -1.
  void Press() {
    const std::string n = GetParam().name;
    if (n == "Sound") Toggle<SoundVolumeController>()->PublicOnClick();
    if (n == "Music") Toggle<SoundVolumeController>()->PublicOnClickMusic();
    if (n == "Vibration") Toggle<VibrationController>()->PublicOnClick();
    if (n == "Shadows") Toggle<ShadowController>()->PublicOnClick();
  }
};

TEST_P(ToggleTest, PressingTwiceStoresOffThenOnAndReportsEachNewState) {
  const ToggleCase& c = GetParam();
  LoadPanel();
  // Counted after the panel has loaded, so events sent during start-up are not taken for the
  // toggle's own.
  const auto before = EventNames().size();
  Press();
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Prefs::GetInt(c.key, -1), 0);
  EXPECT_EQ(Icon(c.icon), c.offSprite);
  EXPECT_EQ(ButtonIcon(c.icon), c.offSprite);
  Press();
  EXPECT_EQ(Prefs::GetInt(c.key, -1), 1);
  const std::vector<std::string> all = EventNames();
  // Keeps only the events sent since the count: with 3 before and 5 now, the last two remain,
  // first the off event and then the on event.
  const std::vector<std::string> sent(all.begin() + static_cast<long>(before), all.end());
  if (std::string(c.offEvent).empty()) {
    EXPECT_TRUE(sent.empty());
  } else {
    EXPECT_EQ(sent, (std::vector<std::string>{c.offEvent, c.onEvent}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, ToggleTest,
    ::testing::Values(ToggleCase{"Sound", "SoundVolumeController_isOn", "SoundIcon", "sound_off", "Sound Off",
                                 "Sound On"},
                      ToggleCase{"Music", "MusicVolumeController_isOn", "MusicIcon", "music_off", "", ""},
                      ToggleCase{"Vibration", "Vibration_isOn", "VibroIcon", "vibro_off", "Vibro Off", "Vibro On"},
                      ToggleCase{"Shadows", "Shadow_isOn", "ShadowIcon", "shadow_off", "Shadows Off", "Shadows On"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SettingsTest, SoundToggleSetsTheMasterVolume) {
  LoadPanel();
  auto* sound = Toggle<SoundVolumeController>();
  sound->PublicOnClick();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
  sound->PublicOnClick();
  EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
}

// Only a stored 1 means on. The values 2 and -1 rule out a plain non-zero test, under which both
// would read as on.
TEST_F(SettingsTest, StoredValuesOtherThanOneReadAsOff) {
  for (int stored : {0, 2, -1}) {
    // A new engine for each value leaves no controllers from the previous pass for Toggle to find.
    // The keys are written before LoadPanel because the controllers take their state when they
    // start.
    Restart();
    for (const char* key :
         {"SoundVolumeController_isOn", "MusicVolumeController_isOn", "Vibration_isOn", "Shadow_isOn"})
      Prefs::SetInt(key, stored);
    LoadPanel();
    EXPECT_FALSE(Toggle<SoundVolumeController>()->isOn) << stored;
    EXPECT_FALSE(Toggle<SoundVolumeController>()->isOnMusic) << stored;
    EXPECT_FALSE(Toggle<VibrationController>()->isOn) << stored;
    EXPECT_FALSE(Toggle<ShadowController>()->isOn) << stored;
  }
}

TEST_F(SettingsTest, OptionalButtonIsEnabledOnlyWhileVibrationIsOn) {
  LoadPanel();
  Button* extra = GameObject::Find("Extra")->GetComponent<Button>();
  EXPECT_TRUE(extra->isEnabled());
  // OnClick flips the setting just as PublicOnClick does in the other tests. The extra button is
  // tied to it only through the btnSounds field.
  Toggle<VibrationController>()->OnClick();
  EXPECT_FALSE(extra->isEnabled());
  Toggle<VibrationController>()->OnClick();
  EXPECT_TRUE(extra->isEnabled());
}

TEST_F(SettingsTest, ShadowToggleSwitchesTheLightAndForceDisableKeepsTheSetting) {
  LoadPanel();
  Light* sun = Light::Main();
  EXPECT_EQ(sun->shadows, LightShadows::Hard);
  Toggle<ShadowController>()->OnClick();
  EXPECT_EQ(sun->shadows, LightShadows::None);
  // Back to on first, so the stored value is 1 when ForceDisable runs. The final check can then
  // tell a light switched off for the moment from a setting that was changed.
  Toggle<ShadowController>()->OnClick();
  Toggle<ShadowController>()->ForceDisable();
  EXPECT_EQ(sun->shadows, LightShadows::None);
  EXPECT_EQ(Prefs::GetInt("Shadow_isOn"), 1);
}

// ---------------------------------------------------------------------------------------------
// Stored states hold from the first frame after a restart.

TEST_F(SettingsTest, SoundSwitchedOffStaysSilentAfterARestartEvenWithThePanelClosed) {
  LoadPanel();
  Toggle<SoundVolumeController>()->PublicOnClick();
  Frames(1);
  Restart();
  // Establishes that the new engine did not inherit the silence, so the 0 checked below must come
  // from the stored key.
  ASSERT_FLOAT_EQ(AudioListener::volume, 1.0f);  // a fresh engine starts loud
  // The shared sounds exist in every scene; the settings panel is closed.
  LoadScene(R"({"objects": [{"name": "Sounds", "components": [{"type": "SoundManager"}]}]})");
  // The panel loads inactive, so the silence cannot depend on the player opening it.
  LoadPanel(false);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
}

TEST_F(SettingsTest, MusicToggleSilencesTheMusicAndStaysSilentAfterARestart) {
  const char* music = R"({"objects": [
    {"name": "Music", "id": "music", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/game/japan", "loop": true}},
                                                   {"type": "GameSoundMixer", "fields": {"audioSource": {"ref": "music"}}}]},
    {"name": "Jingle", "id": "jingle", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/game/win"}}]},
    {"name": "Sound", "components": [{"type": "SoundVolumeController", "fields": {"musicSources": [{"ref": "jingle"}]}}]}
  ]})";
  // The two sources are muted by different routes: the music track through its GameSoundMixer, the
  // jingle through the controller's musicSources list.
  LoadScene(music);
  Frames(1);
  AudioSource* track = GameObject::Find("Music")->GetComponent<AudioSource>();
  AudioSource* jingle = GameObject::Find("Jingle")->GetComponent<AudioSource>();
  EXPECT_FALSE(track->mute);
  Toggle<SoundVolumeController>()->PublicOnClickMusic();
  EXPECT_TRUE(track->mute);
  EXPECT_TRUE(jingle->mute);
  Frames(1);

  Restart();
  LoadScene(R"({"objects": [
    {"name": "Music", "id": "music", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/game/japan"}},
                                                   {"type": "GameSoundMixer", "fields": {"audioSource": {"ref": "music"}}}]}
  ]})");
  // Checked without running a frame and with no SoundVolumeController in the scene, so the mixer
  // itself must read the stored setting while the scene loads.
  EXPECT_TRUE(GameObject::Find("Music")->GetComponent<AudioSource>()->mute)
      << "muted from its creation, no panel needed";
}

// ---------------------------------------------------------------------------------------------
// The shipped settings panel: its toggles apply the stored settings as soon as the scene starts
// (the window still closed), and each button, tapped where it is drawn, flips its toggle.

TEST_F(SettingsTest, SettingsPanelTemplateAppliesStoredSettingsAndItsButtonsFlipTheirToggles) {
  // Only shadows are stored as off; the other three keys are missing and so start on. One tap each
  // therefore takes those three to 0 and shadows from 0 to 1.
  Prefs::SetInt("Shadow_isOn", 0);
  LoadScene(R"({"objects": [
    {"name": "Sun", "components": [{"type": "Light", "fields": {"shadows": "Soft"}}]},
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [{"template": "ui/SettingsPanel"}]}
  ]})");
  Frames(1);
  EXPECT_FALSE(Light::Main()->castsShadows()) << "a stored \"Shadow_isOn\" of 0 is applied at start";
  GameObject* window = engine().scenes().FindObject("Canvas/Settings/Window");
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->activeSelf());
  // The window has to be open, and a frame has to pass, before its buttons are tapped.
  window->SetActive(true);
  Frames(1);
  for (const char* name : {"Canvas/Settings/Window/Sound", "Canvas/Settings/Window/Music",
                           "Canvas/Settings/Window/Vibration", "Canvas/Settings/Window/Shadows"})
    ASSERT_TRUE(test::TapObject(name));
  for (const char* key : {"SoundVolumeController_isOn", "MusicVolumeController_isOn", "Vibration_isOn"})
    EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
  EXPECT_EQ(Prefs::GetInt("Shadow_isOn", -1), 1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
  EXPECT_TRUE(Light::Main()->castsShadows()) << "the panel falls back to the scene's main light";
  EXPECT_EQ(Icon("Music"), "music_off");
  EXPECT_EQ(ButtonIcon("Vibration"), "vibro_off");
  ASSERT_TRUE(test::TapObject("Canvas/Settings/Window/Close"));
  EXPECT_FALSE(window->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// The vibrator bridge.

TEST(VibrationTest, ForwardsEveryCallToTheInstalledDevice) {
  // Nothing here installs the recorder explicitly: constructing it is enough for the calls below
  // to reach it.
  RecordingHaptics haptics;
  Vibration::Vibrate();
  Vibration::Vibrate(20);
  Vibration::Vibrate({0, 50, 100, 50}, -1);
  Vibration::Cancel();
  EXPECT_TRUE(Vibration::HasVibrator());
  // Four entries for five calls: HasVibrator is a query and is not recorded. The assertion stops
  // the test before the indexing below could run past the end.
  ASSERT_EQ(haptics.calls.size(), 4u);
  EXPECT_EQ(haptics.calls[0].kind, RecordingHaptics::Kind::Default);
  EXPECT_EQ(haptics.calls[1].milliseconds, 20);
  EXPECT_EQ(haptics.calls[2].pattern, (std::vector<std::int64_t>{0, 50, 100, 50}));
  EXPECT_EQ(haptics.calls[2].repeat, -1);
  EXPECT_EQ(haptics.calls[3].kind, RecordingHaptics::Kind::Cancel);
}

TEST(VibrationTest, WithoutADeviceCallsAreLoggedNoOps) {
  // Null removes the device. The call must then leave a log line, which the capture sees because
  // it was created first.
  Haptics::Install(nullptr);
  LogCapture cap;
  Vibration::Vibrate(20);
  EXPECT_TRUE(cap.Contains("Vibration: 20 ms"));
}

// No scene is loaded here, so StoredIsOn answers from preferences alone, with a missing key
// counting as on.
TEST_F(SettingsTest, VibrationSettingIsReadableWithoutThePanel) {
  Prefs::SetInt("Vibration_isOn", 0);
  EXPECT_FALSE(VibrationController::StoredIsOn());
  Prefs::DeleteKey("Vibration_isOn");
  EXPECT_TRUE(VibrationController::StoredIsOn());
}

}  // namespace
}  // namespace fw::game
