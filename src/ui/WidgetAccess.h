#pragma once
// The few widget operations the UI framework needs (rectangles, canvas groups, scalers, buttons),
// gathered in one place so the panels' rules read apart from the widget library's spelling.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Types.h"

namespace Engine {
class RectTransform;
class CanvasGroup;
class CanvasScaler;
class Button;
class Tween;
}  // namespace Engine

namespace Packages::UIController::Widgets {

Engine::RectTransform* RectOf(Engine::GameObject* go);
Engine::Vector2 AnchoredPosition(const Engine::RectTransform* rect);
void SetAnchoredPosition(Engine::RectTransform* rect, Engine::Vector2 value);
Engine::Vector2 SizeDelta(const Engine::RectTransform* rect);
void SetSizeDelta(Engine::RectTransform* rect, Engine::Vector2 value);
// Real-time tweens (UI keeps moving while game time is paused); `rect` is the kill key.
void TweenAnchoredPosition(Engine::RectTransform* rect, Engine::Vector2 end, float seconds);
void TweenSizeDelta(Engine::RectTransform* rect, Engine::Vector2 end, float seconds);
void CompleteTweens(const Engine::RectTransform* rect);
bool IsTweening(const Engine::RectTransform* rect);

// The rectangle of the first canvas scaler on `go` or above it (inactive ones included).
Engine::RectTransform* ScalingCanvasRectAbove(Engine::GameObject* go);
// The canvas scale (screen pixels per canvas unit) of that rectangle; (1, 1) when unknown.
Engine::Vector2 CanvasScaleOf(const Engine::RectTransform* canvasRect);

Engine::CanvasGroup* GetOrAddCanvasGroup(Engine::GameObject* go);
Engine::CanvasGroup* CanvasGroupOf(Engine::GameObject* go);
float Alpha(const Engine::CanvasGroup* group);
void SetAlpha(Engine::CanvasGroup* group, float alpha);
void SetInteraction(Engine::CanvasGroup* group, bool interactable, bool blocksRaycasts);
bool Interactable(const Engine::CanvasGroup* group);
bool BlocksRaycasts(const Engine::CanvasGroup* group);
void FadeAlpha(Engine::CanvasGroup* group, float end, float seconds);
void CompleteTweens(const Engine::CanvasGroup* group);

Engine::CanvasScaler* CanvasScalerOf(Engine::GameObject* go);
void SetScalerReference(Engine::CanvasScaler* scaler, Engine::Vector2 referenceResolution, float matchWidthOrHeight);
// Every object in the loaded scenes carrying a canvas scaler (inactive ones included).
std::vector<Engine::GameObject*> ObjectsWithCanvasScaler();

Engine::Button* ButtonOf(Engine::GameObject* go);
// Click listeners by token.
std::uint64_t AddClickListener(Engine::Button* button, std::function<void()> listener);
void RemoveClickListener(Engine::Button* button, std::uint64_t token);

}  // namespace Packages::UIController::Widgets
