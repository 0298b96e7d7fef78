#pragma once
// The virtual input layer: named axes and buttons shared by the on-screen controls (which write)
// and the local player's controller (which reads). Hardware input of the same names feeds the
// same registry, so a key and an on-screen button are interchangeable.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "src/framework/time/IUpdatable.h"

class VirtualAxis {
 public:
  explicit VirtualAxis(std::string name, bool matchWithInputManager = true)
      : name(std::move(name)), matchWithInputManager(matchWithInputManager) {}
  float GetValue() const { return m_Value; }
  void Update(float value) { m_Value = value; }

  const std::string name;
  const bool matchWithInputManager;

 private:
  float m_Value = 0.0f;
};

// An on-screen button that decides whether a key of its name may press it now.
class IHardwareGate {
 public:
  virtual ~IHardwareGate() = default;
  virtual bool AcceptsHardwarePress() const = 0;
};

class VirtualButton {
 public:
  explicit VirtualButton(std::string name, bool matchWithInputManager = true)
      : name(std::move(name)), matchWithInputManager(matchWithInputManager) {}
  void Pressed();  // keeps the first press while held
  void Released();
  // A press or release stored in frame f reads in frame f + 1, whatever order components ran in.
  bool GetButton() const;
  bool GetButtonDown() const;
  bool GetButtonUp() const;

  const std::string name;
  const bool matchWithInputManager;
  // While set, a key of this name presses only when the gate accepts (the on-screen button of
  // the same name would take the press); releases always pass, so no press is left hanging.
  const IHardwareGate* hardwareGate = nullptr;

 private:
  int m_LastPressedFrame = -5;
  int m_ReleasedFrame = -5;
  bool m_Pressed = false;
};

class VirtualInput {
 public:
  virtual ~VirtualInput() = default;

  bool AxisExists(const std::string& name) const { return m_VirtualAxes.count(name) != 0; }
  bool ButtonExists(const std::string& name) const { return m_VirtualButtons.count(name) != 0; }
  // A name already present is refused with a logged error.
  void RegisterVirtualAxis(std::unique_ptr<VirtualAxis> axis);
  void RegisterVirtualButton(std::unique_ptr<VirtualButton> button);
  // An empty name is an argument error (std::invalid_argument naming "name").
  void UnRegisterVirtualAxis(const std::string& name);
  void UnRegisterVirtualButton(const std::string& name);
  // The axis of that name, registered on first use.
  VirtualAxis& VirtualAxisReference(const std::string& name);

  float GetAxis(const std::string& name);
  void SetAxis(const std::string& name, float value);
  void SetButtonDown(const std::string& name);
  void SetButtonUp(const std::string& name);
  bool GetButton(const std::string& name);
  bool GetButtonDown(const std::string& name);
  bool GetButtonUp(const std::string& name);
  void SetHardwareGate(const std::string& name, const IHardwareGate* gate) { Button(name).hardwareGate = gate; }
  void ClearHardwareGate(const std::string& name, const IHardwareGate* gate);

  void SetVirtualMousePositionX(float f) { virtualMousePosition.x = f; }
  void SetVirtualMousePositionY(float f) { virtualMousePosition.y = f; }
  void SetVirtualMousePositionZ(float f) { virtualMousePosition.z = f; }
  Engine::Vector3 mousePosition() const { return virtualMousePosition; }
  // Names of the registered entries that never match hardware input.
  const std::vector<std::string>& alwaysUseVirtual() const { return m_AlwaysUseVirtual; }

 protected:
  VirtualButton& Button(const std::string& name);
  void ForgetAlwaysVirtual(const std::string& name);
  const std::map<std::string, std::unique_ptr<VirtualButton>>& buttons() const { return m_VirtualButtons; }

 private:
  Engine::Vector3 virtualMousePosition{0.0f};
  std::map<std::string, std::unique_ptr<VirtualAxis>> m_VirtualAxes;
  std::map<std::string, std::unique_ptr<VirtualButton>> m_VirtualButtons;
  std::vector<std::string> m_AlwaysUseVirtual;
};

// The one input object: copies hardware button edges of the registered names every frame.
class UniversalInput final : public Engine::Behaviour,
                             public VirtualInput,
                             public Vellumtide::TimeManagement::IUpdatable {
 public:
  using Engine::Object::GetInstanceID;
  void Awake() override;
  void OnDestroy() override;
  void OnUpdate() override;
};

class UniversalInputManager {
 public:
  enum class ActiveInputMethod { Hardware = 0, Touch = 1 };

  static float GetAxis(const std::string& name);
  static float GetAxisRaw(const std::string& name);
  static void SetAxis(const std::string& name, float value);
  static void SetAxisPositive(const std::string& name) { SetAxis(name, 1.0f); }
  static void SetAxisNegative(const std::string& name) { SetAxis(name, -1.0f); }
  static void SetAxisZero(const std::string& name) { SetAxis(name, 0.0f); }
  static void SetButtonDown(const std::string& name);
  static void SetButtonUp(const std::string& name);
  static void SetButtonClick(const std::string& name);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);
  // Puts a key's presses under an on-screen button's rules, and takes them back (see VirtualButton).
  static void SetHardwareGate(const std::string& name, const IHardwareGate* gate);
  static void ClearHardwareGate(const std::string& name, const IHardwareGate* gate);

  static void RegisterVirtualAxis(std::unique_ptr<VirtualAxis> axis);
  static void RegisterVirtualButton(std::unique_ptr<VirtualButton> button);
  static void UnRegisterVirtualAxis(const std::string& name);
  static void UnRegisterVirtualButton(const std::string& name);
  static bool AxisExists(const std::string& name);
  static bool ButtonExists(const std::string& name);
  static VirtualAxis& VirtualAxisReference(const std::string& name);

  static void SetVirtualMousePositionX(float f);
  static void SetVirtualMousePositionY(float f);
  static void SetVirtualMousePositionZ(float f);
  static Engine::Vector3 mousePosition();

  // The input all operations use; created on first use ("UniversalInput", kept across loads).
  static UniversalInput& activeInput();

 private:
  static Engine::Ref<UniversalInput> s_TouchInput;
};
