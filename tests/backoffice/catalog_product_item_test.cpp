/*
 * Checks how one JSON object becomes a catalog record, either a category with the keys of its
 * products or a product with the key of its parent. A record that can't be read in full reports
 * itself as not ready, and copying depends on that flag. Most tests start from one valid category
 * and change a single thing in it.
 */
#include "backoffice/catalog/product_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A valid category. Its productCount of 2 matches the two entries in the product array.
json Category() {
  return json::parse(R"({"keyCode":"LENS","active":"Y","priority":4,
        "originalCategory":"Lenses","categoryName":"Contact lenses","productCount":2,
        "activeProductCount":1,"product":[{"keyCode":"L1"},{"keyCode":"L2"}]})");
}

TEST(ProductItemTest, ReadsACategoryWithItsProductKeys) {
  const json doc = Category();
  const ProductItem item(&doc);
  ASSERT_TRUE(item.isReady());
  EXPECT_TRUE(item.isCategory());
  EXPECT_TRUE(item.active());
  EXPECT_EQ(item.priority(), 4);
  EXPECT_EQ(item.keyCode(), "LENS");
  EXPECT_EQ(item.originalName(), "Lenses");
  EXPECT_EQ(item.editName(), "Contact lenses");
  EXPECT_EQ(item.subProductCount(), 2);
  EXPECT_EQ(item.activeSubProductCount(), 1);
  ASSERT_NE(item.subKeys(), nullptr);
  EXPECT_EQ(*item.subKeys(), (std::vector<std::string>{"L1", "L2"}));
  EXPECT_FALSE(item.parentKey().has_value());
  EXPECT_FALSE(item.note().has_value());
}

TEST(ProductItemTest, ReadsAProductUnderItsCategory) {
  const json doc = json::parse(R"({"keyCode":"L1","active":"Y","originalProduct":"Day",
        "productName":"Day lens","note":"30 pack"})");
  // The product's JSON doesn't name its category, so the caller passes the parent key. This also
  // makes the record a product.
  const ProductItem item(&doc, "LENS");
  // Ready although the object has no priority, so that field may be absent.
  ASSERT_TRUE(item.isReady());
  EXPECT_TRUE(item.isProduct());
  EXPECT_EQ(item.editName(), "Day lens");
  EXPECT_EQ(item.parentKey().value_or("?"), "LENS");
  EXPECT_EQ(item.note().value_or("?"), "30 pack");
  EXPECT_EQ(item.subProductCount(), 0);
  // A product has no key list at all, unlike a category with zero products, whose list exists but
  // is empty.
  EXPECT_EQ(item.subKeys(), nullptr);
}

TEST(ProductItemTest, ActiveOnlyForAnUpperCaseY) {
  for (const char* flag : {"Y", "y", "N", "", "YES"}) {
    json doc = Category();
    doc["active"] = flag;
    EXPECT_EQ(ProductItem(&doc).active(), std::string(flag) == "Y") << flag;
  }
}

TEST(ProductItemTest, UnreadableObjectsAreNotReady) {
  // Each case breaks one field of the valid category. The large count, 5000000000, is a valid JSON
  // integer but exceeds 2147483647, the 32-bit maximum, and must be refused, not cut down.
  struct Case {
    const char* what;
    std::function<void(json&)> change;
  } cases[] = {
      {"no keyCode", [](json& d) { d.erase("keyCode"); }},
      {"no active", [](json& d) { d.erase("active"); }},
      {"numeric key", [](json& d) { d["keyCode"] = 7; }},
      {"fractional priority", [](json& d) { d["priority"] = 1.5; }},
      {"text count", [](json& d) { d["productCount"] = "2"; }},
      {"count above 32 bits", [](json& d) { d["productCount"] = 5000000000LL; }},
      {"products without array", [](json& d) { d.erase("product"); }},
      {"product without key", [](json& d) { d["product"][1].erase("keyCode"); }},
      {"numeric name", [](json& d) { d["categoryName"] = 3; }},
      {"neither kind", [](json& d) { d.erase("originalCategory"); }},
  };
  for (const Case& c : cases) {
    // A fresh document per case keeps one change from hiding the effect of the next.
    json doc = Category();
    c.change(doc);
    const ProductItem item(&doc);
    EXPECT_FALSE(item.isReady()) << c.what;
    // The record counts as a category because no parent key was given, even when originalCategory
    // is missing.
    EXPECT_TRUE(item.isCategory()) << c.what;
  }
  const ProductItem absent(nullptr);
  EXPECT_FALSE(absent.isReady());
}

TEST(ProductItemTest, AZeroProductCountReadsNoKeys) {
  json doc = Category();
  // The array still holds two products, but a count of 0 means none of them is read.
  doc["productCount"] = 0;
  const ProductItem item(&doc);
  ASSERT_TRUE(item.isReady());
  ASSERT_NE(item.subKeys(), nullptr);
  EXPECT_TRUE(item.subKeys()->empty());
}

TEST(ProductItemTest, CopiesOnlyReadyRecordsWithAKeyListOfTheirOwn) {
  const json doc = Category();
  const ProductItem source(&doc);
  ProductItem copy;
  ASSERT_TRUE(copy.Set(source));
  ASSERT_NE(copy.subKeys(), nullptr);
  EXPECT_EQ(*copy.subKeys(), *source.subKeys());
  // The lists are equal but separate, so the copy doesn't depend on the source's list.
  EXPECT_NE(copy.subKeys(), source.subKeys());
  EXPECT_EQ(copy.editName(), "Contact lenses");

  const ProductItem notReady;
  // Copying from a record that isn't ready leaves the new one in its empty state.
  const ProductItem fresh(notReady);
  EXPECT_FALSE(fresh.isReady());
  EXPECT_EQ(fresh.keyCode(), "");
  EXPECT_EQ(fresh.subKeys(), nullptr);
  EXPECT_FALSE(copy.Set(notReady));
  EXPECT_EQ(copy.keyCode(), "LENS");  // unchanged by a refused copy
}

}  // namespace
