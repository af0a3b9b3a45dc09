#include "platform/image/picture_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

namespace platform {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kJpegSignature[3] = {0xFF, 0xD8, 0xFF};
// The ancillary chunks libpng knows, but tRNS: five bytes each, the name and a NUL.
constexpr png_byte kSkippedPngChunks[] =
    "bKGD\0"
    "cHRM\0"
    "eXIf\0"
    "gAMA\0"
    "hIST\0"
    "iCCP\0"
    "iTXt\0"
    "oFFs\0"
    "pCAL\0"
    "pHYs\0"
    "sBIT\0"
    "sCAL\0"
    "sPLT\0"
    "sRGB\0"
    "tEXt\0"
    "tIME\0"
    "zTXt";

// ---- PNG ----------------------------------------------------------------------------------

struct PngSource {
  const unsigned char* bytes;
  std::size_t size;
  std::size_t offset;
};

struct PngFailure {
  std::jmp_buf jump;
  char message[200];
};

void PngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > src->size - src->offset) png_error(png, "the file ends before the picture does");
  std::memcpy(out, src->bytes + src->offset, length);
  src->offset += length;
}

void PngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  std::longjmp(failure->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}  // ancillary-chunk complaints do not concern the pixels

bool DecodePng(const unsigned char* bytes, std::size_t size, cv::Mat& rgba, std::string& error) {
  PngFailure failure{};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  PngSource source{bytes, size, 0};
  // Rows of the output: outside the jump so that it is released on every path.
  std::vector<png_bytep> rows;
  if (info == nullptr || setjmp(failure.jump) != 0) {
    error = std::string("damaged PNG file: ") + failure.message;
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, PngRead);
  // Every chunk's CRC-32 is checked, the compressed pixels' among them; zlib's Adler-32 of the
  // inflated pixels on top of it would cost a tenth of the decode.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  // Only the pixels and their transparency (tRNS) matter here: every other ancillary chunk is
  // skipped unread. libpng allocates a text or profile chunk's declared length before reading it,
  // so a text chunk declaring 1.7 GB in a file of a hundred bytes took 1.7 GB and two seconds.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedPngChunks,
                              static_cast<int>(sizeof kSkippedPngChunks / 5));
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!CheckPictureSize(static_cast<int>(width), static_cast<int>(height), error)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const int color = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no effect when the picture has alpha already
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected pixel layout");
  rgba.create(static_cast<int>(height), static_cast<int>(width), CV_8UC4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.ptr<png_byte>(static_cast<int>(y));
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// ---- JPEG ---------------------------------------------------------------------------------

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegError(j_common_ptr cinfo) {
  auto* failure = reinterpret_cast<JpegFailure*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, failure->message);
  std::longjmp(failure->jump, 1);
}

void JpegMessage(j_common_ptr) {}  // warnings about the stream are not ours to print

// A warning that the compressed data ran out is damage: libjpeg would go on and fill the rest of
// the picture with grey, so a few hundred bytes declaring 8192 x 8192 pixels would be decoded
// to a quarter of a gigabyte and measured. Other warnings (stray bytes between markers, which
// some cameras write) leave the picture whole and are dropped.
void JpegWarning(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) JpegError(cinfo);
}

bool DecodeJpeg(const unsigned char* bytes, std::size_t size, cv::Mat& rgba, std::string& error) {
  jpeg_decompress_struct cinfo{};
  JpegFailure failure{};
  cinfo.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegError;
  failure.manager.output_message = JpegMessage;
  failure.manager.emit_message = JpegWarning;
  if (setjmp(failure.jump) != 0) {
    error = std::string("damaged JPEG file: ") + failure.message;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!CheckPictureSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), error)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    error = "CMYK JPEG pictures are not supported";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  rgba.create(static_cast<int>(cinfo.output_height), static_cast<int>(cinfo.output_width), CV_8UC4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgba.ptr<JSAMPLE>(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

bool CheckPictureSize(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "declares no pixels";
    return false;
  }
  if (width > PictureLimits::kMaxSide || height > PictureLimits::kMaxSide) {
    error = "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
            std::to_string(PictureLimits::kMaxSide) + " x " + std::to_string(PictureLimits::kMaxSide);
    return false;
  }
  return true;
}

bool DecodePicture(const unsigned char* bytes, std::size_t size, cv::Mat& rgba, std::string& error) {
  if (size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0) {
    return DecodePng(bytes, size, rgba, error);
  }
  if (size >= sizeof kJpegSignature && std::memcmp(bytes, kJpegSignature, sizeof kJpegSignature) == 0) {
    return DecodeJpeg(bytes, size, rgba, error);
  }
  error = "not a PNG or JPEG file";
  return false;
}

bool ReadPicture(const std::string& path, cv::Mat& rgba, std::string& error, std::vector<unsigned char>* buffer) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot open the file";
    return false;
  }
  if (static_cast<std::uintmax_t>(size) > PictureLimits::kMaxFileBytes) {
    error = "file of " + std::to_string(size >> 20) + " MB, more than " +
            std::to_string(PictureLimits::kMaxFileBytes >> 20) + " MB";
    return false;
  }
  std::vector<unsigned char> local;
  std::vector<unsigned char>& bytes = buffer != nullptr ? *buffer : local;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read the file";
    return false;
  }
  return DecodePicture(bytes.data(), bytes.size(), rgba, error);
}

}  // namespace platform
