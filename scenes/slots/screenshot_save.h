#pragma once
// The try-on snapshot slots of a measuring scene, on the screen-flow controller's object: a
// slot keeps a snapshot of the try-on view (shown in the compare screens) with the lens chosen
// at that moment (its thumbnail, and a tap puts that lens back on). The view can also go into
// "shared img.png" for sharing (cache folder) or keeping (data folder). Scene buttons call the
// operations; UIControl sends "ResetSlot". Captures run at the end of the frame they are asked in.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"
#include "platform/ui/graphic.h"

class ScreenshotSave : public platform::Component {
 public:
  static constexpr const char* kSnapshotFileName = "shared img.png";

  ScreenshotSave();

  // Snapshot of `camera` into slot idx with the lens last chosen in the catalog (at the end of
  // this frame); an index outside the slot arrays is refused (logged).
  void ClickScreenShot(int idx);
  // Sends "SetLensTexture" with the lens remembered by slot idx to targetOBJ (none when the
  // slot remembers no lens); an index outside the slots is refused (logged).
  void ButtonClicked(int idx);
  // Empties slot idx: no thumbnail, no compare images, frame hidden; the lens stays remembered.
  void EraseSlotImages(int idx);
  // Empties every slot (answer to "ResetSlot").
  void ResetSlot();
  // At the end of this frame: the view of `camera` into the share preview, the view of
  // Sharecamera into "shared img.png" in the cache folder, then a share request of that file
  // through the Android bridge (logged when nothing takes it).
  void TakeSSAndShare();
  // At the end of this frame: the view of `camera` into "shared img.png" in the data folder.
  void TakeSSAndSave();

  // Where share and save write; the folder of the runtime's cache / data folders.
  std::filesystem::path SharedFilePath() const;
  std::filesystem::path SavedFilePath() const;

  platform::Ref<platform::Camera> camera;                          // the view captured for slots, preview and save
  platform::Ref<platform::SceneObject> targetOBJ;                  // receiver of "SetLensTexture"
  platform::Ref<platform::Camera> Sharecamera;                     // the view that goes into the shared file
  platform::Ref<platform::Image> ShareImage;                       // share preview
  int resWidth = 0, resHeight = 0;                                 // nominal snapshot size, pixels; log only
  std::string path;                                                // data folder + "/ScreenShot/"; log only
  std::vector<platform::MaterialPtr> SaveMat;                      // per slot: shows the snapshot as "_MainTex"
  std::vector<platform::Ref<platform::Image>> FavoritesImages;     // per slot: lens thumbnail; parent = slot frame
  std::vector<platform::Ref<platform::Image>> ComparesImages;      // per slot: compare screen
  std::vector<platform::Ref<platform::Image>> ComparesZoomImages;  // per slot: enlarged compare view
  platform::RenderTexturePtr rt;                                   // screen-sized target, made at start
  platform::TexturePtr screenShot;                                 // the last slot snapshot
  std::vector<platform::TexturePtr> currentLensSprite;             // per slot: remembered lens texture
  platform::Ref<platform::SceneObject> target;                     // the share button; log only
  platform::Vec3 Position{};                                       // share button, viewport units; log only
  float XPosition = 0, YPosition = 0;

 protected:
  void Start() override;

 private:
  platform::Routine CaptureSlot(int idx);
  platform::Routine CaptureShare();
  platform::Routine CaptureSave();
  // The view of `view` (the screen when absent) as a new screen-sized RGB24 texture; the
  // camera's render target is left set (RemoveTarget clears it).
  platform::TexturePtr CaptureView(platform::Camera* view);
  static void RemoveTarget(platform::Camera* view);
  // The picture as PNG into `file`, written to a sibling and renamed over it; false (logged)
  // on failure, leaving any older file whole.
  static bool WritePngAtomically(const platform::Texture& picture, const std::filesystem::path& file);
  bool IsSlot(int idx, const char* operation) const;
};
