/*
 * Implements small, mostly independent components that react to engine callbacks. The "WhenShown"
 * group does its work in OnEnable, so it repeats at every activation, while others set themselves
 * up once or follow something each frame. References are looked up at the moment of use, and a
 * missing target is generally skipped. OpenUrl differs in resolving its address once, in OnStart,
 * for OnClick to use later.
 */
#include "game/shell/UiBehaviours.h"

#include "engine/anim/TweenAlpha.h"
#include "engine/anim/TweenPosition.h"
#include "engine/anim/TweenScale.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/device/UrlOpener.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/StoreSettings.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {

// Rewinding first lets a tween that has already run play again from its beginning.
template <class T>
void Restart(const Ref<T>& tween) {
  if (T* t = tween.Get()) {
    t->ResetToBeginning();
    t->PlayForward();
  }
}

// The reference is taken by value and looked up after the wait, because the view may be gone by
// the end of the frame.
Routine ResetAtEndOfFrame(Ref<ScrollView> scroll) {
  co_await EndOfFrame{};
  if (ScrollView* s = scroll.Get()) s->ResetPosition();
}

}  // namespace

void ResetWhenShown::Describe(TypeBuilder<ResetWhenShown>& t) {
  t.Field("scroll", &ResetWhenShown::scroll).Field("isDelay", &ResetWhenShown::isDelay);
}
FW_REGISTER_COMPONENT(ResetWhenShown)

void ResetWhenShown::OnEnable() {
  if (ScrollView* s = scroll.Get()) s->ResetPosition();
  // The second reset covers content that changes the scroll position later in the same frame.
  if (isDelay) StartRoutine(ResetAtEndOfFrame(scroll));
}

void RepositionWhenShown::Describe(TypeBuilder<RepositionWhenShown>& t) {
  t.Field("table", &RepositionWhenShown::table);
}
FW_REGISTER_COMPONENT(RepositionWhenShown)

void RepositionWhenShown::OnEnable() {
  if (Table* tb = table.Get()) tb->Reposition();
}

void TweenWhenShown::Describe(TypeBuilder<TweenWhenShown>& t) {
  t.Field("tweenAlphas", &TweenWhenShown::tweenAlphas).Field("tweenPositions", &TweenWhenShown::tweenPositions);
}
FW_REGISTER_COMPONENT(TweenWhenShown)

void TweenWhenShown::OnEnable() {
  // Five is a cap as well: a list of seven plays its first five entries, a list of three plays all
  // three.
  for (std::size_t i = 0; i < 5; ++i) {
    if (i < tweenAlphas.size()) Restart(tweenAlphas[i]);
    if (i < tweenPositions.size()) Restart(tweenPositions[i]);
  }
}

void TweenScaleWhenShown::Describe(TypeBuilder<TweenScaleWhenShown>& t) { t.Field("ts", &TweenScaleWhenShown::ts); }
FW_REGISTER_COMPONENT(TweenScaleWhenShown)

void TweenScaleWhenShown::OnEnable() { Restart(ts); }

void ActionWhenShown::Describe(TypeBuilder<ActionWhenShown>& t) {
  t.Field("myEvent", &ActionWhenShown::myEvent).Field("actionWhenHidden", &ActionWhenShown::actionWhenHidden);
}
FW_REGISTER_COMPONENT(ActionWhenShown)

void ActionWhenShown::OnEnable() { UiCallback::ExecuteAll(myEvent); }
void ActionWhenShown::OnDisable() { UiCallback::ExecuteAll(actionWhenHidden); }

// Nothing to register: the delay of 1.0 given to Destroy is fixed in OnStart.
void DestroyOnStart::Describe(TypeBuilder<DestroyOnStart>&) {}
FW_REGISTER_COMPONENT(DestroyOnStart)

void DestroyOnStart::OnStart() { Destroy(gameObject(), 1.0f); }

void CorrectTransform::Describe(TypeBuilder<CorrectTransform>& t) { t.Field("rot", &CorrectTransform::rot); }
FW_REGISTER_COMPONENT(CorrectTransform)

void CorrectTransform::OnStart() { rot = Vec3(0, 180, 0); }
// Written again every frame, so a turning parent or an earlier update cannot leave the object
// rotated. OnStart overwrites a `rot` loaded from the scene, but later changes to it take effect
// here.
void CorrectTransform::OnLateUpdate() { transform()->SetRotation(math::Euler(rot)); }

void SetMarker::Describe(TypeBuilder<SetMarker>& t) {
  t.Field("anchor", &SetMarker::anchor).Field("mUICamera", &SetMarker::mUICamera).Field("pos", &SetMarker::pos);
}
FW_REGISTER_COMPONENT(SetMarker)

void SetMarker::OnUpdate() {
  Transform* a = anchor.Get();
  Camera* cam = Camera::main();
  UiSystem* ui = UiSystem::Of();
  // With any of these missing the marker stays where it was last placed.
  if (!a || !cam || !ui) return;
  pos = cam->WorldToViewportPoint(a->position());
  const Vec2 at = ui->ViewportToUi({pos.x, pos.y});
  // The marker's parent may be anywhere below the root: go through world space.
  UiRoot* root = UiRoot::Of(transform());
  if (!root) return;
  Vec3 world = root->UiToWorld(at);
  Transform* parent = transform()->parent();
  // localPosition is relative to the parent, so the world point is converted first; without a
  // parent the two spaces coincide.
  Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
  local.z = 0;
  transform()->localPosition = local;
}

void ParticleNoTimeScale::Describe(TypeBuilder<ParticleNoTimeScale>& t) {
  t.Field("particle", &ParticleNoTimeScale::particle);
}
FW_REGISTER_COMPONENT(ParticleNoTimeScale)

void ParticleNoTimeScale::OnCreate() {
  // A particle system on this object replaces the one set in the scene and gets sorting order 1.
  // Without one, the scene's reference stays and its order is untouched.
  if (ParticleSystem* p = GetComponent<ParticleSystem>()) {
    particle = p;
    p->sortingOrder = 1;
  }
}

void ParticleNoTimeScale::OnUpdate() {
  ParticleSystem* p = particle.Get();
  // Steps the effect by hand only when time is nearly stopped. Above that the system advances with
  // game time, and a manual step would be added to it. The unscaled delta is needed because the
  // scaled one is close to zero here.
  if (!p || Time::timeScale() >= 0.01f) return;
  p->Simulate(static_cast<float>(Time::unscaledDeltaTime()), true, false);
}

void GoodAndMiss::Describe(TypeBuilder<GoodAndMiss>& t) {
  t.Field("good", &GoodAndMiss::good)
      .Field("miss", &GoodAndMiss::miss)
      .Method("Init", &GoodAndMiss::Init)
      .Method("EndTween", &GoodAndMiss::EndTween);
}
FW_REGISTER_COMPONENT(GoodAndMiss)

void GoodAndMiss::Init(bool isGood) {
  widgets::SetActive(good, isGood);
  widgets::SetActive(miss, !isGood);
}

void GoodAndMiss::EndTween() { Destroy(gameObject()); }

void RecordInfo::Describe(TypeBuilder<RecordInfo>& t) {
  t.Field("points", &RecordInfo::points)
      .Field("index", &RecordInfo::index)
      .Field("name", &RecordInfo::name)
      .Field("bonus", &RecordInfo::bonus)
      .Field("winner", &RecordInfo::winner)
      .Method("SetPlace", &RecordInfo::SetPlace)
      .Method("SetWinner", &RecordInfo::SetWinner)
      .Method("SetBySibling", &RecordInfo::SetBySibling);
}
FW_REGISTER_COMPONENT(RecordInfo)

void RecordInfo::SetRecord(int p, const std::string& n) {
  points = p;
  widgets::SetText(bonus, "+" + std::to_string(p));
  widgets::SetText(name, n);
}

// Places count from zero: SetPlace(0) shows "1" and moves the row to the front of its siblings.
void RecordInfo::SetPlace(int i) {
  widgets::SetText(index, std::to_string(i + 1));
  transform()->SetSiblingIndex(i);
}

int RecordInfo::GetPlace() const { return transform()->GetSiblingIndex(); }

// Judged by the row's current sibling index, so the rows must be in their final order first.
// Hiding the mark beforehand clears it from a row that no longer leads.
void RecordInfo::SetWinner() {
  widgets::SetActive(winner, false);
  if (GetPlace() == 0) widgets::SetActive(winner, true);
}

// The reverse of SetPlace: the number is taken from where the row already stands, and the row does
// not move.
void RecordInfo::SetBySibling() { widgets::SetText(index, std::to_string(GetPlace() + 1)); }

void NoIAP::Describe(TypeBuilder<NoIAP>& t) { t.Field("toHideA", &NoIAP::toHideA); }
FW_REGISTER_COMPONENT(NoIAP)

void NoIAP::OnCreate() {
  for (const auto& o : toHideA) widgets::SetActive(o, false);
}

void OpenUrl::Describe(TypeBuilder<OpenUrl>& t) {
  t.Field("andoidURL", &OpenUrl::andoidURL)
      .Field("disableParent", &OpenUrl::disableParent)
      .Field("android", &OpenUrl::android)
      .Field("addressSetting", &OpenUrl::addressSetting)
      .Field("settingsFile", &OpenUrl::settingsFile)
      .Method("OnClick", &OpenUrl::OnClick);
}
FW_REGISTER_COMPONENT(OpenUrl)

void OpenUrl::OnStart() {
  // An address from the scene wins over the file. Load reports its own failures, so the error here
  // covers only an unknown entry name; a known entry absent from the file leaves the address empty
  // without a message.
  if (andoidURL.empty() && !addressSetting.empty()) {
    if (auto settings = StoreSettings::Load(settingsFile)) {
      const std::string* address = settings->Find(addressSetting);
      if (address) andoidURL = *address;
      else Log::Error("OpenUrl: " + settingsFile + " has no entry \"" + addressSetting + "\"");
    }
  }
  if (android) return;
  GameObject* target = gameObject();
  // disableParent hides the whole group around the link; at the top of the hierarchy the object
  // hides itself.
  if (disableParent && transform()->parent()) target = transform()->parent()->gameObject();
  target->SetActive(false);
}

void OpenUrl::OnClick() { UrlOpener::Open(andoidURL); }

}  // namespace fw::game
