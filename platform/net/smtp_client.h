#pragma once
// SMTP client for the mail form: sends one message with an optional file attachment to a mail
// server with the account's credentials. TLS is required (STARTTLS on port 587, or smtps://)
// and the server's certificate is validated (chain and host name); a server that offers no TLS
// is not used, so credentials never travel in the clear. Sending runs on a thread of the
// client; the caller waits on IsDone().

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct SmtpSettings {
  std::string server_url;           // "smtp://host:587" (STARTTLS) or "smtps://host:465"
  long connect_timeout_ms = 10000;  // ms
  long total_timeout_ms = 60000;    // whole exchange including the attachment, ms
};

struct MailMessage {
  std::string from;             // sender address ("name@example.com")
  std::vector<std::string> to;  // recipient addresses
  std::string subject;          // UTF-8; line breaks are dropped
  std::string body;             // UTF-8 plain text
  std::string attachment_path;  // file to attach; "" for none
};

// Splits a comma-separated recipient text into trimmed addresses, dropping empty entries.
std::vector<std::string> SplitRecipients(const std::string& text);

// The message as sent (headers and MIME parts, CRLF line ends). Returns "" and sets *error for
// an address that is not a plain address (spaces, angle brackets, control characters), no
// recipient, or an attachment that cannot be read.
std::string BuildMailMessage(const MailMessage& message, std::string* error);

// One send in flight; read after IsDone().
class MailRequest {
 public:
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  bool Succeeded() const { return IsDone() && error_.empty(); }
  // Error text; "" on success or until done.
  const std::string& Error() const;
  // Called once by the client thread.
  void Finish(std::string error) {
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
  }

 private:
  std::atomic<bool> done_{false};
  std::string error_;
};

class SmtpClient {
 public:
  explicit SmtpClient(SmtpSettings settings);
  // Waits for sends still running.
  ~SmtpClient();
  SmtpClient(const SmtpClient&) = delete;
  SmtpClient& operator=(const SmtpClient&) = delete;

  // Starts sending with the account's user name and password. Never null: a message that
  // cannot be built, or a server address that is not smtp:// or smtps://, is returned done
  // with an error.
  std::shared_ptr<MailRequest> Send(const MailMessage& message, const std::string& user, const std::string& password);

 private:
  SmtpSettings settings_;
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

}  // namespace platform
