// Capture side of the jig preview: levelling the kept frame by the last preview roll and the
// precise search on the levelled picture.
#include <string>

#include <opencv2/imgproc.hpp>

#include "engine/boxing_selector.h"
#include "engine/my_image_ex.h"

#include "platform/log/log.h"
#include "scenes/jig/jig_detect_camera_preview.h"

// Meant for one call per kept frame: the picture is levelled in place while jigSearchResult keeps
// its unlevelled points, so a second call without a new preview frame would turn it again by the
// same angle. Both failing exits clear isSearch and bReady together, so an earlier capture's
// result cannot pass for this one.
void JigDetectCameraPreview::UpdateCapture() {
  if (!jigSearchResult.isSearch || rgbaPreviewMat.empty()) {
    jigSearchExResult.isSearch = false;
    rulerEx.bReady = false;
    return;
  }
  // The roll is taken between the outermost marks, left (0) and right (4), because a long base
  // dulls pixel noise: one pixel over 400 px is about 0.14 degrees, over 100 px about 0.57.
  const cv::Point2f p0(jigSearchResult.getXAtIndex(0), jigSearchResult.getYAtIndex(0));
  const cv::Point2f p4(jigSearchResult.getXAtIndex(4), jigSearchResult.getYAtIndex(4));
  const float dAngle = CaptureLeveller::RollDegrees(p0, p4);
  platform::LogDebug("JigDetectCameraPreview: capture roll dAngle = " + std::to_string(dAngle));
  // Level into the reused buffer, then swap it in: the kept frame is levelled in place.
  if (leveller.Prepare(rgbaPreviewMat.size(), dAngle) && leveller.Level(rgbaPreviewMat, m_levelled)) {
    // The swap exchanges matrix headers without copying pixels; the unlevelled buffer becomes the
    // target of the next capture.
    cv::swap(rgbaPreviewMat, m_levelled);
  } else {
    platform::LogWarning("JigDetectCameraPreview: the capture could not be levelled");
    jigSearchExResult.isSearch = false;
    rulerEx.bReady = false;
    return;
  }
  CopyToTexture(rgbaPreviewMat);
  UpdatePreciseDetection();
}

void JigDetectCameraPreview::UpdatePreciseDetection() {
  const int n = preciseDetection.Detection(m_elements, rgbaPreviewMat);
  if (n <= 0 && !jigSearchResult.isSearch) {
    jigSearchExResult.isSearch = false;
    rulerEx.bReady = false;
    return;
  }
  // isSearch reports a precise hit only, while bReady below is also set for carried-over points.
  // With isSearch false and bReady true, rulerEx therefore holds preview marks mapped into
  // levelled pixels.
  jigSearchExResult.isSearch = n > 0;
  jigSearchExResult.type = Definition::detectionTypeDistance;
  platform::LogDebug("JigDetectCameraPreview: nSearchJig = " + std::to_string(n));
  double x[5] = {}, y[5] = {};
  if (n > 0) {
    // Left to right, the same order as jigSearchResult, so index i means the same mark on both
    // paths.
    m_elements.GetLeft(0, x[0], y[0]);
    m_elements.GetLeftSub(0, x[1], y[1]);
    m_elements.GetCenter(0, x[2], y[2]);
    m_elements.GetRightSub(0, x[3], y[3]);
    m_elements.GetRight(0, x[4], y[4]);
  } else {
    // The preview had the jig but the precise search did not find it: carry the preview points
    // into the levelled picture with the very rotation that levelled it.
    for (int i = 0; i < 5; ++i) {
      // Relies on the leveller still holding the rotation UpdateCapture prepared for this frame.
      const cv::Point2f p = leveller.MapToLevelled({jigSearchResult.getXAtIndex(i), jigSearchResult.getYAtIndex(i)});
      x[i] = p.x;
      y[i] = p.y;
    }
  }
  for (int i = 0; i < 5; ++i) {
    jigSearchExResult.setAtIndex(i, static_cast<float>(x[i]), static_cast<float>(y[i]));
    rulerEx.dbX[i] = x[i];
    rulerEx.dbY[i] = y[i];
  }
  rulerEx.bReady = true;
}

cv::Mat JigDetectCameraPreview::SobelEdgeFilter() const {
  cv::Mat grey;
  if (rgbaPreviewMat.empty()) return grey;
  try {
    cv::Mat blurred, gx, gy, ax, ay;
    cv::GaussianBlur(rgbaPreviewMat, blurred, cv::Size(3, 3), 0, 0, cv::BORDER_REFLECT_101);
    cv::cvtColor(blurred, grey, cv::COLOR_RGBA2GRAY);
    // Signed 16 bits keep both edge directions, since a 3 x 3 Sobel on 8-bit grey spans -1020 to
    // 1020. convertScaleAbs then takes the magnitude and cuts it at 255: a vertical step of 50
    // levels gives 200, one of 100 gives 255.
    cv::Sobel(grey, gx, CV_16S, 1, 0, 3, 1, 0);
    cv::convertScaleAbs(gx, ax);
    cv::Sobel(grey, gy, CV_16S, 0, 1, 3, 1, 0);
    cv::convertScaleAbs(gy, ay);
    cv::addWeighted(ax, 1, ay, 1, 0, grey);
  } catch (const cv::Exception& e) {
    platform::LogError(std::string("JigDetectCameraPreview: edge filter failed: ") + e.what());
    grey.release();
  }
  return grey;
}

void JigDetectCameraPreview::UpdateBoxDetection() {
  if (rgbaPreviewMat.empty() || rgbaPreviewMat.type() != CV_8UC4) return;
  // The wrapper below is told a row is exactly 4 * W bytes, so a frame with padded rows is first
  // cloned into a packed one. The edge picture passes its real step and needs no such copy.
  const cv::Mat picture = rgbaPreviewMat.isContinuous() ? rgbaPreviewMat : rgbaPreviewMat.clone();
  const cv::Mat edge = SobelEdgeFilter();
  if (edge.empty()) return;
  const int W = picture.cols, H = picture.rows;
  const MyImageEx rgb(picture.data, W, H, 32, 4 * W);
  const MyImageEx edges(edge.data, W, H, 8, static_cast<int>(edge.step));
  MERect left, right;
  left.SetRect(-1, -1, -1, -1);
  right.SetRect(-1, -1, -1, -1);
  BoxingSelector selector;
  // The calls build on each other and stop at the first failure; only a negative return counts as
  // one, zero goes on.
  if (!selector.Init(&rgb, &edges, &rulerEx) || selector.SearchDefaultBoxing() < 0 || selector.SelectBoxing() < 0)
    return;
  selector.GetSelectBoxing(true, left);
  selector.GetSelectBoxing(false, right);
  platform::LogDebug("leftBoxLeft = " + std::to_string(left.left) + ", leftBoxRight = " + std::to_string(left.right) +
                     ", leftBoxTop = " + std::to_string(left.top) + ", leftBoxBottom = " + std::to_string(left.bottom));
  platform::LogDebug(
      "rightBoxLeft = " + std::to_string(right.left) + ", rightBoxRight = " + std::to_string(right.right) +
      ", rightBoxTop = " + std::to_string(right.top) + ", rightBoxBottom = " + std::to_string(right.bottom));
  jigSearchExResult.leftBoxLeft = left.left;
  jigSearchExResult.leftBoxRight = left.right;
  jigSearchExResult.leftBoxTop = left.top;
  jigSearchExResult.leftBoxBottom = left.bottom;
  jigSearchExResult.rightBoxLeft = right.left;
  jigSearchExResult.rightBoxRight = right.right;
  jigSearchExResult.rightBoxTop = right.top;
  jigSearchExResult.rightBoxBottom = right.bottom;
}

// The points start at 0 and are stored on every path, so a miss wipes those of an earlier capture,
// unlike the box search.
void JigDetectCameraPreview::UpdateFfaDetection() {
  double topX = 0, topY = 0, btmX = 0, btmY = 0;
  if (!rgbaPreviewMat.empty() && rgbaPreviewMat.type() == CV_8UC4) {
    cv::Mat grey;
    cv::cvtColor(rgbaPreviewMat, grey, cv::COLOR_RGBA2GRAY);
    const MyImageEx image(grey.data, grey.cols, grey.rows, 8, static_cast<int>(grey.step));
    ffaDetection.Init();
    if (ffaDetection.SearchFfa(&image, &rulerEx) > 0) {
      ffaDetection.GetFfaBottom(btmX, btmY);
      ffaDetection.GetFfaTop(topX, topY);
      platform::LogDebug("=== FFA Detection === Top : " + std::to_string(topX) + ", " + std::to_string(topY) +
                         "   Bottom : " + std::to_string(btmX) + ", " + std::to_string(btmY) + "        ===");
    }
  }
  jigSearchExResult.ffaTopX = topX;
  jigSearchExResult.ffaTopY = topY;
  jigSearchExResult.ffaBtmX = btmX;
  jigSearchExResult.ffaBtmY = btmY;
}
