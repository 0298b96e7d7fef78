/*
 * Keeps the named axes and buttons that on-screen controls write and the player's controller
 * reads. The static manager forwards to one lazily created UniversalInput, whose OnUpdate copies
 * hardware button edges into the same entries, while axes are merged with the hardware when read.
 * Buttons store frame numbers, so an edge is answered by comparing with the current frame. Entries
 * appear on first use, so an explicit registration must come before the first read or write of its
 * name, or it is refused.
 */
#include "src/hud/VirtualInput.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "src/framework/time/TimeManager.h"

namespace {
int Frame() {
  return Engine::Time::frameCount();
}
}  // namespace

// --- VirtualButton ---

void VirtualButton::Pressed() {
  // A repeated press during a hold must not move the stored frame, or GetButtonDown would report
  // the same hold again.
  if (m_Pressed) return;
  m_Pressed = true;
  m_LastPressedFrame = Frame();
}

// Unlike Pressed this has no guard: a release without a press before it still makes GetButtonUp
// true in the next frame.
void VirtualButton::Released() {
  m_Pressed = false;
  m_ReleasedFrame = Frame();
}

bool VirtualButton::GetButton() const {
  // The frame test lets a button pressed and released within one frame still read as held for the
  // rest of that frame.
  return m_Pressed || m_LastPressedFrame == Frame();
}
bool VirtualButton::GetButtonDown() const {
  // A press stored in frame 10 reads true all through frame 11 and false from frame 12 until the
  // next press. The starting value of -5 gives -4, which matches no real frame.
  return m_LastPressedFrame + 1 == Frame();
}
bool VirtualButton::GetButtonUp() const {
  return m_ReleasedFrame + 1 == Frame();
}

// --- VirtualInput ---

void VirtualInput::RegisterVirtualAxis(std::unique_ptr<VirtualAxis> axis) {
  const std::string name = axis->name;
  // A refused axis is destroyed with the argument on return, so the caller must not go on using a
  // pointer to it.
  if (AxisExists(name)) {
    Engine::Debug::LogError("There is already a virtual axis named " + name + " registered.");
    return;
  }
  // Entries made on first use match the hardware by default, so only explicit registrations can
  // put a name in this list.
  if (!axis->matchWithInputManager) m_AlwaysUseVirtual.push_back(name);
  m_VirtualAxes.emplace(name, std::move(axis));
}

void VirtualInput::RegisterVirtualButton(std::unique_ptr<VirtualButton> button) {
  const std::string name = button->name;
  if (ButtonExists(name)) {
    Engine::Debug::LogError("There is already a virtual button named " + name + " registered.");
    return;
  }
  if (!button->matchWithInputManager) m_AlwaysUseVirtual.push_back(name);
  m_VirtualButtons.emplace(name, std::move(button));
}

void VirtualInput::UnRegisterVirtualAxis(const std::string& name) {
  if (name.empty()) throw std::invalid_argument("name");
  auto found = m_VirtualAxes.find(name);
  if (found == m_VirtualAxes.end()) return;
  // The entry's flag has to be read before the erase below destroys it.
  if (!found->second->matchWithInputManager) ForgetAlwaysVirtual(name);
  m_VirtualAxes.erase(found);
}

void VirtualInput::UnRegisterVirtualButton(const std::string& name) {
  auto found = m_VirtualButtons.find(name);
  if (found == m_VirtualButtons.end()) return;
  if (!found->second->matchWithInputManager) ForgetAlwaysVirtual(name);
  m_VirtualButtons.erase(found);
}

void VirtualInput::ForgetAlwaysVirtual(const std::string& name) {
  // One entry per registration: an axis and a button of the same name each hold their own.
  auto listed = std::find(m_AlwaysUseVirtual.begin(), m_AlwaysUseVirtual.end(), name);
  if (listed != m_AlwaysUseVirtual.end()) m_AlwaysUseVirtual.erase(listed);
}

// The reference stays valid until the name is unregistered: the map owns the axis through a
// pointer, so later insertions do not move it.
VirtualAxis& VirtualInput::VirtualAxisReference(const std::string& name) {
  auto it = m_VirtualAxes.find(name);
  if (it == m_VirtualAxes.end()) it = m_VirtualAxes.emplace(name, std::make_unique<VirtualAxis>(name)).first;
  return *it->second;
}

VirtualButton& VirtualInput::Button(const std::string& name) {
  auto it = m_VirtualButtons.find(name);
  if (it == m_VirtualButtons.end()) it = m_VirtualButtons.emplace(name, std::make_unique<VirtualButton>(name)).first;
  return *it->second;
}

float VirtualInput::GetAxis(const std::string& name) {
  const float virtualValue = VirtualAxisReference(name).GetValue();
  if (!Engine::Input::HasAxis(name)) return virtualValue;
  // The smoothed hardware axis, for both the raw and the plain read: keys ramp like a stick.
  const float hardware = Engine::Input::GetAxis(name);
  // The larger deflection wins whatever its sign, and a tie goes to the virtual value: hardware
  // -0.8 against virtual 0.5 gives -0.8, hardware 0.5 against virtual -0.5 gives -0.5.
  return std::fabs(hardware) > std::fabs(virtualValue) ? hardware : virtualValue;
}

void VirtualInput::SetAxis(const std::string& name, float value) {
  VirtualAxisReference(name).Update(value);
}
void VirtualInput::SetButtonDown(const std::string& name) {
  Button(name).Pressed();
}
void VirtualInput::SetButtonUp(const std::string& name) {
  Button(name).Released();
}
bool VirtualInput::GetButton(const std::string& name) {
  return Button(name).GetButton();
}
bool VirtualInput::GetButtonDown(const std::string& name) {
  return Button(name).GetButtonDown();
}
bool VirtualInput::GetButtonUp(const std::string& name) {
  return Button(name).GetButtonUp();
}

// --- UniversalInput ---

void UniversalInput::Awake() {
  Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates(this);
}
void UniversalInput::OnDestroy() {
  Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates(this);
}

void UniversalInput::OnUpdate() {
  // Only names already in the registry are copied, and only their edges: a key that is down when
  // its name is first used does not count as held until it is pressed again.
  for (const auto& [name, button] : buttons()) {
    if (!Engine::Input::HasButton(name)) continue;
    const bool gated = button->hardwareGate != nullptr && !button->hardwareGate->AcceptsHardwarePress();
    // The press is handled before the release, so a key that goes down and up within one frame
    // ends released; the other order would leave it held.
    if (!gated && Engine::Input::GetButtonDown(name)) button->Pressed();
    if (Engine::Input::GetButtonUp(name)) button->Released();
  }
}

// --- UniversalInputManager ---

Engine::Ref<UniversalInput> UniversalInputManager::s_TouchInput;

void VirtualInput::ClearHardwareGate(const std::string& name, const IHardwareGate* gate) {
  auto it = m_VirtualButtons.find(name);
  // Clears only the caller's own gate. If gate B has replaced gate A under this name, a late clear
  // from A leaves B in place.
  if (it != m_VirtualButtons.end() && it->second->hardwareGate == gate) it->second->hardwareGate = nullptr;
}

void UniversalInputManager::SetHardwareGate(const std::string& name, const IHardwareGate* gate) {
  activeInput().SetHardwareGate(name, gate);
}

void UniversalInputManager::ClearHardwareGate(const std::string& name, const IHardwareGate* gate) {
  // A new input object has no gates: never make one while a scene is being torn down.
  if (UniversalInput* input = s_TouchInput.get()) input->ClearHardwareGate(name, gate);
}

// Even a plain query such as AxisExists comes through here and creates the object if there is none
// yet.
UniversalInput& UniversalInputManager::activeInput() {
  if (UniversalInput* input = s_TouchInput.get()) return *input;
  Engine::GameObject* go = Engine::GameObject::Create("UniversalInput");
  Engine::DontDestroyOnLoad(go);
  s_TouchInput.reset(go->AddComponent<UniversalInput>());
  return *s_TouchInput.get();
}

float UniversalInputManager::GetAxis(const std::string& name) {
  return activeInput().GetAxis(name);
}
float UniversalInputManager::GetAxisRaw(const std::string& name) {
  return activeInput().GetAxis(name);
}
void UniversalInputManager::SetAxis(const std::string& name, float value) {
  activeInput().SetAxis(name, value);
}
void UniversalInputManager::SetButtonDown(const std::string& name) {
  activeInput().SetButtonDown(name);
}
void UniversalInputManager::SetButtonUp(const std::string& name) {
  activeInput().SetButtonUp(name);
}
void UniversalInputManager::SetButtonClick(const std::string& name) {
  // Down must come before up. A click in frame 10 reads as held in frame 10 only, and both
  // GetButtonDown and GetButtonUp are true in frame 11.
  activeInput().SetButtonDown(name);
  activeInput().SetButtonUp(name);
}
bool UniversalInputManager::GetButton(const std::string& name) {
  return activeInput().GetButton(name);
}
bool UniversalInputManager::GetButtonDown(const std::string& name) {
  return activeInput().GetButtonDown(name);
}
bool UniversalInputManager::GetButtonUp(const std::string& name) {
  return activeInput().GetButtonUp(name);
}
void UniversalInputManager::RegisterVirtualAxis(std::unique_ptr<VirtualAxis> axis) {
  activeInput().RegisterVirtualAxis(std::move(axis));
}
void UniversalInputManager::RegisterVirtualButton(std::unique_ptr<VirtualButton> button) {
  activeInput().RegisterVirtualButton(std::move(button));
}
void UniversalInputManager::UnRegisterVirtualAxis(const std::string& name) {
  activeInput().UnRegisterVirtualAxis(name);
}
void UniversalInputManager::UnRegisterVirtualButton(const std::string& name) {
  activeInput().UnRegisterVirtualButton(name);
}
bool UniversalInputManager::AxisExists(const std::string& name) {
  return activeInput().AxisExists(name);
}
bool UniversalInputManager::ButtonExists(const std::string& name) {
  return activeInput().ButtonExists(name);
}
VirtualAxis& UniversalInputManager::VirtualAxisReference(const std::string& name) {
  return activeInput().VirtualAxisReference(name);
}
void UniversalInputManager::SetVirtualMousePositionX(float f) {
  activeInput().SetVirtualMousePositionX(f);
}
void UniversalInputManager::SetVirtualMousePositionY(float f) {
  activeInput().SetVirtualMousePositionY(f);
}
void UniversalInputManager::SetVirtualMousePositionZ(float f) {
  activeInput().SetVirtualMousePositionZ(f);
}
Engine::Vector3 UniversalInputManager::mousePosition() {
  // Returns what the three setters last stored; unlike GetAxis, it mixes in no hardware value.
  return activeInput().mousePosition();
}
