#!/usr/bin/env bash
# Builds the packaged lens catalog: assets/LensList.db (table LensInfo, plus Country) and the
# placeholder pictures its rows name: assets/Textures/ContactLens/<folder>/<file>.png with
# Thumb/Thumb_<file>.png beside them, and assets/Textures/BrandLogo/<brand>.png.
# Usage: tools/make_lens_db.sh [BUILD_DIR]   (default build; make_lens_textures is built there)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target make_lens_textures >/dev/null
db=assets/LensList.db
rm -f "$db"
sqlite3 "$db" <<'SQL'
CREATE TABLE LensInfo (
  Id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  Name varchar, ImagePath varchar, Brand varchar, Color varchar, Price integer, LensLine varchar);
CREATE TABLE Country (Id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name varchar);
INSERT INTO Country (Name) VALUES ('Korea'), ('Japan'), ('Germany');
INSERT INTO LensInfo (Name, ImagePath, Brand, Color, Price, LensLine) VALUES
  ('Korva Brown 1',     'Korva/korva_brown_1',     'Korva',    'Brown',  12000, 'Basic'),
  ('Korva Brown 2',     'Korva/korva_brown_2',     'Korva',    'Brown',  13000, 'Basic'),
  ('Korva Gray 1',      'Korva/korva_gray_1',      'Korva',    'Gray',   12000, 'Basic'),
  ('Korva Blue 1',      'Korva/korva_blue_1',      'Korva',    'Blue',   14000, 'Basic'),
  ('Korva d9',          'Korva/Thumb_d9_4',        'Korva',    'Hazel',  15000, 'Basic'),
  ('Korva Green 1',     'Korva/korva_green_1',     'Korva',    'Green',  16000, 'Premium'),
  ('Korva Violet 1',    'Korva/korva_violet_1',    'Korva',    'Violet', 18000, 'Premium'),
  ('Lindova Daily Brown',  'Lindova/daily_brown',  'Lindova',  'Brown',   9000, 'Daily'),
  ('Lindova Daily Gray',   'Lindova/daily_gray',   'Lindova',  'Gray',    9000, 'Daily'),
  ('Lindova Daily Hazel',  'Lindova/daily_hazel',  'Lindova',  'Hazel',   9500, 'Daily'),
  ('Lindova Month Brown',  'Lindova/month_brown',  'Lindova',  'Brown',  21000, 'Monthly'),
  ('Lindova Month Blue',   'Lindova/month_blue',   'Lindova',  'Blue',   21000, 'Monthly'),
  ('Lindova Month Green',  'Lindova/month_green',  'Lindova',  'Green',  22000, 'Monthly'),
  ('Lindova Natural Gray', 'Lindova/natural_gray', 'Lindova',  'Gray',   17000, 'Natural'),
  ('Lindova Natural Violet','Lindova/natural_violet','Lindova','Violet', 17500, 'Natural'),
  ('Lindova Natural Brown','Lindova/natural_brown', 'Lindova', 'Brown',  17000, 'Natural'),
  ('Aurelle Glow Blue',    'Aurelle/glow_blue',    'Aurelle',  'Blue',   19000, 'Glow'),
  ('Aurelle Glow Violet',  'Aurelle/glow_violet',  'Aurelle',  'Violet', 19000, 'Glow'),
  ('Aurelle Glow Green',   'Aurelle/glow_green',   'Aurelle',  'Green',  19500, 'Glow'),
  ('Aurelle Classic Brown','Aurelle/classic_brown','Aurelle',  'Brown',  14500, 'Classic'),
  ('Aurelle Classic Hazel','Aurelle/classic_hazel','Aurelle',  'Hazel',  14500, 'Classic'),
  ('Aurelle Classic Gray', 'Aurelle/classic_gray', 'Aurelle',  'Gray',   14000, 'Classic'),
  ('Vistamar One Brown',   'Vistamar/one_brown',   'Vistamar', 'Brown',  11000, 'One Day'),
  ('Vistamar One Gray',    'Vistamar/one_gray',    'Vistamar', 'Gray',   11000, 'One Day'),
  ('Vistamar One Blue',    'Vistamar/one_blue',    'Vistamar', 'Blue',   11500, 'One Day'),
  ('Vistamar One Green',   'Vistamar/one_green',   'Vistamar', 'Green',  11500, 'One Day'),
  ('Vistamar Ocean Blue',  'Vistamar/ocean_blue',  'Vistamar', 'Blue',   25000, 'Ocean'),
  ('Vistamar Ocean Violet','Vistamar/ocean_violet','Vistamar', 'Violet', 25000, 'Ocean');
SQL
# Swatch colours of the catalog browser, one picture list line per row and per brand.
rgb() {
  case "$1" in
    Brown) echo "165 42 42" ;; Blue) echo "0 0 255" ;; Gray) echo "128 128 128" ;;
    Green) echo "0 255 0" ;; Violet) echo "238 130 238" ;; Hazel) echo "218 145 0" ;;
    *) echo "0 0 0" ;;
  esac
}
rm -rf assets/Textures/ContactLens assets/Textures/BrandLogo
{
  sqlite3 -separator '|' "$db" 'SELECT ImagePath, Color FROM LensInfo ORDER BY Id' |
    while IFS='|' read -r path color; do
      folder="${path%%/*}" file="${path#*/}"
      echo "lens Textures/ContactLens/$folder/$file $(rgb "$color")"
      echo "thumb Textures/ContactLens/$folder/Thumb/Thumb_$file $(rgb "$color")"
    done
  sqlite3 "$db" 'SELECT DISTINCT Brand FROM LensInfo ORDER BY Brand' |
    while read -r brand; do echo "logo Textures/BrandLogo/$brand 58 165 253 $brand"; done
} | "$build"/bin/make_lens_textures assets
echo "$db: $(sqlite3 "$db" 'SELECT count(*) FROM LensInfo') lenses"
