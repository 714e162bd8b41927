// Storage and stepping of the tween library's tweens and sequences (see Tween.h for the rules).
// Owned by the TweenSystem. Records live in stable heap slots that are reused, never freed while
// the engine runs, so stepping allocates nothing; a killed record keeps its slot until the end of
// the current update, so callbacks may kill or make tweens at any point.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Object.h"

namespace fw {

class Transform;

namespace tween {

class TweenPool {
 public:
  enum class Kind { Move, LocalMove, Rotate, LocalRotate, Scale, Sequence };
  static constexpr std::uint32_t kNone = 0xffffffffu;

  struct Item {
    double at = 0;
    std::uint32_t child = kNone;  // a tween, or kNone for a callback
    std::uint32_t childGeneration = 0;
    std::function<void()> callback;
    bool completed = false;  // the child reached its end in this pass of the sequence
  };

  struct Record {
    std::uint32_t generation = 0;  // 0: free slot
    bool killed = false;
    Kind kind = Kind::Move;
    Ref<Transform> target;  // the tweened transform (not for sequences)
    Handle link;
    bool hasLink = false;
    RotateMode rotateMode = RotateMode::Fast;
    Vec3 endValue{0, 0, 0};
    Vec3 startValue{0, 0, 0};  // positions, scales, or Euler angles for FastBeyond360
    Quat startRotation{1, 0, 0, 0};
    Quat endRotation{1, 0, 0, 0};
    double duration = 0;
    double delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    bool playing = true;
    bool started = false;  // start values read (tweens) / items sorted (sequences)
    bool stepped = false;  // has seen its first step
    double delayElapsed = 0;
    double elapsed = 0;  // tweens: position in all loops; sequences: position in the current pass
    int loopsDone = 0;
    std::uint32_t parent = kNone;
    std::function<void()> onComplete;
    // Sequences.
    std::vector<Item> items;
    double sequenceDuration = 0;
    double lastInsertAt = 0;
  };

  TweenPool();
  ~TweenPool();
  TweenPool(const TweenPool&) = delete;
  TweenPool& operator=(const TweenPool&) = delete;

  Tween Create(Kind kind, Transform* target, const Vec3& end, float duration, RotateMode mode);
  Sequence CreateSequence();
  // The live record of a handle, or null.
  Record* Get(const Tween& t);

  void Kill(const Tween& t, bool complete);
  int KillTarget(const Object* target, bool complete);
  int KillAll(bool complete);
  int ActiveCount() const;

  bool Insert(const Sequence& s, Tween child, double at, bool join);
  bool AddInterval(const Sequence& s, double seconds, bool prepend);
  bool AddCallback(const Sequence& s, std::function<void()> callback, double at);

  void Update(double scaledDelta, double unscaledDelta);

 private:
  std::uint32_t NewRecord(Kind kind);
  Record* SequenceForBuilding(const Sequence& s, const char* what);
  void Step(Record& r, double dt);
  void Begin(Record& r);
  void ReadStart(Record& r);
  void Apply(Record& r, double position);
  void AdvanceSequence(Record& r, double dt);
  // Runs the sequence's items in (from, to] of its current pass; false when it was killed meanwhile.
  bool Run(Record& r, double from, double to);
  void Rewind(Record& r);
  void KillRecord(Record& r, bool complete);
  void Finish(Record& r);
  void Collect();
  double FullDuration(const Record& r) const;

  std::vector<std::unique_ptr<Record>> records_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;  // top-level records in creation order
  bool anyKilled_ = false;
  int walking_ = 0;
};

}  // namespace tween
}  // namespace fw
