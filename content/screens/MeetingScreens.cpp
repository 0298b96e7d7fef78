// The meeting's screens built from code: the vote screen (title, countdown, a grid of player rows,
// the skip row and the master's confirm button), its row and voter icon, and the ejection card.
// The canvas keeps the short side at 1080 units; the grid takes two columns in landscape and one
// in portrait.
#include "content/screens/MeetingScreens.h"

#include <string>

#include "content/hud/HudTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/match/GameCycle.h"
#include "src/match/VotingAbility.h"
#include "src/screens/VotePanel.h"
#include "src/screens/VotePersonView.h"
#include "src/ui/AutoCanvasScale.h"

namespace Content {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// Shared colours: the same green marks the Vote button, the VOTED pill and the Continue button, so
// changing it changes all three.
const Color kInk(0.08f, 0.09f, 0.12f, 1.0f);
const Color kRowFace(0.88f, 0.9f, 0.94f, 1.0f);
const Color kVoteGreen(0.3f, 0.78f, 0.38f, 1.0f);
const Color kCancelGrey(0.62f, 0.64f, 0.7f, 1.0f);
const Color kStatusYellow(1.0f, 0.86f, 0.35f, 1.0f);

// Anchors are fractions of the parent. Where they differ on an axis, the size is added to the
// parent's on that axis; where they are equal, it is the size itself. The position moves the
// pivot.
GameObject* Rect(const std::string& name, Engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 pivot, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  Engine::RectTransform::Of(go)->Set(anchorMin, anchorMax, pivot, position, size);
  return go;
}

// For fixed-size elements: one anchor point and a central pivot, so the position is the offset
// from that point to the element's middle.
GameObject* Centred(const std::string& name, Engine::Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
  return Rect(name, parent, anchor, anchor, Vector2(0.5f), position, size);
}

// Captions ignore touches, otherwise they would cover the button or row they are written on.
Engine::Text* Label(GameObject* go, const std::string& text, int size, const Color& color,
                    Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter) {
  auto* label = go->AddComponent<Engine::Text>();
  label->set_text(text);
  label->set_fontSize(size);
  label->set_alignment(alignment);
  label->set_color(color);
  label->raycastTarget = false;
  return label;
}

// The circle sprite is tinted by the image colour, so avatars can be given a player's colour
// later. It ignores touches so the row under it can still be pressed.
Engine::Image* Disc(GameObject* go, const Color& color) {
  auto* image = go->AddComponent<Engine::Image>();
  image->set_sprite(CircleSprite());
  image->set_color(color);
  image->raycastTarget = false;
  return image;
}

// The image on the same object is the target graphic and the surface that takes the touch; the
// caption is a child stretched over it.
Engine::Button* ButtonIn(Engine::Transform* parent, const std::string& name, const std::string& caption, Vector2 anchor,
                         Vector2 position, Vector2 size, const Color& face, int fontSize = 40) {
  GameObject* go = Centred(name, parent, anchor, position, size);
  auto* image = go->AddComponent<Engine::Image>();
  image->set_color(face);
  auto* button = go->AddComponent<Engine::Button>();
  button->set_targetGraphic(image);
  GameObject* label =
      Rect("Label", go->transform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
  Label(label, caption, fontSize, kInk);
  return button;
}

// The confirm window of a row: "Vote" and "Cancel" side by side.
GameObject* VoteWindow(Engine::Transform* parent, Vector2 anchor, Vector2 position, UI::Game::VotePersonView& row) {
  // In the 330 wide window the buttons cover 7 to 157 and 173 to 323, which leaves a gap of 16.
  // Both are stored in the row, and the window itself is returned for the caller to store.
  GameObject* window = Centred("VoteWindow", parent, anchor, position, Vector2(330.0f, 92.0f));
  window->AddComponent<Engine::Image>()->set_color(Color(0.12f, 0.13f, 0.18f, 0.95f));
  row.confirmButton = ButtonIn(window->transform(), "Confirm", "Vote", Vector2(0.0f, 0.5f), Vector2(82.0f, 0.0f),
                               Vector2(150.0f, 72.0f), kVoteGreen, 36);
  row.cancelButton = ButtonIn(window->transform(), "Cancel", "Cancel", Vector2(1.0f, 0.5f), Vector2(-82.0f, 0.0f),
                              Vector2(150.0f, 72.0f), kCancelGrey, 36);
  return window;
}

// The marks: voted (green) and skipped (grey), on a pill at the row's right end.
void StateMarks(UI::Game::VotePersonView& row, Engine::Transform* parent, Vector2 anchor, Vector2 position) {
  GameObject* pill = Centred("VoteState", parent, anchor, position, Vector2(190.0f, 54.0f));
  row.voteStateImage = pill->AddComponent<Engine::Image>();
  row.voteStateImage->raycastTarget = false;
  GameObject* text =
      Rect("Text", pill->transform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
  row.voteStateText = Label(text, "", 30, Color::white);
  // The colours and texts are parallel lists indexed by the same state: 0 is no mark, transparent
  // and empty, 1 is voted and 2 is skipped. A new state needs an entry in both.
  row.voteStateColors = {Color(0, 0, 0, 0), kVoteGreen, Color(0.45f, 0.47f, 0.55f, 1.0f)};
  row.voteStateTexts = {"", "VOTED", "SKIPPED"};
  // A fresh row shows no mark until the pill is activated.
  pill->SetActive(false);
}

// A row of voter icons, filled left to right.
Engine::Transform* VoterStrip(Engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                              Vector2 size) {
  GameObject* strip = Rect("Voters", parent, anchorMin, anchorMax, Vector2(0.0f, 0.5f), position, size);
  auto* layout = strip->AddComponent<Engine::HorizontalLayoutGroup>();
  layout->spacing = 8.0f;
  layout->childAlignment = Engine::TextAnchor::MiddleLeft;
  // The layout only places the icons and keeps their own size. With icons of 40 and a spacing of
  // 8, a strip 520 wide holds exactly eleven: 440 + 80.
  layout->childControlWidth = false;
  layout->childControlHeight = false;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  return strip->transform();
}

// Builds one player's row. The whole face is the main button, and the elements on it are laid out
// by hand for a width of 820 and a height of 112, so a change of size means checking their offsets
// too.
UI::Game::VotePersonView* BuildRow(GameObject& root) {
  root.set_name("VoteRow");
  // The same size as the grid's cell in the vote panel; keep the two equal.
  Engine::RectTransform::Of(&root)->Set(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f),
                                        Vector2(820.0f, 112.0f));
  auto* face = root.AddComponent<Engine::Image>();
  face->set_color(kRowFace);
  auto* button = root.AddComponent<Engine::Button>();
  button->set_targetGraphic(face);
  auto* row = root.AddComponent<UI::Game::VotePersonView>();
  row->mainButton = button;
  Engine::Transform* at = root.transform();

  row->avatarColor =
      Disc(Centred("Avatar", at, Vector2(0.0f, 0.5f), Vector2(62.0f, 0.0f), Vector2(84.0f)), Color::white);
  // The width is 820 - 340 = 480, so the name runs from 124 to 604 and stops before the state
  // pill, which begins at 615. It is raised by 20 to leave room for the voter icons below.
  row->nickname = Label(Rect("Nickname", at, Vector2(0.0f, 0.5f), Vector2(1.0f, 0.5f), Vector2(0.0f, 0.5f),
                             Vector2(124.0f, 20.0f), Vector2(-340.0f, 56.0f)),
                        "", 42, kInk, Engine::TextAnchor::MiddleLeft);
  // A dead player's row: shaded, with a red word beside the avatar.
  GameObject* dead = Rect("Dead", at, Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
  auto* shade = dead->AddComponent<Engine::Image>();
  shade->set_color(Color(0.1f, 0.1f, 0.14f, 0.45f));
  // The shade covers the whole row, so it must let touches through to the main button beneath.
  shade->raycastTarget = false;
  // The word has the same place and size as the state pill, at the row's right end.
  Label(Centred("Word", dead->transform(), Vector2(1.0f, 0.5f), Vector2(-110.0f, 0.0f), Vector2(190.0f, 54.0f)), "DEAD",
        34, Color(0.95f, 0.22f, 0.2f, 1.0f));
  row->deadMark = dead;
  StateMarks(*row, at, Vector2(1.0f, 0.5f), Vector2(-110.0f, 0.0f));
  // Starts at the same 124 as the name. Its top edge is 48 above the bottom of the row, exactly
  // where the name's box ends.
  row->voterParent =
      VoterStrip(at, Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(124.0f, -28.0f), Vector2(520.0f, 40.0f));
  row->voterTemplate = &VoterIconTemplate();
  // The window covers 480 to 810, over the end of the name and the state pill. It is created last
  // so that it lies on top of them.
  row->voteWindow = VoteWindow(at, Vector2(1.0f, 0.5f), Vector2(-175.0f, 0.0f), *row);
  return row;
}

// The skip choice works as a row of its own: it is passed to VoteWindow like a player's row and
// gets voters and a confirm window, but no name, avatar, dead mark or state pill.
UI::Game::SkipVotePanel* BuildSkipRow(Engine::Transform* parent) {
  GameObject* root = Rect("SkipRow", parent, Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 0.0f),
                          Vector2(0.0f, 0.0f), Vector2(0.0f, 112.0f));
  auto* skip = root->AddComponent<UI::Game::SkipVotePanel>();
  Engine::Transform* at = root->transform();
  skip->button = ButtonIn(at, "Skip", "SKIP VOTE", Vector2(0.0f, 0.5f), Vector2(170.0f, 0.0f), Vector2(320.0f, 100.0f),
                          kRowFace, 40);
  // One button fills both fields: the one of the skip panel and the one a player's row also has.
  skip->mainButton = skip->button;
  // Lies exactly over the skip button, from 10 to 330, so the label can take the button's place.
  // The voter strip starts after it, at 360.
  GameObject* skipped = Centred("Skipped", at, Vector2(0.0f, 0.5f), Vector2(170.0f, 0.0f), Vector2(320.0f, 100.0f));
  Label(skipped, "Skipped:", 40, Color(0.8f, 0.82f, 0.9f, 1.0f));
  skip->resultLabel = skipped;
  // Spans 355 to 685, just right of the skip button, so it overlaps the start of the voter strip.
  skip->voteWindow = VoteWindow(at, Vector2(0.0f, 0.5f), Vector2(520.0f, 0.0f), *skip);
  skip->voterParent =
      VoterStrip(at, Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(360.0f, 0.0f), Vector2(600.0f, 48.0f));
  skip->voterTemplate = &VoterIconTemplate();
  return skip;
}

// Builds the full-screen vote panel from the top down: title, status, ghost note, the grid of
// rows, then the skip row and the confirm corner at the bottom. The panel component receives
// references to these parts and the templates for the rows and the ejection card; no player rows
// are created here.
UI::Game::VotePanel* BuildVotePanel(GameObject& root) {
  root.set_name("VotePanel");
  Engine::RectTransform::Of(&root);
  auto* canvas = root.AddComponent<Engine::Canvas>();
  canvas->set_sortingOrder(40);  // above the HUD, below the win screen
  root.AddComponent<Engine::CanvasScaler>()->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  root.AddComponent<UI::AutoCanvasScale>();
  Engine::Transform* at = root.transform();
  // Takes every touch: nothing behind the meeting is pressed.
  Rect("Background", at, Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f))
      ->AddComponent<Engine::Image>()
      ->set_color(Color(0.05f, 0.07f, 0.13f, 1.0f));

  // The negative size leaves a margin of 40 on each side. With a screen height of 1080 units, the
  // area inside is 1000 high.
  GameObject* area = Rect("Area", at, Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(-80.0f));
  Engine::Transform* inner = area->transform();
  auto* panel = root.AddComponent<UI::Game::VotePanel>();
  panel->area = Engine::RectTransform::Of(area);
  // The texts are stacked by their distance from the top: the title takes 0 to 80, the status 84
  // to 148 and the ghost note 148 to 192.
  panel->titleText = Label(Rect("Title", inner, Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.5f, 1.0f),
                                Vector2(0.0f), Vector2(0.0f, 80.0f)),
                           "", 54, Color::white);
  panel->votingStatusText = Label(Rect("Status", inner, Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.5f, 1.0f),
                                       Vector2(0.0f, -84.0f), Vector2(0.0f, 64.0f)),
                                  "", 44, kStatusYellow);
  GameObject* ghost = Rect("GhostNote", inner, Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.5f, 1.0f),
                           Vector2(0.0f, -148.0f), Vector2(0.0f, 44.0f));
  Label(ghost, "You are a ghost: you can watch but not vote", 32, Color(0.7f, 0.74f, 0.85f, 1.0f));
  panel->ghostNote = ghost;

  // Starts 200 below the top and is 330 shorter than the area, which leaves 130 free at the bottom
  // for the 112 high skip row. In an area of 1000 it is 670 high; five rows need 5 * 112 + 4 * 16
  // = 624, so two columns show ten players.
  GameObject* rows = Rect("Rows", inner, Vector2(0.0f), Vector2(1.0f), Vector2(0.5f, 1.0f), Vector2(0.0f, -200.0f),
                          Vector2(0.0f, -330.0f));
  auto* grid = rows->AddComponent<Engine::GridLayoutGroup>();
  grid->cellSize = Vector2(820.0f, 112.0f);
  grid->spacing = Vector2(28.0f, 16.0f);
  grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Two columns need 2 * 820 + 28 = 1668 units of width. This is the starting value; the panel is
  // given the grid so that the count can be changed.
  grid->constraintCount = 2;
  panel->rowsGrid = grid;
  panel->rowsParent = rows->transform();
  panel->votePersonTemplate = &VotePersonTemplate();

  panel->skipVotePanel = BuildSkipRow(inner);
  // Sits in the bottom right corner, level with the skip row. The avatar covers 5 to 85 and the
  // button 110 to 380.
  GameObject* confirm = Rect("Confirm", inner, Vector2(1.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(1.0f, 0.0f),
                             Vector2(0.0f), Vector2(380.0f, 112.0f));
  panel->confirmAvatar =
      Disc(Centred("MasterAvatar", confirm->transform(), Vector2(0.0f, 0.5f), Vector2(45.0f, 0.0f), Vector2(80.0f)),
           Color::white);
  panel->confirmButton = ButtonIn(confirm->transform(), "Button", "Continue", Vector2(1.0f, 0.5f),
                                  Vector2(-135.0f, 0.0f), Vector2(270.0f, 100.0f), kVoteGreen, 40);
  panel->confirmRoot = confirm;
  // The panel keeps the template, not a card, so building the vote screen creates no ejection
  // card.
  panel->ejectionTemplate = &EjectionTemplate();
  return panel;
}

// A disc in the voter's colour inside a light ring, so dark colours show on the dark rows.
Engine::Image* BuildVoterIcon(GameObject& root) {
  root.set_name("Voter");
  Engine::RectTransform::Of(&root)->Set(Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(0.5f), Vector2(0.0f),
                                        Vector2(40.0f));
  // This disc is what the builder returns, so whoever makes an icon can set the voter's colour on
  // it directly.
  Engine::Image* disc = Disc(&root, Color::white);
  // Four units larger than the icon, so the ring stands out by 2 on each side. The layout still
  // counts only the 40 of the root.
  GameObject* ring =
      Rect("Ring", root.transform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(4.0f));
  auto* rim = ring->AddComponent<Engine::Image>();
  rim->set_sprite(RingSprite());
  rim->set_color(Color(0.95f, 0.96f, 1.0f, 1.0f));
  rim->raycastTarget = false;
  return disc;
}

// A screen of its own with its own canvas and an opaque background, so it does not depend on the
// vote panel's canvas being shown.
UI::Game::EjectionPanel* BuildEjection(GameObject& root) {
  root.set_name("Ejection");
  Engine::RectTransform::Of(&root);
  auto* canvas = root.AddComponent<Engine::Canvas>();
  // Between the vote screen at 40 and the win screen at 50: the card covers the vote, and the win
  // screen covers the card.
  canvas->set_sortingOrder(45);
  root.AddComponent<Engine::CanvasScaler>()->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  root.AddComponent<UI::AutoCanvasScale>();
  Engine::Transform* at = root.transform();
  Rect("Background", at, Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f))
      ->AddComponent<Engine::Image>()
      ->set_color(Color(0.01f, 0.01f, 0.04f, 1.0f));
  auto* card = root.AddComponent<UI::Game::EjectionPanel>();
  // The avatar reaches down to 30 below the middle and the text begins at 80 below, which leaves
  // 50 between them.
  card->avatar = Disc(Centred("Avatar", at, Vector2(0.5f), Vector2(0.0f, 90.0f), Vector2(240.0f)), Color::white);
  card->text =
      Label(Centred("Text", at, Vector2(0.5f), Vector2(0.0f, -130.0f), Vector2(1000.0f, 100.0f)), "", 64, Color::white);
  return card;
}

}  // namespace

// This and the three functions below create their template on the first call and return the same
// one afterwards. The panels and rows keep plain pointers to these templates, which stay valid
// because the statics live until the program ends.
const Engine::Template<UI::Game::VotePanel>& VotePanelTemplate() {
  static const Engine::Template<UI::Game::VotePanel> t("VotePanel", &BuildVotePanel);
  return t;
}

const Engine::Template<UI::Game::VotePersonView>& VotePersonTemplate() {
  static const Engine::Template<UI::Game::VotePersonView> t("VotePersonView", &BuildRow);
  return t;
}

const Engine::Template<Engine::Image>& VoterIconTemplate() {
  static const Engine::Template<Engine::Image> t("VoterIcon", &BuildVoterIcon);
  return t;
}

const Engine::Template<UI::Game::EjectionPanel>& EjectionTemplate() {
  static const Engine::Template<UI::Game::EjectionPanel> t("Ejection", &BuildEjection);
  return t;
}

void ConfigureMeetingScreens(Gameplay::GameCycle& cycle) {
  // A match without the voting ability is left as it is. Otherwise only the pointer is set here,
  // and the vote panel itself is not created yet.
  if (auto* voting = cycle.GetAbility<Gameplay::VotingAbility>()) voting->votePanelTemplate = &VotePanelTemplate();
}

}  // namespace Content
