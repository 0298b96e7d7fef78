/*
 * Ties an input field to the nickname held by the game settings. Initialize subscribes to the
 * field's events, and OnInitialized supplies the settings and fills the field; edits before that
 * are ignored. Text then flows from OnTextChanged into the settings, while ShowSaved carries the
 * stored name back.
 */
#include "src/menu/NicknameInputField.h"

#include "engine/ui/InputField.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/settings/GameSettingsController.h"

namespace UI::Menu {

using SaveManagement::GameSettingsController;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(NicknameInputField, LifetimeBehaviour, ILifetimePerceiver<GameSettingsController>);

namespace {
// Spaces only do not make a name: such an edit is not saved, and the field shows the saved name
// again when editing ends.
bool IsBlank(const std::string& text) {
  // An empty string also finds no such character, so it counts as blank.
  return text.find_first_not_of(" \t") == std::string::npos;
}
}  // namespace

NicknameInputField::~NicknameInputField() = default;

void NicknameInputField::Initialize() {
  LifetimeBehaviour::Initialize();
  if (Engine::InputField* input = field.get()) {
    input->set_characterLimit(static_cast<int>(GameSettingsController::kMaxNicknameBytes));
    input->onValueChanged.Add(this, &NicknameInputField::OnTextChanged);
    input->onEndEdit.Add(this, &NicknameInputField::OnEndEdit);
    listening_ = true;
  }
}

void NicknameInputField::Dispose() {
  LifetimeBehaviour::Dispose();
  // Handlers are removed only if Initialize added them, and only while the field still exists.
  if (listening_)
    if (Engine::InputField* input = field.get()) {
      input->onValueChanged.Remove(this, &NicknameInputField::OnTextChanged);
      input->onEndEdit.Remove(this, &NicknameInputField::OnEndEdit);
    }
  listening_ = false;
  gameSettings = nullptr;
}

void NicknameInputField::OnInitialized(GameSettingsController* settings) {
  gameSettings = settings;
  ShowSaved();
}

void NicknameInputField::OnDisposed(GameSettingsController* settings) {
  // Disposal of a controller other than the one held leaves the current link alone.
  if (settings == gameSettings.get()) gameSettings = nullptr;
}

void NicknameInputField::OnEnable() {
  if (gameSettings != nullptr) ShowSaved();
}

void NicknameInputField::ShowSaved() {
  // Setting the text without notifying keeps the saved name from returning through OnTextChanged
  // as a new edit.
  if (Engine::InputField* input = field.get()) input->SetTextWithoutNotify(gameSettings->Nickname());
}

void NicknameInputField::OnTextChanged(const std::string& text) {
  // Deleting "Ann" letter by letter passes "An" and "A" to SetNickname, then skips the empty text.
  if (gameSettings == nullptr || IsBlank(text)) return;
  gameSettings->SetNickname(text);
}

void NicknameInputField::OnEndEdit(const std::string& text) {
  if (gameSettings != nullptr && IsBlank(text)) ShowSaved();
}

}  // namespace UI::Menu
