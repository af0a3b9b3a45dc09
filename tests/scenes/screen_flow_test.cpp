// The capture-to-result flow of the jig scene on a headless host: rendered jig frames through a
// synthetic camera source, the real jig preview, the jig detection controller and screen flow,
// and recording stand-ins for the face analysis, the result screen and the usage tracking.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/android_bridge_binding.h"
#include "app/android_screen_capture.h"
#include "app/android_toast.h"
#include "app/app_info.h"
#include "app/button_resource.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "app/tracking_reporter.h"
#include "platform/android/android_bridge_recording.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "scenes/flow/distance_result_screen.h"
#include "scenes/flow/face_detector_analysis.h"
#include "scenes/flow/jig_detector.h"
#include "scenes/flow/jig_distance_result_screen.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/tools/pinch_zoom.h"
#include "tests/scenes/jig_preview_rig.h"

namespace {

using Mode = UIControl::MODE;
using Events = std::vector<std::string>;

// Stands in for the face analysis: nothing is analysed until a test calls Finish, so a test
// decides when the check gets its answer and what it is. The event list belongs to the test and is
// shared with the other recorders, which makes the order of calls across them visible.
class RecordingFace : public FaceAnalysis {
 public:
  explicit RecordingFace(Events* events) : events_(events) {}
  bool faceDetected() const override { return face; }
  bool onCapture() const override { return false; }
  void Initialize() override {}
  void Capture() override { events_->push_back("face capture"); }
  void Preview() override { events_->push_back("face preview"); }
  void SetListenerFaceDetectedDone(std::function<void()> callback) override { done = std::move(callback); }
  // Dropping the callback leaves done empty, so a test can read from it whether the controller is
  // still listening.
  void ResetListenerFaceDetectedDone() override { done = nullptr; }
  // The analysis of the captured picture ends.
  void Finish(bool found) {
    // The outcome is stored before the callback runs, because the listener asks faceDetected() for
    // it. With no listener set, the outcome is stored and nothing else happens.
    face = found;
    if (done) done();
  }
  bool face = false;
  std::function<void()> done;

 private:
  Events* events_;
};

// Keeps the last value of each setting and counts the writes where a repeat matters. Only
// SetScreen goes into the shared event list, as the mark of when the picture reaches the result.
class RecordingJigResult : public JigResultScreen {
 public:
  explicit RecordingJigResult(Events* events) : events_(events) {}
  void recomputeStart(bool bStart) override { recomputing = bStart; }
  void ResetParameter() override { ++resets; }
  void visibleLines(bool) override {}
  void SetScreen(int w, int h) override {
    events_->push_back("result size");
    width = w;
    height = h;
  }
  void SetJigResultValue(int index, platform::Vec2 v) override {
    // at() throws for an index outside 0 to 4, and a negative one turns into a huge size_t and
    // throws as well, so a wrong mark number cannot pass unnoticed.
    marks.at(static_cast<size_t>(index)) = v;
    ++markWrites;
  }
  void SetJigResults(bool bResult) override { jig = bResult; }
  void SetFfaResultValue(int, platform::Vec2) override {}
  void SetActiveDetectObjects(bool bActive) override { detectObjects = bActive; }
  // jig starts out true, so a test that expects false proves that SetJigResults(false) was really
  // called.
  bool recomputing = false, jig = true, detectObjects = false;
  int resets = 0, width = 0, height = 0, markWrites = 0;
  std::array<platform::Vec2, 5> marks{};

 private:
  Events* events_;
};

// Turns each usage report into a short event. The two marker reports are left empty, so they never
// show up in an expected list.
class RecordingTracking : public TrackingReporter {
 public:
  explicit RecordingTracking(Events* events) : events_(events) {}
  void UseMenu_PhotoTaking_Auto() override { events_->push_back("photo auto"); }
  void UseMenu_PhotoTaking_Menual() override { events_->push_back("photo manual"); }
  void UseMenu_AdjustMarkers_Right() override {}
  void UseMenu_AdjustMarkers_Left() override {}
  void UseMenu_Result_AddPrescription() override { events_->push_back("prescription"); }
  void UseMenu_Result_SendToEmail() override { events_->push_back("mail"); }
  void UseMenu_Result_SaveIntoPhone() override { events_->push_back("save"); }
  void UseMenu_Result_Printing() override { events_->push_back("print"); }

 private:
  Events* events_;
};

// The jig scene's capture flow, wired as the scene builder wires it.
class JigFlow : public ::testing::Test {
 protected:
  // The bridge runs on the host's clock and the binding joins the runtime to the bridge, so rig,
  // bridge and binding must stay declared in this order.
  JigFlow() : bridge(&rig.host.clock()), binding(rig.host.runtime(), bridge) {
    // 36 x 64 has the same 9:16 shape as the 1080 x 1920 picture that the tests expect, at a small
    // size.
    platform::Screen::SetResolution(36, 64);
    platform::Runtime& rt = rig.host.runtime();
    rig.Show(430);
    rig.Build();
    rig.preview->go_autoButton = nullptr;  // the stored option decides the capture mode
    face = rt.CreateObject("FaceCamera")->AddComponent<RecordingFace>(&events);
    result = rt.CreateObject("JigResult")->AddComponent<RecordingJigResult>(&events);
    tracking = rt.CreateObject("BackOffice")->AddComponent<RecordingTracking>(&events);
    // The tracking recorder is handed over through the settings singleton, not through a field of
    // the controller, so it has to be registered before a capture reports its use.
    SingletonSettings::getInstance().backOfficeTrackingManager(tracking);

    detector = rt.CreateObject("MainCamera")->AddComponent<JigDetector>();
    detector->cameraPreview = rig.preview;
    detector->webcamControl = rig.preview->GetComponent<platform::CameraFrameSourceComponent>();
    // The detector gets the two recorders in place of the real face analysis and result screen,
    // while the preview and its frame source are the real ones from the rig.
    detector->faceDetector = face;
    detector->distancResult = result;

    platform::SceneObject* uiObject = rt.CreateObject("UIControl");
    toast = uiObject->AddComponent<AndroidToast>();
    capture = uiObject->AddComponent<AndroidScreenCapture>();
    capture->CS_android_toast = toast;
    ui = uiObject->AddComponent<JigUIControl>();
    ui->CS_irisdetector = detector;
    ui->CS_distanceresult = result;
    ui->CS_androidScreenCapture = capture;
    ui->CS_jigdetectcamerapreview = rig.preview;
    // The panels are indexed by the mode's number: the tests find Capture at 0, Check at 1 and
    // Result at 3, so the order of this list matters.
    for (int i = 0; i < 5; ++i) ui->Go_Steps.push_back(rt.CreateObject("Step" + std::to_string(i)));
    ui->go_panelCheckMask = rt.CreateObject("CheckMask");
    ui->go_panelCheckEnsure = rt.CreateObject("CheckEnsure");
    ui->go_panelCheckLight = rt.CreateObject("CheckLight");
    // The controller and the preview refer to each other, so this link back can only be set once
    // the controller exists.
    rig.preview->ui_control = ui->previewFlow();
  }

  // A capture pauses the preview and disables both the preview component and the frame source. A
  // retake has to undo all three, so one switch left over makes this false.
  bool PreviewLive() const {
    return !rig.preview->IsPausePreview() && rig.preview->enabled() && detector->webcamControl->enabled();
  }
  // An empty reference counts as not shown, so panels that a test never created need no special
  // handling.
  bool Shown(const platform::Ref<platform::SceneObject>& o) const { return o && o->activeSelf(); }

  JigPreviewRig rig;
  platform::RecordingAndroidBridge bridge;
  AndroidBridgeBinding binding;
  Events events;
  RecordingFace* face = nullptr;
  RecordingJigResult* result = nullptr;
  RecordingTracking* tracking = nullptr;
  JigDetector* detector = nullptr;
  AndroidToast* toast = nullptr;
  AndroidScreenCapture* capture = nullptr;
  JigUIControl* ui = nullptr;
};

// Follows one capture from the button to the passed check. The capture itself ends in Check;
// Detect is reached only when the face analysis answers.
TEST_F(JigFlow, ButtonCaptureReportsTheManualPhotoThenFreezesAndHandsTheJigToTheResult) {
  rig.host.RunFrames(5);
  ASSERT_EQ(ui->currentMode, Mode::Capture);
  // A premise of the test: without a found jig in the preview there would be no marks to compare
  // further down.
  ASSERT_TRUE(rig.preview->jigSearchResult.isSearch);
  ui->CameraCapture();

  // Stops the test here if events are missing, since the next lines index the list directly.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "photo manual") << "reported before the picture is taken";
  EXPECT_EQ(events[1], "result size");
  EXPECT_EQ(events[2], "face capture");
  // Both the pause and the two disabled components are checked, the same three switches that
  // PreviewLive reads.
  EXPECT_TRUE(rig.preview->IsPausePreview());
  EXPECT_FALSE(detector->webcamControl->enabled());
  EXPECT_FALSE(rig.preview->enabled());
  EXPECT_EQ(ui->currentMode, Mode::Check);
  EXPECT_TRUE(Shown(ui->Go_Steps[1]));
  EXPECT_FALSE(Shown(ui->Go_Steps[0]));
  EXPECT_TRUE(result->recomputing);
  // The camera image size, and the five marks of the levelled picture in mark order.
  EXPECT_EQ(result->width, 1080);
  EXPECT_EQ(result->height, 1920);
  EXPECT_TRUE(result->jig);
  // Exactly five writes, so no mark is left out and none is written twice.
  EXPECT_EQ(result->markWrites, 5);
  const fixtures::JigTruth& truth = rig.Truth(430);
  for (int i = 0; i < 5; ++i) {
    // The marks come from detection in a rendered frame, so they are compared with the drawn
    // positions to within 1.5 pixels.
    EXPECT_NEAR(result->marks[i].x, truth.marks[i].x, 1.5) << "mark " << i;
    EXPECT_NEAR(result->marks[i].y, truth.marks[i].y, 1.5) << "mark " << i;
  }
  // Face found with the jig: check passes.
  face->Finish(true);
  EXPECT_EQ(ui->currentMode, Mode::Detect);
  EXPECT_TRUE(result->detectObjects);
  EXPECT_FALSE(face->done) << "the check listener is dropped outside Check";
}

// Repeats the capture with a real JigDistanceResult behind its port instead of the recorder, to
// show that the values arrive in the screen's own fields.
TEST_F(JigFlow, TheJigResultScreenGetsTheCaptureAndLosesTheJigOnRetake) {
  platform::SceneObject* object = rig.host.runtime().CreateObject("JigDistanceResult");
  JigDistanceResult* screen = object->AddComponent<JigDistanceResult>();
  screen->cameraPreview = rig.preview;
  JigDistanceResultScreen* port = object->AddComponent<JigDistanceResultScreen>();
  port->result = screen;
  // The controller and the detector each hold their own reference to the result screen, so both
  // have to be pointed at the new port; otherwise one of them would still talk to the recorder.
  ui->CS_distanceresult = port;
  detector->distancResult = port;
  rig.host.RunFrames(5);
  ui->CameraCapture();
  EXPECT_EQ(screen->nScreenWidth, 1080);
  EXPECT_EQ(screen->nScreenHeight, 1920);
  // Half of the picture height, 1920 / 2.
  EXPECT_FLOAT_EQ(screen->fScreenHalfH, 960);
  ASSERT_TRUE(screen->bJigResult);
  const fixtures::JigTruth& truth = rig.Truth(430);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(screen->vecJigResults[i].x, truth.marks[i].x, 1.5) << "mark " << i;
  face->Finish(true);
  rig.host.RunFrames(15);  // the recompute runs on the capture
  EXPECT_EQ(ui->currentMode, Mode::Detect);
  ui->CameraRetake();
  // The retake has to clear the jig flag, or the marks of the dropped picture would still count as
  // a result for the next one.
  EXPECT_FALSE(screen->bJigResult);
  EXPECT_TRUE(PreviewLive());
}

// With the wearing mask option off, a missing jig asks for light whether or not a face is found,
// and a missing face with the jig present asks about the mask. With the option on, a missing face
// is accepted even without a jig, but a found face without the jig still asks for light.
TEST_F(JigFlow, CheckOfTheCaptureByFaceJigAndWearingMask) {
  struct Case {
    bool face, jigInFrame, wearingMask;
    Mode mode;
    const char* panel;  // nullptr: none
  } cases[] = {
      {true, true, false, Mode::Detect, nullptr},  {false, true, false, Mode::Check, "mask"},
      {false, true, true, Mode::Detect, nullptr},  {true, false, false, Mode::Check, "light"},
      {true, false, true, Mode::Check, "light"},   {false, false, false, Mode::Check, "light"},
      {false, false, true, Mode::Detect, nullptr},
  };
  // All rows run on the same fixture, one after another, so each also depends on the previous row
  // having been led back to a clean Capture.
  rig.host.RunFrames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("face ") + (c.face ? "yes" : "no") + ", jig " + (c.jigInFrame ? "yes" : "no") + ", mask " +
                 (c.wearingMask ? "on" : "off"));
    PrefsDefines::SetWearingMask(c.wearingMask);
    // 430 draws the jig and 0 gives a frame without one, as the check of result->jig below
    // confirms.
    rig.Show(c.jigInFrame ? 430 : 0);
    // The preview needs a few frames to search the changed picture; capturing at once could still
    // use the search result of the previous row.
    rig.host.RunFrames(4);
    ui->CameraCapture();
    // Check has to hold until the analysis answers, whatever the jig search found.
    ASSERT_EQ(ui->currentMode, Mode::Check);
    EXPECT_EQ(result->jig, c.jigInFrame);
    face->Finish(c.face);
    EXPECT_EQ(ui->currentMode, c.mode);
    // The detect objects appear only when the check passes. A passed row leaves them on, so a
    // failed row after it also shows that they were switched off in between.
    EXPECT_EQ(result->detectObjects, c.panel == nullptr);
    EXPECT_EQ(Shown(ui->go_panelCheckMask), c.panel != nullptr && std::string(c.panel) == "mask");
    EXPECT_EQ(Shown(ui->go_panelCheckLight), c.panel != nullptr && std::string(c.panel) == "light");
    // Every outcome leads back to a live capture.
    if (c.panel != nullptr && std::string(c.panel) == "light")
      ui->OnClicked_Check_Light_Ok();
    else
      ui->CameraRetake();
    EXPECT_EQ(ui->currentMode, Mode::Capture);
    // The mode alone would not prove the return: the camera and the preview must be running again
    // for the next row's capture.
    EXPECT_TRUE(PreviewLive());
    EXPECT_FALSE(Shown(ui->go_panelCheckMask) || Shown(ui->go_panelCheckLight));
  }
}

// Answering that a mask is worn does not pass the picture already taken: it stores the option and
// leads through a second panel to a new capture.
TEST_F(JigFlow, MaskAnswerStoresTheOptionAndItsEnsurePanelRetakes) {
  PrefsDefines::SetWearingMask(false);
  rig.host.RunFrames(5);
  ui->CameraCapture();
  face->Finish(false);
  ASSERT_TRUE(Shown(ui->go_panelCheckMask));
  // The answer swaps one panel for the other and writes the option, which the next capture's check
  // reads.
  ui->OnClicked_Check_Mask_Ok();
  EXPECT_TRUE(PrefsDefines::getWearingMask());
  EXPECT_FALSE(Shown(ui->go_panelCheckMask));
  EXPECT_TRUE(Shown(ui->go_panelCheckEnsure));
  // Events of the first capture are dropped, so the list compared below holds those of the retake
  // alone: one face preview and no photo report.
  events.clear();
  ui->OnClicked_Check_Ensure_Ok();
  EXPECT_EQ(ui->currentMode, Mode::Capture);
  EXPECT_TRUE(PreviewLive());
  EXPECT_FALSE(result->recomputing);
  EXPECT_FALSE(result->jig) << "the retake clears the result's jig marks";
  EXPECT_FALSE(Shown(ui->go_panelCheckEnsure));
  EXPECT_EQ(events, Events{"face preview"});
  // Live again: the next frames are detected, and the same capture now passes without a face.
  rig.host.RunFrames(3);
  ui->CameraCapture();
  face->Finish(false);
  EXPECT_EQ(ui->currentMode, Mode::Detect);
}

// No button is pressed here: with the stored option on and the jig in view, the preview's own
// countdown starts the capture, and it is reported as automatic.
TEST_F(JigFlow, AutomaticCountdownCapturesAndReportsTheAutoPhoto) {
  PrefsDefines::setAutoCaptureMode(true);
  // The limit of 200 frames keeps the test from hanging if the countdown never fires; the
  // assertion on the mode then fails instead.
  for (int i = 0; i < 200 && ui->currentMode == Mode::Capture; ++i) rig.host.RunFrames(1);
  ASSERT_EQ(ui->currentMode, Mode::Check) << "the countdown ended in a capture";
  EXPECT_EQ(events.front(), "photo auto");
  EXPECT_FALSE(rig.preview->IsAutoCaptureCounting());
  // Outside Capture the listener is gone: further good frames start no capture.
  const size_t reported = events.size();
  // The frame source still has the jig in view, so a listener left in place could start another
  // capture and add events.
  rig.host.RunFrames(80);
  EXPECT_EQ(events.size(), reported);
}

TEST_F(JigFlow, SaveMailAndPrintReportTheirUseAndHandTheGalleryPictureOn) {
  // Granted before any button is pressed, so that storing the pictures does not depend on the
  // answer to a permission request.
  bridge.Grant(AndroidScreenCapture::StoragePermission(33));
  rig.host.RunFrames(2);
  ui->CameraCapture();
  face->Finish(true);
  // Drops the events of the capture itself, which leaves the three button reports.
  events.clear();

  // Each button gets five frames of its own before the next, so the inserted pictures keep the
  // order of the presses: 0 for save, 1 for mail, 2 for print.
  ui->OnClicked_Result_Save();
  rig.host.RunFrames(5);
  ui->OnClicked_Result_Mail();
  rig.host.RunFrames(5);
  ui->OnClicked_Result_Print();
  rig.host.RunFrames(5);

  EXPECT_EQ(events, (Events{"save", "mail", "print"}));
  ASSERT_EQ(bridge.inserted_images.size(), 3u);
  // All three buttons put a picture into the gallery, but mail alone opens a share and print alone
  // a print job.
  ASSERT_EQ(bridge.shares.size(), 1u) << "save shares nothing";
  ASSERT_EQ(bridge.prints.size(), 1u);
  // Gallery titles are "<product>_<yyyyMMddHHmmss>"; subjects "<product> Screenshot <time>".
  const std::string product = AppInfo::productName();
  // Builds the expected subject from the gallery title by cutting off the product name and the
  // underscore after it: with a product P, the title P_20260105120000 gives "P Screenshot
  // 20260105120000". Picture and subject therefore have to carry the same time.
  auto subjectOf = [&](const platform::RecordingAndroidBridge::InsertedImage& image) {
    return product + " Screenshot " + image.title.substr(product.size() + 1);
  };
  const platform::ShareRequest& share = bridge.shares[0];
  EXPECT_EQ(share.type, "plain/text");
  EXPECT_EQ(share.subject, subjectOf(bridge.inserted_images[1]));
  // The share must point at the picture that this press stored, not at the earlier one from the
  // save button.
  EXPECT_EQ(share.attachment, *bridge.inserted_images[1].location);
  EXPECT_EQ(share.email, "");
  EXPECT_EQ(share.text, "");
  // The receiving app needs read access granted along with the share to open the attachment's
  // content address.
  EXPECT_TRUE(share.grant_read_access);
  const platform::PrintRequest& print = bridge.prints[0];
  EXPECT_EQ(print.job_name, subjectOf(bridge.inserted_images[2]));
  EXPECT_EQ(print.attachment, *bridge.inserted_images[2].location);
  EXPECT_TRUE(print.portrait);
  EXPECT_TRUE(print.scale_to_fit);
  // Searching backwards from position 0 can only match at the very start, so this is a test of how
  // the name begins.
  EXPECT_EQ(print.job_name.rfind(product + " Screenshot 2026", 0), 0u) << print.job_name;
}

// The bridge is told to refuse the share, as on a device without a suitable app; the refusal comes
// back as the return value and as a message to the user.
TEST_F(JigFlow, AShareThatNoAppTakesIsToastedAndChangesNothing) {
  bridge.SetShareResult(false);
  EXPECT_FALSE(ui->OpenSendMail("Kestralon Screenshot 20260105120000", "content://media/1"));
  // The toast history is read only after a frame has run, to give the message time to reach the
  // bridge.
  rig.host.RunFrames(1);
  ASSERT_FALSE(bridge.ToastHistory().empty());
  EXPECT_EQ(ui->currentMode, Mode::Capture);
}

TEST_F(JigFlow, UsageReportsAreSkippedWithoutATrackingFacade) {
  rig.host.RunFrames(3);
  // The facade goes away after the fixture has registered it with the settings, so the capture has
  // to cope with a registered object that no longer exists. The frame after Destroy lets the
  // removal complete.
  tracking->sceneObject().Destroy();
  rig.host.RunFrames(1);
  ui->CameraCapture();
  EXPECT_EQ(ui->currentMode, Mode::Check);
  // rfind with position 0 returns 0 only for a text that starts with "photo"; any other text gives
  // npos and passes.
  for (const std::string& e : events) EXPECT_NE(e.rfind("photo", 0), 0u) << e;
}

// With the front camera the capture is split in two: CameraCapture shows the countdown and starts
// the result routine, and CaptureSelfi takes the picture.
TEST_F(JigFlow, FrontCameraCaptureWaitsForTheSelfieCountdownThenSkipsTheCheck) {
  ui->GO_selfiCountdown = rig.host.runtime().CreateObject("Countdown");
  ui->GO_selfiCountdown->SetActive(false);
  rig.host.RunFrames(3);
  // The facing is read from the frame source at the moment of the capture, so it has to be set
  // before the button is pressed.
  detector->webcamControl->source()->SetRequestedIsFrontFacing(true);
  ui->CameraCapture();
  EXPECT_TRUE(Shown(ui->GO_selfiCountdown));
  EXPECT_EQ(ui->currentMode, Mode::Capture);
  EXPECT_TRUE(result->recomputing) << "the result routine starts before the picture";
  EXPECT_EQ(result->width, 0) << "no picture taken yet";
  // The recorder's Finish is never called in this test, so reaching Detect shows that the mode
  // does not wait for a face.
  ui->CaptureSelfi();
  EXPECT_EQ(ui->currentMode, Mode::Detect);
  EXPECT_EQ(result->width, 1080);
  EXPECT_FALSE(detector->webcamControl->enabled());
}

// Keeps only the opacity of the last colour. The start value of -1 lies outside the 0 to 1 of a
// real alpha, so an overlay that was never set cannot match by chance.
class RecordingLens : public LensOverlay {
 public:
  void SetLens(platform::TexturePtr, platform::Color colour) override { alpha = colour.a; }
  float alpha = -1;
};

// Panels and guides are read as strings with one digit per index. Entering a new mode shows its
// guide; asking for the current mode again flips that guide and leaves the panel alone.
TEST(ScreenFlow, ModeShowsOnePanelAndReenteringTheModeTogglesItsGuide) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  UIControl* ui = rt.CreateObject("UIControl")->AddComponent<UIControl>();
  for (int i = 0; i < 5; ++i) {
    ui->Go_Steps.push_back(rt.CreateObject("Step" + std::to_string(i)));
    ui->GO_Guides.push_back(rt.CreateObject("Guide" + std::to_string(i)));
    // The guides start hidden, so a 1 in the first string can only come from the mode change.
    ui->GO_Guides.back()->SetActive(false);
  }
  host.RunFrames(1);  // start enters Capture
  auto shown = [](const std::vector<platform::Ref<platform::SceneObject>>& v) {
    std::string s;
    for (const auto& o : v) s += o->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(ui->Go_Steps), "10000");
  EXPECT_EQ(shown(ui->GO_Guides), "10000");
  ui->CameraResult();
  // The mode's number is also the index of its panel and its guide, hence the fourth digit in the
  // strings below.
  EXPECT_EQ(ui->nMode, 3);
  EXPECT_EQ(shown(ui->Go_Steps), "00010");
  EXPECT_EQ(shown(ui->GO_Guides), "00010");
  ui->ChangeMode(Mode::Result);
  EXPECT_EQ(shown(ui->GO_Guides), "00000") << "the mode already current hides its guide";
  ui->ChangeMode(Mode::Result);
  EXPECT_EQ(shown(ui->GO_Guides), "00010");
}

// In the iris scene the check does not move on by itself: its answer only arranges the buttons,
// and the mode changes when the picture is submitted.
TEST(ScreenFlow, IrisSceneCheckOffersRetakeAloneWithoutAFace) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  Events events;
  RecordingFace* face = rt.CreateObject("Face")->AddComponent<RecordingFace>(&events);
  IrisDetector* detector = rt.CreateObject("MainCamera")->AddComponent<IrisDetector>();
  detector->faceDetector = face;
  UIControl* ui = rt.CreateObject("UIControl")->AddComponent<UIControl>();
  ui->CS_irisdetector = detector;
  for (int i = 0; i < 5; ++i) ui->Go_Steps.push_back(rt.CreateObject("Step" + std::to_string(i)));
  // The buttons lie two levels below the Check panel and the controller is given no reference to
  // them, so it has to find them in that tree. Their names must stay exactly as spelled here.
  platform::SceneObject* row = rt.CreateObject("Row");
  row->SetParent(ui->Go_Steps[1].get());
  platform::SceneObject* retake = rt.CreateObject("[BTN] Button_Retake");
  retake->SetParent(row);
  // Starts at x 10, which is neither of the two positions expected later, so both moves are
  // visible; y has to stay at 20.
  retake->SetLocalPosition({10, 20, 0});
  platform::SceneObject* submit = rt.CreateObject("[BTN] Button_summit");
  submit->SetParent(row);
  // Entering Check sets the listener on the face analysis; before that, Finish would reach nobody.
  ui->ChangeMode(Mode::Check);
  face->Finish(false);
  EXPECT_FLOAT_EQ(retake->localPosition().x, 0);
  EXPECT_FLOAT_EQ(retake->localPosition().y, 20);
  EXPECT_FALSE(submit->activeSelf());
  // The second answer arrives in the same Check, so the listener must still be set and the submit
  // button must come back after having been hidden.
  face->Finish(true);
  EXPECT_FLOAT_EQ(retake->localPosition().x, -300);
  EXPECT_TRUE(submit->activeSelf());
  EXPECT_EQ(ui->currentMode, Mode::Check) << "the operator submits";
  ui->CameraCapturePassed();
  EXPECT_EQ(ui->currentMode, Mode::Detect);
}

// Sliding looks for the next slot marked as filled and wraps past the end, skipping empty ones.
TEST(ScreenFlow, CompareZoomSlidesToTheNextFilledSlotAndWraps) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  UIControl* ui = rt.CreateObject("UIControl")->AddComponent<UIControl>();
  for (int i = 0; i < 4; ++i) ui->GO_Compare_Zoom.push_back(rt.CreateObject("Zoom" + std::to_string(i)));
  ui->GO_Compare_zoom_options = rt.CreateObject("Options");
  ui->SlotNumCheck(3, true);
  ui->ShowCompareZoom(3);
  // With slot 3 as the only filled one, the search passes 0, 1 and 2 and comes back to where it
  // started, so the view stays.
  ui->Slide_plus_CompareZoom();
  EXPECT_EQ(ui->ncompareZoom, 3) << "no other filled slot";
  ui->SlotNumCheck(0, true);
  ui->SlotNumCheck(1, true);
  // From 3 the next index wraps to 0, which is filled by now, so the search ends there and does
  // not go on to 1.
  ui->Slide_plus_CompareZoom();
  EXPECT_EQ(ui->ncompareZoom, 0);
  EXPECT_TRUE(ui->GO_Compare_Zoom[0]->activeSelf());
  EXPECT_FALSE(ui->GO_Compare_Zoom[3]->activeSelf());
  ui->Slide_Minus_CompareZoom();
  EXPECT_EQ(ui->ncompareZoom, 3) << "from slot 0 the previous is 3";
  // There are four slots, so number 7 has to be ignored and not written past the end.
  ui->SlotNumCheck(7, true);  // no such slot
  ui->HideCompareZoom();
  for (const auto& zoom : ui->GO_Compare_Zoom) EXPECT_FALSE(zoom->activeSelf());
  EXPECT_FALSE(ui->GO_Compare_zoom_options->activeSelf());
}

TEST(ScreenFlow, ChoosingTheStoredAppModeNeitherChangesTheImagesNorLoadsAScene) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  UIControl* ui = rt.CreateObject("UIControl")->AddComponent<UIControl>();
  ui->img_IrisMode = rt.CreateObject("Iris")->AddComponent<platform::Image>();
  ui->img_JigMode = rt.CreateObject("Jig")->AddComponent<platform::Image>();
  ui->go_panelSettings = rt.CreateObject("Settings");
  ui->go_panelSettings->SetActive(false);
  // Looping over pointers fills the controller's own arrays. Each entry gets a sprite of its own,
  // so comparing sprites below tells exactly which one was chosen.
  for (auto* sprites : {&ui->sprites_iris_mode, &ui->sprites_jig_mode})
    for (auto& sprite : *sprites)
      sprite =
          platform::Sprite::Create(std::make_shared<platform::Texture>(1, 1, platform::TextureFormat::RGBA32, false));
  // The rest of the test relies on the jig mode being the stored one; under the other mode the
  // click would be a real change.
  ASSERT_TRUE(SingletonSettings::getInstance().isJigAppMode());
  ui->OnClicked_Settings();
  EXPECT_TRUE(ui->go_panelSettings->activeSelf());
  // Index 1 holds the picture of the chosen mode and index 0 that of the mode not chosen.
  EXPECT_EQ(ui->img_JigMode->sprite, ui->sprites_jig_mode[1]);
  EXPECT_EQ(ui->img_IrisMode->sprite, ui->sprites_iris_mode[0]);
  // An empty sprite serves as a marker: if the click repainted the buttons, the marker would be
  // overwritten.
  ui->img_JigMode->sprite = nullptr;
  ui->OnClicked_Settings_JigMode();
  EXPECT_EQ(ui->img_JigMode->sprite, nullptr) << "nothing changes";
  EXPECT_TRUE(SingletonSettings::getInstance().isJigAppMode());
  ui->OnClicked_Settings_Close();
  EXPECT_FALSE(ui->go_panelSettings->activeSelf());
}

// The popup has three entries, written as one digit each. Capture hides the first and
// Tutorial_Step3 the second; with one hidden, popup and menu are 160 lower, 600 to 440 and 480 to
// 320, and the language row sits 160 higher.
TEST(ScreenFlow, JigSettingsPopupLayoutFollowsTheMode) {
  struct Case {
    Mode mode;
    const char* entries;
    float languageY, popupHeight, menuHeight;
  } cases[] = {
      {Mode::Capture, "011", 160, 440, 320},
      {Mode::Result, "111", 0, 600, 480},
      {Mode::Tutorial_Step3, "101", 160, 440, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    platform::HeadlessHost host;
    platform::Runtime& rt = host.runtime();
    JigUIControl* ui = rt.CreateObject("UIControl")->AddComponent<JigUIControl>();
    ui->go_settings_popup = rt.CreateObject("Popup");
    ui->go_settings_popup->SetActive(false);
    ui->go_settings_block = rt.CreateObject("Block");
    ui->go_settings_block->SetActive(false);
    ui->rt_settings_popup = ui->go_settings_popup->AddComponent<platform::RectTransform>();
    // The height of 600 has to be set before the first frame, because start remembers it as the
    // full layout that the shorter one is derived from.
    ui->rt_settings_popup->SetSizeDelta({500, 600});
    ui->rt_settings_menu = rt.CreateObject("Menu")->AddComponent<platform::RectTransform>();
    ui->rt_settings_language = rt.CreateObject("Language")->AddComponent<platform::RectTransform>();
    for (auto& entry : ui->gos_settings_menu) entry = rt.CreateObject("Entry");
    host.RunFrames(1);  // start: remembers the layout, enters Capture
    // The mode is written directly, without ChangeMode, so the toggle is tested on its own and the
    // mode change does not touch the popup first.
    ui->currentMode = c.mode;
    ui->OnClicked_Toggle_Settings();
    std::string entries;
    for (const auto& entry : ui->gos_settings_menu) entries += entry->activeSelf() ? '1' : '0';
    EXPECT_EQ(entries, c.entries);
    EXPECT_FLOAT_EQ(ui->rt_settings_language->sceneObject().localPosition().y, c.languageY);
    EXPECT_FLOAT_EQ(ui->rt_settings_popup->sizeDelta().y, c.popupHeight);
    EXPECT_FLOAT_EQ(ui->rt_settings_menu->sizeDelta().y, c.menuHeight);
    EXPECT_TRUE(ui->go_settings_popup->activeSelf());
    EXPECT_TRUE(ui->go_settings_block->activeSelf());
    // Home toggles it closed again and still goes back to Capture.
    ui->OnClicked_Home();
    EXPECT_FALSE(ui->go_settings_popup->activeSelf());
    EXPECT_EQ(ui->currentMode, Mode::Capture);
  }
}

// The ports are created without the screens they normally pass calls on to, so a whole capture and
// retake runs through empty references.
TEST(ScreenFlow, PortsWithoutTheirScreenDoNothing) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  FaceDetectorAnalysis* face = rt.CreateObject("Face")->AddComponent<FaceDetectorAnalysis>();
  DistanceResultScreen* result = rt.CreateObject("Result")->AddComponent<DistanceResultScreen>();
  IrisDetector* detector = rt.CreateObject("MainCamera")->AddComponent<IrisDetector>();
  detector->faceDetector = face;
  detector->distancResult = result;
  UIControl* ui = rt.CreateObject("UIControl")->AddComponent<UIControl>();
  ui->CS_irisdetector = detector;
  ui->CS_distanceresult = result;
  ui->CameraCapture();
  EXPECT_EQ(ui->currentMode, Mode::Check);
  EXPECT_FALSE(face->faceDetected());
  host.RunFrames(30);  // visivlePoint runs after 0.5 s
  ui->CameraRetake();
  EXPECT_EQ(ui->currentMode, Mode::Capture);
}

// The opacity is kept as a number on the 0 to 255 scale and handed to the overlays as a fraction
// of 255.
TEST(ScreenFlow, DayAndNightSetTheLensOpacityOfBothOverlays) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  IrisDetector* detector = rt.CreateObject("MainCamera")->AddComponent<IrisDetector>();
  RecordingLens* left = rt.CreateObject("Left")->AddComponent<RecordingLens>();
  RecordingLens* right = rt.CreateObject("Right")->AddComponent<RecordingLens>();
  detector->leftIrisLens = left;
  detector->rightIrisLens = right;
  UIControl* ui = rt.CreateObject("UIControl")->AddComponent<UIControl>();
  ui->CS_irisdetector = detector;
  EXPECT_EQ(detector->currentLensAlpha, 128);
  ui->SetLight_Night();
  EXPECT_EQ(detector->currentLensAlpha, 50);
  EXPECT_FLOAT_EQ(right->alpha, 50 / 255.f);
  ui->SetLight_Day();
  EXPECT_EQ(detector->currentLensAlpha, 125);
  EXPECT_FLOAT_EQ(left->alpha, 125 / 255.f);
  // 300 does not fit a byte, and 300 - 256 = 44 is what reaches the overlay, while the field keeps
  // 300.
  detector->SetLensOpacity(300);  // stored as given; the colour wraps as a byte
  EXPECT_EQ(detector->currentLensAlpha, 300);
  EXPECT_FLOAT_EQ(left->alpha, 44 / 255.f);
  // The fraction is cut off, not rounded: 125.9 becomes 125.
  detector->SetLensOpacity(125.9f);
  EXPECT_EQ(detector->currentLensAlpha, 125);
}

// The number is written with two digits, and any index outside 1 to 10, negative ones included,
// falls back to lens_00.
TEST(ScreenFlow, LensPicturesAreNumberedOneToTenAndEverythingElseIsTheDefault) {
  const std::pair<int, const char*> cases[] = {{0, "Textures/ContactLens/lens_00"},
                                               {11, "Textures/ContactLens/lens_00"},
                                               {-3, "Textures/ContactLens/lens_00"},
                                               {1, "Textures/ContactLens/lens_01"},
                                               {10, "Textures/ContactLens/lens_10"}};
  for (const auto& [index, path] : cases) EXPECT_EQ(IrisDetector::LensResourcePath(index), path) << index;
}

// The camera size is the largest area with the screen's proportions that fits in the preview. For
// 1080 x 2160 the height of 720 is the limit and the width is 720 x 1080 / 2160 = 360; for 1920 x
// 1080 the width of 640 is the limit and the height is 640 x 1080 / 1920 = 360.
TEST(ScreenFlow, PreviewInitialisationFitsTheMainCameraToThePreview) {
  struct Case {
    int screenW, screenH, previewW, previewH, cameraW, cameraH;
  } cases[] = {{1080, 2160, 1280, 720, 360, 720}, {1920, 1080, 640, 480, 640, 360}};
  for (const Case& c : cases) {
    platform::HeadlessHost host;
    platform::Screen::SetResolution(c.screenW, c.screenH);
    platform::Runtime& rt = host.runtime();
    CameraPreview* preview = rt.CreateObject("Preview")->AddComponent<CameraPreview>();
    preview->width = c.previewW;
    preview->height = c.previewH;
    IrisDetector* detector = rt.CreateObject("MainCamera")->AddComponent<IrisDetector>();
    detector->cameraPreview = preview;
    detector->OnCameraPreviewInitialized();
    EXPECT_TRUE(detector->previewInitialized);
    EXPECT_EQ(detector->cameraWidth, c.cameraW);
    EXPECT_EQ(detector->cameraHeight, c.cameraH);
  }
}

// A prescription value button with its skin and text, as the result screen holds them.
struct ValueButton {
  ValueButton(platform::Runtime& rt, const char* name) {
    // The object's name matters: the keypad rows differ by nothing but this name and the start
    // text, so it selects the form of the value.
    object = rt.CreateObject(name);
    skin = object->AddComponent<ButtonResource>();
    text = rt.CreateObject(std::string(name) + "Text")->AddComponent<platform::Text>();
    // The keypad changes the value through the skin's list of texts, so a text left out of it
    // would never be edited.
    skin->texts.push_back(text);
  }
  platform::SceneObject* object;
  ButtonResource* skin;
  platform::Text* text;
};

// An axis is a whole number capped at 180 with a degree sign, so 195 turns into 180. Sph takes a
// minus unless + is pressed, two digits before the point and two after; 0 takes no second digit.
// Done completes a value, 2 to 2.00, and turns an empty or sign-only one into zero.
TEST(ScreenFlow, PrescriptionKeypadKeepsEachValueInItsForm) {
  struct Case {
    const char* button;
    const char* start;
    // The keys are pressed one after another on the same value, so each step starts from the text
    // that the step before it left behind.
    std::vector<std::string> keys;
    // Must be as long as keys, since the loop reads both with the same index. The degree sign
    // takes two bytes in UTF-8, and Back has to remove the digit in front of it, not a byte of the
    // sign.
    std::vector<std::string> after;  // the text after each key
  } cases[] = {
      {"Button_Axis", "0\xC2\xBA", {"1", "9", "5", "Back"}, {"1\xC2\xBA", "19\xC2\xBA", "180\xC2\xBA", "18\xC2\xBA"}},
      // A fourth digit is taken and the value stays at 180.
      {"Button_Axis",
       "0\xC2\xBA",
       {"9", "9", "9", "9", "Back"},
       {"9\xC2\xBA", "99\xC2\xBA", "180\xC2\xBA", "180\xC2\xBA", "18\xC2\xBA"}},
      {"Button_Sph", "0.00", {"1", ".", "2", "5", "+", "3"}, {"-1", "-1.", "-1.2", "-1.25", "+1.25", "+1.25"}},
      {"Button_Sph", "0.00", {"0", "5"}, {"-0", "-0"}},
      {"Button_Sph", "0.00", {"1", "2", "3"}, {"-1", "-12", "-12"}},
      {"Button_Add", "0.00", {".", "2", "Done"}, {"0.00", "2", "2.00"}},
      {"Button_BoxA", "0", {"5", "4", "3"}, {"5", "54", "54"}},
      {"Button_BoxA", "7", {"Back", "Done"}, {"", "0"}},
      {"Button_Sph", "0.00", {"-", "Done"}, {"-", "0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + c.start);
    platform::HeadlessHost host;
    JigUIControl* ui = host.runtime().CreateObject("UIControl")->AddComponent<JigUIControl>();
    ValueButton value(host.runtime(), c.button);
    value.text->text = c.start;
    // The press selects the value and the keypad then works on that selection. The first digit
    // replaces the start text instead of being added to it.
    ui->OnClicked_Result_Prescription_Item(value.object);
    ASSERT_EQ(ui->buttonResource.get(), value.skin);
    for (size_t k = 0; k < c.keys.size(); ++k) {
      ui->OnClicked_Result_Keypad(c.keys[k]);
      EXPECT_EQ(value.text->text, c.after[k]) << "after key " << c.keys[k];
    }
  }
}

// The selected value, the open form and the moved boxes all have to be cleaned up when the flow
// returns to Capture, even if the user never pressed Done.
TEST(ScreenFlow, PrescriptionFormOpensReportsItsUseAndIsResetOnCapture) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  Events events;
  RecordingTracking* tracking = rt.CreateObject("BackOffice")->AddComponent<RecordingTracking>(&events);
  SingletonSettings::getInstance().backOfficeTrackingManager(tracking);
  JigUIControl* ui = rt.CreateObject("UIControl")->AddComponent<JigUIControl>();
  ui->CS_jigdetectcamerapreview = rt.CreateObject("Preview")->AddComponent<JigDetectCameraPreview>();
  ui->rt_result_paramBox = rt.CreateObject("ParamBox")->AddComponent<platform::RectTransform>();
  // The start positions must be set before the first frame, because start remembers them and the
  // way back to Capture restores them.
  ui->rt_result_paramBox->sceneObject().SetLocalPosition({5, -100, 0});
  ui->rt_result_prescription = rt.CreateObject("Prescription")->AddComponent<platform::RectTransform>();
  ui->rt_result_prescription->sceneObject().SetLocalPosition({0, -300, 0});
  ui->go_result_prescription = rt.CreateObject("Form");
  ui->go_result_keypad = rt.CreateObject("Keypad");
  ui->go_result_prescription_block = rt.CreateObject("Block");
  for (auto& text : ui->result_prescription) text = rt.CreateObject("Value")->AddComponent<platform::Text>();
  // This value has its own text and is not among result_prescription, so the reset of the form
  // does not wipe what finishing the entry wrote into it.
  ValueButton sph(rt, "Button_Sph");
  sph.text->text = "0.00";
  host.RunFrames(1);  // start remembers the positions; Capture closes and resets the form
  EXPECT_FALSE(ui->go_result_prescription->activeSelf());
  EXPECT_EQ(ui->result_prescription[2]->text, "0\xC2\xBA");

  ui->CameraResult();
  ui->OnClicked_Result_AddPrescription();
  EXPECT_EQ(events, Events{"prescription"});
  EXPECT_TRUE(ui->go_result_prescription->activeSelf());
  EXPECT_FLOAT_EQ(ui->rt_result_paramBox->sceneObject().localPosition().y, 300);
  EXPECT_FLOAT_EQ(ui->rt_result_paramBox->sceneObject().localPosition().x, 5);
  ui->OnClicked_Result_Prescription_Item(sph.object);
  EXPECT_TRUE(ui->go_result_keypad->activeSelf());
  // Opening the keypad moves the form up from -300 to 210; the parameter box was moved earlier,
  // when the form was opened.
  EXPECT_FLOAT_EQ(ui->rt_result_prescription->sceneObject().localPosition().y, 210);
  ui->OnClicked_Result_Keypad("2");
  // A changed value is planted here, so the reset to 0.00 at the end can be told apart from a
  // field that was never touched.
  ui->result_prescription[0]->text = "-3.50";
  // Back to Capture: the open value is finished, the form closed and reset.
  ui->CameraRetake();
  // The 2 typed above stands as -2 and is completed to two decimals, as Done would have done.
  EXPECT_EQ(sph.text->text, "-2.00");
  EXPECT_FALSE(ui->buttonResource);
  EXPECT_FALSE(ui->go_result_prescription->activeSelf());
  EXPECT_FALSE(ui->go_result_keypad->activeSelf());
  EXPECT_FLOAT_EQ(ui->rt_result_paramBox->sceneObject().localPosition().y, -100);
  EXPECT_FLOAT_EQ(ui->rt_result_prescription->sceneObject().localPosition().y, -300);
  EXPECT_EQ(ui->result_prescription[0]->text, "0.00");
}

// The sizes are compared with PinchZoom's own limits, so the test holds for whatever values those
// have.
TEST(ScreenFlow, MovingToAnEyeZoomsInAndTheResetZoomsOut) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  platform::SceneObject* mainCamera = rt.CreateObject("MainCamera");
  platform::Camera* camera = mainCamera->AddComponent<platform::Camera>();
  PinchZoom* zoom = mainCamera->AddComponent<PinchZoom>();
  IrisDetector* detector = mainCamera->AddComponent<IrisDetector>();
  RecordingLens* left = rt.CreateObject("Left")->AddComponent<RecordingLens>();
  left->sceneObject().SetLocalPosition({-40, 20, 0});
  detector->leftIrisLens = left;
  detector->MoveMainCamera(true);
  // The camera does not stop on the lens at (-40, 20): it ends 7.5 to the right of it and 60
  // below.
  EXPECT_FLOAT_EQ(mainCamera->localPosition().x, -32.5f);
  EXPECT_FLOAT_EQ(mainCamera->localPosition().y, -40);
  EXPECT_FLOAT_EQ(camera->orthographicSize, zoom->zoomMin);
  detector->ResetPosMainCamera();
  EXPECT_FLOAT_EQ(mainCamera->localPosition().x, 0);
  EXPECT_FLOAT_EQ(camera->orthographicSize, zoom->zoomMax);
}

// Three ways of having nothing to edit: no value selected yet, an object without a ButtonResource,
// and a null object. In each case the selection has to stay empty.
TEST(ScreenFlow, KeypadWithoutASelectedValueAndButtonsWithoutSkinDoNothing) {
  platform::HeadlessHost host;
  JigUIControl* ui = host.runtime().CreateObject("UIControl")->AddComponent<JigUIControl>();
  ui->OnClicked_Result_Keypad("5");
  ui->OnClicked_Result_Prescription_Item(host.runtime().CreateObject("Plain"));
  EXPECT_FALSE(ui->buttonResource);
  ui->OnClicked_Result_Prescription_Item(nullptr);
  EXPECT_FALSE(ui->buttonResource);
}

// One page is shown at a time, and the row of dots follows it with sprite 0 for the current page
// and sprite 1 for the others.
TEST(ScreenFlow, NoticeContinuesPageByPageAndClosesAfterTheLast) {
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  JigUIControl* ui = rt.CreateObject("UIControl")->AddComponent<JigUIControl>();
  ui->go_mainNotice = rt.CreateObject("Notice");
  for (size_t i = 0; i < 5; ++i) {
    ui->gos_page[i] = rt.CreateObject("Page");
    ui->images_page[i] = rt.CreateObject("Dot")->AddComponent<platform::Image>();
  }
  for (auto& sprite : ui->sprites_page)
    sprite =
        platform::Sprite::Create(std::make_shared<platform::Texture>(1, 1, platform::TextureFormat::RGBA32, false));
  ui->OnClicked_MainNotice_Page(0);
  auto pages = [&] {
    std::string s;
    for (const auto& page : ui->gos_page) s += page->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(pages(), "10000");
  EXPECT_EQ(ui->images_page[0]->sprite, ui->sprites_page[0]);
  EXPECT_EQ(ui->images_page[1]->sprite, ui->sprites_page[1]);
  // Four presses lead from the first page to the fifth; the notice has to stay open on the last
  // page until one more press.
  for (const char* expected : {"01000", "00100", "00010", "00001"}) {
    ui->OnClicked_MainNotice_Continue();
    EXPECT_EQ(pages(), expected);
  }
  EXPECT_TRUE(ui->go_mainNotice->activeSelf());
  ui->OnClicked_MainNotice_Continue();
  EXPECT_FALSE(ui->go_mainNotice->activeSelf());
}

// The first two taps do nothing, the third opens the panel and the count starts again, so taps
// four and five leave it open and the sixth closes it.
TEST(ScreenFlow, ThirdDebugTapTogglesTheDiagnosticPanel) {
  platform::HeadlessHost host;
  JigUIControl* ui = host.runtime().CreateObject("UIControl")->AddComponent<JigUIControl>();
  ui->go_debug_text = host.runtime().CreateObject("Debug");
  ui->go_debug_text->SetActive(false);
  std::string seen;
  for (int i = 0; i < 6; ++i) {
    ui->OnClicked_Debug();
    seen += ui->go_debug_text->activeSelf() ? '1' : '0';
  }
  EXPECT_EQ(seen, "001110");
}

}  // namespace
