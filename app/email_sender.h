#pragma once
// A mail link: opens the user's mail program with a subject and body filled in, through the
// system's handler of addresses (UrlOpener). Ready for a screen that wants it; no scene
// creates it at present. A mail link carries no attachment.

#include <string>

#include "platform/runtime/component.h"

class EmailSender : public platform::Component {
 public:
  // Opens "mailto:?subject=<subject>&body=<body>" with both escaped (line breaks are dropped
  // from the subject, which becomes a header); `_fileLoc` is not used. True when the
  // system's handler took the address.
  bool SendMail(const std::string& _subject, const std::string& _body, const std::string& _fileLoc);
  // Form-encodes the text (UTF-8, letters, digits and "*-._" kept, every other byte as %XX
  // with upper-case hex) with spaces as "%20", so no character of the text can end the value.
  static std::string EscapeURL(const std::string& url);
};
