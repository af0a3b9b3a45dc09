/*
 * Renders a camera into a new picture and either keeps it in a slot's images or encodes it to a
 * PNG file. The public capture operations only start routines, which wait for the end of the frame
 * before they read anything. CaptureView leaves the camera drawing into the shared target rt, so
 * each routine calls RemoveTarget once its captures are done. The length of FavoritesImages is the
 * number of slots; the other per-slot lists may be shorter and are read through At.
 */
#include "scenes/slots/screenshot_save.h"

#include <algorithm>
#include <system_error>

#include "app/android_bridge_binding.h"
#include "platform/fs/atomic_file.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "scenes/flow/ui_control.h"

namespace {

void ShowSprite(const platform::Ref<platform::Image>& image, platform::SpritePtr sprite) {
  if (image) image->sprite = std::move(sprite);
}

// Gives null for an index outside the list, which lets callers skip a step for a slot that has no
// entry: with three slots and two materials, At(SaveMat, 2) is null. The pointer leads into the
// vector, so it must not be kept across a resize.
template <class T>
const T* At(const std::vector<T>& items, int idx) {
  return idx >= 0 && static_cast<size_t>(idx) < items.size() ? &items[static_cast<size_t>(idx)] : nullptr;
}

}  // namespace

ScreenshotSave::ScreenshotSave() {
  AddMessageHandler("ResetSlot", &ScreenshotSave::ResetSlot);
}

void ScreenshotSave::Start() {
  // Half of the shorter screen side, widened to 16:9: a 1080 x 2400 screen gives a height of 540
  // and a width of 960.
  resHeight = std::min(platform::Screen::width(), platform::Screen::height()) / 2;
  resWidth = static_cast<int>(static_cast<float>(resHeight) * 1.7777778f);
  path = runtime().folders().data.string() + "/ScreenShot/";
  platform::LogDebug(path + " || " + std::to_string(resWidth) + " || " + std::to_string(resHeight));
  rt = platform::RenderTexture::Create(platform::Screen::width(), platform::Screen::height(), 24);
}

std::filesystem::path ScreenshotSave::SharedFilePath() const {
  return runtime().folders().cache / kSnapshotFileName;
}

std::filesystem::path ScreenshotSave::SavedFilePath() const {
  return runtime().folders().data / kSnapshotFileName;
}

// The index must pass here before a routine starts or a slot is touched, because CaptureSlot and
// EraseSlotImages then index FavoritesImages without a further check.
bool ScreenshotSave::IsSlot(int idx, const char* operation) const {
  if (idx >= 0 && static_cast<size_t>(idx) < FavoritesImages.size()) return true;
  platform::LogError(std::string("ScreenshotSave: ") + operation + " of slot " + std::to_string(idx) +
                     " refused; the scene has " + std::to_string(FavoritesImages.size()) + " slots");
  return false;
}

void ScreenshotSave::ClickScreenShot(int idx) {
  if (IsSlot(idx, "ClickScreenShot")) StartRoutine(CaptureSlot(idx));
}

void ScreenshotSave::ButtonClicked(int idx) {
  platform::LogDebug("Click lens");
  if (!IsSlot(idx, "ButtonClicked")) return;
  // The list stays empty until the first slot capture, so a missing entry and a slot without a
  // lens both send a null texture.
  const platform::TexturePtr* lens = At(currentLensSprite, idx);
  if (targetOBJ) targetOBJ->SendMessage("SetLensTexture", lens ? *lens : platform::TexturePtr{});
}

// Only the images are emptied. The slot's material keeps the snapshot it was given, and the frame
// is switched off through the thumbnail's parent, which CaptureSlot switches on again.
void ScreenshotSave::EraseSlotImages(int idx) {
  if (!IsSlot(idx, "EraseSlotImages")) return;
  const auto& favourite = FavoritesImages[static_cast<size_t>(idx)];
  ShowSprite(favourite, nullptr);
  if (const auto* image = At(ComparesImages, idx)) ShowSprite(*image, nullptr);
  if (const auto* image = At(ComparesZoomImages, idx)) ShowSprite(*image, nullptr);
  if (favourite && favourite->sceneObject().parent()) favourite->sceneObject().parent()->SetActive(false);
}

void ScreenshotSave::ResetSlot() {
  for (int i = 0; i < static_cast<int>(FavoritesImages.size()); ++i) EraseSlotImages(i);
}

void ScreenshotSave::TakeSSAndShare() {
  StartRoutine(CaptureShare());
}

void ScreenshotSave::TakeSSAndSave() {
  StartRoutine(CaptureSave());
}

// Without a camera the finished screen is read back; with one, the camera is rendered off screen
// and its target is read. Every call makes a new texture, so a later capture never overwrites the
// picture that an earlier slot still shows.
platform::TexturePtr ScreenshotSave::CaptureView(platform::Camera* view) {
  const int width = platform::Screen::width(), height = platform::Screen::height();
  if (view == nullptr) return platform::Screen::ReadScreenRGB24();
  // A screen that changed size since the last capture, for example from 1080 x 1920 to 1920 x
  // 1080, needs a new target, because the read below covers the full current width and height.
  if (!rt || rt->width() != width || rt->height() != height) rt = platform::RenderTexture::Create(width, height, 24);
  view->SetTargetTexture(rt);
  view->Render();
  // ReadPixels is given no source, so rt is made the active target around it, and the former one
  // is put back afterwards.
  platform::RenderTexture* previous = platform::RenderTexture::Active();
  platform::RenderTexture::SetActive(rt.get());
  auto picture = platform::Texture::Create(width, height, platform::TextureFormat::RGB24, false);
  picture->wrapMode = platform::WrapMode::Clamp;
  picture->ReadPixels(platform::RectInt{0, 0, width, height}, 0, 0);
  picture->Apply();
  platform::RenderTexture::SetActive(previous);
  return picture;
}

// Accepts a missing camera, since the routines pass their optional references straight in.
// Skipping this call would leave the camera drawing into rt.
void ScreenshotSave::RemoveTarget(platform::Camera* view) {
  if (view) view->SetTargetTexture(nullptr);
}

platform::Routine ScreenshotSave::CaptureSlot(int idx) {
  co_await platform::EndOfFrame();
  screenShot = CaptureView(camera.get());
  // The material, the compare image and the enlarged image all show this one texture; no second
  // copy of the pixels is made.
  if (const platform::MaterialPtr* material = At(SaveMat, idx); material && *material)
    (*material)->SetMainTexture(screenShot);
  platform::SpritePtr snapshot = platform::Sprite::Create(screenShot);

  const platform::Ref<platform::Image>& favourite = FavoritesImages[static_cast<size_t>(idx)];
  // The lens comes from the UIControl on this same object. Without that component, or with no lens
  // chosen, the thumbnail becomes empty and the slot remembers a null texture.
  const UIControl* flow = GetComponent<UIControl>();
  const platform::SpritePtr lens = flow ? flow->currentLensSprite : nullptr;
  if (favourite) {
    if (favourite->sceneObject().parent()) favourite->sceneObject().parent()->SetActive(true);
    favourite->sprite = lens;
  }
  platform::LogDebug("sp = " + snapshot->ToString());
  if (const auto* image = At(ComparesImages, idx)) ShowSprite(*image, snapshot);
  if (const auto* image = At(ComparesZoomImages, idx)) ShowSprite(*image, snapshot);

  // Grown to the slot count before the write below; resizing keeps the lenses of the other slots
  // and fills new entries with null.
  if (currentLensSprite.size() < FavoritesImages.size()) currentLensSprite.resize(FavoritesImages.size());
  currentLensSprite[static_cast<size_t>(idx)] = lens ? lens->texture() : nullptr;
  RemoveTarget(camera.get());
}

platform::Routine ScreenshotSave::CaptureShare() {
  co_await platform::EndOfFrame();
  if (platform::Camera* main = platform::Camera::main(); main && target) {
    Position = main->ScreenToViewportPoint(target->worldPosition());
    XPosition = Position.x;
    YPosition = Position.y;
    platform::LogDebug("ShareButton Position = " + std::to_string(XPosition) + " , " + std::to_string(YPosition));
  }
  platform::TexturePtr preview = CaptureView(camera.get());
  if (ShareImage) ShareImage->sprite = platform::Sprite::Create(preview);

  // This second capture reuses rt, which is possible because the preview's pixels have already
  // been read into their own texture.
  platform::TexturePtr shared = CaptureView(Sharecamera.get());
  const std::filesystem::path file = SharedFilePath();
  const bool written = WritePngAtomically(*shared, file);
  shared.reset();
  // Both cameras are released before the result of the write is looked at, so a failed write
  // cannot leave either of them bound to rt.
  RemoveTarget(camera.get());
  RemoveTarget(Sharecamera.get());
  // The failure is already logged by WritePngAtomically. Stopping here keeps an older file of the
  // same name from being offered as the new snapshot.
  if (!written) co_return;

  platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge();
  platform::ShareRequest request;
  request.type = "image/png";
  request.attachment = file.string();
  if (bridge == nullptr || !bridge->StartShare(request))
    platform::LogError("ScreenshotSave: no application takes the shared snapshot " + file.string());
}

platform::Routine ScreenshotSave::CaptureSave() {
  co_await platform::EndOfFrame();
  platform::TexturePtr picture = CaptureView(camera.get());
  // The result can be ignored because a failure is logged inside and the routine has only cleaning
  // up left to do. Each save replaces the one before it, as the file name is fixed.
  WritePngAtomically(*picture, SavedFilePath());
  picture.reset();
  RemoveTarget(camera.get());
}

bool ScreenshotSave::WritePngAtomically(const platform::Texture& picture, const std::filesystem::path& file) {
  // The whole picture is encoded in memory before the disk is touched, so an encoding failure
  // leaves the folder as it was. The view passed to the writer only borrows these bytes.
  const std::vector<uint8_t> png = picture.EncodeToPNG();
  if (png.empty()) return false;  // the encoder logged it
  std::string error;
  if (!platform::WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                                     ".partial", &error)) {
    platform::LogError("ScreenshotSave: " + error);
    return false;
  }
  return true;
}
