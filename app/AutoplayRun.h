// `fourwalls --headless --autoplay --levels N [--seed S] [--report FILE]`: the bot plays N level
// attempts in a row on the data folder's save, one printed line per level and a summary with the
// speed against real time; the same seed and save give the same report apart from wall-clock figures.
#pragma once

#include <ostream>

#include "app/Options.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Engine;
}

namespace fw::app {

int RunAutoplay(Engine& engine, const Options& options, std::ostream& out);

}  // namespace fw::app
