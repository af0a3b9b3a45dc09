// Pixels at known places for each kind of drawing of the software compositor, and the row
// order of textures, read-back and PNG files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "platform/render/material.h"
#include "platform/render/raster.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/render/texture_loader.h"

namespace platform {
namespace {

// Takes render textures as well as plain ones; y counts up from the bottom row.
Color32 At(const Texture& t, int x, int y) {
  return t.GetPixel32(x, y);
}

TEST(TextureRows, RowZeroIsTheBottomOfThePictureAndPngIsUpright) {
  auto tex = Texture::Create(3, 2);
  tex->Fill({0, 0, 255, 255});
  tex->SetPixel32(0, 0, {255, 0, 0, 255});  // bottom-left
  const std::vector<uint8_t> png = tex->EncodeToPNG();
  ASSERT_FALSE(png.empty());
  // OpenCV returns the rows from the top and the channels as blue, green, red. The red pixel set
  // at (0, 0) is therefore expected in row 1 as (0, 0, 255), and the blue fill above it as (255,
  // 0, 0).
  cv::Mat bgr = cv::imdecode(png, cv::IMREAD_COLOR);
  ASSERT_EQ(bgr.rows, 2);
  EXPECT_EQ(bgr.at<cv::Vec3b>(1, 0), cv::Vec3b(0, 0, 255));  // file: last row, first column
  EXPECT_EQ(bgr.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 0, 0));

  auto back = Texture::Create(1, 1);
  ASSERT_TRUE(back->LoadImage(png));
  // Loading replaces the 1 x 1 size by the picture's own, and the red pixel is back at the bottom
  // left: encoding and loading turn the rows in opposite ways.
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(At(*back, 0, 0), Color32(255, 0, 0, 255));

  cv::Mat topDown(2, 1, CV_8UC4);
  topDown.at<cv::Vec4b>(0, 0) = {1, 1, 1, 255};  // top row of a camera frame
  topDown.at<cv::Vec4b>(1, 0) = {2, 2, 2, 255};
  // With the flip, the matrix's first row becomes the top one, y = 1; without it, that row stays
  // at y = 0 and the picture stands on its head.
  auto flipped = Texture::FromMat(topDown, true);
  EXPECT_EQ(At(*flipped, 0, 1).r, 1);
  auto kept = Texture::FromMat(topDown, false);
  EXPECT_EQ(At(*kept, 0, 0).r, 1);
}

TEST(TextureLoader, LoadsPicturesByResourcePathAndRefusesOthers) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("kestralon-tex-" + std::to_string(::getpid()));
  fs::create_directories(root / "Textures" / "Lens");
  auto tex = Texture::Create(2, 3);
  tex->Fill({0, 255, 0, 255});
  const auto png = tex->EncodeToPNG();
  // Written in reverse order of name, so that finding "a" first in the sprite list points to
  // sorting and not to the order of creation.
  for (const char* name : {"b.png", "a.png"}) {
    std::ofstream(root / "Textures" / "Lens" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  std::ofstream(root / "Textures" / "Lens" / "notes.txt") << "not a picture";
  Resources res(root);
  TexturePtr a = LoadTexture(res, "Textures/Lens/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, "a");
  EXPECT_EQ(a->height(), 3);
  // Compares pointers, not pixels: the path with its extension and the one without must lead to
  // one shared texture.
  EXPECT_EQ(LoadTexture(res, "Textures/Lens/a.png"), a);  // still in use: the same texture
  // A path that climbs out of the resource root gives null, as does a file that is not a picture.
  EXPECT_EQ(LoadTexture(res, "../etc/passwd"), nullptr);
  EXPECT_EQ(LoadTexture(res, "Textures/Lens/notes.txt"), nullptr);
  const auto sprites = LoadAllSprites(res, "Textures/Lens");
  // The folder holds three files; the text file is left out without failing the rest.
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0]->name, "a");
  EXPECT_FLOAT_EQ(sprites[1]->rect().width, 2);
  fs::remove_all(root);
}

TEST(TextureBlocks, GetPixelsReadsRowsFromTheBottomAndRefusesOutside) {
  auto tex = Texture::Create(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel32(x, y, {uint8_t(x), uint8_t(y), 0, 255});
  // The arguments are x, y, width and height. The block runs (1, 2), (2, 2), (1, 3), (2, 3), so
  // its last entry is the pixel at column 2, row 3.
  const auto block = tex->GetPixels32(1, 2, 2, 2);
  ASSERT_EQ(block.size(), 4u);
  EXPECT_EQ(block[0], Color32(1, 2, 0, 255));
  EXPECT_EQ(block[3], Color32(2, 3, 0, 255));
  // Columns 3 and 4 are asked for but the last one is 3: the result is empty rather than cut to
  // fit.
  EXPECT_TRUE(tex->GetPixels32(3, 3, 2, 1).empty());

  auto rgb = Texture::Create(2, 2, TextureFormat::RGB24);
  tex->SetPixel32(1, 1, {9, 9, 9, 7});
  EXPECT_TRUE(rgb->ReadPixels(*tex, RectInt{0, 0, 2, 2}, 0, 0));
  EXPECT_EQ(At(*rgb, 1, 1), Color32(9, 9, 9, 255));  // RGB24 has no alpha
  // Four pixels of three bytes make 12, so the rows carry no padding.
  EXPECT_EQ(rgb->GetRawTextureData().size(), 12u);
}

TEST(RasterQuad, TexturedQuadMapsTexelsUprightWithPointFilter) {
  auto target = Texture::Create(8, 8);
  auto tex = Texture::Create(2, 2);
  // Point filtering keeps the four colours unmixed, which lets the checks below ask for exact
  // values.
  tex->filterMode = FilterMode::Point;
  tex->SetPixel32(0, 0, {255, 0, 0, 255});    // bottom-left red
  tex->SetPixel32(1, 0, {0, 255, 0, 255});    // bottom-right green
  tex->SetPixel32(0, 1, {0, 0, 255, 255});    // top-left blue
  tex->SetPixel32(1, 1, {255, 255, 0, 255});  // top-right yellow
  Material mat("Unlit/Texture");
  // The corners go bottom-left, top-left, top-right, bottom-right. The quad is 4 pixels wide for 2
  // texels, so pixels 2 and 3 show the first texel and pixels 4 and 5 the second.
  const cv::Point2f corners[4] = {{2, 2}, {2, 6}, {6, 6}, {6, 2}};
  ASSERT_TRUE(Raster::DrawQuad(*target, corners, mat, Color::White(), tex.get()));
  EXPECT_EQ(At(*target, 2, 2), Color32(255, 0, 0, 255));
  EXPECT_EQ(At(*target, 5, 2), Color32(0, 255, 0, 255));
  EXPECT_EQ(At(*target, 2, 5), Color32(0, 0, 255, 255));
  EXPECT_EQ(At(*target, 5, 5), Color32(255, 255, 0, 255));
  EXPECT_EQ(At(*target, 1, 1), Color32(0, 0, 0, 0));  // outside untouched
  // The quad ends at 6 and this pixel's centre is at 6.5, so it stays empty.
  EXPECT_EQ(At(*target, 6, 6), Color32(0, 0, 0, 0));
}

TEST(RasterQuad, TintAndAlphaBlendOverWhite) {
  auto target = Texture::Create(4, 4);
  target->Fill({255, 255, 255, 255});
  Material mat("Sprites/Default");
  mat.SetColor("_Color", Color(1, 0, 0, 1));
  const cv::Point2f corners[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  // The material's red and the half-transparent white passed here multiply to red at alpha 0.5.
  // Over white, green becomes 255 x 0.5 = 127.5, hence the tolerance of 1, while the target's
  // alpha stays at 255.
  Raster::DrawQuad(*target, corners, mat, Color(1, 1, 1, 0.5f), nullptr);
  const Color32 p = At(*target, 1, 1);
  EXPECT_EQ(p.r, 255);
  EXPECT_NEAR(p.g, 127, 1);
  EXPECT_EQ(p.a, 255);
}

TEST(RasterMesh, TriangleFanFillsItsInsideOnly) {
  auto target = Texture::Create(20, 20);
  Material mat("Unlit/Color");
  mat.SetColor("_Color", Color(0, 1, 0, 1));
  // A diamond around (10, 10) as a fan of four triangles from the centre.
  const std::vector<RasterVertex> v = {{10, 10}, {4, 10}, {10, 16}, {16, 10}, {10, 4}};
  const std::vector<int> idx = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
  // The return value counts the triangles drawn.
  EXPECT_EQ(Raster::DrawTriangles(*target, v, idx, mat, Color::White()), 4);
  EXPECT_EQ(At(*target, 10, 10), Color32(0, 255, 0, 255));
  EXPECT_EQ(At(*target, 6, 10), Color32(0, 255, 0, 255));
  EXPECT_EQ(At(*target, 10, 14), Color32(0, 255, 0, 255));
  // The centre (5.5, 5.5) is 4.5 away from the middle in both directions; the sum, 9, exceeds the
  // diamond's radius of 6.
  EXPECT_EQ(At(*target, 5, 5), Color32(0, 0, 0, 0));  // outside the diamond
  EXPECT_EQ(At(*target, 15, 15), Color32(0, 0, 0, 0));
  // Shared edges of the fan are not blended twice.
  Material half("Unlit/Color");
  half.SetColor("_Color", Color(1, 1, 1, 0.5f));
  auto t2 = Texture::Create(20, 20);
  Raster::DrawTriangles(*t2, v, idx, half, Color::White());
  // The first pixel lies beside the edge shared by two triangles. Had it been blended by both, it
  // would be more opaque than the second.
  EXPECT_EQ(At(*t2, 10, 12).a, At(*t2, 7, 10).a);
}

TEST(RasterMesh, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  // A square cut along its diagonal, which runs through pixel centres; the halves are drawn
  // separately at half alpha: every pixel is blended exactly once.
  auto target = Texture::Create(8, 8);
  Material mat("Unlit/Color");
  mat.SetColor("_Color", Color(1, 1, 1, 0.5f));
  // The diagonal passes through (0.5, 0.5), (1.5, 1.5) and so on. A fill rule has to give such
  // centres to exactly one half: a pixel drawn twice would exceed alpha 128, and one skipped by
  // both would stay at 0.
  Raster::DrawTriangles(*target, {{0, 0}, {8, 8}, {8, 0}}, {0, 1, 2}, mat, Color::White());
  Raster::DrawTriangles(*target, {{0, 0}, {0, 8}, {8, 8}}, {0, 1, 2}, mat, Color::White());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(*target, x, y).a, 128) << x << "," << y;
}

TEST(RasterLine, PolylineCoversItsWidthAndClipLimitsIt) {
  auto target = Texture::Create(30, 30);
  Material mat("Unlit/Color");
  const std::vector<cv::Point2f> pts = {{2, 10}, {28, 10}};
  // Widths and colours may be shorter than the list of points: one colour serves both ends here,
  // and one width serves three points further down.
  EXPECT_EQ(Raster::DrawPolyline(*target, pts, {4, 4}, {Color::Red()}, false, mat), 1);
  // A width of 4 around y = 10 spans 8 to 12, which holds the centres 8.5 to 11.5, so rows 8 to 11
  // are filled and rows 7 and 12 are not.
  for (int y = 8; y <= 11; ++y) EXPECT_EQ(At(*target, 15, y), Color32(255, 0, 0, 255)) << y;
  EXPECT_EQ(At(*target, 15, 7).a, 0);
  EXPECT_EQ(At(*target, 15, 12).a, 0);

  // An opaque corner gets a round join: the notch outside the corner is filled.
  auto corner = Texture::Create(40, 40);
  Raster::DrawPolyline(*corner, {{5, 5}, {25, 5}, {25, 25}}, {8}, {Color::Red()}, false, mat);
  // The centre (27.5, 3.5) lies past the end of both segments but about 2.9 from the corner at
  // (25, 5), within the half width of 4.
  EXPECT_EQ(At(*corner, 27, 3).r, 255);
  EXPECT_EQ(At(*corner, 35, 3).a, 0);

  auto clipped = Texture::Create(30, 30);
  // The clip ends at x = 10, so the same line shows at x = 5 and is missing at x = 15, where the
  // first target had it.
  ClipRect clip{true, {0, 0, 10, 30}};
  Raster::DrawPolyline(*clipped, pts, {4, 4}, {Color::Red()}, false, mat, clip);
  EXPECT_EQ(At(*clipped, 5, 10).r, 255);
  EXPECT_EQ(At(*clipped, 15, 10).a, 0);
}

TEST(RasterShader, ContactLensShowsOnlyInsideTheEyeMask) {
  auto target = Texture::Create(10, 10);
  target->Fill({0, 0, 0, 255});
  auto lens = Texture::Create(1, 1);
  lens->Fill({0, 0, 255, 255});
  auto mask = RenderTexture::Create(2, 1);  // left half masked out, right half open
  mask->SetPixel32(0, 0, {0, 0, 0, 0});
  mask->SetPixel32(1, 0, {255, 255, 255, 255});
  // Without point filtering the two mask texels could blend into a ramp. Here pixel 2 falls in the
  // closed left half and pixel 8 in the open right half.
  mask->filterMode = FilterMode::Point;
  Material mat("Kestralon/ContactLens");
  mat.SetTexture("_ContactLens", lens);
  mat.SetTexture("_EyeMask", mask);
  mat.SetColor("_Color", Color(1, 1, 1, 1));
  const cv::Point2f corners[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  // No main texture is passed; the picture comes from the material's _ContactLens, and where the
  // mask is zero the black background stays.
  Raster::DrawQuad(*target, corners, mat, Color::White(), nullptr);
  EXPECT_EQ(At(*target, 2, 5), Color32(0, 0, 0, 255));
  EXPECT_EQ(At(*target, 8, 5), Color32(0, 0, 255, 255));
}

TEST(Blit, CopiesScalesAndRunsAMaterialPass) {
  auto src = Texture::Create(2, 2);
  src->Fill({10, 20, 30, 255});
  auto dst = RenderTexture::Create(4, 4);
  ASSERT_TRUE(Graphics::Blit(src.get(), dst.get()));
  // The 2 x 2 source is stretched over the 4 x 4 target, so its colour must reach the far corner.
  EXPECT_EQ(At(*dst, 3, 3), Color32(10, 20, 30, 255));

  auto original = Texture::Create(1, 1);
  original->Fill({200, 200, 200, 255});
  auto mask = Texture::Create(1, 1);
  mask->Fill({255, 255, 255, 255});
  Material blend("Kestralon/MaskBlend");
  blend.SetTexture("_Original", original);
  blend.SetTexture("_Mask", mask);
  // A fully white mask selects _Original over the blitted source, so 200 replaces the 10, 20, 30
  // left by the first blit.
  ASSERT_TRUE(Graphics::Blit(src.get(), dst.get(), blend));
  EXPECT_EQ(At(*dst, 1, 1), Color32(200, 200, 200, 255));
  // Copying does not scale as Blit does: 2 x 2 into 4 x 4 is refused.
  EXPECT_FALSE(Graphics::CopyTexture(src.get(), dst.get()));  // sizes differ
}

TEST(ScreenReadBack, ReadsTheScreenAsRgb24) {
  ASSERT_TRUE(Screen::SetResolution(6, 4));
  Screen::image().Fill({1, 2, 3, 200});
  Screen::image().SetPixel32(5, 3, {9, 8, 7, 255});
  auto shot = Screen::ReadScreenRGB24();
  EXPECT_EQ(shot->format(), TextureFormat::RGB24);
  // The screen's alpha of 200 is dropped by the three-channel format and reads back as 255.
  EXPECT_EQ(At(*shot, 0, 0), Color32(1, 2, 3, 255));
  EXPECT_EQ(At(*shot, 5, 3), Color32(9, 8, 7, 255));
  auto viaActive = Texture::Create(6, 4);
  // With no active render texture, the ReadPixels that takes no source reads the screen.
  RenderTexture::SetActive(nullptr);
  EXPECT_TRUE(viaActive->ReadPixels(RectInt{0, 0, 6, 4}, 0, 0));
  EXPECT_EQ(At(*viaActive, 5, 3), Color32(9, 8, 7, 255));
  // The screen is shared by the whole test program, so its size is put back for the tests that
  // follow.
  Screen::SetResolution(1080, 1920);
}

}  // namespace
}  // namespace platform
