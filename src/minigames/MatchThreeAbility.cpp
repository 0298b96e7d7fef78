/*
 * Runs a puzzle of nine pieces on a 3 by 3 board, solved when each row holds a single id. The
 * elements list is kept sorted by sibling index, so a piece's place in it is also its slot in
 * positions; the shuffle and each finished swap sort it again to keep that true. PassiveAct finds
 * the piece under the pointer, MouseDown remembers it, and MouseUp turns the drag into a swap with
 * the piece above or below. While a swap runs, PassiveAct only advances it, and Check reports
 * success after it has settled.
 */
#include "src/minigames/MatchThreeAbility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Puzzles {

using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(MatchThreeAbility, PuzzleCharacterAbility, IPassiveAbility);

MatchThreeAbility::~MatchThreeAbility() = default;

void MatchThreeAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  if (setUp) return;
  setUp = true;
  // The shuffle indexes both lists as a full 3 by 3 board, so any other size is left unshuffled.
  if (elements.size() != 9 || positions.size() != 9) return;
  // A board solved at opening is shuffled again.
  for (int i = 0; i < kMaxShuffles; ++i) {
    MixColumnsElements();
    if (!GetStatus()) break;
  }
}

void MatchThreeAbility::SortBySibling() {
  std::sort(elements.begin(), elements.end(), [](const MatchElement* a, const MatchElement* b) {
    return a->transform()->GetSiblingIndex() < b->transform()->GetSiblingIndex();
  });
}

// Shuffles each column within itself. Player moves are vertical too, so a piece never leaves its
// column and the authored order can always be reached again by swaps.
void MatchThreeAbility::MixColumnsElements() {
  const std::vector<MatchElement*> authored = elements;
  std::vector<int> slotOf(9, -1);
  for (int c = 0; c < 3; ++c) {
    std::vector<int> given;
    for (int r = 0; r < 3; ++r) {
      int row = 0;
      do {
        row = Engine::Random::Range(0, 3);
      } while (std::find(given.begin(), given.end(), row) != given.end());
      given.push_back(row);
      // The piece authored at index 7 (column 1, row 2) that draws row 0 goes to slot 1.
      slotOf[static_cast<std::size_t>(c + 3 * r)] = 3 * row + c;
    }
  }
  for (std::size_t k = 0; k < authored.size(); ++k)
    authored[k]->transform()->set_position(positions[static_cast<std::size_t>(slotOf[k])]->position());
  // Setting one index moves the others: repeat until every piece sits at its own.
  for (int pass = 0; pass < 16; ++pass) {
    bool settled = true;
    for (std::size_t k = 0; k < authored.size(); ++k) {
      if (authored[k]->transform()->GetSiblingIndex() == slotOf[k]) continue;
      authored[k]->transform()->SetSiblingIndex(slotOf[k]);
      settled = false;
    }
    if (settled) break;
  }
  SortBySibling();
  interactable = true;
}

int MatchThreeAbility::IndexOf(const MatchElement* element) const {
  const auto at = std::find(elements.begin(), elements.end(), element);
  return at == elements.end() ? -1 : static_cast<int>(at - elements.begin());
}

bool MatchThreeAbility::GetStatus() const {
  if (elements.size() != 9) return false;
  for (std::size_t r = 0; r < 3; ++r)
    if (elements[3 * r]->id != elements[3 * r + 1]->id || elements[3 * r]->id != elements[3 * r + 2]->id) return false;
  return true;
}

void MatchThreeAbility::Check() {
  if (GetStatus() && Unit() != nullptr) Unit()->Report(true);
}

void MatchThreeAbility::MouseDown() {
  up = false;
  startPos = Engine::Input::mousePosition();
  // This is null when the press missed the pieces, and MouseUp then ignores the release.
  selected = targetElement;
}

void MatchThreeAbility::MouseUp() {
  up = true;
  MatchElement* piece = selected.get();
  selected = nullptr;
  if (piece == nullptr) return;
  const Engine::Vector3 now = Engine::Input::mousePosition();
  const Engine::Vector3 moved = now - startPos;
  // The length counts both axes, but the direction below comes from y alone, so a long sideways
  // drag that ends slightly higher still swaps upwards.
  if (std::sqrt(moved.x * moved.x + moved.y * moved.y) < minDistance) return;
  const int i = IndexOf(piece);
  if (i < 0) return;
  // Up the screen: the neighbour above; down or level: the one below.
  const int j = now.y > startPos.y ? i - 3 : i + 3;
  if (j < 0 || j > 8) return;
  // The targets are crossed, each piece getting the other's slot. They come from positions, not
  // from the pieces, so small placement errors cannot build up.
  MoveElements(piece, positions[static_cast<std::size_t>(j)]->position(), elements[static_cast<std::size_t>(j)],
               positions[static_cast<std::size_t>(i)]->position());
}

void MatchThreeAbility::MoveElements(MatchElement* first, Engine::Vector3 firstPos, MatchElement* second,
                                     Engine::Vector3 secondPos) {
  if (first == nullptr || second == nullptr || swapping) return;
  interactable = false;
  swapping = true;
  // The negative settle marks the moving stage; AdvanceSwap sets it to kSettleSeconds once the
  // pieces have landed.
  swap = Swap{first, second, firstPos, secondPos, 0.0f, -1.0f};
}

void MatchThreeAbility::AdvanceSwap() {
  const float dt = Engine::Time::deltaTime();
  // In this second stage the pieces are already in place, and the result is checked only when the
  // pause has run out.
  if (swap.settle >= 0.0f) {
    swap.settle -= dt;
    if (swap.settle > 0.0f) return;
    swapping = false;
    Check();
    interactable = true;
    return;
  }
  swap.progress += dt * kSwapRate;
  if (swap.progress < 1.0f) {
    Engine::Transform* a = swap.first->transform();
    Engine::Transform* b = swap.second->transform();
    // Each step starts from the current position, not the original one, so at progress 0.5 a piece
    // covers half of what is left. The exact target is set once progress reaches 1.
    a->set_position(Engine::Vec::Lerp(a->position(), swap.firstTo, swap.progress));
    b->set_position(Engine::Vec::Lerp(b->position(), swap.secondTo, swap.progress));
    return;
  }
  swap.first->transform()->set_position(swap.firstTo);
  swap.second->transform()->set_position(swap.secondTo);
  // Both indices are read before either is written, because the first SetSiblingIndex can already
  // shift the other piece.
  const int a = swap.first->transform()->GetSiblingIndex();
  const int b = swap.second->transform()->GetSiblingIndex();
  swap.first->transform()->SetSiblingIndex(b);
  swap.second->transform()->SetSiblingIndex(a);
  SortBySibling();
  // The indicator's state slot: the second material of a two-part lamp, else its only one.
  if (lights != nullptr && lights->materialCount() >= 1) {
    std::vector<std::shared_ptr<Engine::Material>> materials = lights->sharedMaterials();
    materials[std::min<std::size_t>(1, materials.size() - 1)] = GetStatus() ? enable : disable;
    lights->set_sharedMaterials(std::move(materials));
  }
  swap.settle = kSettleSeconds;
}

void MatchThreeAbility::PassiveAct() {
  if (swapping) {
    AdvanceSwap();
    return;
  }
  if (!interactable) return;
  // Cleared on each pass, so a press beside the pieces cannot pick up the one hovered before.
  targetElement = nullptr;
  Engine::RaycastHit hit;
  if (targetCamera != nullptr &&
      Engine::Physics::Raycast(targetCamera->ScreenPointToRay(Engine::Input::mousePosition()), hit,
                               Engine::Physics::kInfinity, puzzleLayer) &&
      hit.collider != nullptr) {
    auto* element = hit.collider->gameObject()->GetComponent<MatchElement>();
    if (element != nullptr && IndexOf(element) >= 0) targetElement = element;
  }
  // Comes after the raycast, because MouseDown takes the targetElement found in this same call.
  if (Engine::Input::GetMouseButtonDown(0)) MouseDown();
  if (Engine::Input::GetMouseButtonUp(0)) MouseUp();
}

}  // namespace GameWorld::Puzzles
