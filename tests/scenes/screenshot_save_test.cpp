// Try-on snapshot slots: a snapshot kept with its lens, re-applying a slot's lens, erasing and
// resetting, the compare view's slot cycling, and the shared / saved snapshot files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/android_bridge_binding.h"
#include "platform/fs/atomic_file.h"
#include "platform/android/android_bridge_recording.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "scenes/flow/ui_control.h"
#include "scenes/slots/screenshot_save.h"
#include "scenes/widgets/check_zoom_image.h"

namespace {

namespace fs = std::filesystem;

// Slot numbers run from 0 to 3. This must agree with the four flags of the flow's SLotArray, which
// the compare test checks as an array of four.
constexpr int kSlots = 4;
// The two colours share no channel, so one pixel of a picture is enough to tell which camera it
// was rendered from.
const platform::Color kViewColour{1, 0, 0, 1};
const platform::Color kShareColour{0, 0, 1, 1};

// Takes "SetLensTexture" on the flow object, as the controller does.
class LensReceiver : public platform::Component {
 public:
  // The handler is found by its string name, so the name must match the message exactly. A null
  // texture is recorded as an entry too, which lets a test tell "sent without a lens" from "not
  // sent at all".
  LensReceiver() { AddMessageHandler("SetLensTexture", &LensReceiver::SetLensTexture); }
  void SetLensTexture(platform::TexturePtr texture) { received.push_back(std::move(texture)); }
  std::vector<platform::TexturePtr> received;
};

// The resolution is static state that outlives a test, so the destructor puts the default back for
// whatever test runs next, also when an ASSERT leaves the body early.
struct ScreenGuard {
  explicit ScreenGuard(int w, int h) { platform::Screen::SetResolution(w, h); }
  ~ScreenGuard() { platform::Screen::SetResolution(1080, 1920); }
};

// A flow object with the controller and the slots, two cameras and four slots, each with a frame
// holding the lens thumbnail, a compare image with its check widget and an enlarged view.
struct SlotScene {
  // Members are built in this order and destroyed in reverse. The screen size must be set before
  // the host exists, and the binding needs both the runtime and the bridge alive for its whole
  // life. The initialisers below also use the host, so it cannot move under them.
  ScreenGuard screen{60, 100};
  platform::HeadlessHost host;
  platform::RecordingAndroidBridge bridge;
  AndroidBridgeBinding binding{host.runtime(), bridge};
  platform::SceneObject* flowObject = host.runtime().CreateObject("UIControl");
  UIControl* flow = flowObject->AddComponent<UIControl>();
  LensReceiver* receiver = flowObject->AddComponent<LensReceiver>();
  ScreenshotSave* slots = flowObject->AddComponent<ScreenshotSave>();
  platform::Camera* view = NewCamera("TryOnCamera", kViewColour);
  platform::Camera* share = NewCamera("ShareCamera", kShareColour);
  // Index i means the same slot in all three lists and in the image lists of the slots component.
  std::vector<platform::SceneObject*> frames, checks, zooms;

  // All references are wired before the first frame runs, because the components do their start
  // work in that frame.
  SlotScene() {
    slots->camera = view;
    slots->Sharecamera = share;
    slots->targetOBJ = flowObject;
    platform::SceneObject* preview = host.runtime().CreateObject("SharePreview");
    slots->ShareImage = preview->AddComponent<platform::Image>();
    for (int i = 0; i < kSlots; ++i) {
      const std::string n = std::to_string(i);
      frames.push_back(host.runtime().CreateObject("Frame" + n));
      platform::SceneObject* thumb = host.runtime().CreateObject("Favorite" + n);
      // The thumbnail hangs under its frame, so switching the frame on or off shows or hides the
      // lens picture with it.
      thumb->SetParent(frames.back());
      slots->FavoritesImages.push_back(thumb->AddComponent<platform::Image>());
      checks.push_back(host.runtime().CreateObject("Compare" + n));
      slots->ComparesImages.push_back(checks.back()->AddComponent<platform::Image>());
      auto* check = checks.back()->AddComponent<CheckZoomImage>();
      check->CS_UIControl = flow;
      check->SlotImage = slots->ComparesImages.back();
      // This number picks the flag in SLotArray that the check widget writes, so it has to equal
      // the position of its image in ComparesImages.
      check->SlotNum = i;
      zooms.push_back(host.runtime().CreateObject("Zoom" + n));
      slots->ComparesZoomImages.push_back(zooms.back()->AddComponent<platform::Image>());
      flow->GO_Compare_Zoom.push_back(zooms.back());
      slots->SaveMat.push_back(std::make_shared<platform::Material>("Unlit/Texture"));
      // Frames start hidden, so a frame found active later can only have been turned on by a
      // snapshot.
      frames.back()->SetActive(false);
    }
    // One frame lets the slots component start, which is when it makes its render target and its
    // path.
    host.RunFrames(1);
  }

  platform::Camera* NewCamera(const std::string& name, platform::Color colour) {
    platform::SceneObject* object = host.runtime().CreateObject(name);
    auto* camera = object->AddComponent<platform::Camera>();
    camera->backgroundColor = colour;
    camera->SetEnabled(false);  // renders only when captured
    return camera;
  }

  // The lens is set before the click because the slot remembers the one that is current at that
  // moment. The frame that follows gives the capture a frame end to finish in, so callers can
  // check the result straight away.
  void Snapshot(int idx, const platform::SpritePtr& lens) {
    flow->currentLensSprite = lens;
    slots->ClickScreenShot(idx);
    host.RunFrames(1);
  }

  // Shows the compare images again, so their check widgets report to the controller.
  void ShowCompareScreen() {
    // A check widget reports when its object becomes active. Objects that are already active would
    // not report again, so they are all switched off first.
    for (auto* check : checks) check->SetActive(false);
    for (auto* check : checks) check->SetActive(true);
  }
};

platform::SpritePtr NewLens() {
  return platform::Sprite::Create(platform::Texture::Create(8, 8));
}

// The wanted colour goes through the same 8-bit conversion as the pixels, so exact comparison
// works. Alpha is left out, since the snapshots are RGB24 and carry none.
bool SameColour(platform::Color32 pixel, platform::Color colour) {
  const platform::Color32 want = platform::ToColor32(colour);
  return pixel.r == want.r && pixel.g == want.g && pixel.b == want.b;
}

// A missing file yields no bytes, and data that LoadImage rejects comes back as null, so callers
// assert on the result before they read pixels. The 1 by 1 size is only a start: the loaded
// picture brings its own.
platform::TexturePtr ReadPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto texture = platform::Texture::Create(1, 1);
  return texture->LoadImage(bytes) ? texture : nullptr;
}

TEST(ScreenshotSave, StartSizesTheSnapshotFromTheShorterScreenSide) {
  // The size has to be in place before the component starts, as it is read then.
  ScreenGuard screen(1080, 2340);
  platform::HeadlessHost host;
  auto* slots = host.runtime().CreateObject("UIControl")->AddComponent<ScreenshotSave>();
  host.RunFrames(1);
  // The expected size is landscape 16:9, with 540 being half of the shorter side 1080. The longer
  // side 2340 shows only in the render target below, which has the full screen size.
  EXPECT_EQ(slots->resWidth, 960);
  EXPECT_EQ(slots->resHeight, 540);
  EXPECT_EQ(slots->path, host.runtime().folders().data.string() + "/ScreenShot/");
  ASSERT_TRUE(slots->rt);
  EXPECT_EQ(slots->rt->width(), 1080);
  EXPECT_EQ(slots->rt->height(), 2340);
  EXPECT_EQ(slots->rt->depth(), 24);
}

TEST(ScreenshotSave, SlotKeepsTheSnapshotAndTheLensChosenAtThatMoment) {
  SlotScene scene;
  const platform::SpritePtr lensA = NewLens(), lensB = NewLens();
  scene.Snapshot(1, lensA);

  ScreenshotSave& slots = *scene.slots;
  ASSERT_TRUE(slots.screenShot);
  // The snapshot has the full 60 by 100 of the screen, and the pixel read below is its centre.
  EXPECT_EQ(slots.screenShot->width(), 60);
  EXPECT_EQ(slots.screenShot->height(), 100);
  EXPECT_EQ(slots.screenShot->format(), platform::TextureFormat::RGB24);
  EXPECT_TRUE(SameColour(slots.screenShot->GetPixel32(30, 50), kViewColour));
  EXPECT_TRUE(scene.frames[1]->activeSelf());
  EXPECT_FALSE(scene.frames[0]->activeSelf());
  EXPECT_EQ(slots.FavoritesImages[1]->sprite, lensA);
  // The compare image, the enlarged view and the material must all show the one captured texture,
  // not copies of it.
  EXPECT_EQ(slots.ComparesImages[1]->sprite->texture(), slots.screenShot);
  EXPECT_EQ(slots.ComparesZoomImages[1]->sprite->texture(), slots.screenShot);
  EXPECT_EQ(slots.SaveMat[1]->mainTexture(), slots.screenShot);
  // In the slots component this field holds one texture per slot, while the flow's field of the
  // same name holds a single sprite. Hence the comparison with the sprite's texture.
  EXPECT_EQ(slots.currentLensSprite[1], lensA->texture());
  EXPECT_EQ(scene.view->targetTexture(), nullptr) << "render target removed after the capture";

  // Another lens chosen since: a tap on the slot still puts the stored one back on.
  scene.flow->currentLensSprite = lensB;
  slots.ButtonClicked(1);
  ASSERT_EQ(scene.receiver->received.size(), 1u);
  EXPECT_EQ(scene.receiver->received[0], lensA->texture());

  // Storing into the filled slot replaces snapshot, thumbnail and remembered lens.
  const platform::TexturePtr first = slots.screenShot;
  scene.Snapshot(1, lensB);
  // The local pointer still holds the first texture, so the new one cannot reuse its address and
  // the inequality is meaningful.
  EXPECT_NE(slots.screenShot, first);
  EXPECT_EQ(slots.ComparesImages[1]->sprite->texture(), slots.screenShot);
  EXPECT_EQ(slots.FavoritesImages[1]->sprite, lensB);
  slots.ButtonClicked(1);
  EXPECT_EQ(scene.receiver->received.back(), lensB->texture());

  // No lens chosen: the slot remembers none and a tap sends none.
  scene.Snapshot(2, nullptr);
  EXPECT_EQ(slots.currentLensSprite[2], nullptr);
  slots.ButtonClicked(2);
  // The entry before this tap was lens B, so a null at the end shows that a message was sent and
  // that it carried no texture.
  EXPECT_EQ(scene.receiver->received.back(), nullptr);
}

TEST(ScreenshotSave, RefusesSlotNumbersOutsideTheSlots) {
  SlotScene scene;
  platform::MemoryLogSink log;
  // These are the two nearest numbers outside the valid range 0 to 3.
  for (int idx : {-1, kSlots}) {
    scene.Snapshot(idx, NewLens());
    scene.slots->ButtonClicked(idx);
    scene.slots->EraseSlotImages(idx);
  }
  EXPECT_EQ(scene.slots->screenShot, nullptr);
  EXPECT_TRUE(scene.receiver->received.empty());
  // Two slot numbers times three calls gives six: each refused call logs exactly one error.
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 6u);
}

TEST(ScreenshotSave, CompareViewCyclesThroughFilledSlotsAndResetEmptiesThem) {
  SlotScene scene;
  const platform::SpritePtr lens = NewLens();
  scene.Snapshot(0, lens);
  scene.Snapshot(3, lens);
  scene.ShowCompareScreen();
  // The outer parentheses keep the comma in the array type from splitting the macro's arguments.
  // The flags were filled by the check widgets just above, and the sliding below depends on them
  // to know which slots to skip.
  EXPECT_EQ(scene.flow->SLotArray, (std::array<bool, 4>{true, false, false, true}));

  scene.flow->ShowCompareZoom(3);
  scene.flow->Slide_plus_CompareZoom();  // wraps past the end to slot 0
  EXPECT_EQ(scene.flow->ncompareZoom, 0);
  EXPECT_TRUE(scene.zooms[0]->activeSelf());
  EXPECT_FALSE(scene.zooms[3]->activeSelf());
  scene.flow->Slide_Minus_CompareZoom();  // wraps back before the start to slot 3
  EXPECT_EQ(scene.flow->ncompareZoom, 3);
  // Next and previous step over the empty slots 1 and 2 without wrapping.
  scene.flow->ShowCompareZoom(0);
  scene.flow->Slide_plus_CompareZoom();
  EXPECT_EQ(scene.flow->ncompareZoom, 3);
  EXPECT_TRUE(scene.zooms[3]->activeSelf());
  EXPECT_FALSE(scene.zooms[1]->activeSelf());
  EXPECT_FALSE(scene.zooms[2]->activeSelf());
  scene.flow->Slide_Minus_CompareZoom();
  EXPECT_EQ(scene.flow->ncompareZoom, 0);

  scene.slots->EraseSlotImages(3);
  // The widgets look at the sprites again when they are shown, so slot 3 now reports empty while
  // slot 0 keeps its flag.
  scene.ShowCompareScreen();
  EXPECT_EQ(scene.flow->SLotArray, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_FALSE(scene.frames[3]->activeSelf());

  // The controller's reset sends "ResetSlot" to its own object.
  scene.flowObject->SendMessage("ResetSlot");
  scene.ShowCompareScreen();
  EXPECT_EQ(scene.flow->SLotArray, (std::array<bool, 4>{}));
  for (int i = 0; i < kSlots; ++i) {
    EXPECT_FALSE(scene.frames[i]->activeSelf()) << i;
    EXPECT_EQ(scene.slots->FavoritesImages[i]->sprite, nullptr) << i;
    EXPECT_EQ(scene.slots->ComparesZoomImages[i]->sprite, nullptr) << i;
  }
  scene.slots->ButtonClicked(0);
  // Reset clears the sprites but not the texture stored per slot, so a tap on the emptied slot 0
  // still sends the lens.
  EXPECT_EQ(scene.receiver->received.back(), lens->texture()) << "the remembered lens stays";

  // Slot 2 was not filled before the reset, so this shows that the image lists themselves survive
  // it and a snapshot can still be stored.
  scene.Snapshot(2, lens);
  EXPECT_TRUE(scene.frames[2]->activeSelf());
  EXPECT_EQ(scene.slots->FavoritesImages[2]->sprite, lens);
  EXPECT_NE(scene.slots->ComparesImages[2]->sprite, nullptr);
}

TEST(ScreenshotSave, ShareWritesTheShareCameraIntoTheCacheFolderAndAsksToShareIt) {
  SlotScene scene;
  // Sharing and saving use the same file name in different folders, so each test also checks that
  // the other folder stayed without the file.
  const fs::path file = scene.host.runtime().folders().cache / "shared img.png";
  scene.slots->TakeSSAndShare();
  EXPECT_FALSE(fs::exists(file)) << "the capture waits for the end of the frame";
  scene.host.RunFrames(1);

  platform::TexturePtr written = ReadPng(file);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->width(), 60);
  EXPECT_EQ(written->height(), 100);
  // The file comes from the share camera and is blue, while the on-screen preview comes from the
  // try-on camera and is red. Swapped cameras would fail one of these checks.
  EXPECT_TRUE(SameColour(written->GetPixel32(10, 10), kShareColour));
  ASSERT_TRUE(scene.slots->ShareImage->sprite);
  EXPECT_TRUE(SameColour(scene.slots->ShareImage->sprite->texture()->GetPixel32(10, 10), kViewColour));
  // A camera that kept its target would go on rendering into the texture instead of the screen.
  EXPECT_EQ(scene.view->targetTexture(), nullptr);
  EXPECT_EQ(scene.share->targetTexture(), nullptr);
  ASSERT_EQ(scene.bridge.shares.size(), 1u);
  EXPECT_EQ(scene.bridge.shares[0].type, "image/png");
  EXPECT_EQ(scene.bridge.shares[0].attachment, file.string());
  EXPECT_FALSE(fs::exists(scene.host.runtime().folders().data / "shared img.png"));

  // A second share replaces the file; a refused share request is logged.
  scene.share->backgroundColor = platform::Color{0, 1, 0, 1};
  // The bridge now answers that the share failed. Green is new to this test, so finding it in the
  // file proves that the picture was written again although the request was refused.
  scene.bridge.SetShareResult(false);
  platform::MemoryLogSink log;
  scene.slots->TakeSSAndShare();
  scene.host.RunFrames(1);
  written = ReadPng(file);
  ASSERT_TRUE(written);
  EXPECT_TRUE(SameColour(written->GetPixel32(10, 10), platform::Color{0, 1, 0, 1}));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no application takes the shared snapshot"));
  // The distance between the iterators counts the folder's entries. Exactly one, the picture
  // itself, may be there; a leftover temporary file would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "no partial file left beside it";
}

TEST(ScreenshotSave, SaveWritesTheViewIntoTheDataFolderAndKeepsTheOldFileWhenItCannot) {
  SlotScene scene;
  const fs::path file = scene.host.runtime().folders().data / "shared img.png";
  scene.slots->TakeSSAndSave();
  scene.host.RunFrames(1);
  platform::TexturePtr written = ReadPng(file);
  ASSERT_TRUE(written);
  // Saving uses the try-on camera, so the file is red here and not the blue of the share camera.
  EXPECT_TRUE(SameColour(written->GetPixel32(10, 10), kViewColour));
  EXPECT_EQ(scene.view->targetTexture(), nullptr);
  EXPECT_TRUE(scene.bridge.shares.empty());
  EXPECT_FALSE(fs::exists(scene.host.runtime().folders().cache / "shared img.png"));

  // The new bytes cannot be written beside the old file (the disk fails): the save fails,
  // logged, and the older file stays whole.
  platform::InjectAtomicWriteFault(platform::AtomicWriteFault::Write);
  // The view turns blue so that the second picture would differ from the first. Red in the file at
  // the end therefore means that the old bytes are still there.
  scene.view->backgroundColor = kShareColour;
  platform::MemoryLogSink log;
  scene.slots->TakeSSAndSave();
  scene.host.RunFrames(1);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "ScreenshotSave: cannot write"));
  written = ReadPng(file);
  ASSERT_TRUE(written);
  EXPECT_TRUE(SameColour(written->GetPixel32(10, 10), kViewColour));
}

}  // namespace
