/*
 * Checks the UI tweens by starting them, stepping a fixed number of frames and comparing the
 * animated properties with hand-computed values. The expected numbers rest on a frame of 0.02 s
 * and on linear easing, so a change to the test frame time breaks them. The last two tests cover
 * targets that vanish or were never given.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UITweens.h"

using namespace Engine;

namespace {

class UITweenTest : public UITest::UIFixture {};

TEST_F(UITweenTest, PanelSlidesAndFadesInRealTimeWhileTheGameIsPaused) {
  // A panel opening from the left over 0.25 s, as menus do when they pause the game.
  RectTransform* panel = DefaultControls::CreateRect(root(), "Panel", Vector2(1080, 1920));
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  group->set_alpha(0.0f);
  panel->set_anchoredPosition(Vector2(-1080, 0));
  Time::set_timeScale(0.0f);
  UITweens::AnchorPos(panel, Vector2(0, 0), 0.25f).SetEase(Ease::Linear).SetUpdate(true);
  UITweens::Fade(group, 1.0f, 0.25f).SetEase(Ease::Linear).SetUpdate(true);
  // Five frames are 0.1 s of 0.25 s, or 40 %: x is -1080 + 0.4 * 1080 = -648 and alpha 0.4. Eight
  // more pass the end, where both must rest exactly on their targets.
  Step(5);
  EXPECT_NEAR(panel->anchoredPosition().x, -648.0f, 1e-2f);
  EXPECT_NEAR(group->alpha(), 0.4f, 1e-4f);
  Step(8);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_NEAR(panel->worldRect().xMin(), 0.0f, 1e-3f);
}

TEST_F(UITweenTest, SizeGraphicFadeAndColour) {
  Image* image = DefaultControls::CreateImage(root(), "Img", Color(1, 0, 0, 1), Vector2(100, 100));
  UITweens::SizeDelta(image->rectTransform(), Vector2(300, 50), 0.2f).SetEase(Ease::Linear);
  UITweens::Fade(image, 0.0f, 0.2f).SetEase(Ease::Linear);
  // Halfway through 0.2 s, the size is midway between (100, 100) and (300, 50).
  Step(5);
  EXPECT_NEAR(image->rectTransform()->sizeDelta().x, 200.0f, 1e-3f);
  EXPECT_NEAR(image->rectTransform()->sizeDelta().y, 75.0f, 1e-3f);
  EXPECT_NEAR(image->color().a, 0.5f, 1e-4f);
  Step(5);
  // Started only after the fade has ended, as both tweens write to the image's colour.
  UITweens::Color(image, Color(0, 0, 1, 1), 0.1f).SetEase(Ease::Linear);
  Step(5);
  EXPECT_FLOAT_EQ(image->color().b, 1.0f);
  EXPECT_FLOAT_EQ(image->color().r, 0.0f);
}

TEST_F(UITweenTest, TweenOfADestroyedPanelStopsQuietly) {
  LogCapture log;
  RectTransform* panel = DefaultControls::CreateRect(root(), "Panel");
  Tween t = UITweens::AnchorPos(panel, Vector2(500, 0), 1.0f);
  Step(2);
  Object::Destroy(panel->gameObject());
  // At 1.2 s this outlasts the tween, so it would have reached its end had the panel lived.
  Step(60);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(UITweenTest, TweensWithoutATargetAreRefusedAndLogged) {
  Engine::LogCapture log;
  EXPECT_FALSE(UITweens::AnchorPos(nullptr, Vector2(1, 1), 1.0f).IsActive());
  EXPECT_FALSE(UITweens::SizeDelta(nullptr, Vector2(1, 1), 1.0f).IsActive());
  // The casts pick the overload, since a bare nullptr would fit both kinds of target.
  EXPECT_FALSE(UITweens::Fade(static_cast<CanvasGroup*>(nullptr), 0.0f, 1.0f).IsActive());
  EXPECT_FALSE(UITweens::Fade(static_cast<Graphic*>(nullptr), 0.0f, 1.0f).IsActive());
  EXPECT_FALSE(UITweens::Color(nullptr, Color::white, 1.0f).IsActive());
  EXPECT_EQ(log.Count(Engine::LogType::Error, "no target given"), 5);
  Step(2);
}

}  // namespace
