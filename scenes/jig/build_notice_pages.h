#pragma once
// The five-page notice of the jig scene: how to wear the jig and take the picture, one page at
// a time with a row of page indicators (a tap on one opens that page) and Continue, which
// turns the pages and closes the notice after the last. The settings popup's footer opens it
// on its first page.

#include "platform/runtime/scene.h"

class JigUIControl;
namespace platform {
class SceneObject;
}
struct SettingsPopupObjects;

// Number of notice pages.
inline constexpr int kNoticePageCount = 5;

// Builds the notice on `canvas` (hidden) for `ui` and its opening button in `settings`' footer.
void BuildNoticePages(platform::Scene& scene, platform::SceneObject* canvas, JigUIControl& ui,
                      const SettingsPopupObjects& settings);
