// The jig detectors on arbitrary pixel buffers and search rectangles: a header of eight bytes
// picks the frame size (up to 320 x 320), the mode, the rectangle (which may reach outside the
// frame) and the threshold; the rest fills the pixels. Each detector either searches or refuses.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <opencv2/core.hpp>

#include "engine/detection_elements.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const int width = 1 + data[0] * 320 / 256;
  const int height = 1 + data[1] * 320 / 256;
  const auto mode = static_cast<Definition::DetectionType>(data[2] % 4);  // 3: an unknown mode
  // Rectangle edges from -32 to width + 31 (and the same vertically), in either order.
  MERect area;
  area.SetRect(data[3] * (width + 64) / 256 - 32, data[4] * (height + 64) / 256 - 32, data[5] * (width + 64) / 256 - 32,
               data[6] * (height + 64) / 256 - 32);
  const int threshold = data[7] == 255 ? -1 : data[7];
  const std::uint8_t* pixels = data + 8;
  const std::size_t count = size - 8;

  cv::Mat frame(height, width, CV_8UC4);
  for (std::size_t i = 0, n = frame.total() * 4; i < n; ++i) frame.data[i] = pixels[i % count];

  PreviewDetection preview;
  if (preview.Init(width, height, 0, mode, area)) {
    preview.Detection(frame, threshold);
    tagRulerExInfo ruler;
    preview.GetRuler(0, ruler);
  }
  PreciseDetection precise;
  if (precise.Init(width, height, 0, mode, (data[8] & 1) ? &area : nullptr, 1 + data[8] % 4)) {
    DetectionElements found(mode == 3 ? Definition::detectionTypeDistance : mode);
    precise.Detection(found, frame);
  }
  return 0;
}
