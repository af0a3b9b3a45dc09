#include "platform/net/http_client.h"

namespace platform {

std::string EncodeForm(const std::vector<HttpFormField>& fields) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  auto append = [&out](const std::string& text) {
    for (unsigned char c : text) {
      const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                              c == '_' || c == '.' || c == '~';
      if (unreserved) {
        out.push_back(static_cast<char>(c));
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
      }
    }
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back('&');
    append(fields[i].name);
    out.push_back('=');
    append(fields[i].value);
  }
  return out;
}

}  // namespace platform
