#include "game/demos/NameGenDemo.h"

#include <string>

#include "engine/core/GameObject.h"

namespace fw::game {

FW_REGISTER_COMPONENT(NameGenDemo)

void NameGenDemo::Describe(TypeBuilder<NameGenDemo>& t) { t.Field("nameGenObject", &NameGenDemo::nameGenObject); }

void NameGenDemo::OnStart() {
  txt = gameObject()->GetComponent<Label>();
  if (nameGenObject) namegen = nameGenObject->GetComponent<NameGenerator>();
  if (!txt || !namegen) return;
  std::string text;
  for (int i = 0; i < 10; ++i) text += "\n" + namegen->NextName();
  txt->SetText(text);
}

}  // namespace fw::game
