/*
 * Builds the lobby canvas with its head line, settings panel and chat, and returns handles to the
 * canvas and the two windows. BuildLobbyInterface runs the whole sequence: the event system, an
 * inactive canvas, the pieces under it, and activation at the end. In the settings panel,
 * CounterRow and ToggleRow both start from Row and attach the preference view given as their
 * template argument. A further room setting therefore takes one more call with its view type.
 */
#include "content/lobby/LobbyInterface.h"

#include <string>

#include "content/hud/HudTemplate.h"
#include "content/lobby/ChatInterface.h"
#include "content/lobby/LobbyWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/screens/lobby/ChatPanel.h"
#include "src/screens/lobby/LobbyPanel.h"
#include "src/screens/lobby/PreferenceViews.h"
#include "src/ui/AutoCanvasScale.h"

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector2;
using namespace LobbyWidgets;

// The fifteen rows and the gaps of 8 come to 15 * 78 + 14 * 8 = 1282 units, more than the 960 -
// 240 = 720 of the scroll area, which is why the list has to scroll.
constexpr float kRowHeight = 78.0f;
constexpr float kPanelWidth = 900.0f;

// Returns the row inactive. The caller adds the control and the view and then activates it; a row
// used as it comes would stay hidden.
Engine::GameObject* Row(Engine::Transform* list, const std::string& name, const std::string& caption) {
  Engine::GameObject* row = Engine::GameObject::CreateInactive(name, list);
  Engine::RectTransform::Of(row)->set_sizeDelta(Vector2(kPanelWidth - 60.0f, kRowHeight));
  auto* element = row->AddComponent<Engine::LayoutElement>();
  element->preferredHeightValue = kRowHeight;
  element->minHeightValue = kRowHeight;
  Fill(row, kRowColor);
  Engine::GameObject* label = Engine::GameObject::Create("Label", row->transform());
  // In a row 840 wide the label covers 24 to 462: 0.55 * 840 = 462, and the shift of 12 uses up
  // the right margin. The leftmost control starts at 840 - 300 - 35 = 505, so a caption has to fit
  // before that.
  Engine::RectTransform::Of(label)->Set(Vector2(0.0f), Vector2(0.55f, 1.0f), Vector2(0.5f), Vector2(12.0f, 0.0f),
                                        Vector2(-24.0f, 0.0f));
  LabelIn(label, caption, 32, kTextColor, true);
  return row;
}

// View must have a counter member that accepts a CounterWithValues pointer. The counter gets its
// buttons and text first, then the view gets the counter, and the row is activated last, so
// neither component starts with missing pointers.
template <class View>
void CounterRow(Engine::Transform* list, const std::string& caption) {
  Engine::GameObject* row = Row(list, std::string(caption), caption);
  auto* counter = row->AddComponent<UI::Lobby::CounterWithValues>();
  Engine::GameObject* minus =
      Placed("Decrease", row->transform(), Vector2(1.0f, 0.5f), Vector2(-300.0f, 0.0f), Vector2(70.0f, 62.0f));
  counter->decreaseButton = ButtonOn(minus, "-", Color(0.85f, 0.87f, 0.9f, 1.0f), 44);
  Engine::GameObject* value =
      Placed("Value", row->transform(), Vector2(1.0f, 0.5f), Vector2(-190.0f, 0.0f), Vector2(140.0f, kRowHeight));
  counter->counterText = LabelIn(value, "", 34, kTextColor);
  Engine::GameObject* plus =
      Placed("Increase", row->transform(), Vector2(1.0f, 0.5f), Vector2(-80.0f, 0.0f), Vector2(70.0f, 62.0f));
  counter->increaseButton = ButtonOn(plus, "+", Color(0.85f, 0.87f, 0.9f, 1.0f), 44);
  row->AddComponent<View>()->counter = counter;
  row->SetActive(true);
}

// Serves the list rows and the recommended switch alike, so it relies on nothing but an object to
// stand in. The outer box takes the press; the inner mark, 62 - 2 * 12 = 38 units wide, lets
// presses through to it.
Engine::Toggle* ToggleOn(Engine::GameObject* row) {
  Engine::GameObject* box =
      Placed("Toggle", row->transform(), Vector2(1.0f, 0.5f), Vector2(-80.0f, 0.0f), Vector2(62.0f, 62.0f));
  Engine::Image* background = Fill(box, Color(0.85f, 0.87f, 0.9f, 1.0f));
  auto* toggle = box->AddComponent<Engine::Toggle>();
  toggle->set_targetGraphic(background);
  Engine::GameObject* check = Filling("Checkmark", box->transform(), 12.0f);
  Engine::Image* mark = Fill(check, kAccentColor);
  mark->raycastTarget = false;
  toggle->set_graphic(mark);
  return toggle;
}

template <class View>
void ToggleRow(Engine::Transform* list, const std::string& caption) {
  Engine::GameObject* row = Row(list, caption, caption);
  // Since C++17 the right side of an assignment is evaluated first, so the toggle is complete
  // before the view is added.
  row->AddComponent<View>()->toggle = ToggleOn(row);
  row->SetActive(true);
}

}  // namespace

// The parent must not be null, as it is dereferenced at once. The rows are activated here but the
// panel itself is not, so they appear when it is opened.
Engine::GameObject* BuildSettingsPanel(Engine::GameObject* parent) {
  using namespace UI::Lobby;
  Engine::GameObject* panel = Engine::GameObject::CreateInactive("RoomSettings", parent->transform());
  Engine::RectTransform::Of(panel)->Set(Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f),
                                        Vector2(kPanelWidth, 960.0f));
  Fill(panel, kPanelColor);
  // Shifted left by 40 to make room for the close button: the title covers 50 to 770 of the 900
  // units, the button 810 to 880.
  Engine::GameObject* title = Placed("Title", panel->transform(), Vector2(0.5f, 1.0f), Vector2(-40.0f, -50.0f),
                                     Vector2(kPanelWidth - 180.0f, 70.0f));
  LabelIn(title, "Room settings", 44, kTextColor);
  Engine::GameObject* close =
      Placed("Close", panel->transform(), Vector2(1.0f, 1.0f), Vector2(-55.0f, -50.0f), Vector2(70.0f, 70.0f));
  Engine::Button* closeButton = ButtonOn(close, "X", Color(0.92f, 0.35f, 0.35f, 1.0f), 40);
  closeButton->onClick.Add([panel] { panel->SetActive(false); });

  // The recommended switch stands above the list, always in view.
  Engine::GameObject* recommended = Placed("Recommended settings", panel->transform(), Vector2(0.5f, 1.0f),
                                           Vector2(0.0f, -135.0f), Vector2(kPanelWidth - 60.0f, kRowHeight));
  Fill(recommended, Color(0.2f, 0.27f, 0.22f, 1.0f));
  Engine::GameObject* recommendedLabel = Engine::GameObject::Create("Label", recommended->transform());
  Engine::RectTransform::Of(recommendedLabel)
      ->Set(Vector2(0.0f), Vector2(0.7f, 1.0f), Vector2(0.5f), Vector2(12.0f, 0.0f), Vector2(-24.0f, 0.0f));
  LabelIn(recommendedLabel, "Recommended settings", 32, kTextColor, true);
  Engine::Toggle* recommendedToggle = ToggleOn(recommended);
  // Set without notification and before the view is attached, so building the panel does not pass
  // for the player flipping the switch.
  recommendedToggle->SetIsOnWithoutNotify(false);
  recommended->AddComponent<RecommendedSettingsPreferenceView>()->toggle = recommendedToggle;

  Engine::GameObject* scrollObject = Engine::GameObject::Create("Scroll", panel->transform());
  // The margins are 120 + 90 = 210 at the top and 120 - 90 = 30 at the bottom. The recommended
  // switch ends at 135 + 39 = 174, so 36 units lie between it and the list.
  Engine::RectTransform::Of(scrollObject)
      ->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f, -90.0f), Vector2(-60.0f, -240.0f));
  Fill(scrollObject, Color(0.0f, 0.0f, 0.0f, 0.2f));
  auto* scroll = scrollObject->AddComponent<Engine::ScrollRect>();
  Engine::GameObject* viewport = Filling("Viewport", scrollObject->transform());
  viewport->AddComponent<Engine::RectMask2D>();
  Engine::GameObject* content = Engine::GameObject::Create("Content", viewport->transform());
  Engine::RectTransform::Of(content)->Set(Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f),
                                          Vector2(0.0f));
  auto* layout = content->AddComponent<Engine::VerticalLayoutGroup>();
  layout->childForceExpandHeight = false;
  layout->childControlHeight = true;
  layout->spacing = 8.0f;
  content->AddComponent<Engine::ContentSizeFitter>()->verticalFit = Engine::FitMode::PreferredSize;
  scroll->set_viewport(Engine::RectTransform::Of(viewport));
  scroll->set_content(Engine::RectTransform::Of(content));
  scroll->horizontal = false;

  // Rows appear in the order of these calls. The template argument selects the setting; the
  // caption serves as display text and object name.
  Engine::Transform* list = content->transform();
  CounterRow<ImpostorsCountPreferenceView>(list, "Impostors");
  CounterRow<KillCooldownPreferenceView>(list, "Kill cooldown (s)");
  CounterRow<KillDistancePreferenceView>(list, "Kill distance (m)");
  CounterRow<ImpostorVisionPreferenceView>(list, "Impostor vision (x)");
  CounterRow<CrewmateVisionPreferenceView>(list, "Crewmate vision (x)");
  CounterRow<PlayerSpeedPreferenceView>(list, "Player speed (x)");
  CounterRow<CommonTasksPreferenceView>(list, "Common tasks");
  CounterRow<LongTasksPreferenceView>(list, "Long tasks");
  CounterRow<ShortTasksPreferenceView>(list, "Short tasks");
  ToggleRow<VisualTasksPreferenceView>(list, "Visual tasks");
  CounterRow<EmergencyMeetingsPreferenceView>(list, "Emergency meetings");
  CounterRow<EmergencyCooldownPreferenceView>(list, "Emergency cooldown (s)");
  CounterRow<VoteDelayPreferenceView>(list, "Discussion time (s)");
  CounterRow<VotingTimePreferenceView>(list, "Voting time (s)");
  ToggleRow<ConfirmEjectsPreferenceView>(list, "Confirm ejects");
  return panel;
}

LobbyInterface BuildLobbyInterface() {
  EnsureEventSystem();
  LobbyInterface ui;
  Engine::GameObject* canvas = Engine::GameObject::CreateInactive("Lobby UI");
  ui.root = canvas;
  Engine::RectTransform::Of(canvas);
  canvas->AddComponent<Engine::Canvas>()->set_sortingOrder(10);
  canvas->AddComponent<Engine::CanvasScaler>()->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  canvas->AddComponent<UI::AutoCanvasScale>();
  Engine::Transform* root = canvas->transform();

  // The head line: players against capacity, and the master's start button at the lower left
  // (the chat window takes the right half of a landscape screen).
  Engine::GameObject* count =
      Placed("PlayersCount", root, Vector2(0.0f, 1.0f), Vector2(150.0f, -60.0f), Vector2(220.0f, 80.0f));
  Fill(count, kPanelColor);
  Engine::GameObject* countText = Filling("Text", count->transform());
  // LobbyPanel sits on an object of its own, while the label and the start button it refers to
  // hang elsewhere under the canvas. Hiding this object would not hide them.
  auto* lobbyPanelObject = Engine::GameObject::CreateInactive("LobbyPanel", root);
  auto* lobbyPanel = lobbyPanelObject->AddComponent<UI::Lobby::LobbyPanel>();
  lobbyPanel->counterText = LabelIn(countText, "0/0", 44, kTextColor);
  Engine::GameObject* start =
      Placed("StartButton", root, Vector2(0.0f, 0.0f), Vector2(230.0f, 90.0f), Vector2(360.0f, 110.0f));
  lobbyPanel->startButton = ButtonOn(start, "START", kAccentColor, 52);
  // Sets this object's own flag; the canvas above it is still inactive, so it comes to life
  // together with the canvas at the end.
  lobbyPanelObject->SetActive(true);

  Engine::GameObject* settings = BuildSettingsPanel(canvas);
  ui.settings = settings;
  Engine::GameObject* settingsButton =
      Placed("SettingsButton", root, Vector2(1.0f, 1.0f), Vector2(-140.0f, -60.0f), Vector2(240.0f, 80.0f));
  ButtonOn(settingsButton, "SETTINGS", Color(0.85f, 0.87f, 0.9f, 1.0f), 34)->onClick.Add([settings] {
    settings->SetActive(!settings->activeSelf());
  });
  UI::Lobby::ChatPanel* chat = BuildChatPanel(root);
  ui.chat = chat->gameObject();
  BuildChatButton(root, chat);
  // Last step, after the references are wired. The settings panel and the chat window keep their
  // own inactive flags and so stay closed.
  canvas->SetActive(true);
  return ui;
}

}  // namespace Content
