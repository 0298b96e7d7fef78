#pragma once
// A minimal particle emitter: particles born at a rate (or in bursts) inside a sphere or a
// cone, moving with gravity, fading from the start to the end colour, drawn as camera-facing
// quads. The particle count is bounded by maxParticles.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace Engine {

class ParticleSystem final : public Renderer {
 public:
  static constexpr int kParticleLimit = 10000;
  enum class Shape { Sphere, Cone };

  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
  };
  EmissionModule emission;

  float startLifetime = 1.0f;
  float startSpeed = 2.0f;
  float startSize = 0.2f;
  Color startColor = Color::white;
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float gravityModifier = 0.0f;  // times 9.81 downward
  Shape shape = Shape::Cone;
  float shapeRadius = 0.1f;
  float coneAngle = 25.0f;  // degrees around the object's up axis
  bool loop = true;
  bool playOnAwake = true;

  ParticleSystem();
  ~ParticleSystem() override;
  int maxParticles() const { return max_; }
  void set_maxParticles(int n);
  int particleCount() const { return static_cast<int>(particles_.size()); }
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emission.enabled; }
  void Play();
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  // Advances by dt seconds (the runtime calls this with Time::deltaTime before rendering).
  void Simulate(float dt);

  Bounds bounds() const override;
  Mesh* MeshForCamera(const Camera& camera) override;
  Matrix4x4 DrawMatrix() const override { return Matrix4x4(1.0f); }  // particles live in world space

  static void SimulateAll();

 protected:
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age;
    float lifetime;
    float size;
  };
  float Random01();
  void LeaveLive();
  std::vector<Particle> particles_;
  int max_ = 1000;
  bool playing_ = false;
  float emitAccumulator_ = 0.0f;
  std::uint32_t rng_;
  std::shared_ptr<Mesh> mesh_;
  std::vector<Vector3> v_;
  std::vector<Vector2> uv_;
  std::vector<Color> c_;
  std::vector<int> tris_;
  int liveIndex_ = -1;
};

}  // namespace Engine
