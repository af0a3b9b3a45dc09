/*
 * Checks that log calls reach the sinks alive at that moment, and that outside text is escaped
 * before it is stored. A MemoryLogSink collects lines from its construction to its destruction, so
 * scopes decide what it sees.
 */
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
  // The outer sink holds the two lines logged while both sinks lived plus the error logged
  // afterwards, which is therefore at index 2.
  ASSERT_EQ(outer.Lines().size(), 3u);
  EXPECT_EQ(outer.Lines()[2].level, platform::LogLevel::Error);
  outer.Clear();
  EXPECT_FALSE(outer.Contains("after"));
}

// Outside text (a reply, a file name, a typed address) can neither forge log lines nor drive
// the terminal, and mail addresses never reach the log.
TEST(Log, EscapesControlCharactersAndHidesMailAddresses) {
  const struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {"plain [Tag] text 12.5 mm", "plain [Tag] text 12.5 mm"},
      {"two\nlines\r\tand\x1b[31mred\x7f", "two\\nlines\\r\\tand\\x1B[31mred\\x7F"},
      {"caf\xc3\xa9 \xed\x95\x9c", "caf\xc3\xa9 \xed\x95\x9c"},
      {"mail not sent: 550 <optician.one+x@shop-example.co.uk> refused", "mail not sent: 550 <<mail address>> refused"},
      {"to a@b.c, d_e@f.org.", "to <mail address>, <mail address>."},
      {"not an address: a@ @b.c a@b x@.c user@host", "not an address: a@ @b.c a@b x@.c user@host"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SafeLogText(c.text), c.logged) << c.text;
  // The explicit length of 8 keeps the nul and what follows it; built from the bare literal, the
  // string would end after "nul".
  EXPECT_EQ(platform::SafeLogText(std::string("nul\0byte", 8)), "nul\\x00byte");

  platform::MemoryLogSink sink;
  platform::LogWarning("reply: {\"error\":\"x\"}\n[ERROR] forged line from someone@example.com");
  // The newline in the message is escaped, so one call stays one line.
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_EQ(sink.Lines()[0].text, "reply: {\"error\":\"x\"}\\n[ERROR] forged line from <mail address>");
}
