// The picture commands' allocator for OpenCV images: an image of 1 MB and more (the decoded
// picture, the levelled picture, the detectors' working copies) is mapped on its own, aligned to
// 2 MB and marked for transparent huge pages, so a 1080 x 1920 picture costs a few dozen page
// faults instead of two thousand. Smaller images go to OpenCV's own allocator. Freed mappings
// of a size are kept for the next picture of that size (512 MB of them at most), so a batch
// does not fault them in again. Where the kernel gives no huge pages, the mappings are ordinary
// pages. Used by kestralon-pictures (host/main.cpp).
#pragma once

#include <cstddef>

// Makes the allocator OpenCV's default for every image created afterwards; call once, before
// any image is made.
void UseHugePagesForLargeImages();

// Bytes of freed mappings kept for reuse.
std::size_t KeptLargeImageBytes();
