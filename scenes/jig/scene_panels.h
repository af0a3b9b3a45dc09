#pragma once
// The panel builders of the measuring scenes, one per panel group. Each places the objects of
// its screen on the 1080 x 1920 portrait canvas (or in the picture's world units), sets the
// controllers' references to them and binds their buttons; BuildJigScene and BuildIrisScene
// call them in screen order. Layout helpers shared by all panels are in scenes/jig/jig_layout.h.

#include <string>

#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"
#include "scenes/panels/build_lens_tryon.h"

class DistanceResult;
class FaceDetector;
class IrisDetector;
class JigDetectCameraPreview;
class JigDistanceGuide;
class JigDistanceResult;
class JigTutorial;
class JigUIControl;
class UIControl;
namespace platform {
class Camera;
class Image;
class LineRenderer;
class RectTransform;
class SceneObject;
}  // namespace platform

// Live preview of the jig (build_live_preview.cpp): the five live marks with their frames under
// "JigResults" and the search-area frame "DetectArea" (the preview's rt_detectArea), both on
// world canvases in picture units. PlaceSearchArea moves the frame's holder so that the
// preview's layout (local y i160 for `scaleRatio`) lands the frame on the search area of a
// width x height frame, and gives it the area's height.
void BuildLiveMarks(platform::Scene& scene, JigDetectCameraPreview& preview);
platform::RectTransform* BuildSearchArea(platform::Scene& scene, JigDetectCameraPreview& preview);
void PlaceSearchArea(platform::RectTransform& area, int width, int height, float scaleRatio);

// Capture panel (build_capture_panel.cpp), under the Capture-mode panel `panel`: the guidance
// texts and hint, the base and jig lines, the distance guide, the cross-hair in the guide circle,
// the capture buttons, the capture options with the wearing-mask panels, the mask reminder and
// the instructions.
void BuildCapturePanel(platform::Scene& scene, platform::SceneObject* panel, JigDetectCameraPreview& preview,
                       JigUIControl& ui);

// Capture panel widgets (build_capture_panel.cpp), also placed as the tutorial pages' copies: a
// distance guide (hidden until the preview shows it) and a guide circle with its ring (hidden) and
// the cross-hair that the preview moves.
JigDistanceGuide* MakeDistanceGuide(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                                    platform::Vec2 anchor, platform::Vec2 position);
struct NavigatorParts {
  platform::SceneObject* navigator = nullptr;  // the whole guide circle
  platform::Image *circle = nullptr, *ring = nullptr, *guideH = nullptr, *guideV = nullptr;
  platform::RectTransform* cross = nullptr;  // the cross-hair's rectangle
  platform::Image *crossH = nullptr, *crossV = nullptr;
};
NavigatorParts MakeNavigator(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                             platform::Vec2 anchor, platform::Vec2 position);

// Check panels of the jig scene (build_check_panels.cpp): mask question, ensure and light notices.
void BuildCheckPanels(platform::Scene& scene, platform::SceneObject* canvas, JigUIControl& ui);

// Result overlay (build_result_panel.cpp): eye markers "ResultMarkers/EyeLeft|EyeRight", the
// frame-box corners "ResultBox/Zig*" and, for a JigDistanceResult, the jig crosses; `jigOffset`
// puts the parents of the crosses and eye markers 100 units down (jig scene).
void BuildResultOverlay(platform::Scene& scene, DistanceResult& result, bool jigOffset);
// Result overlay lines: the frame-box lines A and B and the fitting-height lines follow the
// corners and eye markers ("ResultBoxLines/..."), hidden until the flow shows them.
// Result panel "Panel_Detect" on `canvas` (build_result_panel.cpp), for both scenes: every value
// with its label and unit ("--.-" until answered), average fitting height, box height B and the
// warning line (jig), the four frame-type toggles, the retake button and the wrapped diagnostic
// text. Returns the panel (hidden). The iris scene gets it through BuildMeasuringBackPart.
platform::SceneObject* BuildResultPanel(platform::Scene& scene, platform::SceneObject* canvas, DistanceResult& result,
                                        UIControl& ui);
// The company logo of the result screen (build_result_panel.cpp) on the result panel `panel`,
// over the picture's top: the flow shows the account's logo from the eight it is given here.
void BuildCompanyLogo(platform::Scene& scene, platform::SceneObject* panel, JigUIControl& ui);
// Every value text's unit label (its sibling "<value name>_Unit", on any panel) joins the unit
// labels the result screen colours with the PD or the fitting-height values.
void ColourUnitsWithTheirValues(JigDistanceResult& result);
// Marker tools of the result view (build_marker_tools.cpp), for both scenes: a drag handle
// ("Handle", a collider with DragTest) on both eye markers and the
// four box corners, the fine-tuning pad "FinetuningPad" (arrows with hold-repeat; the target is
// the marker dragged or tapped last) and the pen button "Button_Pen", on the result panel
// `panel` (the Detect-mode panel that BuildResultPanel made).
void BuildMarkerTools(platform::Scene& scene, platform::SceneObject* panel, DistanceResult& result,
                      IrisDetector& detector, UIControl& ui);
// The jig scene's two contact-lens overlays "LensOverlays/IrisLensLeft|IrisLensRight" in jig mode
// (build_result_panel.cpp), in the eye markers' frame, linked to `result` and `detector` (whose
// eye mask they take: place the face overlays first).
void BuildEyeLenses(platform::Scene& scene, JigDistanceResult& result, IrisDetector& detector, FaceDetector* face);

// Lens try-on of the jig scene (build_try_on.cpp): the shared try-on in "Panel_TryOn", a view over
// the result screen (Result mode) that its "[BTN] TryOn" in the top bar opens, and the snapshots
// in the Compare mode's panel; the result screen must be built first. Returns what it made (the
// view in `view`; nothing without the Result and Compare panels).
LensTryOnObjects BuildTryOn(platform::Scene& scene, platform::SceneObject* canvas, JigUIControl& ui,
                            IrisDetector& detector, platform::Camera& mainCamera);

// Tutorial pages (build_tutorial_pages.cpp): the tutorial on the screen-flow controller's object
// and one page per tutorial mode on `canvas`, appended to the controller's mode panels after the
// five measuring modes; the live-preview pages carry the preview's tutorial copies.
JigTutorial* BuildTutorialPages(platform::Scene& scene, platform::SceneObject* canvas, JigDetectCameraPreview& preview,
                                JigUIControl& ui);
