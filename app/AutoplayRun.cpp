#include "app/AutoplayRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/battle/AutoplayBot.h"

namespace fw::app {
namespace {

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// The first scene's load of the battle takes a few frames; a loader that never finishes is a
// content fault, reported rather than waited on forever.
constexpr int kStartFramesAtMost = 600;

}  // namespace

int RunAutoplay(Engine& engine, const Options& o, std::ostream& out) {
  // Opened before play, so a path that cannot be written is a bad argument and no run is wasted.
  std::ofstream file;
  if (!o.report.empty()) {
    file.open(o.report);
    if (!file) {
      out << "fourwalls: --report: cannot write " << Printable(o.report.string()) << "\n";
      return 2;
    }
  }
  if (!o.scene.empty()) {
    LoadResult r = engine.scenes().LoadSceneNow(o.scene);
    if (!r.ok) {
      out << "fourwalls: " << Printable(r.error) << "\n";
      return 2;
    }
  } else {
    // As a player starts: the first scene, whose loader brings in the battle behind the overlay.
    if (!LoadStartScene(engine, "")) return 2;
    for (int i = 0; i < kStartFramesAtMost && (i < 2 || engine.scenes().IsLoading()); ++i) engine.Step();
    if (ReportStartupError(engine)) return 2;
  }
  const auto wallStart = std::chrono::steady_clock::now();
  std::string failure;
  std::vector<game::LevelReport> reports = game::RunAutoplayLevels(engine, o.levels, o.seed, &failure);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (reports.empty()) {
    out << "fourwalls: the autoplay bot could not play ("
        << Printable(failure.empty() ? engine.scenes().lastError() : failure) << ")\n";
    return 2;
  }

  double gameSeconds = 0;
  int won = 0;
  for (const game::LevelReport& r : reports) {
    char line[200];
    std::snprintf(line, sizeof line, "level %d%s: %s on side %d, tower HP %d, reward %d, money %d, %.1f game s%s",
                  r.level, r.bonus ? " (bonus)" : "", r.won ? "won" : "lost", r.sideReached, r.towerHpLeft, r.reward,
                  r.moneyAfter, r.gameSeconds, r.secondChanceTaken ? ", second chance taken" : "");
    out << line << "\n";
    gameSeconds += r.gameSeconds;
    won += r.won ? 1 : 0;
  }
  const double factor = wall > 0 ? gameSeconds / wall : 0;
  char summary[200];
  std::snprintf(summary, sizeof summary, "%zu levels: %d won, %zu lost, %.1f game s in %.2f wall s, %.0fx real time",
                reports.size(), won, reports.size() - static_cast<std::size_t>(won), gameSeconds, wall, factor);
  out << summary << "\n";

  if (!o.report.empty()) {
    Json report{{"levels", game::ReportsToJson(reports)},
                {"summary",
                 {{"levels", reports.size()},
                  {"won", won},
                  {"lost", reports.size() - static_cast<std::size_t>(won)},
                  {"gameSeconds", Round2(gameSeconds)},
                  {"seed", o.seed},
                  // Wall-clock figures: the only part that differs between two runs of one seed.
                  {"wallSeconds", Round2(wall)},
                  {"xRealTime", std::round(factor)}}}};
    file << report.dump(2) << "\n";
  }
  engine.Quit();
  if (!failure.empty()) {
    // The bot stopped before playing every level: a button it needed was out of a finger's reach.
    out << "fourwalls: autoplay failed: " << failure << "\n";
    return 1;
  }
  return 0;
}

}  // namespace fw::app
