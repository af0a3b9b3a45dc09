// The reference of the whole-process benchmark: a program that does nothing but decode one PNG
// or JPEG file to RGBA with the codec library the picture reader uses, linked with that library
// alone. `kestralon detect` and `measure` are timed against it (bench/process_bench.sh).
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

bool DecodePng(std::FILE* f, std::vector<unsigned char>& pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error callbacks given, libpng reports a fatal error by jumping back here, so a damaged
  // file or one that is not a PNG returns false.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  // Palette entries become RGB, low-depth grey becomes 8 bits and a transparency chunk becomes an
  // alpha channel.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  // Adds an opaque fourth byte only where the picture has no alpha, so every picture ends up with
  // 4 bytes per pixel.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Must follow the transformations and precede the reading, so that libpng's row layout matches
  // the buffer below.
  png_read_update_info(png, info);
  pixels.resize(static_cast<size_t>(w) * h * 4);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool DecodeJpeg(std::FILE* f, std::vector<unsigned char>& pixels) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  // Set after the header, which resets the output colour space to its default, and before
  // decompression starts. This libjpeg-turbo extension writes four bytes per pixel.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  pixels.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 4);
  // jpeg_read_scanlines advances output_scanline itself, which ends the loop.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_decode PICTURE\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) return 2;
  unsigned char head[2] = {};
  // FF D8 opens a JPEG; anything else, even a file under two bytes, goes to the PNG decoder.
  const bool jpeg = std::fread(head, 1, 2, f) == 2 && head[0] == 0xFF && head[1] == 0xD8;
  std::rewind(f);
  std::vector<unsigned char> pixels;
  const bool ok = jpeg ? DecodeJpeg(f, pixels) : DecodePng(f, pixels);
  std::fclose(f);
  // A 1080 x 1920 picture prints 8294400, which is 1080 * 1920 * 4.
  std::printf("%zu\n", pixels.size());
  return ok ? 0 : 1;
}
