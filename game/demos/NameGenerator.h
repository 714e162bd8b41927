// A fantasy-name generator: names of two or three syllables drawn from tables of openings, middles
// and endings, with a few rules so they read well (no letter three times running, no doubled
// vowel where two syllables meet), capitalised. Draws come from the engine's seeded random source,
// so a run's names follow its --seed. NickNames holds a scene's own list of names (not read by code).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class NameGenerator : public Component {
 public:
  FW_COMPONENT(NameGenerator)
  static void Describe(TypeBuilder<NameGenerator>& t);

  int minSyllables = 2;
  int maxSyllables = 3;

  std::string NextName();
  // True for a name the rules allow (used by the generator to redraw, and by tests).
  static bool Readable(const std::string& name);
  // The same name in Cyrillic letters (UTF-8), for players who read Russian.
  static std::string ToCyrillic(const std::string& name);
};

class NickNames : public Component {
 public:
  FW_COMPONENT(NickNames)
  static void Describe(TypeBuilder<NickNames>& t) { t.Field("names", &NickNames::names); }
  std::vector<std::string> names;
};

}  // namespace fw::game
