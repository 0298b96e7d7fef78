/*
 * Holds the loading scene with a locker until consent is stored, then activates the analytics
 * starters. Awake takes the locker and either runs PassThrough, when consent was given before, or
 * shows the window and leaves the rest to Accept. On both ways the starters are activated before
 * the locker is removed.
 */
#include "src/menu/GDPRWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "src/menu/LoadingScene.h"
#include "src/settings/Analytics.h"

namespace UI::Menu {

GDPRWindow::~GDPRWindow() = default;

bool GDPRWindow::Accepted() {
  return Engine::Prefs::GetInt(Analytics::kConsentKey, 0) != 0;
}

void GDPRWindow::SetAccepted(bool value) {
  Engine::Prefs::SetInt(Analytics::kConsentKey, value ? 1 : 0);
  // Written at once: a crash right after accepting must not ask again.
  Engine::Prefs::Save();
}

LoadingScene* GDPRWindow::Loading() {
  // Looked up on first use and again as long as none is found, so callers must expect null.
  if (loading.get() == nullptr) loading = LoadingScene::Find();
  return loading.get();
}

void GDPRWindow::Awake() {
  LoadingScene* scene = Loading();
  if (scene != nullptr) scene->AddLocker(this);
  if (Accepted()) {
    if (Engine::GameObject* w = window.get()) w->SetActive(false);
    StartCoroutine(PassThrough());
    return;
  }
  Engine::Debug::Log("Consent window shown", this);
  if (Engine::GameObject* w = window.get()) w->SetActive(true);
}

Engine::Routine GDPRWindow::PassThrough() {
  co_await Engine::WaitForNextFrame{};
  StartAnalytics();
  if (LoadingScene* scene = Loading()) scene->RemoveLocker(this);
}

void GDPRWindow::Accept() {
  // accepting_ is never reset, so a second click cannot start AfterAccept twice.
  if (Accepted() || accepting_) return;
  accepting_ = true;
  SetAccepted(true);
  Engine::Debug::Log("Consent accepted", this);
  if (Engine::GameObject* w = window.get()) w->SetActive(false);
  StartCoroutine(AfterAccept());
}

Engine::Routine GDPRWindow::AfterAccept() {
  // Two steps of 0.2 real seconds: the starters wake after the first, and the locker goes after
  // about 0.4 s.
  co_await Engine::WaitForSecondsRealtime{kStepSeconds};
  StartAnalytics();
  co_await Engine::WaitForSecondsRealtime{kStepSeconds};
  if (LoadingScene* scene = Loading()) scene->RemoveLocker(this);
}

void GDPRWindow::StartAnalytics() {
  for (const auto& starter : analyticsStarters)
    if (Engine::GameObject* go = starter.get()) go->SetActive(true);
}

}  // namespace UI::Menu
