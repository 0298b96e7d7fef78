#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class ParticleTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->startLifetime = 1.0f;
    ps->emission.rateOverTime = 10.0f;
  }
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 5);
  for (int i = 0; i < 20; ++i) ps->Simulate(0.1f);
  EXPECT_NEAR(ps->particleCount(), 10, 1) << "steady state: rate x lifetime";
}

TEST_F(ParticleTest, EmissionSwitchStopsBirthsButNotTheLiving) {
  for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
  ps->emission.enabled = false;
  EXPECT_FALSE(ps->isEmitting());
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 5);
  for (int i = 0; i < 11; ++i) ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, BurstsAreBoundedByMaxParticlesAndStopClears) {
  ps->set_maxParticles(50);
  ps->Emit(500);
  EXPECT_EQ(ps->particleCount(), 50);
  ps->set_maxParticles(1000000);
  EXPECT_EQ(ps->maxParticles(), ParticleSystem::kParticleLimit);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, GravityPullsParticlesDownAndQuadsFaceTheCamera) {
  ps->emission.enabled = false;
  ps->startSpeed = 0.0f;
  ps->gravityModifier = 1.0f;
  ps->Emit(1);
  for (int i = 0; i < 10; ++i) ps->Simulate(0.05f);
  EXPECT_LT(ps->bounds().center.y, -0.5f);
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  Mesh* m = ps->MeshForCamera(*cam);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->vertexCount(), 4);
  const auto& v = m->vertices();
  EXPECT_NEAR(v[0].z, v[2].z, 1e-5f) << "a camera looking along +Z sees a quad in the XY plane";
}

}  // namespace
