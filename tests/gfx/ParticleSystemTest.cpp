// Particle systems: how many particles are emitted over game time (rate × time, bursts, cycles),
// the play states, time scale, motion and independence from the game's random draws.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/gfx/ParticleSystem.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Systems are driven through simulated game time with Seconds and Frames, then their particle
// counts, states and particle values are compared with figures worked out by hand. Most tests get
// a system from Make, whose long lifetime and cycle keep deaths and loop restarts out of the count
// unless a test shortens them. Tests that change the timing afterwards call Stop(true, true) and
// Play, so the new settings apply from the start of a cycle. Expected values at frame edges are
// either kept clear of the edge or given a tolerance.
class ParticleSystemTest : public test::EngineTest {
 protected:
  // A system that lives long enough for counting, not yet enabled so settings apply first.
  ParticleSystem* Make(float rate, float lifetime = 100.0f, bool playOnAwake = true) {
    GameObject* go = CreateGameObject("Effect");
    // A component added to an active object could start playing with default settings. Keeping the
    // object inactive means playOnAwake and the seed are in place when SetActive(true) enables it.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = rate;
    ps->startLifetime = lifetime;
    // Far longer than any test runs, so a cycle end changes nothing unless a test sets its own
    // duration.
    ps->duration = 1000.0f;
    ps->playOnAwake = playOnAwake;
    // A fixed seed makes the draws repeatable, and two systems from Make start with the same
    // sequence.
    ps->randomSeed = 7;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleSystemTest, EmitsRateTimesTime) {
  struct Case {
    float rate;
    double seconds;
    int expected;
  };
  // The expected count is rate × seconds, as in 1.5 × 2 = 3. Fractions of a particle must carry
  // over between frames: at 60 frames a second, a rate of 7 yields only about 0.12 per frame.
  const Case cases[] = {{10, 1.0, 10}, {30, 0.5, 15}, {7, 2.0, 14}, {60, 1.0, 60}, {0, 3.0, 0}, {1.5f, 2.0, 3}};
  for (const Case& c : cases) {
    ParticleSystem* ps = Make(c.rate);
    Seconds(c.seconds);
    EXPECT_EQ(ps->particleCount(), c.expected) << "rate " << c.rate << " for " << c.seconds << " s";
    Destroy(ps->gameObject());
    // The frame gives the destroyed object time to go before the next case starts.
    Frames(1);
  }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = Make(10, 0.5f);
  Seconds(3);
  // Steady state: what half a second of emission holds.
  EXPECT_NEAR(ps->particleCount(), 5, 1);
  // A particle is removed in the step in which it reaches its lifetime, so none that old is ever
  // seen here.
  for (const auto& p : ps->particles()) EXPECT_LT(p.age, 0.5f);
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesAndRepeatWithCycles) {
  ParticleSystem* ps = Make(0);
  // A burst is time, count, cycles and interval. The second one fires 5 particles at 0.5, 0.6 and
  // 0.7 s, so the total goes from 20 to 25 and then to 35.
  ps->bursts = {{0.0f, 20, 1, 0.01f}, {0.5f, 5, 3, 0.1f}};
  ps->Stop(true, true);
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 20);  // the burst at 0 comes with the first step
  // The clock is now at about 0.47 s, just short of the second burst. The next steps land near
  // 0.57 and 0.87 s, between and after its repeats.
  Seconds(0.45);
  EXPECT_EQ(ps->particleCount(), 20);
  Seconds(0.1);
  EXPECT_EQ(ps->particleCount(), 25);
  Seconds(0.3);
  EXPECT_EQ(ps->particleCount(), 35);
  Seconds(1.0);
  // With its cycles used up the burst stays silent, since this system's own cycle lasts 1000 s.
  EXPECT_EQ(ps->particleCount(), 35);
}

TEST_F(ParticleSystemTest, LoopingRepeatsTheCycleAndItsBursts) {
  for (bool loop : {true, false}) {
    ParticleSystem* ps = Make(0);
    ps->duration = 1.0f;
    ps->loop = loop;
    ps->bursts = {{0.0f, 10, 1, 0.01f}};
    ps->Stop(true, true);
    ps->Play();
    // In 2.5 s a looping system of 1 s starts cycles at 0, 1 and 2 s, each with a burst of 10,
    // which makes 30. Without looping there is one cycle and 10 particles.
    Seconds(2.5);
    EXPECT_EQ(ps->particleCount(), loop ? 30 : 10) << (loop ? "looping" : "once");
    EXPECT_EQ(ps->isEmitting(), loop);
    Destroy(ps->gameObject());
    Frames(1);
  }
}

TEST_F(ParticleSystemTest, AOneShotSystemStopsItselfOnceItsParticlesAreGone) {
  ParticleSystem* ps = Make(10, 0.5f);
  ps->duration = 1.0f;
  ps->loop = false;
  ps->Stop(true, true);
  ps->Play();
  Seconds(0.5);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(ps->isEmitting());
  // The clock is at 1.2 s: emission ended at 1 s, but particles born after 0.7 s are still within
  // their 0.5 s. The last one dies by 1.5 s, well before the final check at 1.8 s.
  Seconds(0.7);
  EXPECT_TRUE(ps->isPlaying());  // emission over, particles still alive
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_GT(ps->particleCount(), 0);
  Seconds(0.6);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, TurningLoopOffLetsTheCurrentCycleFinish) {
  ParticleSystem* ps = Make(10, 0.2f);
  ps->duration = 1.0f;
  ps->Stop(true, true);
  ps->Play();
  Seconds(0.3);
  ps->loop = false;  // the cursor's sparkle when the finger lifts
  // This reaches 0.9 s, still inside the cycle of 1 s, and the next step to 1.1 s passes its end.
  // By 1.4 s the last particles, which live 0.2 s, are gone as well.
  Seconds(0.6);
  EXPECT_TRUE(ps->isEmitting());
  Seconds(0.2);
  EXPECT_FALSE(ps->isEmitting());
  Seconds(0.3);
  EXPECT_EQ(ps->particleCount(), 0);
  // Playing again starts a new cycle.
  ps->loop = true;
  ps->Play();
  Seconds(0.5);
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopLetsParticlesRunOutUnlessCleared) {
  ParticleSystem* ps = Make(20, 0.5f);
  Seconds(0.5);
  const int alive = ps->particleCount();
  ASSERT_GT(alive, 0);
  ps->Stop();
  // A plain Stop leaves an in-between state, neither playing nor stopped, for as long as particles
  // remain. Code waiting for an effect to finish should look at isStopped or IsAlive, not at
  // isPlaying.
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isStopped());
  EXPECT_TRUE(ps->IsAlive());
  Seconds(0.25);
  // No new particles arrive, so after half a lifetime about half of them are left.
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particleCount(), alive);
  Seconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());

  ps->Play();
  Seconds(0.2);
  ASSERT_GT(ps->particleCount(), 0);
  // Unlike the plain Stop above, this form removes the living particles at once and goes straight
  // to stopped, with no frame in between.
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, PauseFreezesEverythingAndPlayResumes) {
  ParticleSystem* ps = Make(10, 1.0f);
  Seconds(0.5);
  const int count = ps->particleCount();
  const float age = ps->particles().front().age;
  ps->Pause();
  Seconds(1.0);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_EQ(ps->particleCount(), count);
  EXPECT_FLOAT_EQ(ps->particles().front().age, age);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Seconds(0.1);
  // Only the 0.1 s since resuming counts, which is one particle at a rate of 10. Had the paused
  // second counted, ten more would have appeared and the old ones would have passed their 1 s
  // lifetime.
  EXPECT_EQ(ps->particleCount(), count + 1);
}

TEST_F(ParticleSystemTest, PlayOnAwakePlaysEachTimeTheObjectIsShown) {
  ParticleSystem* waits = Make(10, 100.0f, false);
  ParticleSystem* plays = Make(10, 100.0f, true);
  Seconds(1);
  EXPECT_EQ(waits->particleCount(), 0);
  EXPECT_TRUE(waits->isStopped());
  EXPECT_EQ(plays->particleCount(), 10);

  // Stopped first, so that the emission seen below can only come from showing the object again.
  plays->Stop(true, true);
  plays->gameObject()->SetActive(false);
  plays->gameObject()->SetActive(true);
  EXPECT_TRUE(plays->isEmitting());
  // Hidden objects do not simulate.
  plays->gameObject()->SetActive(false);
  Seconds(1);
  // Still empty after a second, although the system was emitting when it was hidden.
  EXPECT_EQ(plays->particleCount(), 0);
}

TEST_F(ParticleSystemTest, GameTimeScaleFreezesUnlessTheSystemRunsOnUnscaledTime) {
  ParticleSystem* scaled = Make(10);
  ParticleSystem* unscaled = Make(10);
  unscaled->useUnscaledTime = true;
  Time::SetTimeScale(0);
  // Sixty frames are one second of unscaled time, so the unscaled system emits 10 while the scaled
  // one gets no time at all.
  Frames(60);
  EXPECT_EQ(scaled->particleCount(), 0);
  EXPECT_EQ(unscaled->particleCount(), 10);
  // Advancing by hand (effects that keep playing while the game is paused).
  scaled->Simulate(0.5f, true, false);
  EXPECT_EQ(scaled->particleCount(), 5);
  EXPECT_TRUE(scaled->isPlaying());
  // The time scale is global, so it is put back before the test ends.
  Time::SetTimeScale(1);
}

TEST_F(ParticleSystemTest, SimulateWithRestartStartsOverAndPlayAffectsChildren) {
  ParticleSystem* parent = Make(10);
  GameObject* child = CreateGameObject("Sparks", parent->gameObject());
  // Inactive while its fields are set, for the same reason as in Make.
  child->SetActive(false);
  auto* sparks = child->AddComponent<ParticleSystem>();
  sparks->playOnAwake = false;
  sparks->rateOverTime = 20;
  sparks->startLifetime = 100.0f;
  child->SetActive(true);
  Seconds(1);
  EXPECT_EQ(parent->particleCount(), 10);
  EXPECT_EQ(sparks->particleCount(), 0);

  parent->Simulate(0.5f);  // children included, from the start
  // The parent drops from 10 to 5 because Simulate restarts by default; continuing would have
  // given 15. The child emits 20 × 0.5 = 10 although it was never played.
  EXPECT_EQ(parent->particleCount(), 5);
  EXPECT_EQ(sparks->particleCount(), 10);

  parent->Stop(true, true);
  EXPECT_TRUE(sparks->isStopped());
  // Passing false leaves the children out, so the sparks stay stopped while the parent plays.
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(ParticleSystemTest, StartDelayPostponesEmission) {
  ParticleSystem* ps = Make(10);
  ps->Stop(true, true);
  ps->startDelay = 0.5f;
  ps->Play();
  Seconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  Seconds(0.5);
  // The delay uses up the first half second, so one second of play leaves 0.5 s of emission: 5
  // particles.
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheCount) {
  ParticleSystem* ps = Make(100);
  ps->maxParticles = 12;
  Seconds(1);
  // A second at this rate would give 100. The particles live 100 s, so no place becomes free, and
  // Emit is held to the same limit as the timed emission.
  EXPECT_EQ(ps->particleCount(), 12);
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownAndWorldSpaceLeavesThemBehind) {
  ParticleSystem* local = Make(0);
  ParticleSystem* world = Make(0);
  for (ParticleSystem* ps : {local, world}) {
    // Starting at rest on the emitter leaves gravity as the only thing that moves the particle.
    ps->startSpeed = 0.0f;
    ps->gravityModifier = 1.0f;
    ps->shape = ParticleShape::Point;
  }
  // Set before Emit, so that the particle starts out in world space.
  world->simulationSpace = SimulationSpace::World;
  local->Emit(1);
  world->Emit(1);
  Seconds(1);
  // Falling from rest for a second: about 9.81 / 2 (stepped at 60 frames a second).
  EXPECT_NEAR(local->WorldPosition(local->particles()[0]).y, -4.9f, 0.15f);
  EXPECT_NEAR(world->WorldPosition(world->particles()[0]).y, -4.9f, 0.15f);
  // Moving the emitters: local particles move along, world ones stay where they are.
  local->transform()->SetPosition({10, 0, 0});
  world->transform()->SetPosition({10, 0, 0});
  // No frame runs after the move, so WorldPosition must apply the emitter's current placement when
  // it is called.
  EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 10.0f, 1e-4f);
  EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, OverLifetimeSizeAndColourGoFromStartToEnd) {
  ParticleSystem* ps = Make(0, 2.0f);
  ps->startSize = 2.0f;
  ps->endSize = 0.0f;
  ps->startColor = {1, 1, 1, 1};
  ps->endColor = {1, 0, 0, 0};
  ps->Emit(1);
  // One of two seconds is half the lifetime, so size goes from 2 to 1 and green and alpha from 1
  // to 0.5. The tolerances allow for a frame more or less.
  Seconds(1);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(ps->SizeOf(p), 1.0f, 0.02f);
  EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 0.01f);
  EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.01f);
}

TEST_F(ParticleSystemTest, EffectsDrawFromTheirOwnRandomSequence) {
  // The same seed gives the same particles.
  ParticleSystem* a = Make(0);
  ParticleSystem* b = Make(0);
  for (ParticleSystem* ps : {a, b}) {
    // Ranges for speed and size and a sphere shape make each particle use several draws, so a
    // change in the number or order of draws in one system would show.
    ps->startSpeed = MinMax(1.0f, 5.0f);
    ps->startSize = MinMax(0.5f, 1.5f);
    ps->shape = ParticleShape::Sphere;
    ps->Emit(8);
  }
  for (int i = 0; i < 8; ++i) {
    // Compared exactly, with no tolerance: equal seeds and equal settings must give identical
    // values.
    EXPECT_EQ(a->particles()[static_cast<std::size_t>(i)].position,
              b->particles()[static_cast<std::size_t>(i)].position);
    EXPECT_EQ(a->particles()[static_cast<std::size_t>(i)].startSize,
              b->particles()[static_cast<std::size_t>(i)].startSize);
  }
  // Emitting never moves the game's random stream.
  Random::Seed(42);
  const int first = Random::Range(0, 1000000);
  Random::Seed(42);
  a->Emit(50);
  Seconds(0.5);
  // The seed is set back before emitting, so the next draw must again be the first of the
  // sequence. If effects drew from the same stream, this would be a later number.
  EXPECT_EQ(Random::Range(0, 1000000), first);
}

TEST_F(ParticleSystemTest, DataFilesAcceptRangesAndBurstLists) {
  // A MinMax field takes either a [min, max] pair or a single number, and a burst may leave out
  // cycles and interval.
  LoadScene(R"({"objects": [{"name": "Win", "components": [{"type": "ParticleSystem", "fields": {
      "startLifetime": [1, 2], "startSpeed": 3, "loop": false, "shape": "Hemisphere", "blend": "Additive",
      "bursts": [{"time": 0, "count": 50}]}}]}]})");
  auto* ps = GameObject::Find("Win")->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->startLifetime, MinMax(1, 2));
  EXPECT_EQ(ps->startSpeed, MinMax(3));
  EXPECT_EQ(ps->shape, ParticleShape::Hemisphere);
  EXPECT_EQ(ps->blend, BlendMode::Additive);
  Frames(1);
  // The loaded system starts without a call to Play, and its burst at time 0 arrives within the
  // first frame.
  EXPECT_EQ(ps->particleCount(), 50);
  for (const auto& p : ps->particles()) {
    EXPECT_GE(p.lifetime, 1.0f);
    EXPECT_LE(p.lifetime, 2.0f);
    EXPECT_GE(p.velocity.z, -1e-4f);  // the hemisphere opens along +Z
  }
  // Three numbers are neither a single value nor a pair, so loading fails, and the error has to
  // name the field.
  const std::string error = LoadSceneError(R"({"objects": [{"name": "Bad", "components": [{"type": "ParticleSystem",
      "fields": {"startSize": [1, 2, 3]}}]}]})");
  EXPECT_NE(error.find("startSize"), std::string::npos) << error;
}

}  // namespace
}  // namespace fw
