/*
 * Each system keeps its particles in a packed vector in world space, so they don't follow the
 * object once born. Enabled systems register in a shared list, which SimulateAll walks to emit,
 * age, move and remove particles. MeshForCamera then turns the survivors into quads facing the
 * camera that asks.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace Engine {
namespace {
// Holds non-owning pointers, so a system must leave the list before it dies; disabling and the
// destructor both see to that.
std::vector<ParticleSystem*>& Live() {
  static std::vector<ParticleSystem*> v;
  return v;
}
}  // namespace

// The odd multiplier gives different 32-bit ids different seeds. Adding 1 keeps id 0 from seeding
// with zero, a state the xorshift in Random01 can't leave.
ParticleSystem::ParticleSystem() : rng_(static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u + 1u) {
  set_sharedMaterial(Material::Create("Particles/Alpha"));
  particles_.reserve(static_cast<std::size_t>(max_));
}

// Lowering the limit drops particles from the end of the vector, which aren't necessarily the
// newest because removal reorders it.
void ParticleSystem::set_maxParticles(int n) {
  max_ = n < 0 ? 0 : (n > kParticleLimit ? kParticleLimit : n);
  if (static_cast<int>(particles_.size()) > max_) particles_.resize(static_cast<std::size_t>(max_));
  particles_.reserve(static_cast<std::size_t>(max_));
}

void ParticleSystem::OnComponentEnabled() {
  Renderer::OnComponentEnabled();
  if (liveIndex_ < 0) {
    liveIndex_ = static_cast<int>(Live().size());
    Live().push_back(this);
  }
  // Applies at every enable, not just the first, so re-enabling restarts a stopped system.
  if (playOnAwake) playing_ = true;
}

ParticleSystem::~ParticleSystem() {
  LeaveLive();
}

void ParticleSystem::OnComponentDisabled() {
  Renderer::OnComponentDisabled();
  LeaveLive();
}

// Removes in constant time by moving the last entry into the gap. In A, B, C, removing A puts C at
// index 0 and updates its liveIndex_. The own index is reset last, which also covers the case
// where this system is the last entry; a repeated call does nothing.
void ParticleSystem::LeaveLive() {
  auto& live = Live();
  if (liveIndex_ >= 0 && liveIndex_ < static_cast<int>(live.size())) {
    live[static_cast<std::size_t>(liveIndex_)] = live.back();
    live[static_cast<std::size_t>(liveIndex_)]->liveIndex_ = liveIndex_;
    live.pop_back();
  }
  liveIndex_ = -1;
}

void ParticleSystem::SimulateAll() {
  const float dt = Time::deltaTime();
  auto& live = Live();
  for (std::size_t i = 0; i < live.size(); ++i) live[i]->Simulate(dt);
}

// Uses the low 24 bits, which a float holds exactly; both 0 and 1 can come out.
float ParticleSystem::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0xffffff);
}

void ParticleSystem::Play() {
  playing_ = true;
}

// Without clear, living particles play out their lifetime. Dropping the accumulator keeps a
// leftover fraction from counting after the next Play.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitAccumulator_ = 0.0f;
  if (clear) particles_.clear();
}

// Works whether or not the system is playing; births beyond max_ are discarded, not queued.
void ParticleSystem::Emit(int count) {
  const Transform* t = transform();
  const Vector3 origin = t != nullptr ? t->position() : Vector3(0.0f);
  const Vector3 up = t != nullptr ? t->up() : Vector3(0, 1, 0);
  const Vector3 right = t != nullptr ? t->right() : Vector3(1, 0, 0);
  const Vector3 fwd = t != nullptr ? t->forward() : Vector3(0, 0, 1);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_; ++i) {
    Vector3 dir;
    if (shape == Shape::Sphere) {
      dir = Vector3(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
      // A vector this close to zero has no usable direction to normalize.
      if (glm::length(dir) < 1e-3f) dir = up;
      dir = glm::normalize(dir);
    } else {
      const float a = coneAngle * Mathf::kDeg2Rad * Random01();
      const float spin = 2.0f * Mathf::kPI * Random01();
      // Tilts up by a and turns the tilt around the axis by spin; a of 0 gives straight up.
      dir = up * std::cos(a) + (right * std::cos(spin) + fwd * std::sin(spin)) * std::sin(a);
    }
    // One direction serves both offset and velocity, so particles fly away from the origin. The
    // lifetime floor keeps the division in MeshForCamera from hitting zero.
    particles_.push_back(Particle{origin + dir * shapeRadius * Random01(), dir * startSpeed, 0.0f,
                                  startLifetime > 0.0f ? startLifetime : 0.01f, startSize});
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  if (isEmitting()) {
    // The fraction carries over between steps: at rate 10 and dt 0.016 each step adds 0.16, so the
    // seventh reaches 1.12, emits one and keeps 0.12.
    emitAccumulator_ += emission.rateOverTime * dt;
    const int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
  }
  const Vector3 g(0.0f, -9.81f * gravityModifier, 0.0f);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes the dead one's place, and i stays put so that it is updated too.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++i;
  }
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) {
    const Transform* t = transform();
    return Bounds(t != nullptr ? t->position() : Vector3(0.0f), Vector3(0.0f));
  }
  Vector3 lo = particles_[0].position, hi = lo;
  float s = 0.0f;
  for (const auto& p : particles_) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    // Padding by the full size covers any camera angle, since a quad's corner lies only about 0.71
    // of its size from the centre.
    s = std::fmax(s, p.size);
  }
  Bounds b;
  b.SetMinMax(lo - Vector3(s), hi + Vector3(s));
  return b;
}

// The mesh is shared by all cameras and rebuilt at each call, so the result must be drawn before
// another camera asks.
Mesh* ParticleSystem::MeshForCamera(const Camera& camera) {
  if (particles_.empty()) return nullptr;
  if (!mesh_) mesh_ = Mesh::Create("Particles");
  const Transform* ct = camera.transform();
  const Vector3 right = ct->right(), up = ct->up();
  v_.clear();
  uv_.clear();
  c_.clear();
  tris_.clear();
  for (const auto& p : particles_) {
    const float t = p.age / p.lifetime;
    const Color c = Color::Lerp(startColor, endColor, t);
    const float h = p.size * 0.5f;
    const int base = static_cast<int>(v_.size());
    // Clockwise seen from the camera.
    v_.push_back(p.position + (-right - up) * h);
    v_.push_back(p.position + (-right + up) * h);
    v_.push_back(p.position + (right + up) * h);
    v_.push_back(p.position + (right - up) * h);
    uv_.insert(uv_.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
    c_.insert(c_.end(), {c, c, c, c});
    for (int k : {0, 1, 2, 0, 2, 3}) tris_.push_back(base + k);
  }
  mesh_->SetVertices(v_);
  mesh_->SetUVs(uv_);
  mesh_->SetColors(c_);
  mesh_->SetTriangles(tris_, 0);
  return mesh_.get();
}

}  // namespace Engine
