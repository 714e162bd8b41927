#include "game/shell/LoadSceneGame.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/shell/LoadingScreen.h"

namespace fw::game {

void LoadSceneGame::Describe(TypeBuilder<LoadSceneGame>& t) {
  t.Field("levelName", &LoadSceneGame::levelName).Method("OnClick", &LoadSceneGame::OnClick);
}
FW_REGISTER_COMPONENT(LoadSceneGame)

void LoadSceneGame::OnStart() { OnClick(); }

void LoadSceneGame::OnClick() {
  // A second call before the first load is done (a tap on a button bound here, the start call in
  // the same frame) would build the scene twice.
  if (levelName.empty() || loading_) return;
  loading_ = true;
  StartRoutine(Load());
}

Routine LoadSceneGame::Load() {
  co_await EndOfFrame{};
  auto op = Engine::Get().scenes().LoadSceneAsync(levelName);
  LoadingScreen* screen = LoadingScreen::Instance.Get();
  if (!screen) {
    co_await Await(op);
    loading_ = false;
    co_return;
  }
  // The label animation runs on the overlay, which outlives this scene's objects.
  screen->StartRoutine(screen->LabelUpdate());
  while (!op->isDone()) {
    if ((screen = LoadingScreen::Instance.Get())) screen->UpdateProgress(op->progress());
    co_await NextFrame{};
  }
  co_await Await(op);
  loading_ = false;  // a failed load may be asked for again
}

void LoadLevelOnClickAsync::Describe(TypeBuilder<LoadLevelOnClickAsync>& t) {
  t.Field("levelName", &LoadLevelOnClickAsync::levelName).Method("OnClick", &LoadLevelOnClickAsync::OnClick);
}
FW_REGISTER_COMPONENT(LoadLevelOnClickAsync)

void LoadLevelOnClickAsync::OnClick() {
  // A second tap while a scene comes in would build it twice; the load under way is the one wanted.
  if (levelName.empty() || Engine::Get().scenes().IsLoading()) return;
  StartRoutine(Load());
}

Routine LoadLevelOnClickAsync::Load() {
  auto op = Engine::Get().scenes().LoadSceneAsync(levelName);
  if (LoadingScreen* screen = LoadingScreen::Instance.Get()) {
    screen->StartRoutine(screen->LabelUpdate());
    co_await Await(op);
  }
}

}  // namespace fw::game
