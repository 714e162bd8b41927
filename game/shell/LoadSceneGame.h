// Scene loaders: LoadSceneGame starts loading its scene as soon as it starts (the first scene's
// loader) and feeds the loading screen its progress, starting no second load while its own runs;
// LoadLevelOnClickAsync is a button action that loads a scene in the background behind the loading
// screen's label, once however often it is tapped.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class LoadSceneGame : public Component {
 public:
  FW_COMPONENT(LoadSceneGame)
  std::string levelName;
  void OnClick();
  void OnStart() override;
  static void Describe(TypeBuilder<LoadSceneGame>& t);

 private:
  Routine Load();
  bool loading_ = false;  // from the call until the load ends (it waits for the frame's end first)
};

class LoadLevelOnClickAsync : public Component {
 public:
  FW_COMPONENT(LoadLevelOnClickAsync)
  std::string levelName;
  void OnClick();
  static void Describe(TypeBuilder<LoadLevelOnClickAsync>& t);

 private:
  Routine Load();
};

}  // namespace fw::game
