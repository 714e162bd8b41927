/*
 * Runs particle emitters on the CPU. Each step first ages and moves the live particles, then emits
 * for the slice of the cycle that the step covers, then settles the play state. Particles from the
 * rate, from bursts and from direct Emit calls all go through SpawnOne, which enforces the
 * particle limit and makes the random draws. Play, Stop, Pause and Clear do no simulation
 * themselves; they set the state, timers and particle list that the next step works from.
 */
#include "engine/gfx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GfxSystem.h"

namespace fw {
namespace {

constexpr float kGravity = -9.81f;
// Simulate cuts longer spans into steps of at most this length, because the motion in
// AdvanceParticles depends on the step size: 0.05 s becomes one step of 1/30 s and one of 1/60 s.
constexpr double kMaxSimulateStep = 1.0 / 30.0;
// Emission counts are whole: a rate × time that lands a hair below an integer still counts it.
constexpr double kCountEpsilon = 1e-6;

// Systems without a seed of their own take the next of a sequence that restarts with each engine,
// so headless runs stay reproducible.
std::uint32_t gNextSeed = 1;
[[maybe_unused]] const bool kSeedReset = (Engine::RegisterStaticReset([] { gNextSeed = 1; }), true);

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// A reversed pair such as [3, 1] is stored as it stands, since Draw sorts the ends when it uses
// them. Any other form reports a failure and leaves the value unchanged.
void FieldCodec<MinMax>::Load(MinMax& v, const Json& j, LoadContext& ctx) {
  if (j.is_number()) {
    v = MinMax(j.get<float>());
    return;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    v = MinMax(j[0].get<float>(), j[1].get<float>());
    return;
  }
  ctx.Fail(std::string("expected a number or [min, max], got ") + detail::JsonTypeName(j));
}

// Equal ends are written as a plain number, which Load turns back into the same pair.
Json FieldCodec<MinMax>::Dump(const MinMax& v) {
  if (v.min == v.max) return v.min;
  return Json::array({v.min, v.max});
}

void ParticleBurst::DescribeRecord(TypeBuilder<ParticleBurst>& t) {
  t.Field("time", &ParticleBurst::time)
      .Field("count", &ParticleBurst::count)
      .Field("cycles", &ParticleBurst::cycles)
      .Field("interval", &ParticleBurst::interval);
}

FW_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startRotation", &ParticleSystem::startRotation)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("texture", &ParticleSystem::texture)
      .Field("material", &ParticleSystem::material)
      .Field("blend", &ParticleSystem::blend)
      .Field("sortingOrder", &ParticleSystem::sortingOrder)
      .Method("Play", &ParticleSystem::PlayAll)
      .Method("Stop", &ParticleSystem::StopAll)
      .Method("Clear", &ParticleSystem::ClearAll)
      .Method("Emit", &ParticleSystem::Emit);
}

template <typename Each>
void ParticleSystem::ForEachTarget(bool withChildren, Each&& each) {
  if (!withChildren) {
    each(this);
    return;
  }
  // Inactive children are included: they play once they are shown, as the common engines do.
  gameObject()->VisitSubtree(true, [&each](Component* c) {
    // The visit hands over components of any type, so the cast picks out the particle systems.
    if (auto* ps = dynamic_cast<ParticleSystem*>(c)) each(ps);
    return true;
  });
}

// Resuming a system that was playing keeps its timers. One that was stopped or running out when
// paused falls through to a fresh start instead.
void ParticleSystem::Play(bool withChildren) {
  ForEachTarget(withChildren, [](ParticleSystem* ps) {
    if (ps->state_ == State::Paused) {
      ps->state_ = ps->stateBeforePause_;  // resumes where it was paused
      if (ps->state_ == State::Playing) return;
    }
    // A non-looping system whose last particles are still running out is Playing but no longer
    // emitting, so it passes this test and starts a new cycle. Its live particles are kept.
    if (ps->state_ == State::Playing && ps->emitting_) return;
    ps->state_ = State::Playing;
    ps->emitting_ = true;
    ps->cycleTime_ = 0;
    ps->rateAccumulator_ = 0;
    ps->delayLeft_ = std::max(0.0f, ps->startDelay);
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEachTarget(withChildren, [clear](ParticleSystem* ps) {
    ps->emitting_ = false;
    if (clear) ps->particles_.clear();
    // With particles left the system must be Stopping rather than Stopped, because Step skips
    // stopped systems and the particles would freeze.
    ps->state_ = ps->particles_.empty() ? State::Stopped : State::Stopping;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEachTarget(withChildren, [](ParticleSystem* ps) {
    // A second pause must not store Paused as the state to return to, or Play could no longer
    // resume.
    if (ps->state_ == State::Paused) return;
    ps->stateBeforePause_ = ps->state_;
    ps->state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachTarget(withChildren, [](ParticleSystem* ps) {
    ps->particles_.clear();
    if (ps->state_ == State::Stopping) ps->state_ = State::Stopped;
  });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) SpawnOne();
  // Particles emitted into a stopped system need Step to run for them; Stopping allows that
  // without starting regular emission, and Step returns to Stopped when they are gone.
  if (state_ == State::Stopped && !particles_.empty()) state_ = State::Stopping;
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
  if (!std::isfinite(seconds) || seconds < 0) return;
  ForEachTarget(withChildren, [seconds, restart](ParticleSystem* ps) {
    if (restart) {
      ps->particles_.clear();
      // Play returns early for a system that is already emitting, so the state is reset first to
      // force a start from the beginning.
      ps->state_ = State::Stopped;
      ps->Play(false);
    }
    const State before = ps->state_;
    // Step ignores paused systems, so the pause is lifted for the loop. Afterwards the state
    // reached becomes the one to resume, and the pause is put back.
    if (before == State::Paused) ps->state_ = ps->stateBeforePause_;
    double left = seconds;
    while (left > 1e-9) {
      const double dt = std::min(left, kMaxSimulateStep);
      ps->Step(dt);
      left -= dt;
    }
    if (before == State::Paused) {
      ps->stateBeforePause_ = ps->state_;
      ps->state_ = State::Paused;
    }
  });
}

// Particles advance before emission, so those spawned in this step stay at age 0 and at their
// start position until the next one.
void ParticleSystem::Step(double dt) {
  if (state_ == State::Paused || state_ == State::Stopped || dt <= 0) return;
  AdvanceParticles(static_cast<float>(dt));
  if (state_ == State::Playing && emitting_) {
    double left = dt;
    // The start delay uses up step time first and only the rest reaches the cycle: with 0.01 s of
    // delay left, a 0.03 s step emits for 0.02 s.
    if (delayLeft_ > 0) {
      const double used = std::min(delayLeft_, left);
      delayLeft_ -= used;
      left -= used;
    }
    // The lower bound keeps the loop below advancing when duration is zero or negative.
    const double cycle = std::max(1e-4, static_cast<double>(duration));
    // A step may cross the end of a cycle. With duration 5, cycleTime_ 4.98 and 0.05 s left, it
    // emits for [4.98, 5) and then, when looping, for [0, 0.03).
    while (left > 0 && emitting_) {
      const double end = cycleTime_ + left;
      if (end < cycle) {
        EmitOver(cycleTime_, end);
        cycleTime_ = end;
        left = 0;
      } else {
        EmitOver(cycleTime_, cycle);
        left = end - cycle;
        cycleTime_ = 0;
        // `loop` is read at the end of each cycle, so turning it off lets the current one finish.
        if (!loop) {
          emitting_ = false;
          cycleTime_ = cycle;
        }
      }
    }
  }
  if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
  if (state_ == State::Stopping && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::AdvanceParticles(float dt) {
  Vec3 gravity(0, kGravity * gravityModifier, 0);
  // Local particles store their velocity in the emitter's space, so world-down gravity is
  // converted to that space first.
  if (simulationSpace == SimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity is updated before position, so the new velocity already moves the particle in this
    // step.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::EmitOver(double from, double to) {
  rateAccumulator_ += std::max(0.0f, rateOverTime) * (to - from);
  const int fromRate = static_cast<int>(std::floor(rateAccumulator_ + kCountEpsilon));
  // When the epsilon rounded the count up, this leaves a remainder a hair below zero, which the
  // next addition absorbs.
  rateAccumulator_ -= fromRate;
  int count = fromRate;
  for (const ParticleBurst& b : bursts) {
    for (int k = 0; k < std::max(1, b.cycles); ++k) {
      // A burst with time 1, cycles 3 and interval 0.5 fires at 1, 1.5 and 2 seconds into the
      // cycle.
      const double at = static_cast<double>(b.time) + k * static_cast<double>(std::max(0.0f, b.interval));
      // The half-open interval makes a burst on the border of two steps fire once. One timed at or
      // after the cycle's end does not fire.
      if (at >= from && at < to) count += std::max(0, b.count);
    }
  }
  for (int i = 0; i < count; ++i) SpawnOne();
}

// Seeding waits for the first spawn, so randomSeed can be set until then. A later restart
// continues the sequence rather than repeating it.
void ParticleSystem::EnsureRandom() {
  if (randomReady_) return;
  random_.Reseed(randomSeed != 0 ? static_cast<std::uint64_t>(randomSeed) : gNextSeed++);
  randomReady_ = true;
}

float ParticleSystem::Draw(const MinMax& range) {
  // A constant range uses up no random number, so turning a constant into a range shifts the draws
  // that follow it.
  if (range.min == range.max) return range.min;
  return random_.Range(std::min(range.min, range.max), std::max(range.min, range.max));
}

void ParticleSystem::SpawnOne() {
  // At the limit the request is dropped, not postponed.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  EnsureRandom();
  auto unit = [](RandomStream& r) { return static_cast<float>(r.Unit()); };
  auto randomDirection = [&] {
    // A uniform height plus a uniform angle spreads directions evenly over the sphere, without
    // crowding at the poles.
    const float z = unit(random_) * 2.0f - 1.0f;
    const float a = unit(random_) * 6.2831853f;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vec3(r * std::cos(a), r * std::sin(a), z);
  };
  Vec3 pos(0), dir(0, 0, 1);
  switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere:
      dir = randomDirection();
      if (shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
      pos = dir * shapeRadius * unit(random_);
      break;
    case ParticleShape::Cone: {
      // Directions spread from the axis at the centre of the base to the full angle at its rim.
      const float phi = unit(random_) * 6.2831853f;
      // The square root spreads points evenly over the disc's area; a plain uniform radius would
      // crowd the centre.
      const float rim = std::sqrt(unit(random_));
      // With a 25 degree angle, a point halfway to the rim tilts by 12.5 degrees. A base without
      // radius has no rim to go by, so the tilt gets a draw of its own.
      const float tilt = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f)) * (shapeRadius > 0 ? rim : unit(random_));
      pos = Vec3(std::cos(phi), std::sin(phi), 0) * (shapeRadius * rim);
      dir = Vec3(std::cos(phi) * std::sin(tilt), std::sin(phi) * std::sin(tilt), std::cos(tilt));
      break;
    }
    case ParticleShape::Box:
      // Only the position is random here; the direction stays +Z.
      pos = (Vec3(unit(random_), unit(random_), unit(random_)) - Vec3(0.5f)) * shapeBoxSize;
      break;
    case ParticleShape::Point: dir = randomDirection(); break;
  }
  Particle p;
  // The minimum keeps SizeOf and ColorOf from dividing by zero.
  p.lifetime = std::max(1e-4f, Draw(startLifetime));
  p.startSize = Draw(startSize);
  p.rotation = Draw(startRotation);
  p.startColor = startColor;
  const float speed = Draw(startSpeed);
  // World particles take the emitter's transform once, at spawn, and do not follow it later; local
  // ones are transformed when WorldPosition is asked for.
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform()->TransformPoint(pos);
    p.velocity = transform()->TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // With startSize 2 and endSize 0, a particle at half its life has size 2 * (1 - 0.5) = 1.
  return p.startSize * (1.0f + (endSize - 1.0f) * t);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return Mul(p.startColor, Lerp(Color::White(), endColor, t));
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

void ParticleSystem::OnEnable() {
  GfxSystem::Get().Register(this);
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  // Particles and play state survive disabling, so a system disabled while emitting carries on
  // where it was when enabled again.
  if (GfxSystem* gfx = GfxSystem::Of()) gfx->Unregister(this);
}

}  // namespace fw
