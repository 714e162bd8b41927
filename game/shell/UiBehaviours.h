// Small behaviours that UI objects carry: actions run whenever an object is shown (ResetWhenShown,
// RepositionWhenShown, TweenWhenShown, TweenScaleWhenShown, ActionWhenShown), DestroyOnStart,
// CorrectTransform (a fixed world rotation), SetMarker (a UI marker over a world object),
// ParticleNoTimeScale (effects that play on while the game is paused), GoodAndMiss, RecordInfo
// (a leaderboard row), NoIAP, OpenUrl and the list shuffle.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiCallback.h"

namespace fw {
class ScrollView;
class Table;
class TweenAlpha;
class TweenPosition;
class TweenScale;
class Camera;
class ParticleSystem;
class Label;
}  // namespace fw

namespace fw::game {

class ResetWhenShown : public Component {
 public:
  FW_COMPONENT(ResetWhenShown)
  Ref<ScrollView> scroll;
  bool isDelay = false;
  void OnEnable() override;
  static void Describe(TypeBuilder<ResetWhenShown>& t);
};

class RepositionWhenShown : public Component {
 public:
  FW_COMPONENT(RepositionWhenShown)
  Ref<Table> table;
  void OnEnable() override;
  static void Describe(TypeBuilder<RepositionWhenShown>& t);
};

// Plays five alpha and five position tweens; missing entries (shorter lists) are skipped.
class TweenWhenShown : public Component {
 public:
  FW_COMPONENT(TweenWhenShown)
  std::vector<Ref<TweenAlpha>> tweenAlphas;
  std::vector<Ref<TweenPosition>> tweenPositions;
  void OnEnable() override;
  static void Describe(TypeBuilder<TweenWhenShown>& t);
};

class TweenScaleWhenShown : public Component {
 public:
  FW_COMPONENT(TweenScaleWhenShown)
  Ref<TweenScale> ts;
  void OnEnable() override;
  static void Describe(TypeBuilder<TweenScaleWhenShown>& t);
};

class ActionWhenShown : public Component {
 public:
  FW_COMPONENT(ActionWhenShown)
  std::vector<UiCallback> myEvent;
  std::vector<UiCallback> actionWhenHidden;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<ActionWhenShown>& t);
};

class DestroyOnStart : public Component {
 public:
  FW_COMPONENT(DestroyOnStart)
  void OnStart() override;
  static void Describe(TypeBuilder<DestroyOnStart>& t);
};

class CorrectTransform : public Component {
 public:
  FW_COMPONENT(CorrectTransform)
  Vec3 rot{0, 180, 0};
  void OnStart() override;
  void OnLateUpdate() override;
  static void Describe(TypeBuilder<CorrectTransform>& t);
};

// Keeps a UI object over a world object: the anchor projected through the main camera to a
// viewport point, placed at that point of the UI's visible screen, at depth 0.
class SetMarker : public Component {
 public:
  FW_COMPONENT(SetMarker)
  Ref<Transform> anchor;
  Ref<Camera> mUICamera;  // unused by the UI kit's screen-space roots; kept for scenes that set it
  Vec3 pos{0, 0, 0};
  void OnUpdate() override;
  static void Describe(TypeBuilder<SetMarker>& t);
};

class ParticleNoTimeScale : public Component {
 public:
  FW_COMPONENT(ParticleNoTimeScale)
  Ref<ParticleSystem> particle;
  void OnCreate() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<ParticleNoTimeScale>& t);
};

class GoodAndMiss : public Component {
 public:
  FW_COMPONENT(GoodAndMiss)
  Ref<GameObject> good;
  Ref<GameObject> miss;
  void Init(bool isGood);
  void EndTween();
  static void Describe(TypeBuilder<GoodAndMiss>& t);
};

class RecordInfo : public Component {
 public:
  FW_COMPONENT(RecordInfo)
  int points = 0;
  Ref<Label> index;
  Ref<Label> name;
  Ref<Label> bonus;
  Ref<GameObject> winner;
  void SetRecord(int p, const std::string& n);
  void SetPlace(int i);
  int GetPlace() const;
  void SetWinner();
  void SetBySibling();
  static void Describe(TypeBuilder<RecordInfo>& t);
};

class NoIAP : public Component {
 public:
  FW_COMPONENT(NoIAP)
  std::vector<Ref<GameObject>> toHideA;
  void OnCreate() override;
  static void Describe(TypeBuilder<NoIAP>& t);
};

// The address is `andoidURL`, or, when that is empty, the entry `addressSetting` of the store
// settings file (data/settings/store.json), so links live with the other store addresses.
class OpenUrl : public Component {
 public:
  FW_COMPONENT(OpenUrl)
  std::string andoidURL;
  bool disableParent = false;
  bool android = true;
  std::string addressSetting;
  std::string settingsFile = "settings/store.json";
  void OnStart() override;
  void OnClick();
  static void Describe(TypeBuilder<OpenUrl>& t);
};

namespace ListExtensions {
// A uniform shuffle (Fisher-Yates). Each call draws a new generator seed from the engine's random
// source rather than the wall clock, so a seeded run shuffles the same way every time.
template <class T>
void Shuffle(std::vector<T>& list) {
  std::mt19937_64 generator(Random::NextBits());
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::uniform_int_distribution<std::size_t> pick(i, list.size() - 1);
    std::swap(list[i], list[pick(generator)]);
  }
}
template <class T>
void Swap(std::vector<T>& list, std::size_t i, std::size_t j) {
  std::swap(list[i], list[j]);
}
}  // namespace ListExtensions

}  // namespace fw::game
