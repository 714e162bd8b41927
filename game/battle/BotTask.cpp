/*
 * Keeps one process-wide list of task factories, sorted on every registration, so that creating
 * the tasks or listing their names is a plain walk in run order.
 */
#include "game/battle/BotTask.h"

#include <algorithm>
#include <tuple>

namespace fw::game {
namespace {

struct Entry {
  std::string name;
  int order;
  BotTasks::Factory make;
};

// Filled by static initialisers of other libraries: a function-local list is built on first use.
std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

bool BotTasks::Register(std::string name, int order, Factory make) {
  std::vector<Entry>& r = Registry();
  r.push_back({std::move(name), order, std::move(make)});
  // Orders by number, then name: (100, B), (50, Z), (100, A) become Z, A, B. Exact duplicates are
  // kept, in registration order.
  std::stable_sort(r.begin(), r.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.order, a.name) < std::tie(b.order, b.name);
  });
  return true;
}

std::vector<std::unique_ptr<BotTask>> BotTasks::CreateAll() {
  std::vector<std::unique_ptr<BotTask>> tasks;
  for (const Entry& e : Registry()) tasks.push_back(e.make());
  return tasks;
}

std::vector<std::string> BotTasks::Names() {
  std::vector<std::string> names;
  for (const Entry& e : Registry()) names.push_back(e.name);
  return names;
}

}  // namespace fw::game
