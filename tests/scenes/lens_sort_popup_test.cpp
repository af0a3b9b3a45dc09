// The three-step lens filter popup on the packaged catalog: brand, colour and diameter pages,
// "Next" only after a choice, the grid filled on closing, reopening from scratch, the popup's
// own swatch colours, and the lens panel's slide between its two rest positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lens_browser_rig.h"
#include "scenes/lens/lens_panel_active.h"

using lens_rig::LensBrowserRig;
using Names = std::vector<std::string>;

namespace {

// For buttons of the brand page only: colour buttons carry another component and have no radio
// picture.
platform::SpritePtr Radio(platform::SceneObject* button) {
  return button->GetComponent<PopupBrandButton>()->img_RadioButton->sprite;
}

TEST(LensSortPopup, BrandThenColourThenDiameterNarrowTheGridOnClosing) {
  LensBrowserRig rig(true);
  LensSortPopup& popup = *rig.sort;
  ASSERT_TRUE(popup.isPopupOpen) << "opens when the component starts";
  EXPECT_TRUE(rig.popupObject->activeSelf());
  EXPECT_TRUE(rig.brandPage->activeSelf());
  EXPECT_FALSE(rig.colorPage->activeSelf());
  EXPECT_FALSE(rig.diameterPage->activeSelf());
  // The order matters below, where the brands are picked by index: 0 is Korva, 1 Lindova, 2
  // Aurelle and 3 Vistamar.
  EXPECT_EQ(LensBrowserRig::Children(rig.popupBrands), (Names{"Korva", "Lindova", "Aurelle", "Vistamar"}));
  EXPECT_EQ(rig.brandBar->childCount(), 4u) << "the bottom bar gets the brands too";
  EXPECT_TRUE(rig.popupBrands->child(1)->GetComponent<PopupBrandButton>()->img_Logo->sprite);
  EXPECT_TRUE(rig.GridItems().empty());

  popup.OnClick_Next();  // no brand yet
  EXPECT_EQ(popup.popupStep, 0);

  LensBrowserRig::Press(rig.popupBrands->child(1));
  EXPECT_EQ(Radio(rig.popupBrands->child(1)), rig.radioOn);
  EXPECT_EQ(Radio(rig.popupBrands->child(0)), rig.radioOff);
  EXPECT_EQ(rig.db->brandCondition, "Lindova");
  EXPECT_TRUE(rig.GridItems().empty()) << "a brand choice does not fill the grid";
  EXPECT_EQ(rig.colorBar->childCount(), 6u) << "but rebuilds the bottom swatches";
  // A second brand shows that the choice can be changed: the earlier radio mark goes and the
  // swatches drop from 6 to 5. Lindova is then pressed again, because the colours and the grid
  // expected below are its own.
  LensBrowserRig::Press(rig.popupBrands->child(3));
  EXPECT_EQ(Radio(rig.popupBrands->child(1)), rig.radioOff);
  EXPECT_EQ(rig.colorBar->childCount(), 5u);
  LensBrowserRig::Press(rig.popupBrands->child(1));

  popup.OnClick_Next();
  EXPECT_EQ(popup.popupStep, 1);
  EXPECT_FALSE(rig.brandPage->activeSelf());
  EXPECT_TRUE(rig.colorPage->activeSelf());
  const Names lindovaColours{"Brown", "Gray", "Hazel", "Blue", "Green", "Violet"};
  ASSERT_EQ(LensBrowserRig::Children(rig.popupColors), lindovaColours);
  auto* hazel = rig.popupColors->child(2)->GetComponent<PopupColorButton>();
  EXPECT_EQ(hazel->_text->text, "Hazel");
  // The popup and the bottom bar keep separate colour tables. Hazel is absent from the popup's, so
  // its components add up to 0, while the same name in the bottom bar gives a red above 0.8.
  const platform::Color popupHazel = hazel->img_Logo->color;
  EXPECT_EQ(popupHazel.r + popupHazel.g + popupHazel.b, 0.0f) << "the popup has no Hazel colour";
  EXPECT_GT(rig.colorBar->child(2)->GetComponent<BottomColorUI>()->img_Logo->color.r, 0.8f) << "the bottom bar has";
  EXPECT_EQ(rig.popupColors->child(1)->GetComponent<PopupColorButton>()->img_Logo->color.r, 128 / 255.0f);

  popup.OnClick_Next();  // no colour yet
  EXPECT_EQ(popup.popupStep, 1);
  LensBrowserRig::Press(rig.popupColors->child(1));  // Gray
  EXPECT_EQ(rig.db->colorCondition, "Gray");
  EXPECT_TRUE(rig.GridItems().empty());
  popup.OnClick_Next();
  EXPECT_EQ(popup.popupStep, 2);
  EXPECT_TRUE(rig.diameterPage->activeSelf());
  EXPECT_FALSE(rig.colorPage->activeSelf());

  popup.OnClick_Next();  // no diameter chosen: closes all the same
  EXPECT_FALSE(popup.isPopupOpen);
  EXPECT_FALSE(rig.popupObject->activeSelf());
  // Brand and colour both narrow the list, and the skipped diameter removes nothing. The grid is
  // filled only now, from the conditions stored during the earlier steps.
  EXPECT_EQ(rig.GridItems(), (Names{"Lindova/daily_gray", "Lindova/natural_gray"}));

  // A pick from the narrowed grid tries the lens on.
  LensBrowserRig::Press(rig.grid->child(1));
  ASSERT_EQ(rig.probe->received.size(), 1u);
  // The texture carries the last part of the item's path, so Lindova/natural_gray arrives as
  // natural_gray.
  EXPECT_EQ(rig.probe->received[0]->name, "natural_gray");
}

TEST(LensSortPopup, ReopeningStartsAgainWithRebuiltButtonsAndOpeningTwiceDoesNothing) {
  LensBrowserRig rig(true);
  LensSortPopup& popup = *rig.sort;
  LensBrowserRig::Press(rig.popupBrands->child(0));
  popup.OnClick_Next();
  ASSERT_EQ(rig.popupColors->childCount(), 6u);

  // Called on the second page, where a restart would show: the step would fall back to 0 or the
  // six colour buttons would be made twice.
  popup.OpenPopup_Init();  // already open
  EXPECT_EQ(popup.popupStep, 1);
  EXPECT_EQ(rig.popupColors->childCount(), 6u);

  LensBrowserRig::Press(rig.popupColors->child(0));
  // The first Next leads to the diameter page and the second closes the popup with no diameter
  // chosen.
  popup.OnClick_Next();
  popup.OnClick_Next();
  ASSERT_FALSE(popup.isPopupOpen);
  EXPECT_EQ(rig.GridItems().size(), 2u) << "brown Korva lenses";

  popup.OpenPopup_Init();
  EXPECT_EQ(popup.popupStep, 0);
  EXPECT_FALSE(popup.Check_Brand);
  EXPECT_FALSE(popup.Check_Color);
  EXPECT_TRUE(rig.brandPage->activeSelf());
  EXPECT_FALSE(rig.colorPage->activeSelf());
  EXPECT_EQ(rig.popupBrands->childCount(), 4u) << "rebuilt, not added to";
  // The colours depend on the brand, so the page stays empty until a brand is picked and Next is
  // pressed again.
  EXPECT_EQ(rig.popupColors->childCount(), 0u);
  EXPECT_EQ(rig.brandBar->childCount(), 4u) << "the bottom bar rebuilt, no brand twice";
  // The stored condition is emptied along with the flags, so the brand of the previous round
  // cannot filter the new one.
  EXPECT_EQ(rig.db->brandCondition, "");
  popup.OnClick_Next();
  EXPECT_EQ(popup.popupStep, 0) << "the earlier choice does not count";
  LensBrowserRig::Press(rig.popupBrands->child(2));
  EXPECT_EQ(Radio(rig.popupBrands->child(2)), rig.radioOn);
  EXPECT_EQ(rig.db->brandCondition, "Aurelle");
}

TEST(LensSortPopup, DiameterRadioMarksOnlyTheChosenButton) {
  // The popup stays closed here; the diameter buttons are wired by the rig and can be marked
  // without it.
  LensBrowserRig rig(false);
  // Two choices in a row: the mark on button 2 must go when button 1 is chosen.
  rig.sort->Onclick_Diameter(2);
  rig.sort->Onclick_Diameter(1);
  for (int i = 0; i < 3; ++i) {
    auto* radio = rig.sort->copyObj_Diameter[i]->GetComponent<PopupBrandDiameter>()->img_RadioButton.get();
    EXPECT_EQ(radio->sprite, i == 1 ? rig.radioOn : rig.radioOff) << i;
  }
  EXPECT_EQ(rig.db->brandCondition, "");
}

TEST(LensPanelActive, SlidesBetweenTheRestPositionsAroundTheMidpoint) {
  platform::HeadlessHost host;
  platform::SceneObject* panel = host.runtime().CreateObject("LensPanel");
  auto* rect = panel->AddComponent<platform::RectTransform>();
  auto* slide = panel->AddComponent<LensPanelActive>();
  // With no panel set the call must simply return; the checks start once the rectangle is
  // connected.
  slide->PanelActive();  // no panel wired
  slide->panel = rect;
  // The midpoint between the rest positions 0 and -650 is -325. Above it the panel goes down, so
  // -324 leads to -650; at or below it the panel goes up, so -325 already leads to 0.
  const struct { float y, expected; } cases[] = {{0, -650}, {-324, -650}, {-325, 0}, {-650, 0}};
  for (const auto& c : cases) {
    rect->SetAnchoredPosition({0, c.y});
    slide->PanelActive();
    // Read right after the call with no frame in between, so the new position has to be set at
    // once.
    EXPECT_EQ(rect->anchoredPosition().y, c.expected) << c.y;
    EXPECT_EQ(rect->anchoredPosition().x, 0.0f);
  }
}

}  // namespace
