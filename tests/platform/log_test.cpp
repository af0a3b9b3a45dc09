#include "platform/log/log.h"

#include <gtest/gtest.h>

TEST(Log, SinksSeeEveryLevelWhileRegistered) {
  platform::MemoryLogSink outer;
  {
    platform::MemoryLogSink inner;
    platform::LogDebug("[ProductManager] Update Completed!!");
    platform::LogWarning("rejected value");
    EXPECT_TRUE(inner.Contains(platform::LogLevel::Debug, "Update Completed"));
    EXPECT_FALSE(inner.Contains(platform::LogLevel::Error, "rejected"));
    EXPECT_EQ(inner.Count(platform::LogLevel::Warning), 1u);
  }
  platform::LogError("after the inner sink left");
  ASSERT_EQ(outer.Lines().size(), 3u);
  EXPECT_EQ(outer.Lines()[2].level, platform::LogLevel::Error);
  outer.Clear();
  EXPECT_FALSE(outer.Contains("after"));
}
