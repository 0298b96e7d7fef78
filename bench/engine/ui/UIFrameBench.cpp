// Cost of the UI's per-frame pass (canvas sizing, full layout rebuild, element list, hit test and
// pointer routing) for a menu screen, headless. Baseline in the same run: an engine frame with no
// UI. The ratio says how many empty frames one UI frame costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/EventSystem.h"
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

void BM_EmptyFrame(benchmark::State& state) {
  RunFrames(state, -1);
}
void BM_MenuFrame(benchmark::State& state) {
  RunFrames(state, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// Collects each run's time per iteration so the ratios print at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double empty = times_["BM_EmptyFrame"];
    if (empty <= 0.0) return;
    for (const auto& [name, t] : times_)
      if (name != "BM_EmptyFrame") std::printf("ratio %s / BM_EmptyFrame = %.1f\n", name.c_str(), t / empty);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
