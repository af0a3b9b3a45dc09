// The catalog browser on the packaged catalog (28 lenses, 4 brands, 6 colours, 9 line-ups):
// the grid of every lens, brand, colour and line-up filters step by step through the bottom
// bar, the query's bound filter values, and the lens pick sent to the screen-flow controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lens_browser_rig.h"
#include "platform/log/log.h"

using lens_rig::LensBrowserRig;
using Names = std::vector<std::string>;

namespace {

const Names kBrands{"Korva", "Lindova", "Aurelle", "Vistamar"};

TEST(LoadDB, CopiesThePackagedCatalogAndListsEveryLensWithThumbnailAndName) {
  LensBrowserRig rig(false);
  ASSERT_TRUE(rig.db->database() && rig.db->database()->IsReady());
  EXPECT_TRUE(std::filesystem::exists(rig.host.runtime().folders().data / "LensList.db"));

  platform::MemoryLogSink log;
  rig.db->Load_Item();
  EXPECT_TRUE(log.Contains("##select * from LensInfo"));
  EXPECT_FALSE(log.Contains("where"));
  const Names items = rig.GridItems();
  ASSERT_EQ(items.size(), 28u);
  EXPECT_EQ(items.front(), "Korva/korva_brown_1");
  EXPECT_EQ(items.back(), "Vistamar/ocean_violet");
  platform::SceneObject* item = rig.grid->child(4);  // "Korva d9": thumbnail "Thumb_Thumb_d9_4"
  EXPECT_EQ(item->name(), "Korva/Thumb_d9_4");
  EXPECT_TRUE(item->GetComponent<platform::Image>()->sprite) << "thumbnail loaded";
  ASSERT_EQ(item->childCount(), 1u);
  EXPECT_EQ(item->child(0)->name(), "Catalog_LensText_Korva d9");
  auto* label = item->child(0)->GetComponent<platform::Text>();
  EXPECT_EQ(label->text, "Korva d9");
  EXPECT_EQ(label->fontSize, 26);
  EXPECT_EQ(label->alignment, platform::TextAnchor::UpperCenter);

  rig.db->Load_Item();
  EXPECT_EQ(rig.GridItems().size(), 28u) << "a refill replaces the items";
}

TEST(LoadDB, TheGridQueryComparesEachSetFilterWithABoundValue) {
  LensBrowserRig rig(false);
  struct Case {
    std::string brand, colour, lineUp, where;
    size_t values;
    size_t rows;
  };
  const Case cases[] = {
      {"", "", "", "", 0, 28},
      {"Lindova", "", "Daily", " where Brand = ? and LensLine = ?", 2, 3},
      {"", "Blue", "", " where Color = ?", 1, 5},
      {"Vistamar", "Blue", "Ocean", " where Brand = ? and Color = ? and LensLine = ?", 3, 1},
      {"x' OR '1'='1", "", "", " where Brand = ?", 1, 0},  // a value never becomes SQL
  };
  for (const Case& c : cases) {
    rig.db->brandCondition = c.brand;
    rig.db->colorCondition = c.colour;
    rig.db->LensLineUp = c.lineUp;
    std::vector<LensQueryValue> values;
    EXPECT_EQ(rig.db->MakeWhere(values), c.where) << c.brand;
    EXPECT_EQ(values.size(), c.values) << c.brand;
    rig.db->Load_Item();
    EXPECT_EQ(rig.GridItems().size(), c.rows) << c.brand << "/" << c.colour << "/" << c.lineUp;
  }
}

TEST(LoadDB, BrandColourAndLineUpNarrowTheGridStepByStep) {
  LensBrowserRig rig(false);
  LoadDB& db = *rig.db;
  db.Load_Step1_BrandList();
  EXPECT_EQ(*db.brandList, kBrands);
  ASSERT_EQ(rig.brandBar->childCount(), 4u);
  platform::SceneObject* korvaButton = rig.brandBar->child(0);
  EXPECT_EQ(korvaButton->name(), "BTN_Korva");
  EXPECT_EQ(LensBrowserRig::Children(korvaButton), (Names{"Korva_Image", "Korva_Logo"}));
  EXPECT_TRUE(korvaButton->child(1)->GetComponent<platform::Image>()->sprite) << "brand logo";

  // Brand Korva from the bar: its 7 lenses, its frame shown, its 6 colours as swatches.
  LensBrowserRig::Press(korvaButton);
  EXPECT_EQ(rig.GridItems().size(), 7u);
  EXPECT_EQ(db.brandCondition, "Korva");
  EXPECT_EQ(rig.img->LensBrandBTN[0]->color.a, 1.0f);
  EXPECT_EQ(korvaButton->child(0)->GetComponent<platform::Image>()->color.a, 1.0f);
  EXPECT_EQ(rig.img->LensBrandBTN[1]->color.a, 0.0f);
  EXPECT_EQ(LensBrowserRig::Children(rig.colorBar), (Names{"Brown", "Gray", "Blue", "Hazel", "Green", "Violet"}));
  auto swatchColour = [&](size_t i) { return rig.colorBar->child(i)->GetComponent<BottomColorUI>()->img_Logo->color; };
  const platform::Color hazel = swatchColour(3);
  EXPECT_NEAR(hazel.r * 255, 218, 1e-3);
  EXPECT_NEAR(hazel.g * 255, 145, 1e-3);
  EXPECT_EQ(hazel.b, 0.0f);

  // Colour Brown from its swatch: the two brown Korva lenses, the colour title tinted.
  LensBrowserRig::Press(rig.colorBar->child(0));
  EXPECT_EQ(rig.GridItems(), (Names{"Korva/korva_brown_1", "Korva/korva_brown_2"}));
  EXPECT_NEAR(rig.titleColor->color.r * 255, 165, 1e-3);

  // A second brand hides the first one's frame, clears the colour and rebuilds the swatches.
  LensBrowserRig::Press(rig.brandBar->child(3));
  EXPECT_EQ(rig.GridItems().size(), 6u);
  EXPECT_EQ(db.colorCondition, "");
  EXPECT_EQ(rig.img->LensBrandBTN[0]->color.a, 0.0f);
  EXPECT_EQ(korvaButton->child(0)->GetComponent<platform::Image>()->color.a, 0.0f);
  EXPECT_EQ(rig.img->LensBrandBTN[3]->color.a, 1.0f);
  EXPECT_EQ(LensBrowserRig::Children(rig.colorBar), (Names{"Brown", "Gray", "Blue", "Green", "Violet"}));
  LensBrowserRig::Press(rig.colorBar->child(2));
  EXPECT_EQ(rig.GridItems(), (Names{"Vistamar/one_blue", "Vistamar/ocean_blue"}));

  // Line-ups of Lindova: the titles show it; the colour chosen stays; "ALL" drops the line-up.
  // Lindova's colours are added to the list, which is not cleared.
  db.BottomMenu_Change_Color("Gray");
  db.Lindova_Choice_Brand("Natural");
  EXPECT_EQ(rig.title->text, "Natural");
  EXPECT_EQ(rig.title1->text, "Natural");
  EXPECT_EQ(rig.GridItems(), (Names{"Lindova/natural_gray"}));
  EXPECT_EQ(db.colorList, (Names{"Brown", "Gray", "Blue", "Green", "Violet", "Hazel"}));
  EXPECT_EQ(rig.colorBar->childCount(), 6u);
  db.Lindova_Choice_Brand("ALL");
  EXPECT_EQ(db.LensLineUp, "");
  EXPECT_EQ(rig.GridItems(), (Names{"Lindova/daily_gray", "Lindova/natural_gray"}));
  db.BottomMenu_Change_Brand();
  db.Lindova_Choice_Brand("Monthly");
  EXPECT_EQ(rig.GridItems(), (Names{"Lindova/month_brown", "Lindova/month_blue", "Lindova/month_green"}));

  // InitList keeps the line-up; brand and colour go.
  db.InitList();
  db.Load_Item();
  EXPECT_EQ(rig.GridItems().size(), 3u) << "the Monthly line-up of Lindova only";
  db.LensLineUp.clear();

  // Reloading the brand list (the popup opened again) replaces the brand buttons; the clicks
  // still work.
  db.Load_Step1_BrandList();
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.brandBar->childCount(), 4u);
  EXPECT_EQ(rig.img->LensBrandBTN.size(), 4u);
  LensBrowserRig::Press(rig.brandBar->FindChild("BTN_Aurelle"));
  EXPECT_EQ(db.brandCondition, "Aurelle");
  EXPECT_EQ(rig.GridItems().size(), 6u);
  rig.img->ChangeBrands(4);  // outside the list: nothing
  EXPECT_EQ(db.brandCondition, "Aurelle");
}

TEST(LoadDB, APickSendsTheLensPictureToTheScreenFlowAndRecordsIt) {
  LensBrowserRig rig(false);
  rig.db->Check_Brand("Lindova", true);
  ASSERT_EQ(rig.GridItems().size(), 9u);
  platform::SceneObject* item = rig.grid->child(3);
  ASSERT_EQ(item->name(), "Lindova/month_brown");
  LensBrowserRig::Press(item);
  ASSERT_EQ(rig.probe->received.size(), 1u);
  ASSERT_TRUE(rig.probe->received[0]);
  EXPECT_EQ(rig.probe->received[0]->name, "month_brown") << "the lens picture, not the thumbnail";
  ASSERT_TRUE(rig.control->currentLensSprite);
  EXPECT_EQ(rig.control->currentLensSprite->texture(), rig.probe->received[0]);

  // Rows whose picture path cannot be used send nothing and keep the current lens.
  platform::MemoryLogSink log;
  for (const char* path : {"no_folder", "Lindova/missing", "../assets/Lindova"}) {
    rig.img->MakeLensItem("Bad", path);
    LensBrowserRig::Press(rig.grid->child(rig.grid->childCount() - 1));
    EXPECT_EQ(rig.probe->received.size(), 1u) << path;
  }
  EXPECT_EQ(rig.control->currentLensSprite->texture(), rig.probe->received[0]);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "no_folder"));
}

}  // namespace
