/*
 * Drives a camera-frame source and shows its frames on the object's own renderer. Start binds the
 * callbacks and asks for initialisation; the initialised callback builds the texture, sets the
 * scale and starts play, and from then on Update copies new frames. A disposed source drops the
 * texture until the next initialisation makes another. Subclasses join in through the underscore
 * methods, which run after the base work in Start and in the initialised callback.
 */
#include "scenes/preview/camera_preview.h"

#include <string>

#include "app/singleton_settings.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/runtime/scene_object.h"

// Covers an object that ends without OnDestroy; unbinding a second time does no harm.
CameraPreview::~CameraPreview() {
  Unbind();
}

void CameraPreview::Unbind() {
  if (!cameraFrameSource || !cameraFrameSource->source()) return;
  platform::FrameSource* source = cameraFrameSource->source();
  // The callbacks capture a bare `this`, so a source that outlives the component must not keep
  // them.
  source->on_initialized = nullptr;
  source->on_disposed = nullptr;
  source->on_error = nullptr;
}

void CameraPreview::Start() {
  cameraFrameSource = GetComponent<platform::CameraFrameSourceComponent>();
  if (!cameraFrameSource || !cameraFrameSource->source()) {
    platform::LogError("CameraPreview: no camera-frame source on " + sceneObject().name());
    // With the reference cleared, the later calls see no source: pausing and switching do nothing
    // and IsPausePreview returns true.
    cameraFrameSource.Reset();
  } else {
    platform::FrameSource* source = cameraFrameSource->source();
    // Bound before Initialize, so that an event raised during that call is not lost.
    source->on_initialized = [this] { OnFrameSourceInitialized(); };
    source->on_disposed = [this] { OnFrameSourceDisposed(); };
    source->on_error = [this](platform::FrameSourceError e) { OnFrameSourceErrorOccurred(e); };
    source->SetRequestedWidth(width);
    source->SetRequestedHeight(height);
    source->SetRequestedFPS(static_cast<float>(requestedFPS));
    source->Initialize();
  }
  // Runs without a source too, so an override must not take one for granted.
  _Start();
}

void CameraPreview::Update() {
  _Update();
}

void CameraPreview::OnDestroy() {
  // Disposing comes before unbinding, so a disposal reported during the call still reaches
  // OnFrameSourceDisposed.
  if (cameraFrameSource && cameraFrameSource->source()) cameraFrameSource->source()->Dispose();
  Unbind();
}

void CameraPreview::OnFrameSourceInitialized() {
  platform::LogDebug("CameraPreview: OnFrameSourceInitialized");
  const cv::Mat& frame = cameraFrameSource->source()->GetMat();
  width = frame.cols;
  height = frame.rows;
  platform::LogDebug("CameraPreview: frame " + std::to_string(width) + " x " + std::to_string(height));
  // A frame 1440 high gives 2, one 480 high about 0.67. The settings object gets the same value
  // for users without access to this component.
  scaleRatio = static_cast<float>(height) / 720.0f;
  SingletonSettings::getInstance().scaleRatio(scaleRatio);
  texture = std::make_shared<platform::Texture>(frame.cols, frame.rows, platform::TextureFormat::RGBA32, false);
  if (auto* renderer = GetComponent<platform::Renderer>(); renderer && renderer->material())
    renderer->material()->SetMainTexture(texture);
  sceneObject().transform().localScale = {static_cast<float>(frame.cols), static_cast<float>(frame.rows), 1.0f};
  // Listeners run once size, texture and scale are set but before play starts;
  // _OnFrameSourceInitialized follows after Play.
  if (onInitialized.listenerCount() > 0) onInitialized.Invoke();
  cameraFrameSource->source()->Play();
  _OnFrameSourceInitialized();
}

void CameraPreview::OnFrameSourceDisposed() {
  platform::LogDebug("CameraPreview: OnFrameSourceDisposed");
  texture.reset();
}

void CameraPreview::OnFrameSourceErrorOccurred(platform::FrameSourceError errorCode) {
  platform::LogDebug(std::string("CameraPreview: OnFrameSourceErrorOccurred ") +
                     platform::FrameSourceErrorName(errorCode));
}

void CameraPreview::PausePreview() {
  if (cameraFrameSource && cameraFrameSource->source()) cameraFrameSource->source()->Pause();
}

void CameraPreview::ResumePreview() {
  if (cameraFrameSource && cameraFrameSource->source()) cameraFrameSource->source()->Play();
}

bool CameraPreview::IsPausePreview() const {
  return !(cameraFrameSource && cameraFrameSource->source() && cameraFrameSource->source()->IsPlaying());
}

void CameraPreview::SwitchCamera() {
  if (!cameraFrameSource || !cameraFrameSource->source()) return;
  platform::FrameSource* source = cameraFrameSource->source();
  // Flips the last requested direction, not the one the source reports as in use.
  source->SetRequestedIsFrontFacing(!source->RequestedIsFrontFacing());
}

const cv::Mat* CameraPreview::NewFrame() const {
  if (!cameraFrameSource) return nullptr;
  const platform::FrameSource* source = cameraFrameSource->source();
  // The update test spares a second copy of the same frame when the scene runs faster than the
  // camera.
  if (!source || !source->IsPlaying() || !cameraFrameSource->DidUpdateThisFrame()) return nullptr;
  const cv::Mat& frame = source->GetMat();
  return frame.empty() ? nullptr : &frame;
}

void CameraPreview::CopyToTexture(const cv::Mat& rgba) {
  if (texture) texture->CopyFromMat(rgba, true);
}

void CameraPreview::_Update() {
  if (const cv::Mat* frame = NewFrame()) CopyToTexture(*frame);
}
