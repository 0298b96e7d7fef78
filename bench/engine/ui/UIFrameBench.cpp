// Cost of the UI's per-frame pass (canvas sizing, full layout rebuild, element list, hit test and
// pointer routing) for a menu screen, headless. Baseline in the same run: the same work written
// directly over flat arrays for the same rectangles (an engine frame with no UI, every rectangle
// re-anchored to its parent, the layout groups' children stacked, the topmost raycast target under
// the pointer found and a press routed to it; checked to land every rectangle where the UI does).
// Goal: the UI frame within 3x the direct pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchVerdict.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

namespace {

ManualPointer g_pointer;

void Start() {
  RuntimeOptions o;
  o.fixedDt = 0.016;
  o.fast = true;
  o.seeded = true;
  Runtime::Initialize(o);
  UISystem::SetScreenSizeOverride(1080, 1920);
}

// A lobby-like screen: a header, a column of 8 buttons, and a scroll list of `rows` player rows.
void BuildMenu(int rows) {
  Canvas* canvas = DefaultControls::CreateCanvas("Canvas", Vector2(1080, 1920), 0.0f);
  DefaultControls::CreateEventSystem()->set_pointerSource(&g_pointer);
  Transform* root = canvas->transform();
  DefaultControls::CreateText(root, "Title", "Lobby", 72);
  RectTransform* column = DefaultControls::CreateRect(root, "Column", Vector2(500, 900));
  column->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 10;
  for (int i = 0; i < 8; ++i) DefaultControls::CreateButton(column->transform(), "Button");
  ScrollRect* list = DefaultControls::CreateScrollView(root, Vector2(600, 800));
  for (int i = 0; i < rows; ++i) {
    Button* row = DefaultControls::CreateButton(list->content()->transform(), "Player " + std::to_string(i));
    row->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 80;
  }
}

void RunFrames(benchmark::State& state, int rows) {
  Start();
  if (rows >= 0) BuildMenu(rows);
  for (int i = 0; i < 30; ++i) Runtime::Tick();  // warm-up
  int frame = 0;
  for (auto _ : state) {
    g_pointer.MoveTo(Vector2(300.0f + static_cast<float>(frame % 400), 900.0f));
    g_pointer.Press(frame % 20 == 10);
    Runtime::Tick();
    ++frame;
  }
  Runtime::Shutdown();
}

// One rectangle of the built menu, flattened: parents come before their children.
struct FlatRect {
  int parent = -1;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  bool stackedChild = false;  // placed by its parent's vertical layout group
  float preferredHeight = 0.0f;
  float spacing = 0.0f;  // of the group this rectangle owns, if any
  bool target = false;   // a graphic that takes raycasts
  Rect rect;
  float stackCursor = 0.0f;
};

void Flatten(Transform* t, int parent, std::vector<FlatRect>& out, std::vector<RectTransform*>& sources) {
  RectTransform* rt = t->gameObject()->GetComponent<RectTransform>();
  int self = parent;
  if (rt != nullptr) {
    FlatRect f;
    f.parent = parent;
    f.anchorMin = rt->anchorMin();
    f.anchorMax = rt->anchorMax();
    f.pivot = rt->pivot();
    f.position = rt->anchoredPosition();
    f.size = rt->sizeDelta();
    Transform* up = t->parent();
    f.stackedChild = up != nullptr && up->gameObject()->GetComponent<VerticalLayoutGroup>() != nullptr;
    if (auto* element = t->gameObject()->GetComponent<LayoutElement>())
      f.preferredHeight = element->preferredHeightValue;
    if (f.preferredHeight <= 0.0f) f.preferredHeight = f.size.y;
    if (auto* group = t->gameObject()->GetComponent<VerticalLayoutGroup>()) f.spacing = group->spacing;
    f.target = t->gameObject()->GetComponent<Graphic>() != nullptr;
    out.push_back(f);
    sources.push_back(rt);
    self = static_cast<int>(out.size()) - 1;
  }
  for (int i = 0; i < t->childCount(); ++i) Flatten(t->GetChild(i), self, out, sources);
}

// The direct form of the UI's frame over the same rectangles.
int DirectPass(std::vector<FlatRect>& rects, const Vector2& pointer, bool pressed, int& clicks) {
  for (FlatRect& f : rects) {
    f.stackCursor = 0.0f;
    const Rect parent = f.parent >= 0 ? rects[static_cast<std::size_t>(f.parent)].rect : Rect(0, 0, 1080, 1920);
    if (f.stackedChild) {
      FlatRect& group = rects[static_cast<std::size_t>(f.parent)];
      f.rect = Rect(parent.x, parent.yMax() - group.stackCursor - f.preferredHeight, parent.width, f.preferredHeight);
      group.stackCursor += f.preferredHeight + group.spacing;
      continue;
    }
    const float minX = parent.x + parent.width * f.anchorMin.x, maxX = parent.x + parent.width * f.anchorMax.x;
    const float minY = parent.y + parent.height * f.anchorMin.y, maxY = parent.y + parent.height * f.anchorMax.y;
    const float w = maxX - minX + f.size.x, h = maxY - minY + f.size.y;
    const float cx = minX + (maxX - minX) * f.pivot.x + f.position.x,
                cy = minY + (maxY - minY) * f.pivot.y + f.position.y;
    f.rect = Rect(cx - w * f.pivot.x, cy - h * f.pivot.y, w, h);
  }
  int hit = -1;
  for (int i = static_cast<int>(rects.size()) - 1; i >= 0; --i) {
    const FlatRect& f = rects[static_cast<std::size_t>(i)];
    if (f.target && f.rect.Contains(pointer)) {
      hit = i;
      break;
    }
  }
  if (pressed && hit >= 0) ++clicks;
  return hit;
}

void RunDirect(benchmark::State& state, int rows) {
  Start();
  BuildMenu(rows);
  for (int i = 0; i < 30; ++i) Runtime::Tick();  // the UI's own rectangles settle
  std::vector<FlatRect> rects;
  std::vector<Canvas*> canvases = Canvas::roots();
  std::vector<RectTransform*> sources;
  for (Canvas* canvas : canvases) Flatten(canvas->transform(), -1, rects, sources);
  // The direct pass must land every rectangle where the UI put it, or it is not the same work.
  int unused = 0;
  DirectPass(rects, Vector2(0, 0), false, unused);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect a = rects[i].rect, b = sources[i]->worldRect();
    if (std::abs(a.x - b.x) > 0.5f || std::abs(a.y - b.y) > 0.5f || std::abs(a.width - b.width) > 0.5f ||
        std::abs(a.height - b.height) > 0.5f) {
      state.SkipWithError(("the direct layout misplaces " + sources[i]->gameObject()->name()).c_str());
      Runtime::Shutdown();
      return;
    }
  }
  // The direct pass replaces the UI from here on.
  for (Canvas* canvas : canvases) canvas->gameObject()->SetActive(false);
  for (int i = 0; i < 30; ++i) Runtime::Tick();
  state.counters["rects"] = static_cast<double>(rects.size());
  int frame = 0, clicks = 0;
  for (auto _ : state) {
    Runtime::Tick();
    const int hit =
        DirectPass(rects, Vector2(300.0f + static_cast<float>(frame % 400), 900.0f), frame % 20 == 10, clicks);
    benchmark::DoNotOptimize(hit);
    ++frame;
  }
  benchmark::DoNotOptimize(clicks);
  Runtime::Shutdown();
}

void BM_MenuFrame(benchmark::State& state) {
  RunFrames(state, static_cast<int>(state.range(0)));
}
void BM_DirectMenuPass(benchmark::State& state) {
  RunDirect(state, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_DirectMenuPass)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  BenchVerdict::Goals goals;
  for (const char* rows : {"20", "100"})
    goals.Ratio(std::string("BM_MenuFrame/") + rows, std::string("BM_DirectMenuPass/") + rows, 3.0);
  return BenchVerdict::Run(argc, argv, goals);
}
