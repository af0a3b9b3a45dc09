// MyImageEx: a packed byte image of 8 bits (one grey byte) or 32 bits (four bytes, in the order
// the source delivered them: RGBA for camera frames) per pixel. The mark detectors create their
// working images once at initialisation and refill them every frame with setPixels.
// Rows follow each other without gaps: pitch = width (8 bits) or 4 x width (32 bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MyImageEx {
 public:
  // An empty image (no buffer, width, height and pitch -1, depth 0).
  MyImageEx() = default;
  // An image holding a copy of height rows of width pixels read from pixels, whose rows are
  // pitch bytes apart. Stays empty unless pixels is given, width and height are positive,
  // depth is 8 or 32 and pitch is at least one packed row.
  MyImageEx(const std::uint8_t* pixels, int width, int height, int depth, int pitch);

  // Releases the buffer and returns to the empty state.
  void reset();
  // True when the image has no buffer.
  bool isNull() const { return myPixels.empty(); }

  std::uint8_t* bits() { return isNull() ? nullptr : myPixels.data(); }              // the buffer or null
  const std::uint8_t* bits() const { return isNull() ? nullptr : myPixels.data(); }  // the buffer or null
  int width() const { return myWidth; }                                              // pixels per row; -1 while empty
  int height() const { return myHeight; }                                            // rows; -1 while empty
  int pitch() const { return myPitch; }                                              // bytes per row; -1 while empty
  int depth() const { return myDepth; }  // bits per pixel, 8 or 32; 0 while empty
  // Bytes held: height x pitch, 0 while empty.
  std::size_t byteCount() const { return myPixels.size(); }

  // Sizes the image with a zero-filled buffer; returns 1, or 0 (image unchanged) unless
  // width > 0, height > 0 and depth is 8 or 32.
  int create(int width, int height, int depth);
  // create(width, height, depth), then copies height x (the computed pitch) bytes from pixels;
  // the pitch argument is not used. Returns 1, or 0 with the image unchanged when pixels is
  // missing or the sizing is refused.
  int create(const std::uint8_t* pixels, int width, int height, int depth, int pitch);
  // Copies height x pitch bytes from pixels into the buffer; does nothing on an empty image
  // or without pixels. The source must hold at least byteCount() bytes.
  void setPixels(const std::uint8_t* pixels);
  // The same with the source size known: returns false, copying nothing, when the image is
  // empty, pixels is missing or available is below byteCount().
  bool setPixels(const std::uint8_t* pixels, std::size_t available);
  // Converts between 8 and 32 bits (grey = 0.11 b0 + 0.59 b1 + 0.30 b2 in 20-bit fixed point;
  // grey to (g, g, g, 255)); returns false for an empty image or a depth other than 8 or 32.
  bool convertDepth(int depth);

 private:
  std::vector<std::uint8_t> myPixels;  // rows top to bottom, myPitch bytes each; empty while empty
  int myWidth = -1;                    // pixels per row; -1 while empty
  int myHeight = -1;                   // rows; -1 while empty
  int myPitch = -1;                    // bytes per row; -1 while empty
  int myDepth = 0;                     // bits per pixel; 0 while empty
};
