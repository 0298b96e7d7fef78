#pragma once
// Easing curves: map normalised time t in [0, 1] to progress (overshooting curves leave [0, 1]).

namespace Engine {

enum class Ease {
  Unset,  // the tween takes Tweens::defaultEase() when it starts
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

float EaseEvaluate(Ease ease, float t);

}  // namespace Engine
