/*
 * Parses one catalog record, a category or a product, and copies such records. Every constructor
 * first calls Init for a known empty state and then one of the Set overloads, which fills the item
 * only if its source is usable. The JSON overload picks the record kind by the name field it finds
 * and passes it to ParseCategory or ParseProduct. Both parsers check the whole record before they
 * write to a member, and their result becomes m_isReady, the mark that copying depends on.
 */
#include "backoffice/catalog/product_item.h"

#include <nlohmann/json.hpp>

#include "backoffice/catalog/json_number.h"

namespace {

using nlohmann::json;

// Reads an optional text field; false when present with another type.
bool ReadText(const json& object, const char* name, std::string& out) {
  // An absent field leaves out as it was, so the caller's initial value serves as the default.
  const auto it = object.find(name);
  if (it == object.end()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Reads an optional 32-bit integer (a JSON number without a fraction); false when present with
// another type or out of range.
bool ReadInt(const json& object, const char* name, int& out) {
  const auto it = object.find(name);
  if (it == object.end()) return true;
  return JsonToInt32(*it, out);
}

// The mandatory key and active flag; false when either is missing or not a text.
bool ReadKeyAndActive(const json& object, std::string& key, bool& active) {
  const auto k = object.find("keyCode");
  const auto a = object.find("active");
  if (k == object.end() || a == object.end() || !k->is_string() || !a->is_string()) return false;
  key = k->get<std::string>();
  // Only the exact text "Y" means active. Any other text, "y" and "" included, gives an inactive
  // item and is not an error.
  active = a->get<std::string>() == "Y";
  return true;
}

}  // namespace

// The constructor does not fix the kind: Set decides it from the fields, so a product record
// passed here becomes a product with an empty parent key.
ProductItem::ProductItem(const json* hashCategory) {
  Init();
  Set(hashCategory, "");
}

ProductItem::ProductItem(const json* hashProduct, const std::string& strParentKey) {
  Init();
  Set(hashProduct, strParentKey);
}

ProductItem::ProductItem(const ProductItem& item) {
  Init();
  Set(item);
}

ProductItem& ProductItem::operator=(const ProductItem& item) {
  // Without this test a self-assignment would clear the source in Init before it could be copied.
  if (this != &item) {
    Init();
    Set(item);
  }
  return *this;
}

void ProductItem::Init() {
  m_isReady = false;
  // An item that was never filled counts as a category, so parentKey() and note() return no value
  // for it.
  m_isCategory = true;
  m_bActive = false;
  m_nPriority = 0;
  m_strKey.clear();
  m_strOriginalName.clear();
  m_strEditName.clear();
  m_nSubProductCount = 0;
  m_nActiveSubProductCount = 0;
  m_listSubKeys.reset();
  m_strParentKey.clear();
  m_strNote.clear();
}

void ProductItem::Set(const json* hashProduct, const std::string& strParentKey) {
  if (hashProduct == nullptr || !hashProduct->is_object()) return;
  // The original-name field tells the kinds apart, and a record with both fields is read as a
  // category. A null pointer, a non-object or a record with neither field changes nothing, so a
  // newly built item stays unready.
  if (hashProduct->contains("originalCategory")) {
    m_isCategory = true;
    m_isReady = ParseCategory(*hashProduct);
  } else if (hashProduct->contains("originalProduct")) {
    m_isCategory = false;
    m_isReady = ParseProduct(*hashProduct, strParentKey);
  }
}

// Refuses an unready source and leaves the target alone. The copy constructor and the assignment
// have already called Init, so their result is then an empty, unready item. Only the fields of the
// source's own kind are copied; the others keep their initial values.
bool ProductItem::Set(const ProductItem& item) {
  if (!item.m_isReady) return false;
  m_isReady = item.m_isReady;
  m_isCategory = item.m_isCategory;
  m_bActive = item.m_bActive;
  m_nPriority = item.m_nPriority;
  m_strKey = item.m_strKey;
  m_strOriginalName = item.m_strOriginalName;
  m_strEditName = item.m_strEditName;
  if (m_isCategory) {
    m_nSubProductCount = item.m_nSubProductCount;
    m_nActiveSubProductCount = item.m_nActiveSubProductCount;
    // A copied category gets a list even when the source has none, so an empty list stands for no
    // products.
    m_listSubKeys = item.m_listSubKeys ? *item.m_listSubKeys : std::vector<std::string>();
  } else {
    m_strParentKey = item.m_strParentKey;
    m_strNote = item.m_strNote;
  }
  return true;
}

bool ProductItem::ParseCategory(const json& hashProduct) {
  // Read into locals: a record that fails keeps nothing of the object.
  std::string key;
  bool active = false;
  if (!ReadKeyAndActive(hashProduct, key, active)) return false;
  int priority = 0, count = 0, activeCount = 0;
  std::string original, edit;
  // Absent fields are accepted and stay 0 or "", but a present field of the wrong type rejects the
  // record: a productCount of "3" written as text fails.
  if (!ReadInt(hashProduct, "priority", priority) || !ReadText(hashProduct, "originalCategory", original) ||
      !ReadText(hashProduct, "categoryName", edit) || !ReadInt(hashProduct, "productCount", count) ||
      !ReadInt(hashProduct, "activeProductCount", activeCount)) {
    return false;
  }
  std::vector<std::string> subKeys;
  // The count decides whether the array is read at all, not how many keys are taken. With 0 or no
  // productCount the array is ignored; with 1 or more it must exist, and each element contributes
  // its key. One element without a text keyCode rejects the whole category.
  if (count >= 1) {
    const auto products = hashProduct.find("product");
    if (products == hashProduct.end() || !products->is_array()) return false;
    for (const json& product : *products) {
      if (!product.is_object()) return false;
      const auto k = product.find("keyCode");
      if (k == product.end() || !k->is_string()) return false;
      subKeys.push_back(k->get<std::string>());
    }
  }
  m_strKey = std::move(key);
  m_bActive = active;
  m_nPriority = priority;
  m_strOriginalName = std::move(original);
  m_strEditName = std::move(edit);
  m_nSubProductCount = count;
  m_nActiveSubProductCount = activeCount;
  m_listSubKeys = std::move(subKeys);
  return true;
}

// The parent key comes from the caller and not from the record. It is stored only when the record
// passes, like the other fields.
bool ProductItem::ParseProduct(const json& hashProduct, const std::string& strParentKey) {
  std::string key;
  bool active = false;
  if (!ReadKeyAndActive(hashProduct, key, active)) return false;
  int priority = 0;
  std::string original, edit, note;
  if (!ReadInt(hashProduct, "priority", priority) || !ReadText(hashProduct, "originalProduct", original) ||
      !ReadText(hashProduct, "productName", edit) || !ReadText(hashProduct, "note", note)) {
    return false;
  }
  m_strKey = std::move(key);
  m_bActive = active;
  m_nPriority = priority;
  m_strOriginalName = std::move(original);
  m_strEditName = std::move(edit);
  m_strNote = std::move(note);
  m_strParentKey = strParentKey;
  return true;
}

// No value means that the item is a category, which differs from a product whose parent key is
// empty.
std::optional<std::string> ProductItem::parentKey() const {
  if (m_isCategory) return std::nullopt;
  return m_strParentKey;
}

// A product record without a note returns "", while a category returns no value.
std::optional<std::string> ProductItem::note() const {
  if (m_isCategory) return std::nullopt;
  return m_strNote;
}
