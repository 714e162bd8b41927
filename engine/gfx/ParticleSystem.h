// A CPU particle effect (cursor sparkles, hit and win effects): emission over time and in bursts,
// particles with a start lifetime, speed, size and colour, gravity, and colour and size over their
// life. Simulated by the GfxSystem in game time after the frame's updates (unscaled time with
// useUnscaledTime); the renderer draws the particles as camera-facing billboards.
//
// Playing follows the common engines: Play() starts (or resumes) emitting; a looping system emits
// until Stop(); a non-looping one emits for `duration` seconds and stops by itself once its last
// particle is gone. Stop() ends emission and lets the particles run out (or clears them). Turning
// `loop` off while playing lets the current cycle finish. With playOnAwake the system plays each time
// it becomes enabled. Each system draws from its own random sequence (randomSeed, or a per-engine
// sequence when 0), so effects never shift the game's random draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Texture.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

// A value drawn uniformly between two constants; in data a number (both the same) or [min, max].
struct MinMax {
  float min = 0.0f;
  float max = 0.0f;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a plain number
  MinMax(float a, float b) : min(a), max(b) {}
  bool operator==(const MinMax&) const = default;
};

template <>
struct FieldCodec<MinMax> {
  static void Load(MinMax& v, const Json& j, LoadContext& ctx);
  static Json Dump(const MinMax& v);
  static void Copy(const MinMax& s, MinMax& d, CloneContext&) { d = s; }
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle
  int count = 30;
  int cycles = 1;          // how often it repeats within a cycle
  float interval = 0.01f;  // seconds between repeats
  static void DescribeRecord(TypeBuilder<ParticleBurst>& t);
};

enum class ParticleShape : std::uint8_t { Sphere, Hemisphere, Cone, Box, Point };
enum class SimulationSpace : std::uint8_t { Local, World };

class ParticleSystem : public Component {
 public:
  FW_COMPONENT(ParticleSystem)

  struct Particle {
    Vec3 position{0};  // in the system's local space (Local) or the world (World)
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float rotation = 0;  // degrees around the view axis
    Color startColor = Color::White();
  };

  // Main.
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  MinMax startLifetime{5.0f};
  MinMax startSpeed{5.0f};
  MinMax startSize{1.0f};
  MinMax startRotation{0.0f};
  Color startColor = Color::White();
  float gravityModifier = 0.0f;  // × (0, −9.81, 0)
  SimulationSpace simulationSpace = SimulationSpace::Local;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  int randomSeed = 0;
  // Emission.
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  // Shape: the emitter around the object's origin; cones open along the local +Z axis.
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;  // cone half-angle, degrees
  float shapeRadius = 1.0f;  // sphere, hemisphere and cone-base radius
  Vec3 shapeBoxSize{1, 1, 1};
  // Over lifetime: colour and size go from the start values to these multipliers at death.
  Color endColor = Color::White();  // multiplies startColor at the end of life
  float endSize = 1.0f;             // multiplies startSize at the end of life
  // Drawing.
  Asset<Texture> texture;    // none: the renderer's soft round dot
  Asset<Material> material;  // optional: its colour multiplies and its texture is used when set
  BlendMode blend = BlendMode::Alpha;
  int sortingOrder = 0;

  void Play(bool withChildren = true);
  // Ends emission; with clear the particles go at once.
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  // Advances the simulation by `seconds` (in steps of at most 1/30 s). With restart it first clears
  // and starts from the beginning; otherwise it goes on from where it is, whatever the play state.
  void Simulate(float seconds, bool withChildren = true, bool restart = true);
  // The forms bound by name from data (children included).
  void PlayAll() { Play(true); }
  void StopAll() { Stop(true, false); }
  void ClearAll() { Clear(true); }

  // Playing: from Play() until Stop(), or until a finished non-looping system has no particles left.
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Stopped: not playing and no particle left (a stopped system whose particles still run out is
  // neither playing nor stopped).
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return isEmitting() || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle (after the start delay).
  float time() const { return static_cast<float>(cycleTime_); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Size and colour of a particle now, over-lifetime changes applied.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  // Position of a particle in the world.
  Vec3 WorldPosition(const Particle& p) const;

  static void Describe(TypeBuilder<ParticleSystem>& t);
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class GfxSystem;
  // Stopping: emission ended by Stop(), particles still running out.
  enum class State : std::uint8_t { Stopped, Playing, Paused, Stopping };

  // One simulation step of dt seconds (from the GfxSystem or Simulate).
  void Step(double dt);
  void AdvanceParticles(float dt);
  void EmitOver(double from, double to);  // emission for the cycle interval [from, to)
  void SpawnOne();
  float Draw(const MinMax& range);
  void EnsureRandom();
  // Calls `each` on this system, and with children on every system below it (no list is built:
  // playing a cursor's effects each touch allocates nothing).
  template <typename Each>
  void ForEachTarget(bool withChildren, Each&& each);

  State state_ = State::Stopped;
  State stateBeforePause_ = State::Stopped;
  bool emitting_ = false;
  double delayLeft_ = 0;
  double cycleTime_ = 0;
  double rateAccumulator_ = 0;
  std::vector<Particle> particles_;
  RandomStream random_;
  bool randomReady_ = false;
};

}  // namespace fw

FW_ENUM_NAMES(fw::ParticleShape, "Sphere", "Hemisphere", "Cone", "Box", "Point")
FW_ENUM_NAMES(fw::SimulationSpace, "Local", "World")
