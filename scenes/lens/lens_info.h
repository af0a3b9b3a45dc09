// Row records of the lens catalog database (DataService): `LensInfo`, one contact lens of the
// try-on, and the two small id/name tables `Country` and `TableLensInfo`.
#pragma once

#include <cstdint>
#include <string>

struct LensInfo {
  int32_t Id = 0;         // row id
  std::string Name;       // lens name shown under its thumbnail
  std::string ImagePath;  // "<picture folder>/<picture file>" under "Textures/ContactLens/"
  std::string Brand;      // brand name; also the name of the brand's logo picture
  std::string Color;      // colour name ("Brown", "Blue", "Gray", "Green", "Violet", "Hazel")
  int32_t Price = 0;      // price
  std::string LensLine;   // line-up name within the brand
};

struct Country {
  int32_t Id = 0;
  std::string Name;
  // "Id={0}, Name={1}".
  std::string ToString() const { return "Id=" + std::to_string(Id) + ", Name=" + Name; }
};

struct TableLensInfo {
  int32_t Id = 0;
  std::string Name;
  // "Id={0}, Name={1}".
  std::string ToString() const { return "Id=" + std::to_string(Id) + ", Name=" + Name; }
};
