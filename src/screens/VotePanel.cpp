/*
 * Drives the meeting screen from the voting ability's events and a per-frame poll of its phase and
 * time left. Initialize subscribes, builds the rows and runs one update; from then on vote changes
 * refresh the rows, and the end of the vote freezes the screen on its result. Rows are locked by
 * named lockers, so the screen's own lock can come and go without freeing a row that is locked for
 * another reason. When a finished meeting closes, a separate card takes over the outcome line and
 * removes itself by a timer.
 */
#include "src/screens/VotePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/DeathAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/match/GameCycle.h"
#include "src/match/VoteCount.h"
#include "src/match/VotingAbility.h"
#include "src/networking/Network.h"
#include "src/screens/MeetingPlayers.h"
#include "src/screens/VotePersonView.h"
#include "src/screens/WinPanel.h"

namespace UI::Game {

using Gameplay::MeetingPhase;
using Gameplay::VotingAbility;
using GameWorld::Characters::Character;
using GameWorld::Characters::DeathAbility;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates;

VELLUMTIDE_LIFETIME_TYPE(VotePanel, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(EjectionPanel, LifetimeBehaviour);

VotePanel::~VotePanel() = default;
EjectionPanel::~EjectionPanel() = default;

namespace {

// Static storage keeps the reference returned by StatusText valid when there is no status text.
const std::string kEmpty;

// Gives null when there is no brain, body or death ability; BuildRows then treats the local player
// as not dead.
DeathAbility* LocalDeath() {
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  Character* body = brain != nullptr ? brain->Body() : nullptr;
  return body != nullptr ? body->GetAbility<DeathAbility>() : nullptr;
}

}  // namespace

// A result of -1 covers both a tie and a skip, so the votes are counted again to tell the two
// apart.
std::string VotePanel::ResultText(const VotingAbility& voting) {
  if (voting.Result() != -1) return NicknameOf(voting.Result()) + " was ejected.";
  const Gameplay::VoteCount count = Gameplay::CountVotes(voting.Votes());
  return count.ties > 0 ? "No one was ejected. (Tie)" : "No one was ejected. (Skipped)";
}

const std::string& VotePanel::StatusText() const {
  return votingStatusText != nullptr ? votingStatusText->text() : kEmpty;
}

// The skip row's owner is -1, so RowOf(-1) finds that row rather than nothing.
VotePersonView* VotePanel::RowOf(int actor) const {
  for (const Engine::Ref<VotePersonView>& row : votePersonViews)
    if (row && row->OwnerID() == actor) return row.get();
  return nullptr;
}

void VotePanel::Initialize() {
  LifetimeBehaviour::Initialize();
  // A card of the last meeting gives way to the new one.
  for (EjectionPanel* card : Lifetime::GetList<EjectionPanel>().ToList())
    if (card != nullptr) Engine::Object::Destroy(card->gameObject());
  if (WinPanel* win = Lifetime::GetCached<WinPanel>()) win->AddLocker(gameObject());
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  voting.reset(cycle != nullptr ? cycle->GetAbility<VotingAbility>() : nullptr);
  VotingAbility* ability = voting.get();
  // The flag keeps the handlers from being added twice and tells Dispose whether there is anything
  // to remove.
  if (ability != nullptr && !subscribed) {
    ability->VoteValuesChanged.Add(this, &VotePanel::OnVoteValuesChanged);
    ability->VoteEnded.Add(this, &VotePanel::OnVoteEnded);
    ability->MeetingClosed.Add(this, &VotePanel::OnMeetingClosed);
    subscribed = true;
  }
  if (confirmRoot != nullptr) confirmRoot->SetActive(false);
  if (confirmButton != nullptr) confirmButton->onClick.Add(this, &VotePanel::OnConfirm);
  if (titleText != nullptr && ability != nullptr) {
    titleText->set_text(ability->Type() == Gameplay::VoteType::DeadBodyReported
                            ? NicknameOf(ability->Caller()) + " reported a body"
                            : "Emergency meeting called by " + NicknameOf(ability->Caller()));
  }
  // Must come before the next two steps: it sets localDead for the ghost note and creates the rows
  // that the first vote refresh fills in.
  BuildRows();
  if (ghostNote != nullptr) ghostNote->SetActive(localDead);
  // Brings the rows up to date with votes already in the table, since the event reports only later
  // changes.
  if (ability != nullptr) OnVoteValuesChanged(ability);
  EnableUpdates(this);
  // Runs one update by hand so that the row lock, status line and grid are set before the first
  // regular update.
  OnUpdate();
}

void VotePanel::Dispose() {
  DisableUpdates(this);
  if (VotingAbility* ability = voting.get(); ability != nullptr && subscribed) {
    ability->VoteValuesChanged.Remove(this, &VotePanel::OnVoteValuesChanged);
    ability->VoteEnded.Remove(this, &VotePanel::OnVoteEnded);
    ability->MeetingClosed.Remove(this, &VotePanel::OnMeetingClosed);
  }
  subscribed = false;
  if (confirmButton != nullptr) confirmButton->onClick.Remove(this, &VotePanel::OnConfirm);
  // The row references are tested because a row may already be destroyed when the panel goes.
  for (const Engine::Ref<VotePersonView>& row : votePersonViews)
    if (row) row->WindowOpened.Remove(this, &VotePanel::CloseOtherWindows);
  votePersonViews.clear();
  // Last: the win screen may show at once.
  if (WinPanel* win = Lifetime::GetCached<WinPanel>()) win->RemoveLocker(gameObject());
  LifetimeBehaviour::Dispose();
}

void VotePanel::BuildRows() {
  VotingAbility* ability = voting.get();
  DeathAbility* localDeath = LocalDeath();
  localDead = localDeath != nullptr && !localDeath->IsAlive();
  if (SkipVotePanel* skip = skipVotePanel.get()) {
    skip->SetVoting(ability);
    // Sets the row's owner to -1, the target under which skip votes are stored.
    skip->SetCharacter(nullptr);
    skip->WindowOpened.Add(this, &VotePanel::CloseOtherWindows);
    votePersonViews.emplace_back(skip);
  }
  std::vector<Character*> characters;
  for (Character* c : Lifetime::GetList<Character>())
    if (c != nullptr && c->View() != nullptr && !c->IsDestroyRequested()) characters.push_back(c);
  // Sorting by actor number makes the row order independent of the order in which the characters
  // are listed.
  std::sort(characters.begin(), characters.end(),
            [](const Character* a, const Character* b) { return a->OwnerActorNumber() < b->OwnerActorNumber(); });
  for (Character* c : characters) {
    if (votePersonTemplate == nullptr) break;
    // The test is > because the skip row is in the list too. With it, 16 players make 17 entries:
    // the 16th is added at size 16, and a 17th player stops at size 17.
    if (votePersonViews.size() > kMaxRows) {
      Engine::Debug::LogError("More players than vote rows; the rest get none", this);
      break;
    }
    VotePersonView* row = votePersonTemplate->Instantiate(rowsParent.get());
    if (row == nullptr) continue;
    row->SetVoting(ability);
    // A character without a lobby colour gets no row, so the new instance is destroyed before it
    // is subscribed or stored.
    if (!row->SetCharacter(c)) {
      Engine::Object::Destroy(row->gameObject());
      continue;
    }
    row->WindowOpened.Add(this, &VotePanel::CloseOtherWindows);
    votePersonViews.emplace_back(row);
  }
  // A ghost watches: every row stays locked for the whole meeting.
  if (localDead)
    for (const Engine::Ref<VotePersonView>& row : votePersonViews)
      if (row) row->AddInteractableLocker(localDeath);
}

void VotePanel::LockRows(bool locked) {
  // OnUpdate calls this each frame, so an unchanged state returns before touching the rows.
  if (locked == rowsLockedByScreen) return;
  rowsLockedByScreen = locked;
  for (const Engine::Ref<VotePersonView>& row : votePersonViews) {
    if (!row) continue;
    if (locked) {
      row->AddInteractableLocker(this);
    } else {
      row->RemoveInteractableLocker(this);
    }
  }
}

void VotePanel::CloseOtherWindows(VotePersonView* opened) {
  // CancelVote only hides a window, so calling it on rows with none open changes nothing.
  for (const Engine::Ref<VotePersonView>& row : votePersonViews)
    if (row && row.get() != opened) row->CancelVote();
}

void VotePanel::OnVoteValuesChanged(VotingAbility* ability) {
  const Gameplay::VoteTable& votes = ability->Votes();
  for (const Engine::Ref<VotePersonView>& ref : votePersonViews) {
    VotePersonView* row = ref.get();
    if (row == nullptr) continue;
    row->UpdateVotes(votes);
    // A player who left mid-meeting can no longer be voted for.
    if (row->OwnerID() != -1 && !row->IsDead() && Gameplay::Networking::Network::FindPlayer(row->OwnerID()) == nullptr)
      row->MarkDead(row);
  }
}

void VotePanel::OnVoteEnded(VotingAbility* ability, int result) {
  // From here OnUpdate leaves the locks and status alone, so the countdown can't overwrite the
  // result line.
  ended = true;
  // Clearing the flag first makes LockRows go through the rows even if they were already locked; a
  // row ignores a locker it already holds.
  rowsLockedByScreen = false;
  LockRows(true);
  const Gameplay::VoteTable& votes = ability->Votes();
  for (const Engine::Ref<VotePersonView>& row : votePersonViews) {
    if (!row) continue;
    // UpdateVotes must run before ShowVotes: on the skip row the first may show the button again,
    // and the second hides it for good.
    row->UpdateVotes(votes);
    row->ShowVotes(votes);
  }
  // Without the -1 test, a meeting that ejects nobody would mark the skip row dead, since its
  // owner is also -1.
  if (VotePersonView* row = RowOf(result); row != nullptr && result != -1) row->MarkDead(this);
  if (votingStatusText != nullptr) votingStatusText->set_text(ResultText(*ability));
  if (ability->WaitsForConfirm() && confirmRoot != nullptr) {
    confirmRoot->SetActive(true);
    // Clients other than the master see the button but can't press it.
    if (confirmButton != nullptr) confirmButton->set_interactable(Gameplay::Networking::Network::IsMasterClient());
    Engine::Color colour;
    if (confirmAvatar != nullptr && LobbyColorOf(MasterActor(), colour)) confirmAvatar->set_color(colour);
  }
}

void VotePanel::OnConfirm() {
  if (VotingAbility* ability = voting.get()) ability->Confirm();
}

void VotePanel::OnMeetingClosed(VotingAbility* ability) {
  // A meeting that closes before its vote has ended has no outcome to show, so it leaves no card.
  if (ejectionTemplate == nullptr || !ended) return;
  if (EjectionPanel* card = ejectionTemplate->Instantiate()) card->Show(ResultText(*ability), ability->Result());
}

void VotePanel::SetStatus(int phase, int seconds) {
  // The text is rebuilt only when the phase or whole second changes. Both fields start at -1,
  // which no real countdown gives, so the first call gets through.
  if (phase == shownPhase && seconds == shownSeconds) return;
  shownPhase = phase;
  shownSeconds = seconds;
  if (votingStatusText == nullptr) return;
  const std::string n = std::to_string(seconds);
  votingStatusText->set_text(phase == static_cast<int>(MeetingPhase::Discussion) ? "Voting starts in " + n + "s"
                                                                                 : "Voting ends in " + n + "s");
}

void VotePanel::FitOrientation() {
  if (rowsGrid == nullptr || area == nullptr) return;
  const Engine::Rect r = area->rect();
  // A width of zero or less is skipped without being stored, so a later frame tries again once the
  // area has a size.
  if (r.width <= 0.0f || (r.width == shownWidth && r.height == shownHeight)) return;
  shownWidth = r.width;
  shownHeight = r.height;
  const int columns = r.width >= r.height ? 2 : 1;
  rowsGrid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
  rowsGrid->constraintCount = columns;
  const float width = columns == 2 ? (r.width - rowsGrid->spacing.x) / 2.0f : r.width;
  // In a 1000 by 600 area with spacing 20, each of two cells gets (1000 - 20) / 2 - 1 = 489. At
  // 600 by 1000 the single cell gets 599. Narrow areas stop at 200.
  rowsGrid->cellSize.x = std::max(200.0f, width - 1.0f);
}

void VotePanel::OnUpdate() {
  FitOrientation();
  const VotingAbility* ability = voting.get();
  if (ability == nullptr || ended) return;
  const MeetingPhase phase = ability->Phase();
  // Rounding up shows 5 for 4.2 seconds left and reaches 0 only when no time remains; negative
  // time counts as 0.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0f, ability->PhaseLeft())));
  if (phase == MeetingPhase::Discussion) {
    LockRows(true);
    SetStatus(static_cast<int>(phase), seconds);
  } else if (phase == MeetingPhase::Voting) {
    // Removes only the panel's own lock; dead players' rows and a ghost's rows stay locked.
    LockRows(false);
    SetStatus(static_cast<int>(phase), seconds);
  }
}

void EjectionPanel::Initialize() {
  LifetimeBehaviour::Initialize();
  // The countdown starts here; until then left is 0 and OnUpdate does nothing.
  left = seconds;
  if (WinPanel* win = Lifetime::GetCached<WinPanel>()) win->AddLocker(gameObject());
  EnableUpdates(this);
}

void EjectionPanel::Dispose() {
  DisableUpdates(this);
  if (WinPanel* win = Lifetime::GetCached<WinPanel>()) win->RemoveLocker(gameObject());
  LifetimeBehaviour::Dispose();
}

void EjectionPanel::Show(const std::string& line, int ejected) {
  if (text != nullptr) text->set_text(line);
  Engine::Color colour;
  // For -1 the lookup is skipped. A player whose colour can't be found also gets no avatar, while
  // the text still shows.
  const bool known = ejected != -1 && LobbyColorOf(ejected, colour);
  if (avatar != nullptr) {
    avatar->gameObject()->SetActive(known);
    if (known) avatar->set_color(colour);
  }
}

void EjectionPanel::OnUpdate() {
  // Once the time has run out, further updates before the object is gone don't ask for its
  // destruction again.
  if (left <= 0.0f) return;
  left -= Engine::Time::unscaledDeltaTime();
  if (left <= 0.0f) Engine::Object::Destroy(gameObject());
}

}  // namespace UI::Game
