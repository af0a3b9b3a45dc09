// The jig scene's eye markers as the operator meets them on the demo camera (the portrait with
// its photographed eyes): captured by the button at several distances through the runner's
// scripted input, the result screen's markers sit on the centres of the photographed irises (as
// measure places them, within 1.5 px).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/host/app_runner.h"
#include "tools/lib/face_backdrop.h"
#include "tools/lib/jig_scene.h"

namespace {

const std::string kPortrait = KESTRALON_SOURCE_DIR "/assets/camera/demo_face.png";

}  // namespace

TEST(RunEyeMarkers, ResultScreenMarkersSitOnThePhotographedIrisesAtTheDemoDistances) {
  // Capture frames of the run and the demo camera's distance then, mm.
  struct Case {
    int frame;
    double distance_mm;
  };
  for (const Case c : {Case{60, 410}, Case{80, 430}, Case{110, 450}}) {
    SCOPED_TRACE(c.distance_mm);
    AppRunner app("eye_markers_" + std::to_string(c.frame));
    const std::string script = app.Script({
        R"({"frame": )" + std::to_string(c.frame) + R"(, "tap": "CaptureButton"})",
        R"({"frame": )" + std::to_string(c.frame + 55) + R"(, "dump": ")" + (app.dir() / "result.json").string() +
            R"("})",
    });
    ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames " + std::to_string(c.frame + 56) +
                      " --camera-synthetic --input " + script),
              0)
        << app.output();
    const nlohmann::json result = app.Json("result.json");
    ASSERT_EQ(result["mode"], "Detect") << result.dump(1);
    ASSERT_NEAR(result["values"]["distance_mm"].get<double>(), c.distance_mm, 3.0);

    // The same frame as the demo camera renders it, and its irises.
    fixtures::JigScene scene;
    scene.distance_mm = c.distance_mm;
    scene.turn_deg = 1.0;
    ASSERT_TRUE(fixtures::SetAstronautBackdrop(kPortrait, scene));
    scene.draw_face = false;
    fixtures::JigTruth truth;
    ASSERT_TRUE(fixtures::ComputeJigTruth(scene, truth));
    cv::Point2d irises[2];
    fixtures::AstronautIrisesOnPicture(truth, irises);
    const char* roles[2] = {"right_eye", "left_eye"};
    for (int n = 0; n < 2; ++n) {
      const nlohmann::json m = AppRunner::Marker(result, roles[n]);
      ASSERT_TRUE(m.is_object()) << roles[n];
      const double off =
          std::hypot(m["position"][0].get<double>() - irises[n].x, m["position"][1].get<double>() - irises[n].y);
      EXPECT_LT(off, 1.5) << roles[n] << " at " << m["position"];
    }
  }
}
