#pragma once
// One arrow of a tutorial exercise's pad.

#include "scenes/tutorial/tutorial_fine_tuning.h"
#include "scenes/widgets/pad_arrow.h"

using TutorialArrow = PadArrow<TutorialFineTuning>;
