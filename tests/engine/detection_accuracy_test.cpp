// The two mark detectors on rendered captures of the jig: where they find it and where they must
// not. Frames are the app's portrait 1080 x 1920, laid out with the jig preview's detection areas.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "tools/lib/jig_scene.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kPreviewTolerancePx = 5.0;
constexpr double kPreciseTolerancePx = 1.5;

struct Marks {
    bool found = false;
    cv::Point2d at[fixtures::kMarkCount];
};

// Runs the preview the way the jig preview does, frame after frame on the same picture, until a
// frame finds the jig itself (not the held ruler of the frame before). Five frames let the
// threshold cycler try each of its levels once.
Marks RunPreview(const cv::Mat& rgba, int frames = 5)
{
    const DetectionAreas areas = DetectionAreas::ForFrame(rgba.cols, rgba.rows);
    PreviewDetection preview;
    EXPECT_TRUE(preview.Init(rgba.cols, rgba.rows, 4 * rgba.cols, Definition::detectionTypeDistance, areas.preview));
    Marks m;
    for (int i = 0; i < frames && !m.found; ++i) {
        preview.Detection(rgba, -1);
        if (preview.GetLastSearchStatus() != 5) continue;
        tagRulerExInfo ruler;
        m.found = preview.GetRuler(0, ruler);
        for (int k = 0; k < fixtures::kMarkCount; ++k) m.at[k] = {ruler.dbX[k], ruler.dbY[k]};
    }
    return m;
}

Marks RunPrecise(const cv::Mat& rgba)
{
    const DetectionAreas areas = DetectionAreas::ForFrame(rgba.cols, rgba.rows);
    PreciseDetection precise;
    EXPECT_TRUE(precise.Init(rgba.cols, rgba.rows, 4 * rgba.cols, Definition::detectionTypeDistance, &areas.capture, 2));
    DetectionElements elements(Definition::detectionTypeDistance);
    Marks m;
    m.found = precise.Detection(elements, rgba) > 0;
    if (!m.found) return m;
    elements.GetLeft(0, m.at[0].x, m.at[0].y);
    elements.GetLeftSub(0, m.at[1].x, m.at[1].y);
    elements.GetCenter(0, m.at[2].x, m.at[2].y);
    elements.GetRightSub(0, m.at[3].x, m.at[3].y);
    elements.GetRight(0, m.at[4].x, m.at[4].y);
    return m;
}

struct Pose {
    const char* name;
    double distance_mm, turn_deg, roll_deg, blur, noise, light;
};

// A lean sweep over the capture window: distance 40 to 45 cm, turn and roll at their ends,
// blur and noise up to the worst a phone preview shows, uneven light.
const Pose kPoses[] = {
    {"frontal_43cm", 430, 0, 0, 0.0, 0.0, 0.0},
    {"near_40cm", 400, 0, 0, 0.6, 2.0, 0.0},
    {"far_45cm", 450, 0, 0, 0.6, 2.0, 0.0},
    {"turn_left", 420, -5, 0, 0.8, 3.0, 0.0},
    {"turn_right", 440, 5, 0, 0.8, 3.0, 0.0},
    {"roll_down", 430, 0, 10, 0.8, 3.0, 0.0},
    {"roll_up", 430, 0, -10, 0.8, 3.0, 0.0},
    {"turn_and_roll", 410, 5, -10, 1.0, 4.0, 0.2},
    {"blur_noise", 430, -3, 6, 1.2, 6.0, 0.0},
    {"uneven_light", 440, 2, -4, 1.0, 4.0, 0.4},
    {"far_rolled_noisy", 450, -5, 10, 1.2, 6.0, 0.3},
    {"near_turned_blurred", 400, 4, -7, 1.2, 5.0, 0.2},
};

class DetectorsFindJig : public ::testing::TestWithParam<Pose> {};

TEST_P(DetectorsFindJig, MarksLieNearTheTruth)
{
    const Pose& p = GetParam();
    fixtures::JigScene scene;
    scene.width = kWidth;
    scene.height = kHeight;
    scene.distance_mm = p.distance_mm;
    scene.turn_deg = p.turn_deg;
    scene.roll_deg = p.roll_deg;
    scene.blur_sigma = p.blur;
    scene.noise_sigma = p.noise;
    scene.light_gradient = p.light;
    scene.light_angle_deg = 30;
    cv::Mat rgba;
    fixtures::JigTruth truth;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));

    const Marks preview = RunPreview(rgba);
    ASSERT_TRUE(preview.found);
    const Marks precise = RunPrecise(rgba);
    ASSERT_TRUE(precise.found);
    for (int k = 0; k < fixtures::kMarkCount; ++k) {
        const double dp = cv::norm(preview.at[k] - truth.marks[k]);
        const double dq = cv::norm(precise.at[k] - truth.marks[k]);
        EXPECT_LE(dp, kPreviewTolerancePx) << fixtures::kMarkNames[k] << " preview at " << preview.at[k] << " truth "
                                           << truth.marks[k];
        EXPECT_LE(dq, kPreciseTolerancePx) << fixtures::kMarkNames[k] << " precise at " << precise.at[k] << " truth "
                                           << truth.marks[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, DetectorsFindJig, ::testing::ValuesIn(kPoses),
                         [](const ::testing::TestParamInfo<Pose>& info) { return std::string(info.param.name); });

}  // namespace
