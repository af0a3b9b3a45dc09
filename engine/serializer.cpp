/*
 * Writes and checks a 16-byte header made of a type hash and a size, and converts byte vectors to
 * and from padded Base64 text. Header numbers are stored low byte first whatever the host order.
 * The header calls take bare pointers, so the caller must provide all 16 bytes.
 */
#include "engine/serializer.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // Spaces and line breaks land here too, so DecodeBase64 rejects wrapped text.
  return -1;
}

void putU64(std::uint8_t* dst, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) dst[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t getU64(const std::uint8_t* src) {
  std::uint64_t v = 0;
  // Each byte is widened before the shift, since shifting a plain int by 32 or more is undefined.
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(src[i]) << (8 * i);
  return v;
}

}  // namespace

void Serializer::writeHeader(std::uint8_t* dst, std::size_t typeHash, std::size_t size) {
  putU64(dst, typeHash);
  putU64(dst + 8, size);
}

bool Serializer::headerMatches(const std::uint8_t* src, std::size_t typeHash, std::size_t size) {
  return getU64(src) == static_cast<std::uint64_t>(typeHash) && getU64(src + 8) == static_cast<std::uint64_t>(size);
}

std::string Serializer::EncodeBase64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Adding 2 to i avoids the unsigned wrap that size() - 2 would give for short input.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    // A lone byte 77 yields the indexes 19 and 16, hence TQ==.
    const unsigned v = bytes[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool Serializer::DecodeBase64(const std::string& text, std::vector<std::uint8_t>& bytes) {
  if (text.size() % 4 != 0) return false;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=') {
        // Padding only in the last group, only in its last two places, and nothing after it.
        if (i + 4 != text.size() || k < 2) return false;
        ++pad;
        v[k] = 0;
      } else {
        if (pad > 0) return false;
        v[k] = base64Value(c);
        if (v[k] < 0) return false;
      }
    }
    // Padding places count as 0 and their bytes are not pushed: TQ== gives only 77.
    const unsigned triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(triple >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(triple >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(triple));
  }
  // Swapping at the end leaves the caller's vector unchanged on failure; empty text succeeds and
  // empties it.
  bytes.swap(out);
  return true;
}
