#pragma once
// One category or one product of the back-office product catalog, read from the catalog's JSON
// document. The catalog manager keeps every record in one dictionary by key code; categories
// list the key codes of their products.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

class ProductItem {
 public:
  ProductItem() { Init(); }
  // A category object of the document (null: a fresh record).
  explicit ProductItem(const nlohmann::json* hashCategory);
  // A product object of the document and the key code of its category.
  ProductItem(const nlohmann::json* hashProduct, const std::string& strParentKey);
  ProductItem(const ProductItem& item);
  ProductItem& operator=(const ProductItem& item);

  // Not ready, a category, inactive, priority 0, every text "", no key list.
  void Init();
  // Reads a catalog object: a category when it has "originalCategory", a product when it has
  // "originalProduct"; readiness tells whether its fields were all readable. Null: nothing.
  void Set(const nlohmann::json* hashProduct, const std::string& strParentKey);
  // Copies a ready record (a category's key list into a list of its own); false and nothing
  // copied when `item` is not ready.
  bool Set(const ProductItem& item);

  // Reads a category object; false when "keyCode" or "active" is missing or a field has
  // another type than the catalog defines.
  bool ParseCategory(const nlohmann::json& hashProduct);
  // Reads a product object of the category `strParentKey`; false as ParseCategory.
  bool ParseProduct(const nlohmann::json& hashProduct, const std::string& strParentKey);

  bool isReady() const { return m_isReady; }
  bool isCategory() const { return m_isCategory; }
  bool isProduct() const { return !m_isCategory; }
  bool active() const { return m_bActive; }
  int priority() const { return m_nPriority; }
  const std::string& keyCode() const { return m_strKey; }
  const std::string& originalName() const { return m_strOriginalName; }
  const std::string& editName() const { return m_strEditName; }
  // Key codes of a category's products, in document order; null when there is no list.
  const std::vector<std::string>* subKeys() const { return m_listSubKeys ? &*m_listSubKeys : nullptr; }
  // Product counts of a category; 0 for a product.
  int subProductCount() const { return m_isCategory ? m_nSubProductCount : 0; }
  int activeSubProductCount() const { return m_isCategory ? m_nActiveSubProductCount : 0; }
  // A product's category key and note; none for a category.
  std::optional<std::string> parentKey() const;
  std::optional<std::string> note() const;

 private:
  bool m_isReady = false;                                 // read with its mandatory fields
  bool m_isCategory = true;                               // category (true) or product (false)
  bool m_bActive = false;                                 // "active" is "Y"
  int m_nPriority = 0;                                    // "priority"; decides between two records of one key
  std::string m_strKey;                                   // "keyCode"
  std::string m_strOriginalName;                          // "originalCategory" / "originalProduct"
  std::string m_strEditName;                              // "categoryName" / "productName" (display name)
  int m_nSubProductCount = 0;                             // categories: "productCount"
  int m_nActiveSubProductCount = 0;                       // categories: "activeProductCount"
  std::optional<std::vector<std::string>> m_listSubKeys;  // categories: product key codes
  std::string m_strParentKey;                             // products: key code of the category
  std::string m_strNote;                                  // products: "note"
};
