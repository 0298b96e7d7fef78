#pragma once
// One row of the vote screen: a player's colour and nickname (or the skip choice), a mark once the
// player has voted or skipped, and after the result the coloured icons of those who voted for it.
// A tap opens the row's small confirm window; confirming sends the local vote. Anything may lock
// the row (the discussion, the local player's death, the row owner's death); it takes taps only
// while nothing does.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/match/VoteCount.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace Engine
namespace GameWorld::Characters {
class Character;
}
namespace Gameplay {
class VotingAbility;
}

namespace UI::Game {

class VotePersonView : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  // Voter icons on one row: never more than a room holds players.
  static constexpr std::size_t kMaxVoterIcons = 16;

  ~VotePersonView() override;

  // The marks by vote state: 1 voted for a player, 2 skipped (0 is the template's own look).
  std::array<std::shared_ptr<Engine::Sprite>, 3> voteStateSprites{};
  std::array<Engine::Color, 3> voteStateColors{};
  std::array<std::string, 3> voteStateTexts{};
  Engine::Ref<Engine::Image> voteStateImage;  // optional: without it the state is not shown
  Engine::Ref<Engine::Text> voteStateText;    // optional
  Engine::Ref<Engine::Image> avatarColor;
  Engine::Ref<Engine::Text> nickname;
  Engine::Ref<Engine::GameObject> deadMark;  // shown on a dead player's row (optional)
  // The icon made per voter, under `voterParent`.
  const Engine::Template<Engine::Image>* voterTemplate = nullptr;
  Engine::Ref<Engine::Transform> voterParent;
  Engine::Ref<Engine::GameObject> voteWindow;  // the confirm window, hidden until a tap
  Engine::Ref<Engine::Button> mainButton;
  Engine::Ref<Engine::Button> confirmButton;  // in the window
  Engine::Ref<Engine::Button> cancelButton;   // in the window

  // Raised when this row's window opens (the screen closes the others).
  Engine::Event<VotePersonView*> WindowOpened;

  int OwnerID() const { return ownerID; }
  bool IsInteractable() const { return isInteractable; }
  bool WindowShown() const;
  bool IsDead() const { return dead; }
  std::size_t LockersCount() const { return lockers.size(); }
  std::size_t VoterIconCount() const { return voterIcons.size(); }
  // The state mark shown (0: none yet).
  int ShownState() const { return shownState; }

  void SetVoting(Gameplay::VotingAbility* voting);
  void AddInteractableLocker(const Engine::Object* locker);
  void RemoveInteractableLocker(const Engine::Object* locker);
  // Takes the character's colour and nickname; false (and nothing shown) without a lobby colour.
  virtual bool SetCharacter(GameWorld::Characters::Character* character);
  // Marks whether the row's owner has voted or skipped.
  virtual void UpdateVotes(const Gameplay::VoteTable& votes);
  // The icons of the players who voted for the row's owner.
  virtual void ShowVotes(const Gameplay::VoteTable& votes);
  // Marks the row's owner dead (and locks the row for the rest of the meeting).
  void MarkDead(const Engine::Object* locker);

  void OnClicked();
  virtual void ApplyVote();
  void CancelVote();

 protected:
  void Initialize() override;
  void Dispose() override;
  void ShowState(int state);

  int ownerID = -1;
  Engine::Ref<Gameplay::VotingAbility> voting;

 private:
  void SetButtonInteractable(bool value);

  bool isInteractable = true;
  bool dead = false;
  bool bound = false;
  int shownState = 0;
  std::vector<int> lockers;  // instance ids
  std::vector<Engine::Ref<Engine::GameObject>> voterIcons;
};

// The skip row: votes for nobody (-1). After a skip it locks itself; after a vote for a player
// its button goes.
class SkipVotePanel final : public VotePersonView {
 public:
  ~SkipVotePanel() override;

  Engine::Ref<Engine::Button> button;           // the skip button (the row's main button)
  Engine::Ref<Engine::GameObject> resultLabel;  // "Skipped", in the button's place after the result

  bool SetCharacter(GameWorld::Characters::Character* character) override;
  void UpdateVotes(const Gameplay::VoteTable& votes) override;
  void ShowVotes(const Gameplay::VoteTable& votes) override;

 protected:
  void Initialize() override;
};

}  // namespace UI::Game
