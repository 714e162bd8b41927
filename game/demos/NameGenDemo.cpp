/*
 * Builds the whole text once in OnStart from ten draws; without a label or a generator it returns
 * before touching the label.
 */
#include "game/demos/NameGenDemo.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/device/SystemLanguage.h"

namespace fw::game {

FW_REGISTER_COMPONENT(NameGenDemo)

void NameGenDemo::Describe(TypeBuilder<NameGenDemo>& t) { t.Field("nameGenObject", &NameGenDemo::nameGenObject); }

void NameGenDemo::OnStart() {
  txt = gameObject()->GetComponent<Label>();
  if (nameGenObject) namegen = nameGenObject->GetComponent<NameGenerator>();
  if (!txt || !namegen) return;
  std::string text;
  // Names are written in the reader's alphabet.
  const bool russian = SystemLanguage::IsRussian();
  // The break goes before each name, so the text opens with an empty line.
  for (int i = 0; i < 10; ++i) {
    const std::string name = namegen->NextName();
    text += "\n" + (russian ? NameGenerator::ToCyrillic(name) : name);
  }
  txt->SetText(text);
}

}  // namespace fw::game
