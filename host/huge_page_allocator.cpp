#include "host/huge_page_allocator.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;  // bytes of a transparent huge page
constexpr std::size_t kLargeImage = std::size_t{1} << 20;
// Freed mappings kept for reuse, at most this many bytes: a batch's workers each free and make
// again the same few images per picture.
constexpr std::size_t kMaxKeptBytes = std::size_t{512} << 20;

std::size_t MappedLength(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// `length` bytes (a multiple of kHugePage) at an address aligned to kHugePage, marked for huge
// pages; null when the system has no memory left.
void* MapAligned(std::size_t length) {
  void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  void* data = reinterpret_cast<void*>(aligned);
  madvise(data, length, MADV_HUGEPAGE);  // refused where the kernel has no huge pages: small pages then
  return data;
}

// Mapped images freed and kept for the next image of their length, oldest first.
class KeptMappings {
 public:
  void* Take(std::size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = kept_.size(); i-- > 0;) {
      if (kept_[i].length != length) continue;
      void* data = kept_[i].data;
      kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
      keptBytes_ -= length;
      return data;
    }
    return nullptr;
  }

  // Keeps the mapping, unmapping the oldest kept ones to stay within kMaxKeptBytes.
  void Give(void* data, std::size_t length) {
    std::vector<Mapping> unmap;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (!kept_.empty() && keptBytes_ + length > kMaxKeptBytes) {
        unmap.push_back(kept_.front());
        keptBytes_ -= kept_.front().length;
        kept_.erase(kept_.begin());
      }
      if (length <= kMaxKeptBytes) {
        kept_.push_back({data, length});
        keptBytes_ += length;
      } else {
        unmap.push_back({data, length});
      }
    }
    for (const Mapping& m : unmap) munmap(m.data, m.length);
  }

  std::size_t Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptBytes_;
  }

 private:
  struct Mapping {
    void* data;
    std::size_t length;
  };
  std::mutex mutex_;
  std::vector<Mapping> kept_;
  std::size_t keptBytes_ = 0;
};

// Never destroyed: images still alive at exit are released into it.
KeptMappings& Kept() {
  static KeptMappings* const kept = new KeptMappings;
  return *kept;
}

class HugePageAllocator final : public cv::MatAllocator {
 public:
  cv::UMatData* allocate(int dims, const int* sizes, int type, void* data0, std::size_t* step, cv::AccessFlag flags,
                         cv::UMatUsageFlags usage) const override {
    if (data0 != nullptr) return std_->allocate(dims, sizes, type, data0, step, flags, usage);
    // The size and steps of a continuous image, as OpenCV's own allocator computes them.
    std::size_t total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; --i) {
      if (step != nullptr) step[i] = total;
      total *= static_cast<std::size_t>(sizes[i]);
    }
    if (total < kLargeImage) return std_->allocate(dims, sizes, type, data0, step, flags, usage);
    const std::size_t length = MappedLength(total);
    void* data = Kept().Take(length);
    if (data == nullptr) data = MapAligned(length);
    if (data == nullptr) return std_->allocate(dims, sizes, type, data0, step, flags, usage);
    auto* u = new cv::UMatData(this);
    u->data = u->origdata = static_cast<uchar*>(data);
    u->size = total;
    return u;
  }

  bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

  void deallocate(cv::UMatData* u) const override {
    if (u == nullptr) return;
    Kept().Give(u->origdata, MappedLength(u->size));
    delete u;
  }

 private:
  cv::MatAllocator* std_ = cv::Mat::getStdAllocator();
};

}  // namespace

void UseHugePagesForLargeImages() {
  // Never destroyed: images still alive at exit are released through it.
  static HugePageAllocator* const allocator = new HugePageAllocator;
  cv::Mat::setDefaultAllocator(allocator);
}

std::size_t KeptLargeImageBytes() {
  return Kept().Bytes();
}
