/*
 * Pins down the small value types the detection engine works with: mode and distance constants,
 * point and ruler records, a byte buffer that expires, and the serializer that turns records into
 * bytes or Base64 text. The record tests fill an object, copy it with Set and then clear it, so
 * both the copy and the reset are seen on non-zero data. The buffer and serializer tests follow a
 * value through its life and then feed in input that must be refused. Tests share nothing but the
 * two constants for NaN and infinity, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/definition.h"
#include "engine/serializer.h"
#include "engine/tag_pattern.h"
#include "engine/tag_ruler_ex_info.h"
#include "engine/tag_verify_set.h"
#include "engine/timelimit_value.h"

namespace {

// NaN fails every ordered comparison, so a clamp built from < and > alone lets it through; the
// tables below list it as a case of its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Literal numbers on purpose: renumbering a constant fails here even where code using its name
// still compiles.
TEST(Definition, ModeAndStatusValues) {
  EXPECT_EQ(Definition::detectionTypeDistance, 0);
  EXPECT_EQ(Definition::detectionTypeSide, 1);
  EXPECT_EQ(Definition::detectionTypeNear, 2);
  EXPECT_EQ(Definition::positionGood, 0);
  EXPECT_EQ(Definition::positionInaccuracy, 1);
  EXPECT_EQ(Definition::positionBad, 2);
  EXPECT_EQ(Definition::DISTANCE_CM_MIN, 40);
  EXPECT_EQ(Definition::DISTANCE_CM_MAX, 45);
  EXPECT_EQ(Definition::DISTANCE_IA_MIN, -5);
  EXPECT_EQ(Definition::DISTANCE_IA_MAX, 20);
  EXPECT_EQ(Definition::DISTANCE_RA_PREVIEW, 5);
}

// A new pattern counts 1 while a reset one counts 0, so Reset does not bring back the state after
// construction.
TEST(tagPattern, CreationResetAndSet) {
  tagPattern p;
  EXPECT_EQ(p.nCount, 1);
  p.SetPoint(1.5, 2.5, 40.0, 3);
  p.MovePoint(1.0, -1.0);
  EXPECT_DOUBLE_EQ(p.dbX, 2.5);
  EXPECT_DOUBLE_EQ(p.dbY, 1.5);
  tagPattern q;
  q.Set(p);
  EXPECT_EQ(q.nCount, 3);
  EXPECT_TRUE(q.IsEqual(p));
  q.Reset();
  EXPECT_EQ(q.nCount, 0);
  EXPECT_EQ(q.dbGrade, 0);
  q.SetPoint(4, 5, std::uint8_t{200}, 2);
  EXPECT_DOUBLE_EQ(q.dbGrade, 200);
}

TEST(tagPattern, RoundedCoordinatesTruncateTowardZero) {
  struct Case {
    double v;
    int rounded;
  };
  // The results fit adding 0.5 and then cutting toward zero: -10.5 gives -10.0 and so -10, while
  // -0.7 gives -0.2 and so 0. NaN becomes 0, and values beyond int stop at its limits, since
  // converting them directly is undefined in C++.
  const Case cases[] = {{10.5, 11}, {-10.5, -10}, {-0.7, 0},        {10.49, 10},
                        {0, 0},     {kNaN, 0},    {1e300, INT_MAX}, {-kInf, INT_MIN}};
  for (const Case& c : cases) {
    tagPattern p;
    p.SetPoint(c.v, c.v, 1.0, 1);
    EXPECT_EQ(p.GetX(), c.rounded) << c.v;
    EXPECT_EQ(p.GetY(), c.rounded) << c.v;
  }
}

TEST(tagPattern, ByteGradeClampsAndTruncates) {
  struct Case {
    double grade;
    int byteGrade;
  };
  // Unlike the coordinates, grades are cut without rounding: 200.9 gives 200 and 0.7 gives 0.
  const Case cases[] = {{0.7, 0}, {-3, 0}, {300, 255}, {200.9, 200}, {255, 255}, {1, 1}, {kNaN, 0}, {kInf, 255}};
  for (const Case& c : cases) {
    tagPattern p;
    p.dbGrade = c.grade;
    EXPECT_EQ(p.GetGrade(), c.byteGrade) << c.grade;
  }
}

TEST(tagVerifySet, InitAndSetCopyAllFields) {
  tagVerifySet a;
  a.bReady = true;
  a.dbLeftX = 1;
  a.dbRightSubY = 2;
  a.dbDist = 3;
  tagVerifySet b;
  b.Set(a);
  EXPECT_TRUE(b.bReady);
  EXPECT_EQ(b.dbRightSubY, 2);
  EXPECT_EQ(b.dbDist, 3);
  // Init runs on the filled copy, so the zeros below come from clearing and not from construction.
  b.Init();
  EXPECT_FALSE(b.bReady);
  EXPECT_EQ(b.dbLeftX, 0);
}

TEST(tagRulerExInfo, ResetClearsEveryField) {
  tagRulerExInfo info;
  // A new record must be zero before any Reset, in all seven slots.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(info.dbX[i], 0);
  info.bReady = true;
  info.dbX[4] = 5;
  info.dbY[6] = 6;
  info.dwCameraType = 2;
  tagRulerExInfo copy;
  copy.Set(info);
  EXPECT_EQ(copy.dbX[4], 5);
  EXPECT_EQ(copy.dbY[6], 6);
  EXPECT_EQ(copy.dwCameraType, 2);
  copy.Reset();
  EXPECT_FALSE(copy.bReady);
  EXPECT_EQ(copy.dbX[4], 0);
  EXPECT_EQ(copy.dbY[6], 0);
  EXPECT_EQ(copy.dwCameraType, 0);
}

// Lifetime counts calls of TimeProgress, not clock time. With a lifetime of 2 the first call
// leaves 1 and the bytes stay readable; the second leaves 0 and drops them. Further calls stay at
// 0 instead of going negative.
TEST(TimelimitValue, BytesExpireAfterTheirLifetime) {
  const std::uint8_t bytes[3] = {1, 2, 3};
  TimelimitValue value;
  EXPECT_EQ(value.GetData(), nullptr);
  ASSERT_TRUE(value.PushData(bytes, 3, 2));
  EXPECT_EQ(value.GetDataSize(), 3);
  EXPECT_EQ(value.TimeProgress(), 1);
  ASSERT_NE(value.GetData(), nullptr);
  EXPECT_EQ(value.GetData()[2], 3);
  EXPECT_EQ(value.TimeProgress(), 0);
  EXPECT_EQ(value.GetData(), nullptr);
  EXPECT_EQ(value.GetDataSize(), 0);
  EXPECT_EQ(value.TimeProgress(), 0);
  EXPECT_EQ(value.TimeProgress(), 0);
}

TEST(TimelimitValue, RefusedPushKeepsThePreviousBytes) {
  const std::uint8_t old[2] = {7, 8};
  const std::uint8_t other[2] = {9, 9};
  TimelimitValue value;
  ASSERT_TRUE(value.PushData(old, 2, 3));
  // Each call breaks one condition: zero size, zero lifetime, negative size, null pointer. The
  // first push must survive them all, lifetime included.
  EXPECT_FALSE(value.PushData(other, 0, 3));
  EXPECT_FALSE(value.PushData(other, 2, 0));
  EXPECT_FALSE(value.PushData(other, -1, 3));
  EXPECT_FALSE(value.PushData(nullptr, 2, 3));
  EXPECT_EQ(value.GetDataLifetime(), 3);
  EXPECT_EQ(value.GetData()[0], 7);

  // An accepted push replaces bytes that are still alive and does not append: 30 followed by 40
  // leaves 40, not 70. The second is larger, so the storage also has to cope with growth.
  std::vector<std::uint8_t> thirty(30, 1), forty(40, 2);
  ASSERT_TRUE(value.PushData(thirty.data(), 30, 1));
  ASSERT_TRUE(value.PushData(forty.data(), 40, 1));
  EXPECT_EQ(value.GetDataSize(), 40);
  EXPECT_EQ(std::vector<std::uint8_t>(value.GetData(), value.GetData() + 40), forty);
  value.Remove();
  EXPECT_EQ(value.GetDataLifetime(), 0);
  EXPECT_EQ(value.GetData(), nullptr);
}

TEST(Serializer, SnapshotRestoresAnEqualRecordAndRefusesOtherTypes) {
  tagVerifySet ruler;
  ruler.bReady = true;
  // These values are exact in binary, so plain equality is a fair check after the round trip.
  ruler.dbLeftX = 12.25;
  ruler.dbCenterY = -3.5;
  ruler.dbAngle = 359.5;

  const std::vector<std::uint8_t> bytes = Serializer::ObjectToByteArraySerialize(ruler);
  tagVerifySet restored;
  ASSERT_TRUE(Serializer::Deserialize(bytes, restored));
  EXPECT_TRUE(restored.bReady);
  EXPECT_EQ(restored.dbLeftX, 12.25);
  EXPECT_EQ(restored.dbCenterY, -3.5);
  EXPECT_EQ(restored.dbAngle, 359.5);

  tagRulerExInfo wrongType;
  EXPECT_FALSE(Serializer::Deserialize(bytes, wrongType));
  // A snapshot just one byte short must be refused, not restored in part.
  std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 1);
  EXPECT_FALSE(Serializer::Deserialize(truncated, restored));
  EXPECT_FALSE(Serializer::Deserialize(nullptr, bytes.size(), restored));

  const std::string text = Serializer::ObjectToStringSerialize(ruler);
  tagVerifySet fromText;
  ASSERT_TRUE(Serializer::Deserialize(text, fromText));
  EXPECT_EQ(fromText.dbLeftX, 12.25);
  EXPECT_FALSE(Serializer::Deserialize(std::string(), fromText));
  // The asterisk lies outside the Base64 alphabet, so the text fails before any record can be
  // read.
  EXPECT_FALSE(Serializer::Deserialize(std::string("not*base64"), fromText));
}

TEST(Serializer, Base64KnownValues) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // Three bytes make four characters, and padding fills the last group. The single byte f,
  // 01100110, splits into 011001 (Z) and 10 padded to 100000 (g), giving Zg==.
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    const std::string plain = c.plain;
    const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(Serializer::EncodeBase64(bytes), c.encoded);
    std::vector<std::uint8_t> decoded;
    ASSERT_TRUE(Serializer::DecodeBase64(c.encoded, decoded));
    EXPECT_EQ(decoded, bytes);
  }
  std::vector<std::uint8_t> out;
  // Padding may only end the text: here a character follows it. In the next case one character
  // holds 6 bits, too few for a byte, and in the last a second group follows a padded one.
  EXPECT_FALSE(Serializer::DecodeBase64("Zg=a", out));
  EXPECT_FALSE(Serializer::DecodeBase64("Z===", out));
  EXPECT_FALSE(Serializer::DecodeBase64("Zg==Zm9v", out));
}

}  // namespace
