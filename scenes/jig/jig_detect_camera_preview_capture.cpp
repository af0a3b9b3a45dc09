// Capture side of the jig preview: levelling the kept frame by the last preview roll and the
// precise search on the levelled picture.
#include <string>

#include "platform/log/log.h"
#include "scenes/jig/jig_detect_camera_preview.h"

void JigDetectCameraPreview::UpdateCapture() {
  if (!jigSearchResult.isSearch || rgbaPreviewMat.empty()) {
    jigSearchExResult.isSearch = false;
    rulerEx.bReady = false;
    return;
  }
  const cv::Point2f p0(jigSearchResult.getXAtIndex(0), jigSearchResult.getYAtIndex(0));
  const cv::Point2f p4(jigSearchResult.getXAtIndex(4), jigSearchResult.getYAtIndex(4));
  const float dAngle = CaptureLeveller::RollDegrees(p0, p4);
  platform::LogDebug("JigDetectCameraPreview: capture roll dAngle = " + std::to_string(dAngle));
  // Level into the reused buffer, then swap it in: the kept frame is levelled in place.
  if (leveller.Prepare(rgbaPreviewMat.size(), dAngle) && leveller.Level(rgbaPreviewMat, m_levelled)) {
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
  jigSearchExResult.isSearch = n > 0;
  jigSearchExResult.type = Definition::detectionTypeDistance;
  platform::LogDebug("JigDetectCameraPreview: nSearchJig = " + std::to_string(n));
  double x[5] = {}, y[5] = {};
  if (n > 0) {
    m_elements.GetLeft(0, x[0], y[0]);
    m_elements.GetLeftSub(0, x[1], y[1]);
    m_elements.GetCenter(0, x[2], y[2]);
    m_elements.GetRightSub(0, x[3], y[3]);
    m_elements.GetRight(0, x[4], y[4]);
  } else {
    // The preview had the jig but the precise search did not find it: carry the preview points
    // into the levelled picture with the very rotation that levelled it.
    for (int i = 0; i < 5; ++i) {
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
