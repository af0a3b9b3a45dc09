// The month report XML as stored and uploaded: any text is read or refused, and a month that
// reads writes a report that reads back to the same report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backoffice/tracking_data_set.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::SetStderrLogLevel(platform::LogLevel::Off), true);
  (void)quiet;
  platform::MemoryPreferenceStore prefs;
  TrackingDataSet set(prefs);
  const int rows = set.Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  if (rows < 0 && set.isReady()) std::abort();
  if (!set.isReady()) return 0;
  set.IncreaseValue("KEY_USAGE_TIME", 0, 30);
  set.IncreaseUsageCount(set.maxData() - 1);
  const auto report = set.Encode(true);
  if (!report) std::abort();
  TrackingDataSet again(prefs);
  if (again.Decode(*report) < 0 || again.Encode(true) != report) std::abort();
  set.Encode(false);
  return 0;
}
