#pragma once
// One arrow of the fine-tuning pad.

#include "scenes/result/finetuning.h"
#include "scenes/widgets/pad_arrow.h"

using FinetuningArrow = PadArrow<Finetuning>;
