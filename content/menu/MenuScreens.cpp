// The main menu: a tab bar of three pages (settings, play, friends) under the title, and the
// message line above the bar. Everything fits a 1000 x 680 column, so the same layout works on a
// portrait screen (1080 wide) and a landscape one (1080 high).
#include <string>

#include "content/hud/HudTemplate.h"
#include "content/menu/FrontDoor.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/menu/ChatLanguageUI.h"
#include "src/menu/CounterUI.h"
#include "src/menu/HostPanel.h"
#include "src/menu/LanguagesDropdown.h"
#include "src/menu/MenuTabsManager.h"
#include "src/menu/NicknameInputField.h"
#include "src/menu/RoomEntryStatus.h"
#include "src/menu/SettingsPanel.h"
#include "src/menu/VolumeSlider.h"
#include "src/networking/Network.h"

namespace Content {
namespace {

using Engine::Vector2;
namespace W = MenuWidgets;

// Used as anchor and pivot alike, so positions count from the parent's middle, with y growing
// upwards.
constexpr Vector2 kCentre{0.5f, 0.5f};
// Measured from the canvas bottom: the bar starts at 20 and is 130 tall, so it ends at 150.
constexpr float kTabBarHeight = 150.0f;
constexpr float kHeaderHeight = 190.0f;  // title and connection line
constexpr float kMessageHeight = 60.0f;  // the message line above the tab bar

// The connection's state under the title; rebuilt only when it changes.
class ConnectionLine final : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Text> text;
  void Update() override {
    using Gameplay::Networking::Network;
    // Being in the lobby is tested first and wins. States 1 and 0 differ here but show the same
    // text and colour; only 2 reads as online.
    const int state = Network::InLobby() ? 2 : Network::IsConnectedAndReady() ? 1 : 0;
    if (state == shown_) return;
    shown_ = state;
    Engine::Text* line = text.get();
    if (line == nullptr) return;
    line->set_text(state == 2 ? "Online" : "Connecting...");
    line->set_color(state == 2 ? W::Colors::accent : W::Colors::dimText);
  }

 private:
  // Matches none of the states 0 to 2, so the first Update gets past the early return and writes
  // the line.
  int shown_ = -1;
};

// Children are placed from the column's middle, so their y may run from 340 at the top to -340 at
// the bottom.
Engine::GameObject* Column(Engine::Transform* page) {
  return W::Box(page, "Column", kCentre, Vector2(0.0f), Vector2(1000.0f, 680.0f));
}

// The label is 60 tall and centred on y: a heading at 310 covers 280 to 340, flush with the
// column's top.
Engine::Text* Heading(Engine::Transform* parent, const std::string& text, float y) {
  return W::LabelAt(parent, text, 40, W::Colors::dimText, kCentre, Vector2(0.0f, y), Vector2(900.0f, 60.0f));
}

// Handed to the counter components as their template. The button is returned inactive with an
// empty label; activating and captioning it is left to whoever calls this.
UI::Menu::CounterButton CounterButtonAt(Engine::Transform* parent) {
  UI::Menu::CounterButton counter;
  Engine::GameObject* go = Engine::GameObject::CreateInactive("Counter", parent);
  // Only the size is set, as the row's layout group decides the position.
  Engine::RectTransform::Of(go)->set_sizeDelta(Vector2(96.0f, 96.0f));
  Engine::Image* background = W::Fill(go, Engine::Color::white);
  auto* button = go->AddComponent<Engine::Button>();
  button->set_targetGraphic(background);
  Engine::GameObject* mark = W::Stretched(go->transform(), "Selected");
  // The mark covers the whole button, so it must not take the press meant for the background.
  W::Fill(mark, W::Colors::accent)->raycastTarget = false;
  counter.button = button;
  counter.background = background;
  counter.selected = mark;
  counter.label = W::Label(go->transform(), "", 48, W::Colors::darkText);
  return counter;
}

// Buttons of 96 with gaps of 14 must fit the width: three need 316 of the impostor row's 400, and
// the 900-wide player row holds eight (866) but not nine (976).
Engine::Transform* CounterRow(Engine::Transform* parent, const std::string& name, float y, float width) {
  Engine::GameObject* row = W::Box(parent, name, kCentre, Vector2(0.0f, y), Vector2(width, 100.0f));
  auto* layout = row->AddComponent<Engine::HorizontalLayoutGroup>();
  layout->spacing = 14.0f;
  layout->childAlignment = Engine::TextAnchor::MiddleCenter;
  // With control and expansion off, the buttons keep their own 96 x 96 size and stay grouped in
  // the middle instead of being stretched or spread over the row.
  layout->childControlWidth = false;
  layout->childControlHeight = false;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  return row->transform();
}

// The play page: nickname, the host's settings (impostors, player limit, chat language), Play.
void PlayPage(Engine::Transform* page) {
  Engine::Transform* column = Column(page)->transform();
  Heading(column, "Nickname", 310.0f);
  // Components that depend on other widgets go on an inactive object, get their fields, and are
  // activated last, so that their start-up code finds the fields filled. The same order is used
  // throughout these pages.
  Engine::GameObject* nicknameHolder = Engine::GameObject::CreateInactive("Nickname", column);
  auto* nickname = nicknameHolder->AddComponent<UI::Menu::NicknameInputField>();
  // The input is a child of the column, not of the holder, so the holder's active state does not
  // hide it.
  nickname->field =
      W::MakeInput(column, "NicknameInput", "Your name", kCentre, Vector2(0.0f, 245.0f), Vector2(700.0f, 90.0f), 46);
  // Sets only the holder's own flag. The canvas is still inactive while pages are built, so the
  // component wakes once the canvas and its page are both active.
  nicknameHolder->SetActive(true);

  Heading(column, "Impostors", 165.0f);
  auto* impostors = Engine::GameObject::CreateInactive("Impostors", column)->AddComponent<UI::Menu::ImpostorsCountUI>();
  // The component receives an empty row and the function that builds one button; no counter
  // buttons are made here.
  impostors->layoutParent = CounterRow(column, "ImpostorsRow", 100.0f, 400.0f);
  impostors->counterTemplate = CounterButtonAt;
  impostors->enabledTextColor = W::Colors::darkText;
  impostors->gameObject()->SetActive(true);

  Heading(column, "Max players", 20.0f);
  auto* players = Engine::GameObject::CreateInactive("MaxPlayers", column)->AddComponent<UI::Menu::MaxPlayersUI>();
  players->layoutParent = CounterRow(column, "MaxPlayersRow", -45.0f, 900.0f);
  players->counterTemplate = CounterButtonAt;
  players->enabledTextColor = W::Colors::darkText;
  players->gameObject()->SetActive(true);

  // The caption covers x from -450 to -50 and is right-aligned, so its text ends 50 units before
  // the dropdown, which covers 0 to 420.
  W::LabelAt(column, "Chat language", 40, W::Colors::dimText, kCentre, Vector2(-250.0f, -150.0f),
             Vector2(400.0f, 80.0f), Engine::TextAnchor::MiddleRight);
  // Starts with no options; the dropdown is passed to ChatLanguageUI below.
  Engine::Dropdown* dropdown = Engine::DefaultControls::CreateDropdown(column, {}, Vector2(420.0f, 80.0f));
  dropdown->gameObject()->set_name("ChatLanguage");
  Engine::RectTransform::Of(dropdown->gameObject())
      ->Set(kCentre, kCentre, kCentre, Vector2(210.0f, -150.0f), Vector2(420.0f, 80.0f));
  dropdown->itemHeight = 64.0f;
  dropdown->itemFontSize = 36;
  // The search includes inactive children, because nothing in this hierarchy is active yet.
  if (auto* caption = dropdown->gameObject()->GetComponentInChildren<Engine::Text>(true)) caption->set_fontSize(36);
  auto* language =
      Engine::GameObject::CreateInactive("ChatLanguageUI", column)->AddComponent<UI::Menu::ChatLanguageUI>();
  language->dropdown = dropdown;
  language->gameObject()->SetActive(true);

  // Needs no fields from here, so it skips the inactive-then-activate steps.
  Engine::GameObject::Create("HostPanel", column)->AddComponent<UI::Menu::HostPanel>();
  // The caption is left empty because the word PLAY sits in an object of its own, letting
  // PlayButton handle it apart from the loading mark. The button covers y from -335 to -215, just
  // inside the column.
  Engine::Button* play = W::MakeButton(column, "PlayButton", "", kCentre, Vector2(0.0f, -275.0f),
                                       Vector2(560.0f, 120.0f), W::Colors::accent);
  Engine::GameObject* icon = W::Stretched(play->transform(), "PlayIcon");
  W::Label(icon->transform(), "PLAY", 60, W::Colors::darkText);
  Engine::GameObject* circle = W::Box(play->transform(), "Loading", kCentre, Vector2(0.0f), Vector2(56.0f, 56.0f));
  W::Fill(circle, W::Colors::darkText)->raycastTarget = false;
  auto* playButton = Engine::GameObject::CreateInactive("Play", column)->AddComponent<UI::Menu::PlayButton>();
  playButton->button = play;
  playButton->loadingCircle = circle->transform();
  playButton->playIcon = icon;
  playButton->gameObject()->SetActive(true);
}

// The friends page: join by code, or create a private room.
void FriendsPage(Engine::Transform* page) {
  Engine::Transform* column = Column(page)->transform();
  Heading(column, "Join a friend's room", 280.0f);
  Engine::InputField* code =
      W::MakeInput(column, "CodeInput", "ROOM CODE", kCentre, Vector2(0.0f, 175.0f), Vector2(600.0f, 110.0f), 60);
  code->set_characterLimit(64);  // room for a pasted link; the join cleans it
  Engine::Button* join = W::MakeButton(column, "JoinButton", "Join", kCentre, Vector2(0.0f, 45.0f),
                                       Vector2(460.0f, 110.0f), W::Colors::accent, 52);
  W::LabelAt(column, "or", 40, W::Colors::dimText, kCentre, Vector2(0.0f, -65.0f), Vector2(200.0f, 60.0f));
  Engine::Button* create = W::MakeButton(column, "CreateButton", "Create a private room", kCentre,
                                         Vector2(0.0f, -170.0f), Vector2(720.0f, 110.0f), W::Colors::button, 48);
  W::LabelAt(column, "Only players with its code can join; the code is in the lobby.", 32, W::Colors::dimText, kCentre,
             Vector2(0.0f, -270.0f), Vector2(900.0f, 60.0f));
  // No click handlers are attached on this page: the panel is given the field and both buttons,
  // and is activated only after that.
  auto* friends = Engine::GameObject::CreateInactive("FriendsPanel", column)->AddComponent<UI::Menu::FriendsPanel>();
  friends->codeInput = code;
  friends->joinButton = join;
  friends->createButton = create;
  friends->gameObject()->SetActive(true);
}

// Template for the language picker. The label serves as both object name and caption, and the
// button is returned inactive for the caller to activate.
Engine::Button* LanguageButton(Engine::Transform* parent, const std::string& label) {
  Engine::GameObject* go = Engine::GameObject::CreateInactive(label, parent);
  Engine::RectTransform::Of(go)->set_sizeDelta(Vector2(260.0f, 72.0f));
  Engine::Image* background = W::Fill(go, W::Colors::button);
  auto* button = go->AddComponent<Engine::Button>();
  button->set_targetGraphic(background);
  W::Label(go->transform(), label, 30, W::Colors::darkText);
  return button;
}

// Profile tab: the nickname again and the chat-language picker.
void ProfileTab(Engine::Transform* tab) {
  Heading(tab, "Nickname", 190.0f);
  Engine::GameObject* holder = Engine::GameObject::CreateInactive("Nickname", tab);
  // A second nickname component with its own input field, separate from the one on the play page.
  holder->AddComponent<UI::Menu::NicknameInputField>()->field =
      W::MakeInput(tab, "ProfileNickname", "Your name", kCentre, Vector2(0.0f, 120.0f), Vector2(700.0f, 96.0f), 46);
  holder->SetActive(true);

  Heading(tab, "Chat language", 20.0f);
  Engine::Text* preview =
      W::LabelAt(tab, "", 64, W::Colors::accent, kCentre, Vector2(-120.0f, -60.0f), Vector2(220.0f, 100.0f));
  Engine::Button* open = W::MakeButton(tab, "OpenLanguages", "Change", kCentre, Vector2(140.0f, -60.0f),
                                       Vector2(260.0f, 90.0f), W::Colors::button, 40);

  // Created after the nickname and preview widgets, so it comes later among the tab's children and
  // lies over them when open.
  Engine::ScrollRect* scroll = Engine::DefaultControls::CreateScrollView(tab, Vector2(880.0f, 560.0f));
  scroll->gameObject()->set_name("LanguageList");
  // At full scale the list covers y from -330 to 230, including the Change button, so a choice has
  // to close it again. The opaque card colour keeps the widgets below from showing through.
  Engine::RectTransform::Of(scroll->gameObject())
      ->Set(kCentre, kCentre, kCentre, Vector2(0.0f, -50.0f), Vector2(880.0f, 560.0f));
  if (auto* image = scroll->gameObject()->GetComponent<Engine::Image>()) image->set_color(W::Colors::cardSolid);
  Engine::RectTransform* content = scroll->content();
  // Two layout groups on one object would both try to place the children. Removal is immediate so
  // that the vertical group is gone before the grid is added.
  if (auto* vertical = content->gameObject()->GetComponent<Engine::VerticalLayoutGroup>())
    Engine::Object::DestroyImmediate(vertical);
  auto* grid = content->gameObject()->AddComponent<Engine::GridLayoutGroup>();
  // Three columns take 3 x 270 plus 2 x 12, which is 834 of the list's 880 units. Widening the
  // cells or adding a column means checking this sum again.
  grid->cellSize = Vector2(270.0f, 72.0f);
  grid->spacing = Vector2(12.0f, 12.0f);
  grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  grid->childAlignment = Engine::TextAnchor::UpperCenter;
  // Hidden by scale rather than by deactivating, so the list object and its content stay active
  // while closed.
  scroll->transform()->set_localScale(Engine::Vector3(0.0f));  // closed

  auto* picker =
      Engine::GameObject::CreateInactive("LanguagesDropdown", tab)->AddComponent<UI::Menu::LanguagesDropdown>();
  picker->previewText = preview;
  picker->buttonParent = content->transform();
  picker->buttonTemplate = LanguageButton;
  picker->activeColor = W::Colors::accent;
  picker->inactiveColor = W::Colors::button;
  // This goes on an object whose own flag is already active; its fields can still be set
  // afterwards because the canvas above it is inactive.
  auto* opener = open->gameObject()->AddComponent<UI::Menu::OpenLanguagesDropdownButton>();
  opener->dropdown = picker;
  opener->list = scroll->transform();
  opener->scroll = scroll;
  // The handlers hold a checked reference instead of a raw pointer, so a call that arrives after
  // the opener is gone does nothing.
  Engine::Ref<UI::Menu::OpenLanguagesDropdownButton> openerRef(opener);
  auto toggle = [openerRef] {
    if (auto* o = openerRef.get()) o->OnClick();
  };
  open->onClick.Add(toggle);
  // Choosing a language closes the list.
  picker->Chosen.Add([openerRef](Engine::SystemLanguage) {
    if (auto* o = openerRef.get()) o->Close();
  });
  // Comes after the Chosen handler is attached, so a choice made from the start already closes the
  // list.
  picker->gameObject()->SetActive(true);
}

void SoundTab(Engine::Transform* tab) {
  struct Row {
    const char* name;
    UI::Menu::VolumeSlider::Channel channel;
    float y;
  };
  // One entry gives the heading, both object names and the channel, so another volume needs only a
  // new row with a free y.
  for (const Row& row : {Row{"Music", UI::Menu::VolumeSlider::Channel::Music, 150.0f},
                         Row{"Effects", UI::Menu::VolumeSlider::Channel::Effects, -30.0f}}) {
    Heading(tab, row.name, row.y);
    // The slider's centre is 75 below its heading's: 75 for Music and -105 for Effects.
    Engine::Slider* slider = W::MakeSlider(tab, std::string(row.name) + "Slider", kCentre, Vector2(0.0f, row.y - 75.0f),
                                           Vector2(720.0f, 48.0f));
    auto* volume = Engine::GameObject::CreateInactive(std::string(row.name) + "Volume", tab)
                       ->AddComponent<UI::Menu::VolumeSlider>();
    volume->slider = slider;
    volume->channel = row.channel;
    volume->gameObject()->SetActive(true);
  }
}

void AboutTab(Engine::Transform* tab) {
  // The box covers y from 210 down to -270, which keeps it under the tab titles, whose lower edge
  // is at 245.
  Engine::Text* text = W::LabelAt(
      tab,
      "Stowaway\n\nA party game of tasks, sabotage and meetings on a ship. Find the impostors before they "
      "outnumber the crew.\n\nThe game keeps its settings and a log of game events on this device only; "
      "nothing is sent anywhere.",
      36, W::Colors::text, kCentre, Vector2(0.0f, -30.0f), Vector2(880.0f, 480.0f), Engine::TextAnchor::UpperCenter);
  // The sentences are longer than the 880-unit box, so they rely on wrapping.
  text->set_wrap(true);
}

// The settings page: three tabs; the chosen tab's button gives way to its highlighted title.
void SettingsPage(Engine::Transform* page) {
  Engine::Transform* column = Column(page)->transform();
  Engine::GameObject* holder = Engine::GameObject::CreateInactive("SettingsPanel", column);
  auto* settings = holder->AddComponent<UI::SettingsPanel>();
  const char* names[] = {"Sound", "Profile", "About"};
  for (int i = 0; i < 3; ++i) {
    // Gives -320, 0 and 320; with 300-wide buttons that leaves gaps of 20.
    const float x = -320.0f + 320.0f * static_cast<float>(i);
    Engine::Button* button = W::MakeButton(column, std::string(names[i]) + "Tab", names[i], kCentre, Vector2(x, 290.0f),
                                           Vector2(300.0f, 90.0f), W::Colors::button, 40);
    Engine::GameObject* tab = W::Stretched(column, std::string(names[i]) + "Content");
    // Has the same place and size as the tab's button but belongs to the tab's content, so it
    // appears and disappears with that content.
    Engine::GameObject* title = W::Box(tab->transform(), "Title", kCentre, Vector2(x, 290.0f), Vector2(300.0f, 90.0f));
    W::Fill(title, W::Colors::accent);
    W::Label(title->transform(), names[i], 40, W::Colors::darkText);
    // These indices must follow the order of the names array, which supplies the captions.
    if (i == 0) SoundTab(tab->transform());
    if (i == 1) ProfileTab(tab->transform());
    if (i == 2) AboutTab(tab->transform());
    // Every tab starts hidden, leaving the panel to show the chosen one.
    tab->SetActive(false);
    Engine::Ref<UI::SettingsPanel> panel(settings);
    button->onClick.Add([panel, i] {
      if (UI::SettingsPanel* p = panel.get()) p->SelectTab(i);
    });
    // The two lists are parallel: entry i of each belongs to the tab whose click calls
    // SelectTab(i), so they must grow together.
    settings->tabs.emplace_back(tab);
    settings->tabsButtons.emplace_back(button->gameObject());
  }
  // Enabled with its page: the page's first showing selects the remembered tab.
  holder->SetActive(true);
}

// Expects pages in the order settings, play, friends. That index ties together the caption, the
// click handler and the manager's lists.
void TabBar(Engine::Transform* root, Engine::Transform* pages[3]) {
  Engine::GameObject* bar =
      W::Box(root, "TabBar", Vector2(0.5f, 0.0f), Vector2(0.0f, 20.0f), Vector2(1000.0f, kTabBarHeight - 20.0f));
  W::Fill(bar, W::Colors::card);
  // The marker under the chosen page: a slider from 1 to 3 spanning the outer buttons' centres.
  Engine::Slider* marker =
      W::MakeSlider(bar->transform(), "Marker", Vector2(0.5f, 0.0f), Vector2(0.0f, 6.0f), Vector2(667.0f, 12.0f));
  marker->set_minValue(1.0f);
  marker->set_maxValue(3.0f);
  // The marker only displays the page; players cannot drag it.
  marker->set_interactable(false);
  // Background and fill are looked up by the child names of the default slider and switched off,
  // so only the handle is seen. A missing child is skipped.
  if (auto* background = marker->transform()->Find("Background")) background->gameObject()->SetActive(false);
  if (auto* fill = marker->transform()->Find("Fill Area")) fill->gameObject()->SetActive(false);
  if (auto* handle = marker->handleRect()) {
    // As wide as a tab button, so the handle underlines the whole tab.
    handle->set_sizeDelta(Vector2(300.0f, 0.0f));
    if (auto* image = handle->gameObject()->GetComponent<Engine::Image>()) {
      image->set_color(W::Colors::accent);
      image->raycastTarget = false;
    }
  }
  auto* tabs = Engine::GameObject::CreateInactive("MenuTabs", root)->AddComponent<UI::Menu::MenuTabsManager>();
  tabs->mainButtonsSlider = marker;
  const char* names[] = {"Settings", "Play", "Friends"};
  for (int i = 0; i < 3; ++i) {
    // The white colour has zero alpha: the card shows through, while the image still serves as the
    // button's target for presses.
    Engine::Button* button = W::MakeButton(bar->transform(), std::string("Tab ") + names[i], names[i],
                                           Vector2(0.5f, 0.5f), Vector2(-333.0f + 333.0f * static_cast<float>(i), 6.0f),
                                           Vector2(300.0f, 96.0f), Engine::Color(1.0f, 1.0f, 1.0f, 0.0f), 42);
    // MakeButton writes dark captions for light buttons; on the dark card they would be hard to
    // read.
    if (auto* label = button->GetComponentInChildren<Engine::Text>(true)) label->set_color(W::Colors::text);
    Engine::Ref<UI::Menu::MenuTabsManager> manager(tabs);
    button->onClick.Add([manager, i] {
      if (UI::Menu::MenuTabsManager* m = manager.get()) m->SelectPage(i);
    });
    // Added in the same pass as the page, so button i and page i match the index given to
    // SelectPage.
    tabs->mainButtons.emplace_back(button->transform());
    tabs->pages.emplace_back(pages[i]->gameObject());
  }
  tabs->gameObject()->SetActive(true);
}

}  // namespace

// Builds the whole tree under an inactive canvas and activates it as the last step, so no
// component wakes before its references are set. The pages must exist before TabBar, which hands
// them to the tab manager.
void BuildMenuScreens() {
  EnsureEventSystem();
  Engine::GameObject* canvas = W::MakeCanvas("Menu canvas", 0);
  Engine::Transform* root = canvas->transform();
  W::Fill(W::Stretched(root, "Background"), W::Colors::background);
  W::LabelAt(root, "STOWAWAY", 96, W::Colors::text, Vector2(0.5f, 1.0f), Vector2(0.0f, -30.0f),
             Vector2(1000.0f, 110.0f));
  Engine::Text* connection = W::LabelAt(root, "Connecting...", 36, W::Colors::dimText, Vector2(0.5f, 1.0f),
                                        Vector2(0.0f, -140.0f), Vector2(1000.0f, 50.0f));
  connection->gameObject()->AddComponent<ConnectionLine>()->text = connection;

  // Pages fill the space between the header and the message line above the tab bar.
  Engine::GameObject* area = W::Stretched(root, "Pages");
  const float bottom = kTabBarHeight + kMessageHeight;
  // The area is stretched, so its size is the canvas size less header and footer. On a canvas 1080
  // high, bottom is 210: the height becomes 1080 - 400 = 680 and the centre moves up by 10, giving
  // y from 210 to 890. That is exactly the height of a page's column, so a taller header or footer
  // would make the column overflow.
  Engine::RectTransform::Of(area)->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f),
                                       Vector2(0.0f, (bottom - kHeaderHeight) * 0.5f),
                                       Vector2(0.0f, -(kHeaderHeight + bottom)));
  Engine::Transform* pages[3];
  const char* names[] = {"SettingsPage", "PlayPage", "FriendsPage"};
  for (int i = 0; i < 3; ++i) pages[i] = W::Stretched(area->transform(), names[i])->transform();
  SettingsPage(pages[0]);
  PlayPage(pages[1]);
  FriendsPage(pages[2]);
  for (Engine::Transform* page : pages) page->gameObject()->SetActive(false);  // the tab bar shows one

  // Starts empty and covers 152 to 208 units above the canvas bottom, inside the strip between the
  // tab bar and the pages.
  Engine::Text* message = W::LabelAt(root, "", 36, W::Colors::danger, Vector2(0.5f, 0.0f),
                                     Vector2(0.0f, kTabBarHeight + 2.0f), Vector2(1000.0f, kMessageHeight - 4.0f));
  auto* status = Engine::GameObject::CreateInactive("MessageLine", root)->AddComponent<UI::Menu::RoomEntryStatus>();
  status->text = message;
  status->gameObject()->SetActive(true);

  TabBar(root, pages);
  canvas->SetActive(true);
}

}  // namespace Content
