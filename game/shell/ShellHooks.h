// What the shell's panels need from the economy without linking it (the economy builds on the
// shell): the prize wheel's pending prize and the daily calendar's refresh. The economy's
// components derive from these and set `instance` on creation; an absent one is skipped.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace fw::game {

// Roulette: a prize won on the wheel and not yet given keeps the bonus panel open.
class IPrizeWheel {
 public:
  static inline Ref<Component> instance;
  virtual ~IPrizeWheel() = default;
  virtual bool IsPrizeToGive() const = 0;
};

// DailyRewardsController: lays out the calendar's days again when the bonus panel opens.
class IDailyCalendar {
 public:
  static inline Ref<Component> instance;
  virtual ~IDailyCalendar() = default;
  virtual void InitRewards() = 0;
};

template <class I>
I* LiveHook() {
  return dynamic_cast<I*>(I::instance.Get());
}

}  // namespace fw::game
