// The folder-based lens list: brand tabs from the lens-picture folders of the package, one grid
// per brand, tab switching and the lens pick sent to the screen-flow controller.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log/log.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/flow/ui_control.h"
#include "scenes/lens/load_contact_lens.h"
#include "scenes/lens/load_contact_lens_brands.h"

namespace fs = std::filesystem;

namespace {

// The tests read the real picture folders under the source tree, so adding, renaming or removing a
// brand folder or a lens picture there changes the names and counts expected below.
const fs::path kAssets = fs::path(KESTRALON_SOURCE_DIR) / "assets";

// Records the textures sent to the controller's object.
class LensTextureProbe : public platform::Component {
 public:
  LensTextureProbe() { AddMessageHandler("SetLensTexture", &LensTextureProbe::SetLensTexture); }
  void SetLensTexture(platform::TexturePtr texture) { received.push_back(std::move(texture)); }
  std::vector<platform::TexturePtr> received;
};

// Builds the objects and sets the browser's fields, but runs no frame. The tab list is made while
// frames run, so a test calls RunFrames before it looks at tabs or grids, and anything that must
// be in place earlier, such as a log sink, goes between the two.
struct BrowserRig {
  explicit BrowserRig(fs::path lensFolder) {
    host.UseAssets(kAssets);
    platform::Runtime& rt = host.runtime();
    platform::SceneObject* flow = rt.CreateObject("UIControl");
    control = flow->AddComponent<UIControl>();
    // The probe shares the object with UIControl because messages are sent to an object: the
    // pick's SetLensTexture then reaches the probe as well.
    probe = flow->AddComponent<LensTextureProbe>();
    platform::SceneObject* panel = rt.CreateObject("LensPanel");
    panel->AddComponent<platform::RectTransform>();
    tabs = rt.CreateObject("Tabs", panel);
    tabs->AddComponent<platform::RectTransform>();
    platform::SceneObject* view = rt.CreateObject("Scroll", panel);
    view->AddComponent<platform::RectTransform>();
    scroll = view->AddComponent<platform::ScrollRect>();
    contents = rt.CreateObject("Contents", view);
    contents->AddComponent<platform::RectTransform>();
    brands = panel->AddComponent<LoadContactLensBrands>();
    brands->targetOBJ = control;
    brands->Parent_Btn = tabs;
    brands->Parent_Contents = contents;
    brands->scrollrect = scroll;
    brands->lensFolder = std::move(lensFolder);
  }

  platform::HeadlessHost host;
  UIControl* control = nullptr;
  LensTextureProbe* probe = nullptr;
  platform::SceneObject* tabs = nullptr;
  platform::SceneObject* contents = nullptr;
  platform::ScrollRect* scroll = nullptr;
  LoadContactLensBrands* brands = nullptr;
};

// A tab is marked as chosen by alpha 1 and as not chosen by alpha 0. The index is not checked
// here, so it must be below LensBrandBTN.size().
float TabAlpha(const LoadContactLensBrands& brands, size_t i) {
  return brands.LensBrandBTN[i]->color.a;
}

TEST(LoadContactLensBrands, MakesOneTabAndGridPerBrandFolderAndSwitchesBetweenThem) {
  BrowserRig rig(kAssets / "Textures/ContactLens");
  rig.host.RunFrames(2);
  LoadContactLensBrands& brands = *rig.brands;
  // The names are expected in alphabetical order, and the same index then selects the tab, its
  // frame in LensBrandBTN and its grid: 1 is Korva, 2 is Lindova.
  ASSERT_EQ(brands.spr_Lens_Brands, (std::vector<std::string>{"Aurelle", "Korva", "Lindova", "Vistamar"}));
  ASSERT_EQ(rig.tabs->childCount(), 4u);
  ASSERT_EQ(rig.contents->childCount(), 4u);
  EXPECT_EQ(rig.tabs->child(1)->name(), "BTN_Korva");
  EXPECT_EQ(rig.tabs->child(1)->child(0)->name(), "Korva_Image");
  ASSERT_EQ(rig.tabs->child(1)->child(1)->name(), "Korva_Logo");
  EXPECT_TRUE(rig.tabs->child(1)->child(1)->GetComponent<platform::Image>()->sprite) << "brand logo loaded";

  // Brand 0 is shown at start.
  EXPECT_EQ(rig.scroll->content.get(), brands.LensBrandContents[0].get());
  EXPECT_EQ(TabAlpha(brands, 0), 1.0f);
  EXPECT_EQ(TabAlpha(brands, 1), 0.0f);
  EXPECT_TRUE(rig.contents->child(0)->activeSelf());
  EXPECT_FALSE(rig.contents->child(1)->activeSelf());

  // A grid fills when it is first shown. Every picture directly in the brand's folder is an
  // item; the thumbnails' folder is not.
  rig.tabs->child(1)->GetComponent<platform::Button>()->Press();
  // The items are counted after a frame has run, unlike the switch of tab and grid, which is
  // checked further down straight after the press.
  rig.host.RunFrames(1);
  platform::SceneObject* korva = rig.contents->child(1);
  EXPECT_EQ(korva->name(), "Contents_Korva");
  auto* korvaList = korva->GetComponent<LoadContactLens>();
  ASSERT_EQ(korvaList->spr_Lens.size(), 7u);
  ASSERT_EQ(korva->childCount(), 7u);
  EXPECT_EQ(korva->child(0)->name(), "Korva_Lens_0");
  auto* label = korva->child(0)->child(0)->GetComponent<platform::Text>();
  ASSERT_TRUE(label);
  EXPECT_EQ(korva->child(0)->child(0)->name(), "Korva_LensText_0");
  // Comparing with the list's own name keeps the check valid whichever picture comes first; what
  // matters is that label, item and name share index 0.
  EXPECT_EQ(label->text, korvaList->spr_Lens_name[0]);

  // No frame runs after this press, so the scroll content, tab alphas and active grids must all
  // change within the click itself.
  rig.tabs->child(2)->GetComponent<platform::Button>()->Press();
  EXPECT_EQ(rig.scroll->content.get(), brands.LensBrandContents[2].get());
  EXPECT_EQ(TabAlpha(brands, 1), 0.0f);
  EXPECT_EQ(TabAlpha(brands, 2), 1.0f);
  EXPECT_EQ(rig.tabs->child(2)->child(0)->GetComponent<platform::Image>()->color.a, 1.0f);
  EXPECT_FALSE(rig.contents->child(1)->activeSelf());
  EXPECT_TRUE(rig.contents->child(2)->activeSelf());

  brands.ChangeBrands(9);  // no such tab: nothing changes
  EXPECT_TRUE(rig.contents->child(2)->activeSelf());
}

TEST(LoadContactLensBrands, ALensPickSendsItsTextureAndRecordsItsSprite) {
  BrowserRig rig(kAssets / "Textures/ContactLens");
  rig.host.RunFrames(2);
  rig.tabs->child(2)->GetComponent<platform::Button>()->Press();
  rig.host.RunFrames(1);
  // The sink is created after the grid has been filled, so the messages checked below belong to
  // the pick.
  platform::MemoryLogSink log;
  platform::SceneObject* lindova = rig.contents->child(2);
  auto* list = lindova->GetComponent<LoadContactLens>();
  ASSERT_GE(lindova->childCount(), 2u);
  lindova->child(1)->GetComponent<platform::Button>()->Press();
  ASSERT_EQ(rig.probe->received.size(), 1u);
  // Both sides are texture pointers: the controller must get the very texture of the list's
  // sprite, not an equal copy.
  EXPECT_EQ(rig.probe->received[0], list->spr_Lens[1]->texture());
  EXPECT_EQ(rig.control->currentLensSprite, list->spr_Lens[1]);
  EXPECT_TRUE(log.Contains("Textures/ContactLens/Lindova/" + list->spr_Lens_name[1]));
  EXPECT_TRUE(log.Contains("Lens Test = Lindova , 1"));

  // 99 lies far beyond the list, and the count staying at 1 shows that the earlier pick is still
  // the last thing sent.
  list->ChangeLens(99);
  EXPECT_EQ(rig.probe->received.size(), 1u) << "an index outside the list sends nothing";
  // A path that climbs out of the lens folder yields nullptr, while a "brand/name" path without a
  // file extension makes an item.
  EXPECT_EQ(list->MakeLensItem("Bad", "../LensList"), nullptr);
  ASSERT_TRUE(list->MakeLensItem("Extra", "Lindova/daily_gray"));
  // A new item is appended to the grid, so it is found as the last child.
  EXPECT_TRUE(lindova->child(lindova->childCount() - 1)->GetComponent<platform::Image>()->sprite);
}

TEST(LoadContactLensBrands, WithoutTheDevelopmentFolderNoTabIsMade) {
  BrowserRig rig({});  // the package folder's development layout, absent here
  // Listing the folder happens in the frames below, so the sink has to exist before them or the
  // error would be missed.
  platform::MemoryLogSink log;
  rig.host.RunFrames(2);
  EXPECT_TRUE(rig.brands->spr_Lens_Brands.empty());
  EXPECT_EQ(rig.tabs->childCount(), 0u);
  EXPECT_EQ(rig.contents->childCount(), 0u);
  EXPECT_FALSE(rig.scroll->content);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "cannot list"));
}

}  // namespace
