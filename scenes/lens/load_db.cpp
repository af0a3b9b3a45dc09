/*
 * Keeps the brand, colour and line-up filters as strings, turns them into a catalog query and
 * hands the rows on. MakeWhere builds the clause for both the grid (Load_Item) and the lists of
 * choices (FilteredRows). The filters persist between calls, so a method must set or clear the
 * ones it depends on before it queries. AddBrands and AddColors reduce rows to distinct names,
 * which LoadDBimg and the popup turn into buttons. Awake has to open the catalog first; until then
 * queries log an error and give no rows.
 */
#include "scenes/lens/load_db.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/render/texture_loader.h"
#include "platform/runtime/runtime.h"
#include "scenes/lens/lens_sort_popup.h"
#include "scenes/lens/load_db_img.h"

namespace {

constexpr const char* kSelectAll = "select * from LensInfo";

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string RowText(const LensInfo& row) {
  return "Id=" + std::to_string(row.Id) + ", Name=" + row.Name + ", ImagePath=" + row.ImagePath +
         ", Brand=" + row.Brand + ", Color=" + row.Color + ", Price=" + std::to_string(row.Price) +
         ", LensLine=" + row.LensLine;
}

}  // namespace

LoadDB::LoadDB() {
  // Operations the line-up and brand controls name (ButtonsClick::String_fn).
  AddMessageHandler("Load_Item", &LoadDB::Load_Item);
  AddMessageHandler("BottomMenu_Change_Brand", &LoadDB::BottomMenu_Change_Brand);
}

void LoadDB::Awake() {
  // A DataService already placed in ds is kept.
  if (!ds) ds = std::make_unique<DataService>("LensList.db");
}

// `where` is appended directly to kSelectAll, so it must be empty or start with a space. The
// values fill the "?" placeholders in order. Callers cannot tell an error from a query without
// matches, as both return no rows.
std::vector<LensInfo> LoadDB::Query(const std::string& where, const std::vector<LensQueryValue>& values) {
  std::vector<LensInfo> rows;
  if (!ds) {
    platform::LogError("LoadDB: the catalog is not open");
    return rows;
  }
  if (ds->ExcuteQuery(kSelectAll + where, values, rows) < 0) {
    platform::LogError("LoadDB: catalog query failed: " + ds->lastError());
    // Rows read before the failure are dropped, so no partial result is shown.
    rows.clear();
  }
  return rows;
}

// Brand "A", no colour and line-up "B" give " where Brand = ? and LensLine = ?" with the values
// "A", "B". Names travel only as values, so a quote in one cannot alter the statement.
std::string LoadDB::MakeWhere(std::vector<LensQueryValue>& values) const {
  values.clear();
  std::string where;
  const auto add = [&](const char* column, const std::string& value) {
    if (value.empty()) return;
    where += where.empty() ? " where " : " and ";
    where += column;
    where += " = ?";
    values.emplace_back(value);
  };
  add("Brand", brandCondition);
  add("Color", colorCondition);
  add("LensLine", LensLineUp);
  return where;
}

std::vector<LensInfo> LoadDB::FilteredRows() {
  std::vector<LensQueryValue> values;
  const std::string where = MakeWhere(values);
  return Query(where, values);
}

void LoadDB::AddBrands(const std::vector<LensInfo>& rows) {
  for (const LensInfo& row : rows) {
    // The list is changed in place because the bottom bar holds the same vector; a new one would
    // leave the bar reading the old.
    if (!Contains(*brandList, row.Brand)) brandList->push_back(row.Brand);
  }
}

void LoadDB::AddColors(const std::vector<LensInfo>& rows) {
  for (const LensInfo& row : rows) {
    if (Contains(colorList, row.Color)) continue;
    // An empty colour is taken only as the first entry: rows "Blue", "" give just "Blue".
    if (!colorList.empty() && row.Color.empty()) continue;
    colorList.push_back(row.Color);
  }
}

// Only appends, so each caller clears the grid first.
void LoadDB::ShowItems(const std::vector<LensInfo>& rows) {
  LoadDBimg* grid = _LoadContactLens.get();
  if (!grid) return;
  for (const LensInfo& row : rows) grid->MakeLensItem(row.Name, row.ImagePath);
}

void LoadDB::Load_Item() {
  if (LoadDBimg* grid = _LoadContactLens.get()) grid->Clear();
  std::vector<LensQueryValue> values;
  // MakeWhere is called here rather than through FilteredRows so that the clause can be logged.
  const std::string where = MakeWhere(values);
  platform::LogInfo(std::string("##") + kSelectAll + where);
  ShowItems(Query(where, values));
}

void LoadDB::InitList() {
  brandList->clear();
  colorList.clear();
  brandCondition.clear();
  colorCondition.clear();
}

void LoadDB::LoadUI_Brand() {
  if (LoadDBimg* bar = _LoadContactLens.get()) bar->Load_Bottom_Brand(brandList);
  if (LensSortPopup* popup = _LensSortPopup.get()) popup->Load_Brand(*brandList);
}

void LoadDB::LoadUI_Color() {
  if (LoadDBimg* bar = _LoadContactLens.get()) bar->Load_Bottom_Color(colorList);
  if (LensSortPopup* popup = _LensSortPopup.get()) popup->Load_Color(colorList);
}

void LoadDB::Load_Step1_BrandList() {
  InitList();
  AddBrands(Query("", {}));
  LoadUI_Brand();
}

void LoadDB::Check_Brand(const std::string& brand, bool loadItem) {
  // The old colour must go before Load_Item, or the new brand would still be narrowed by it.
  colorCondition.clear();
  brandCondition = brand;
  platform::LogInfo(brand);
  if (loadItem) Load_Item();
  tempLoad_Step2_ColorList();
}

void LoadDB::tempLoad_Step2_ColorList() {
  colorCondition.clear();
  // AddColors only appends, so without this clear the previous brand's colours would stay in the
  // bar.
  colorList.clear();
  AddColors(FilteredRows());
  platform::LogInfo("tempLoad_Step2_ColorList");
  platform::LogInfo(colorCondition);
  platform::LogInfo(brandCondition);
  if (LoadDBimg* bar = _LoadContactLens.get()) bar->Load_Bottom_Color(colorList);
}

void LoadDB::Check_Color(const std::string& colour, bool loadItem) {
  colorCondition = colour;
  if (loadItem) Load_Item();
}

// Straight after Check_Brand the list already holds these colours; AddColors then adds nothing and
// the call just shows them in the popup too.
void LoadDB::Load_Step2_ColorList() {
  colorCondition.clear();
  AddColors(FilteredRows());
  LoadUI_Color();
}

void LoadDB::BottomMenu_Change_Brand() {
  colorCondition.clear();
}

void LoadDB::BottomMenu_Change_Color(const std::string& colour) {
  colorCondition = colour;
  Load_Item();
}

void LoadDB::BottomMenu_Change_Color(const std::string& colour, platform::Color value) {
  if (platform::Image* title = Image_Title_Color.get()) title->color = value;
  BottomMenu_Change_Color(colour);
}

void LoadDB::Lindova_Choice_Brand(const std::string& _brand) {
  if (platform::Text* title = Text_Title_Brand.get()) title->text = _brand;
  if (platform::Text* title = Text_Title_Brand1.get()) title->text = _brand;
  brandCondition = "Lindova";
  // "ALL" empties the filter, and MakeWhere then leaves LensLine out of the clause.
  LensLineUp = _brand == "ALL" ? std::string() : _brand;
  Load_Item();
  // Asks by brand alone, so the colours offered cover the whole brand even when a line-up narrows
  // the grid.
  AddColors(Query(" where Brand = ?", {std::string("Lindova")}));
  if (LoadDBimg* bar = _LoadContactLens.get()) bar->Load_Bottom_Color(colorList);
}

// ---- developer aids ----

void LoadDB::ToConsole(const std::string& msg) {
  platform::LogInfo(msg);
}

void LoadDB::ToConsole(const std::vector<LensInfo>& rows) {
  for (const LensInfo& row : rows) ToConsole(RowText(row));
}

void LoadDB::ToConsole1(const std::vector<LensInfo>& rows) {
  ToConsole(rows);
}

void LoadDB::testLoad() {
  Test = platform::LoadSprite(runtime().resources(), "Textures/ContactLens/Korva/Thumb/Thumb_Thumb_d9_4");
  if (platform::Image* image = _image.get()) image->sprite = Test;
}

void LoadDB::Load_ALL() {
  if (LoadDBimg* grid = _LoadContactLens.get()) grid->Clear();
  ShowItems(Query("", {}));
}

void LoadDB::Load_Only_Brand(const std::string& brand) {
  // Unlike the colour and price forms below, this one stores its filter, so a later Load_Item
  // still applies it.
  brandCondition = brand;
  if (LoadDBimg* grid = _LoadContactLens.get()) grid->Clear();
  ShowItems(Query(" where Brand = ?", {brand}));
}

void LoadDB::Load_Only_Color(const std::string& colorName) {
  if (LoadDBimg* grid = _LoadContactLens.get()) grid->Clear();
  ShowItems(Query(" where Color = ?", {colorName}));
}

void LoadDB::Load_Only_Price(int price) {
  if (LoadDBimg* grid = _LoadContactLens.get()) grid->Clear();
  // The limit is inclusive: a price of 100 also shows lenses that cost exactly 100.
  ShowItems(Query(" where Price <= ?", {static_cast<int64_t>(price)}));
}

void LoadDB::Load_BrandList() {
  InitList();
  AddBrands(Query("", {}));
}

void LoadDB::Load_ColorList() {
  colorCondition.clear();
  AddColors(FilteredRows());
}

void LoadDB::CheckBrand(const std::string& brand) {
  // Load_ColorList does not clear the list, so it is emptied here for the new brand.
  colorList.clear();
  brandCondition = brand;
  Load_ColorList();
}

void LoadDB::CheckColor(const std::string& _color) {
  colorCondition = _color;
  Load_Item();
}
