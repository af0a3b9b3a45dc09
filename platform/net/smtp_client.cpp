/*
 * Builds a mail as MIME text and sends it over SMTP with libcurl, using one thread per mail. Send
 * checks the server address and composes the whole message on the caller's thread, so a bad
 * address or an unreadable attachment is reported at once. The thread then uploads the finished
 * text and records the outcome in the shared request, where an empty error means success.
 * Destroying the client waits for its threads.
 */
#include "platform/net/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log/log.h"

namespace platform {
namespace {

std::once_flag g_curl_init_once;

// Encodes three bytes as four characters and pads a short last group: "Hi" becomes "SGk=". With
// wrap, a line ends after 76 characters, that is 57 bytes, and non-empty output ends with a line
// break, so a boundary can follow directly.
std::string Base64(const std::string& data, bool wrap) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t line = 0;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::uint32_t a = static_cast<unsigned char>(data[i]);
    const std::uint32_t b = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0u;
    const std::uint32_t c = i + 2 < data.size() ? static_cast<unsigned char>(data[i + 2]) : 0u;
    const std::uint32_t triple = (a << 16) | (b << 8) | c;
    out.push_back(kAlphabet[(triple >> 18) & 63]);
    out.push_back(kAlphabet[(triple >> 12) & 63]);
    out.push_back(i + 1 < data.size() ? kAlphabet[(triple >> 6) & 63] : '=');
    out.push_back(i + 2 < data.size() ? kAlphabet[triple & 63] : '=');
    line += 4;
    if (wrap && line >= 76) {
      out += "\r\n";
      line = 0;
    }
  }
  if (wrap && line > 0) out += "\r\n";
  return out;
}

// Checks form only, not whether the mailbox exists. The refused characters matter because the
// address is placed between angle brackets and in comma-separated header lists; a line break would
// start a new header.
bool IsPlainAddress(const std::string& address) {
  if (address.empty() || address.size() > 254) return false;
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string::npos || at + 1 >= address.size()) return false;
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == '"' || c == '(' || c == ')' || c == ';' ||
        c == '\\') {
      return false;
    }
  }
  return true;
}

// A header value: line breaks dropped; non-ASCII text as an RFC 2047 encoded word.
std::string HeaderText(const std::string& text) {
  std::string flat;
  for (char c : text) {
    if (c != '\r' && c != '\n') flat.push_back(c);
  }
  // Remaining control characters, such as a tab, also count as non-ASCII here and cause the whole
  // value to be encoded. An empty text passes and is returned as it is.
  const bool ascii = std::all_of(flat.begin(), flat.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  if (ascii) return flat;
  // Encoded without wrapping, since a line break would split the header: "é" gives
  // "=?UTF-8?B?w6k=?=".
  return "=?UTF-8?B?" + Base64(flat, false) + "?=";
}

// The name goes between quotes in the part's headers, so every byte outside a small set becomes
// "_": "Menü.pdf" turns into "Men__.pdf", as "ü" has two bytes. Only the last path component is
// used, and a path without one gives "attachment".
std::string SafeFileName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  std::string out;
  for (unsigned char c : name) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-' || c == ' ';
    out.push_back(keep ? static_cast<char>(c) : '_');
  }
  return out.empty() ? "attachment" : out;
}

// Judged by the extension alone, in either case; the content is not examined.
std::string ContentType(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".pdf") return "application/pdf";
  return "application/octet-stream";
}

// The day and month names are spelled out here because a mail date needs the English ones,
// whatever the locale. The time is in UTC, which matches the fixed "+0000".
std::string DateHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// Text being uploaded and how much of it libcurl has taken; offset does not exceed the size of
// data.
struct Upload {
  std::string data;
  std::size_t offset = 0;
};

// Hands libcurl the next piece: 10000 bytes with a 4096-byte buffer go out as 4096, 4096 and 1808.
// The next call returns 0, which marks the end.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
  std::memcpy(buffer, upload->data.data() + upload->offset, n);
  upload->offset += n;
  return n;
}

void Wipe(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
}

}  // namespace

// Splits at commas, trims spaces and tabs and drops blank items: " a@x, ,b@y" gives "a@x" and
// "b@y". The addresses are not checked here; BuildMailMessage does that.
std::vector<std::string> SplitRecipients(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream stream(text);
  for (std::string item; std::getline(stream, item, ',');) {
    const std::size_t first = item.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const std::size_t last = item.find_last_not_of(" \t");
    out.push_back(item.substr(first, last - first + 1));
  }
  return out;
}

// Returns "" on failure, with the reason in error, which must not be null. A finished message
// always has headers, so Send can take an empty result as a refusal.
std::string BuildMailMessage(const MailMessage& message, std::string* error) {
  if (!IsPlainAddress(message.from)) {
    *error = "sender address is not valid: " + HeaderText(message.from);
    return "";
  }
  if (message.to.empty()) {
    *error = "no recipient";
    return "";
  }
  for (const std::string& to : message.to) {
    if (!IsPlainAddress(to)) {
      *error = "recipient address is not valid: " + HeaderText(to);
      return "";
    }
  }
  std::string attachment;
  if (!message.attachment_path.empty()) {
    std::ifstream in(message.attachment_path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    // Only the input stream is tested. An empty file makes the insertion set the fail bit on bytes
    // instead, so it still goes out as an empty attachment.
    if (!in || in.bad()) {
      *error = "attachment cannot be read: " + message.attachment_path;
      return "";
    }
    attachment = bytes.str();
  }
  // Distinguishes messages composed within the same second, also on different threads. The
  // boundary cannot occur inside a part, since both parts are Base64 and that alphabet has no "-".
  static std::atomic<unsigned> counter{0};
  const std::string boundary =
      "kestralon-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(counter.fetch_add(1));
  std::string to_list;
  for (const std::string& to : message.to) to_list += (to_list.empty() ? "" : ", ") + to;

  std::string out;
  out += "Date: " + DateHeader() + "\r\n";
  out += "From: <" + message.from + ">\r\n";
  out += "To: " + to_list + "\r\n";
  out += "Subject: " + HeaderText(message.subject) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  // The empty line ends the mail's headers; each part below separates its own headers from its
  // content in the same way.
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  out += Base64(message.body, true);
  if (!message.attachment_path.empty()) {
    const std::string name = SafeFileName(message.attachment_path);
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + ContentType(message.attachment_path) + "; name=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    out += Base64(attachment, true);
  }
  // The trailing "--" marks the last boundary and closes the message.
  out += "--" + boundary + "--\r\n";
  return out;
}

// Reads error_ only once the request is done, because until then the sending thread may still
// write it.
const std::string& MailRequest::Error() const {
  static const std::string empty;
  return IsDone() ? error_ : empty;
}

SmtpClient::SmtpClient(SmtpSettings settings) : settings_(std::move(settings)) {
  std::call_once(g_curl_init_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sends are not cancelled: each thread is joined, so this can last until the running mails finish
// or time out. A std::thread destroyed while joinable would end the program.
SmtpClient::~SmtpClient() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

// The returned request may already be done, with an error, if the server address or the message
// was refused; no thread is started then.
std::shared_ptr<MailRequest> SmtpClient::Send(const MailMessage& message, const std::string& user,
                                              const std::string& password) {
  auto request = std::make_shared<MailRequest>();
  const std::string& url = settings_.server_url;
  if (url.rfind("smtp://", 0) != 0 && url.rfind("smtps://", 0) != 0) {
    request->Finish("mail server address must start with smtp:// or smtps://");
    return request;
  }
  std::string error;
  std::string payload = BuildMailMessage(message, &error);
  if (payload.empty()) {
    request->Finish(error);
    return request;
  }
  // The thread gets its own copies and does not use the client or the caller's strings. The lambda
  // is mutable because it moves the payload out and overwrites the password.
  auto run = [request, settings = settings_, from = message.from, to = message.to, user = std::string(user),
              password = std::string(password), payload = std::move(payload)]() mutable {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
      Wipe(password);
      request->Finish("mail client could not start");
      return;
    }
    Upload upload{std::move(payload), 0};
    char error_buffer[CURL_ERROR_SIZE] = {};
    curl_slist* recipients = nullptr;
    // libcurl copies each string into the list, so the temporaries may go. The list itself must
    // last until the transfer is over and is freed afterwards.
    for (const std::string& address : to) recipients = curl_slist_append(recipients, ("<" + address + ">").c_str());
    const std::string mail_from = "<" + from + ">";
    curl_easy_setopt(easy, CURLOPT_URL, settings.server_url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // never the environment's proxy
    curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, mail_from.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
    // Makes libcurl send a mail with the text supplied by ReadUpload.
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connect_timeout_ms);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings.total_timeout_ms);
    // Several sends may run on different threads, so libcurl must not use signals for its
    // timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
    const CURLcode code = curl_easy_perform(easy);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(easy);
    Wipe(password);
    if (code != CURLE_OK) {
      // The buffer has the more specific text, but libcurl may leave it empty; the general text
      // for the code then stands in.
      const std::string text = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
      LogWarning("mail not sent: " + text);
      request->Finish(text);
      return;
    }
    request->Finish("");
  };
  // Guards threads_ against Send calls from several threads; the mail itself runs outside this
  // lock.
  std::lock_guard<std::mutex> lock(mutex_);
  threads_.emplace_back(std::move(run));
  return request;
}

}  // namespace platform
