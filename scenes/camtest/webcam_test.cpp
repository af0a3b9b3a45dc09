/*
 * Shows the camera's newest frame on the object's mesh. Start stretches the object and sets the
 * source going, Update copies each new frame into a texture, and OnGUI prints the ratio and the
 * texture's size.
 */
#include "scenes/camtest/webcam_test.h"

#include <string>

#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/runtime/scene_object.h"

void webcamTest::Start() {
  const int width = platform::Screen::width(), height = platform::Screen::height();
  const int longSide = height < width ? width : height;
  const int shortSide = height < width ? height : width;
  // The division is done in whole numbers before the cast: 2400 x 1080 gives 2, 1920 x 1080 gives
  // 1.
  ratio = static_cast<float>(longSide / shortSide);
  sceneObject().transform().localScale.x *= ratio;

  source_ = GetComponent<platform::CameraFrameSourceComponent>();
  if (!source_ || !source_->source()) {
    platform::LogError("webcamTest: no camera-frame source on " + sceneObject().name());
    // With the reference cleared, Update returns at its first check.
    source_.Reset();
  } else {
    platform::FrameSource* source = source_->source();
    source->SetRequestedWidth(1170);
    source->SetRequestedHeight(540);
    source->SetRequestedFPS(60.0f);
    // Set before Initialize, so that a source that is ready at once still starts playing.
    source->on_initialized = [source] { source->Play(); };
    source->Initialize();
  }
  platform::LogDebug("ratio = " + std::to_string(ratio) + " , screen " + std::to_string(width) + " x " +
                     std::to_string(height));
}

void webcamTest::Update() {
  if (!source_ || !source_->DidUpdateThisFrame()) return;
  const cv::Mat& frame = source_->source()->GetMat();
  if (frame.empty()) return;
  // A new texture, handed to the material once, is needed only for the first frame or a changed
  // size.
  if (!texture_ || texture_->width() != frame.cols || texture_->height() != frame.rows) {
    texture_ = platform::Texture::Create(frame.cols, frame.rows);
    if (auto* renderer = GetComponent<platform::Renderer>()) renderer->material()->SetMainTexture(texture_);
  }
  texture_->CopyFromMat(frame, true);
}

void webcamTest::OnGUI(platform::Gui& gui) {
  gui.LayoutLabel("ratio = " + std::to_string(ratio));
  if (texture_) gui.LayoutLabel(std::to_string(texture_->width()) + " x " + std::to_string(texture_->height()));
}
