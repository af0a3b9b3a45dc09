/*
 * Builds a mailto link with no recipient from an escaped subject and body and passes it to
 * UrlOpener, whose answer is the result.
 */
#include "app/email_sender.h"

#include "app/url_opener.h"

std::string EmailSender::EscapeURL(const std::string& url) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size() * 3);
  for (const char ch : url) {
    // Unsigned, so bytes above 127 give a valid index into kHex.
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                      c == '-' || c == '.' || c == '_';
    if (kept) {
      out += ch;
    } else if (c == ' ') {
      out += "%20";  // the form encoding's "+", written as %20 for mail programs
    } else {
      // Two hex digits per byte: '&' is 0x26 and becomes "%26", so it cannot end the field early.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

bool EmailSender::SendMail(const std::string& _subject, const std::string& _body, const std::string& _fileLoc) {
  (void)_fileLoc;
  std::string subject;
  for (const char c : _subject) {
    // The subject is a single line; line breaks in the body stay, in escaped form.
    if (c != '\r' && c != '\n') subject += c;
  }
  return UrlOpener::Open("mailto:?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(_body));
}
