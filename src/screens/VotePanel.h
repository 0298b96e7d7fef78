#pragma once
// The vote screen of one meeting, made by the voting ability on every client when a meeting
// opens and destroyed by it when the meeting closes. One row per player with a lobby colour
// (sorted by actor number) after the skip row; the status line follows the ability's clock:
// "Voting starts in {0}s" (rows locked), then "Voting ends in {0}s"; every vote marks its voter's
// row; the result puts the voters' icons on the rows they chose and names the outcome. With the
// room's confirm-ejects setting the master's confirm button closes the meeting for everyone.
// While it is open the win screen waits; when it closes it leaves the ejection card behind.
//
// Presentation and input only: votes, the count and the clock live in the voting ability.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"

namespace Engine {
class Button;
class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine
namespace Gameplay {
class VotingAbility;
}

namespace UI::Game {

class EjectionPanel;
class SkipVotePanel;
class VotePersonView;

class VotePanel : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                  public Vellumtide::TimeManagement::IUpdatable {
 public:
  // A room never holds more players.
  static constexpr std::size_t kMaxRows = 16;

  ~VotePanel() override;
  using Engine::Object::GetInstanceID;

  // Configured.
  const Engine::Template<VotePersonView>* votePersonTemplate = nullptr;
  Engine::Ref<Engine::Transform> rowsParent;
  Engine::Ref<Engine::GridLayoutGroup> rowsGrid;  // two columns in landscape, one in portrait
  Engine::Ref<Engine::RectTransform> area;        // measured for the orientation
  Engine::Ref<SkipVotePanel> skipVotePanel;
  Engine::Ref<Engine::GameObject> confirmRoot;  // the confirm button and the master's avatar
  Engine::Ref<Engine::Button> confirmButton;
  Engine::Ref<Engine::Image> confirmAvatar;
  Engine::Ref<Engine::Text> votingStatusText;
  Engine::Ref<Engine::Text> titleText;
  Engine::Ref<Engine::GameObject> ghostNote;  // shown to a dead local player
  const Engine::Template<EjectionPanel>* ejectionTemplate = nullptr;

  // Player rows after the skip row (votePersonViews[0] is the skip row).
  const std::vector<Engine::Ref<VotePersonView>>& Rows() const { return votePersonViews; }
  VotePersonView* RowOf(int actor) const;
  bool LocalIsDead() const { return localDead; }
  const std::string& StatusText() const;
  // The outcome line: "NICK was ejected.", "No one was ejected. (Tie)" or "(Skipped)".
  static std::string ResultText(const Gameplay::VotingAbility& voting);

  void OnUpdate() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void BuildRows();
  void LockRows(bool locked);
  void CloseOtherWindows(VotePersonView* opened);
  void OnVoteValuesChanged(Gameplay::VotingAbility* voting);
  void OnVoteEnded(Gameplay::VotingAbility* voting, int result);
  void OnMeetingClosed(Gameplay::VotingAbility* voting);
  void OnConfirm();
  void SetStatus(int phase, int seconds);
  void FitOrientation();

  Engine::Ref<Gameplay::VotingAbility> voting;
  std::vector<Engine::Ref<VotePersonView>> votePersonViews;
  bool localDead = false;
  bool rowsLockedByScreen = false;
  bool ended = false;
  bool subscribed = false;
  int shownPhase = -1;
  int shownSeconds = -1;
  float shownWidth = 0.0f;
  float shownHeight = 0.0f;
};

// The line left on screen for a moment after the vote screen closes: who was ejected, or that
// nobody was. It holds the win screen back while it shows and goes by itself (real time).
class EjectionPanel : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                      public Vellumtide::TimeManagement::IUpdatable {
 public:
  ~EjectionPanel() override;
  using Engine::Object::GetInstanceID;

  float seconds = 3.0f;  // configured, real seconds
  Engine::Ref<Engine::Text> text;
  Engine::Ref<Engine::Image> avatar;  // the ejected player's colour, hidden for nobody

  void Show(const std::string& line, int ejected);
  float Left() const { return left; }
  void OnUpdate() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  float left = 0.0f;
};

}  // namespace UI::Game
