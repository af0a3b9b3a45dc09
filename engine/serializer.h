// Serializer: byte snapshots of plain records (tagVerifySet and the like), kept in memory only.
// The preview detector snapshots its found ruler into a TimelimitValue with it. A snapshot names
// the record type it was taken of; reading it as another type is refused.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class Serializer {
 public:
  Serializer() = delete;

  // A byte snapshot of obj: a short header (type and size) and the record's bytes.
  template <typename T>
  static std::vector<std::uint8_t> ObjectToByteArraySerialize(const T& obj) {
    static_assert(std::is_trivially_copyable_v<T>, "snapshots hold plain records only");
    std::vector<std::uint8_t> bytes(HEADER_SIZE + sizeof(T));
    writeHeader(bytes.data(), typeid(T).hash_code(), sizeof(T));
    std::memcpy(bytes.data() + HEADER_SIZE, &obj, sizeof(T));
    return bytes;
  }

  // Restores into out the record a snapshot describes; false (out unchanged) when the bytes
  // are missing, too short or a snapshot of another type.
  template <typename T>
  static bool Deserialize(const std::uint8_t* byteData, std::size_t byteCount, T& out) {
    static_assert(std::is_trivially_copyable_v<T>, "snapshots hold plain records only");
    if (byteData == nullptr || byteCount != HEADER_SIZE + sizeof(T)) return false;
    if (!headerMatches(byteData, typeid(T).hash_code(), sizeof(T))) return false;
    std::memcpy(&out, byteData + HEADER_SIZE, sizeof(T));
    return true;
  }

  template <typename T>
  static bool Deserialize(const std::vector<std::uint8_t>& byteData, T& out) {
    return Deserialize(byteData.data(), byteData.size(), out);
  }

  // The same snapshot as Base64 text.
  template <typename T>
  static std::string ObjectToStringSerialize(const T& obj) {
    return EncodeBase64(ObjectToByteArraySerialize(obj));
  }

  // Reads a Base64 snapshot (the parameter holds Base64, not XML); false for missing, empty,
  // malformed text or a snapshot of another type.
  template <typename T>
  static bool Deserialize(const std::string& xmlText, T& out) {
    if (xmlText.empty()) return false;
    std::vector<std::uint8_t> bytes;
    if (!DecodeBase64(xmlText, bytes)) return false;
    return Deserialize(bytes, out);
  }

  // Standard Base64 with padding.
  static std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);
  // Decodes standard Base64; false for text that is not Base64.
  static bool DecodeBase64(const std::string& text, std::vector<std::uint8_t>& bytes);

 private:
  static constexpr std::size_t HEADER_SIZE = 16;  // 8 bytes type hash, 8 bytes record size

  static void writeHeader(std::uint8_t* dst, std::size_t typeHash, std::size_t size);
  static bool headerMatches(const std::uint8_t* src, std::size_t typeHash, std::size_t size);
};
