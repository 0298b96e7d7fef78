/*
 * Shows one choice of the vote and turns taps into a vote through a two-step confirm. A click
 * opens the window and raises WindowOpened; confirming passes the row's owner number to the voting
 * ability, which holds the votes. The same number is used both ways on the vote table: as a voter
 * to mark what the owner did, and as a target to list who chose the row. The skip row reuses all
 * of this with owner -1 and adds its own button and label handling.
 */
#include "src/screens/VotePersonView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/characters/Character.h"
#include "src/characters/DeathAbility.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/VotingAbility.h"
#include "src/networking/Network.h"
#include "src/screens/MeetingPlayers.h"

namespace UI::Game {

using Gameplay::VoteState;
using Gameplay::VoteTable;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(VotePersonView, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(SkipVotePanel, VotePersonView);

VotePersonView::~VotePersonView() = default;
SkipVotePanel::~SkipVotePanel() = default;

void VotePersonView::Initialize() {
  LifetimeBehaviour::Initialize();
  if (voteWindow != nullptr) voteWindow->SetActive(false);
  // A row may be marked dead before Initialize runs, and its mark must then stay visible.
  if (deadMark != nullptr && !dead) deadMark->SetActive(false);
  // Passes on any lock taken before this point, when the stored state may already be false.
  SetButtonInteractable(isInteractable);
  if (!bound) {
    if (mainButton != nullptr) mainButton->onClick.Add(this, &VotePersonView::OnClicked);
    if (confirmButton != nullptr) confirmButton->onClick.Add(this, &VotePersonView::ApplyVote);
    if (cancelButton != nullptr) cancelButton->onClick.Add(this, &VotePersonView::CancelVote);
    bound = true;
  }
}

void VotePersonView::Dispose() {
  if (bound) {
    if (mainButton != nullptr) mainButton->onClick.Remove(this, &VotePersonView::OnClicked);
    if (confirmButton != nullptr) confirmButton->onClick.Remove(this, &VotePersonView::ApplyVote);
    if (cancelButton != nullptr) cancelButton->onClick.Remove(this, &VotePersonView::CancelVote);
    bound = false;
  }
  LifetimeBehaviour::Dispose();
}

void VotePersonView::SetVoting(Gameplay::VotingAbility* ability) {
  voting.reset(ability);
}

bool VotePersonView::WindowShown() const {
  return voteWindow != nullptr && voteWindow->activeSelf();
}

void VotePersonView::SetButtonInteractable(bool value) {
  if (mainButton != nullptr) mainButton->set_interactable(value);
}

void VotePersonView::AddInteractableLocker(const Engine::Object* locker) {
  if (locker == nullptr) return;
  const int id = locker->GetInstanceID();
  // Each locker counts once however often it is added, so a single removal is enough to release
  // it.
  if (std::find(lockers.begin(), lockers.end(), id) != lockers.end()) return;
  lockers.push_back(id);
  // Only the first locker changes the button; later ones just join the list.
  if (lockers.size() == 1) {
    isInteractable = false;
    SetButtonInteractable(false);
    // A row locked while its window is open (the time ran out) takes no vote through it.
    if (voteWindow != nullptr) voteWindow->SetActive(false);
  }
}

void VotePersonView::RemoveInteractableLocker(const Engine::Object* locker) {
  if (locker == nullptr) return;
  const auto found = std::find(lockers.begin(), lockers.end(), locker->GetInstanceID());
  if (found == lockers.end()) return;
  lockers.erase(found);
  // The row opens only when its last locker goes. If the panel and a death ability both hold it,
  // removing the panel leaves one locker and the row stays shut.
  if (lockers.empty()) {
    isInteractable = true;
    SetButtonInteractable(true);
  }
}

bool VotePersonView::SetCharacter(GameWorld::Characters::Character* character) {
  Engine::Color colour;
  // The colour is checked before anything is stored, so a refused row keeps its old owner and is
  // hidden.
  if (character == nullptr || !LobbyColorOf(character, colour)) {
    gameObject()->SetActive(false);
    return false;
  }
  ownerID = character->OwnerActorNumber();
  if (avatarColor != nullptr) avatarColor->set_color(colour);
  if (nickname != nullptr) {
    const Service::PlayerInfo* player = Gameplay::Networking::Network::FindPlayer(ownerID);
    nickname->set_text(player != nullptr ? player->nickname : std::to_string(ownerID));
  }
  auto* death = character->GetAbility<GameWorld::Characters::DeathAbility>();
  // The death ability serves as the locker, so the screen's unlock at the start of voting leaves
  // this row locked.
  if (death != nullptr && !death->IsAlive()) MarkDead(death);
  return true;
}

void VotePersonView::MarkDead(const Engine::Object* locker) {
  dead = true;
  // The dead flag itself blocks no taps; the lock does. The caller must pass a locker that won't
  // be removed while the row should stay shut.
  AddInteractableLocker(locker);
  if (deadMark != nullptr) deadMark->SetActive(true);
  if (nickname != nullptr) nickname->set_color(Engine::Color(0.6f, 0.6f, 0.65f, 1.0f));
}

void VotePersonView::ShowState(int state) {
  // States outside 1 and 2 are ignored, which keeps the index inside the three-entry arrays and
  // means a mark, once shown, is never cleared back to 0.
  if (state <= 0 || state > 2 || state == shownState) return;
  shownState = state;
  const auto index = static_cast<std::size_t>(state);
  if (voteStateImage != nullptr) {
    // Without a sprite for this state the image keeps its current one and only changes colour.
    if (voteStateSprites[index]) voteStateImage->set_sprite(voteStateSprites[index]);
    voteStateImage->set_color(voteStateColors[index]);
    voteStateImage->gameObject()->SetActive(true);
  }
  if (voteStateText != nullptr) voteStateText->set_text(voteStateTexts[index]);
}

void VotePersonView::UpdateVotes(const VoteTable& votes) {
  if (voteStateImage == nullptr && voteStateText == nullptr) return;
  for (const auto& [target, voters] : votes) {
    // Looks for the owner among the voters, not the targets. With votes {3: [1, 5], -1: [2]}, rows
    // 1 and 5 show Voted, row 2 shows Skip, and row 3 gets no mark.
    if (std::find(voters.begin(), voters.end(), ownerID) == voters.end()) continue;
    ShowState(target == -1 ? static_cast<int>(VoteState::Skip) : static_cast<int>(VoteState::Voted));
    return;
  }
}

void VotePersonView::ShowVotes(const VoteTable& votes) {
  // Here the owner is the target: with votes {3: [1, 5], -1: [2]}, row 3 gets two icons and the
  // skip row one. Icons are added to those already present, so call this once per result.
  const auto entry = votes.find(ownerID);
  if (entry == votes.end() || voterTemplate == nullptr) return;
  for (const int voter : entry->second) {
    if (voterIcons.size() >= kMaxVoterIcons) break;
    Engine::Color colour;
    // A voter without a lobby colour gets no icon and doesn't count towards the limit.
    if (!LobbyColorOf(voter, colour)) continue;
    Engine::Image* icon = voterTemplate->Instantiate(voterParent ? voterParent.get() : transform());
    if (icon == nullptr) continue;
    icon->set_color(colour);
    icon->gameObject()->SetActive(true);
    voterIcons.emplace_back(icon->gameObject());
  }
}

void VotePersonView::OnClicked() {
  const Gameplay::VotingAbility* ability = voting.get();
  // The lock and the vote state are checked again here, apart from the button's own interactable
  // state.
  if (!isInteractable || ability == nullptr || ability->State() != VoteState::NotVoted) return;
  if (ability->Phase() != Gameplay::MeetingPhase::Voting) return;
  if (voteWindow == nullptr) return;
  voteWindow->SetActive(true);
  // Raised after the window is open; the panel's handler closes every other row's window and
  // passes over this one.
  WindowOpened.Invoke(this);
}

void VotePersonView::ApplyVote() {
  Gameplay::VotingAbility* ability = voting.get();
  // Only from an open window on an unlocked row: a stray confirm sends nothing.
  if (ability != nullptr && isInteractable && WindowShown() && ability->State() == VoteState::NotVoted)
    ability->VoteFor(ownerID);
  // The window closes whether or not a vote was sent.
  CancelVote();
}

// Only hides the window; a vote already sent is not withdrawn.
void VotePersonView::CancelVote() {
  if (voteWindow != nullptr) voteWindow->SetActive(false);
}

void SkipVotePanel::Initialize() {
  // Must precede the base Initialize, which attaches the click handler and sets the interactable
  // state on mainButton.
  if (mainButton == nullptr) mainButton = button;
  if (resultLabel != nullptr) resultLabel->SetActive(false);
  VotePersonView::Initialize();
}

void SkipVotePanel::ShowVotes(const VoteTable& votes) {
  VotePersonView::ShowVotes(votes);
  // The skippers' icons stand beside a label instead of the button.
  if (button != nullptr) button->gameObject()->SetActive(false);
  if (resultLabel != nullptr) resultLabel->SetActive(true);
}

bool SkipVotePanel::SetCharacter(GameWorld::Characters::Character*) {
  // The character is ignored. With -1 as owner, ApplyVote sends a skip and ShowVotes finds the
  // skippers' entry.
  ownerID = -1;
  return true;
}

void SkipVotePanel::UpdateVotes(const VoteTable& votes) {
  VotePersonView::UpdateVotes(votes);
  const Gameplay::VotingAbility* ability = voting.get();
  if (ability == nullptr) return;
  // After a local skip the button stays visible but locked, with the row as its own locker. After
  // a vote for a player it is hidden, and while no vote is cast it is shown.
  if (ability->State() == VoteState::Skip) {
    AddInteractableLocker(this);
  } else if (button != nullptr) {
    button->gameObject()->SetActive(ability->State() == VoteState::NotVoted);
  }
}

}  // namespace UI::Game
