#pragma once
// The panel builders of the measuring scenes, one per panel group. Each places the objects of
// its screen on the 1080 x 1920 portrait canvas (or in the picture's world units), sets the
// controllers' references to them and binds their buttons; BuildJigScene and BuildIrisScene
// call them in screen order. Layout helpers shared by all panels are in scenes/jig/jig_layout.h.

#include "platform/runtime/scene.h"

class DistanceResult;
class FaceDetector;
class IrisDetector;
class JigDetectCameraPreview;
class JigDistanceResult;
class JigUIControl;
class UIControl;
namespace platform {
class LineRenderer;
class SceneObject;
}  // namespace platform

// Live preview of the jig (build_live_preview.cpp): the five live marks under "JigResults" and the
// search-area frame "DetectArea" in world units; PlaceSearchArea fits the frame to a frame size.
void BuildLiveMarks(platform::Scene& scene, JigDetectCameraPreview& preview);
platform::LineRenderer* BuildSearchArea(platform::Scene& scene);
void PlaceSearchArea(platform::LineRenderer& line, int width, int height);

// Capture panel (build_capture_panel.cpp), under the Capture-mode panel `panel`: the guidance
// texts and hint, the base and jig lines, the distance guide, the cross-hair in the guide circle,
// the capture buttons, the capture options with the wearing-mask panels, the mask reminder and
// the instructions.
void BuildCapturePanel(platform::Scene& scene, platform::SceneObject* panel, JigDetectCameraPreview& preview,
                       JigUIControl& ui);

// Check panels of the jig scene (build_check_panels.cpp): mask question, ensure and light notices.
void BuildCheckPanels(platform::Scene& scene, platform::SceneObject* canvas, JigUIControl& ui);

// Result overlay (build_result_panel.cpp): eye markers "ResultMarkers/EyeLeft|EyeRight", the
// frame-box corners "ResultBox/Zig*" and, for a JigDistanceResult, the jig crosses; `jigOffset`
// puts the parents of the crosses and eye markers 100 units down (jig scene).
void BuildResultOverlay(platform::Scene& scene, DistanceResult& result, bool jigOffset);
// Result panel "Panel_Detect" on `canvas` (build_result_panel.cpp), for both scenes: every value
// with its label and unit ("--.-" until answered), the warning line, box height B (jig), the
// frame-type toggles, the retake button and the diagnostic line. Returns the panel (hidden).
platform::SceneObject* BuildResultPanel(platform::Scene& scene, platform::SceneObject* canvas, DistanceResult& result,
                                        UIControl& ui);
// The jig scene's eye markers as contact-lens overlays in jig mode (build_result_panel.cpp).
void BuildEyeLenses(platform::Scene& scene, JigDistanceResult& result, FaceDetector* face);
