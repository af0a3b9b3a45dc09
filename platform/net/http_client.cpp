/*
 * Decides which addresses a request may go to and encodes form fields for the request body. The
 * address check extracts the host first and, for plain http, compares it with the loopback forms.
 * Nothing here keeps state or resolves names.
 */
#include "platform/net/http_client.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The host of an http URL without user info and port, lower-cased; "" when there is none.
std::string HostOf(const std::string& url, std::size_t schemeLength) {
  // Without a path, query or fragment the search yields npos, and substr clamps the huge length to
  // the end of the text.
  std::string authority = url.substr(schemeLength, url.find_first_of("/?#", schemeLength) - schemeLength);
  // User info goes first, so that "localhost:80@shop" yields "shop" and not "localhost".
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string host;
  // An IPv6 host contains colons, so it is cut at its closing bracket and keeps both brackets.
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return "";
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

// 127.a.b.c with every part a decimal number up to 255.
bool IsLoopbackIPv4(const std::string& host) {
  int parts = 0;
  std::size_t pos = 0;
  // The comparison includes the end position, so a trailing dot produces an empty last part and is
  // refused.
  while (pos <= host.size()) {
    const std::size_t dot = std::min(host.find('.', pos), host.size());
    const std::string part = host.substr(pos, dot - pos);
    // The length and digit tests come before std::stoi, which therefore sees one to three digits
    // and cannot throw.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(part) > 255 || (parts == 0 && part != "127")) {
      return false;
    }
    ++parts;
    pos = dot + 1;
  }
  return parts == 4;
}

}  // namespace

// The lengths 8 and 7 are those of the two scheme prefixes, which must be in lower case.
bool IsAllowedRequestUrl(const std::string& url) {
  if (url.find_first_of(" \t\r\n") != std::string::npos) return false;
  if (StartsWith(url, "https://")) return !HostOf(url, 8).empty();
  if (!StartsWith(url, "http://")) return false;
  const std::string host = HostOf(url, 7);
  return host == "localhost" || host == "[::1]" || IsLoopbackIPv4(host);
}

std::string EncodeForm(const std::vector<HttpFormField>& fields) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Works on bytes, so "é" in UTF-8 becomes "%C3%A9". A "&" or "=" inside a field is escaped and
  // cannot be taken for a separator.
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
