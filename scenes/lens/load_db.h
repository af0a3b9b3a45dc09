// Query state of the catalog browser of the try-on panel: the brand, colour and line-up
// filters, the grid query built from them and the distinct brand and colour lists of the
// bottom bar and the filter popup. LoadDBimg builds what it shows; LensSortPopup and the
// bottom-bar controls drive it. Opens the catalog ("LensList.db") when it wakes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "scenes/lens/data_service.h"

class LoadDBimg;
class LensSortPopup;

class LoadDB : public platform::Component {
 public:
  LoadDB();
  // Refills the grid with the lenses that match the current filters, in catalog order.
  void Load_Item();
  // Clears both lists and the brand and colour filters; the line-up filter stays.
  void InitList();
  // InitList, then the brand list from every row, shown in the bottom bar and the popup.
  void Load_Step1_BrandList();
  // Brand filter = brand (colour filter cleared); the grid refilled when loadItem; then the
  // colour list rebuilt from scratch for the new filters and shown in the bottom bar.
  void Check_Brand(const std::string& brand, bool loadItem);
  // Colour filter = colour; the grid refilled when loadItem.
  void Check_Color(const std::string& colour, bool loadItem);
  // Colour filter cleared; the colours of the matching rows added to the list (not cleared),
  // shown in the bottom bar and the popup.
  void Load_Step2_ColorList();
  // Colour filter cleared.
  void BottomMenu_Change_Brand();
  // Colour filter = colour and the grid refilled; the second form tints the colour title first.
  void BottomMenu_Change_Color(const std::string& colour);
  void BottomMenu_Change_Color(const std::string& colour, platform::Color value);
  // Line-up button of the "Lindova" brand: titles show the line-up, brand filter "Lindova",
  // line-up filter = _brand ("ALL": none), grid refilled, the brand's colours added to the
  // list and the bottom colour bar rebuilt. The colour filter stays.
  void Lindova_Choice_Brand(const std::string& _brand);

  // The WHERE clause of the current filters (Brand, Color, LensLine in this order, joined by
  // AND, each compared with a "?" placeholder) with its values; "" and none without filters.
  std::string MakeWhere(std::vector<LensQueryValue>& values) const;
  // The open catalog; nullptr before the component woke.
  DataService* database() const { return ds.get(); }

  // Developer aids that no screen calls.
  void ToConsole(const std::string& msg);
  void ToConsole(const std::vector<LensInfo>& rows);
  void ToConsole1(const std::vector<LensInfo>& rows);
  void testLoad();
  void Load_ALL();
  void Load_Only_Brand(const std::string& brand);
  void Load_Only_Color(const std::string& colorName);
  void Load_Only_Price(int price);
  void Load_BrandList();
  void Load_ColorList();
  void CheckBrand(const std::string& brand);
  void CheckColor(const std::string& _color);

  platform::Ref<platform::Text> DebugText;      // not used
  platform::Ref<LoadDBimg> _LoadContactLens;    // grid and bottom-bar builder
  platform::Ref<LensSortPopup> _LensSortPopup;  // filter popup
  std::unique_ptr<DataService> ds;              // the catalog; opened in Awake
  platform::SpritePtr Test;                     // testLoad only
  platform::Ref<platform::Image> _image;        // testLoad only
  // Distinct brands in row order; shared with the bottom bar, which reads it on a brand click.
  std::shared_ptr<std::vector<std::string>> brandList = std::make_shared<std::vector<std::string>>();
  std::vector<std::string> colorList;                                 // distinct colours in row order
  std::string brandCondition;                                         // brand filter; "" none
  std::string colorCondition;                                         // colour filter; "" none
  std::string LensLineUp;                                             // line-up filter; "" none
  platform::Ref<platform::Text> Text_Title_Brand, Text_Title_Brand1;  // show the line-up
  platform::Ref<platform::Image> Image_Title_Color;                   // tinted with the chosen colour

 protected:
  void Awake() override;

 private:
  // Rows for "select * from LensInfo" plus `where` with `values`; empty (logged) on an error.
  std::vector<LensInfo> Query(const std::string& where, const std::vector<LensQueryValue>& values);
  // Rows of the current filters.
  std::vector<LensInfo> FilteredRows();
  void AddBrands(const std::vector<LensInfo>& rows);
  void AddColors(const std::vector<LensInfo>& rows);
  void ShowItems(const std::vector<LensInfo>& rows);
  void tempLoad_Step2_ColorList();
  void LoadUI_Brand();
  void LoadUI_Color();
};
