// The rate window's parts: StarRate_Pref (the window: its texts, its star row and the thank-you
// sequence), StarRate (one star button) and StarRate_BtnClose (its close button).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Label;
class TweenAlpha;
}  // namespace fw

namespace fw::game {

class StarRate : public Component {
 public:
  FW_COMPONENT(StarRate)
  Ref<GameObject> activeStar;
  int value = 1;
  Ref<TweenAlpha> tweenAlpha;

  void OnClick();
  void SetActiveStar(bool active);
  static void Describe(TypeBuilder<StarRate>& t);
};

class StarRate_BtnClose : public Component {
 public:
  FW_COMPONENT(StarRate_BtnClose)
  bool isJustClose = false;
  void OnClick();
  static void Describe(TypeBuilder<StarRate_BtnClose>& t);
};

class StarRate_Pref : public Component {
 public:
  FW_COMPONENT(StarRate_Pref)
  Ref<Label> textRate;
  Ref<Label> textAfterRate;
  std::vector<Ref<StarRate>> stars;
  Ref<Transform> starsParent;
  float deltaEnableStar = 0.2f;

  void Rate(int value, int minValue);
  void OnStart() override;
  static void Describe(TypeBuilder<StarRate_Pref>& t);

 private:
  Routine ThankYou(int count, bool openStore);
};

}  // namespace fw::game
