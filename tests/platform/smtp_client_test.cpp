/*
 * Checks the mail text that BuildMailMessage produces and how SmtpClient behaves towards a server.
 * The message tests compare headers, base64 parts and refusals as plain strings, with no network.
 * The client tests use a small server on loopback that runs in its own thread, offers login
 * without TLS and records the bytes it receives, so a test can show what the client did not send.
 */
#include "platform/net/smtp_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::MailMessage;

// Returns a header line without its CRLF, or an empty string if there is none. The match needs a
// CRLF before the name, so callers put one in front of the message to make its first header
// findable too.
std::string Line(const std::string& message, const std::string& header) {
  const std::size_t at = message.find("\r\n" + header);
  if (at == std::string::npos) return "";
  const std::size_t end = message.find("\r\n", at + 2);
  return message.substr(at + 2, end - at - 2);
}

TEST(SmtpMessage, BuildsHeadersAndPartsWithoutHeaderInjection) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("kestralon-smtp-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "kestralon smtp \"shot\".png";
  // The explicit length of 14 covers the 8 bytes of the PNG signature and "-data-". The temporary
  // stream closes at the end of the statement, so the file is complete before it is attached.
  std::ofstream(file, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n-data-", 14);
  MailMessage message;
  message.from = "optician@example.com";
  message.to = {"a@example.com", "b@example.org"};
  message.subject = "Result\r\nBcc: thief@evil.example";
  message.body = "Hello";
  message.attachment_path = file.string();
  std::string error;
  const std::string built = "\r\n" + platform::BuildMailMessage(message, &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(Line(built, "From: "), "From: <optician@example.com>");
  EXPECT_EQ(Line(built, "To: "), "To: a@example.com, b@example.org");
  // The CR and LF are dropped and the text is kept, so what followed the break stays part of the
  // subject.
  EXPECT_EQ(Line(built, "Subject: "), "Subject: ResultBcc: thief@evil.example");
  EXPECT_EQ(built.find("\r\nBcc:"), std::string::npos) << "no header smuggled in";
  EXPECT_NE(built.find("\r\n\r\nSGVsbG8=\r\n"), std::string::npos) << "the body, base64";
  // A double quote would end the quoted file name early, so each one becomes an underscore.
  EXPECT_NE(built.find("filename=\"kestralon smtp _shot_.png\""), std::string::npos);
  EXPECT_NE(built.find("Content-Type: image/png"), std::string::npos);
  EXPECT_NE(built.find("iVBORw0KGgotZGF0YS0=\r\n"), std::string::npos) << "the attachment, base64";
  fs::remove_all(dir);

  // The file has just been deleted, and a missing attachment would make the build fail.
  message.attachment_path = "";
  message.subject = "Résultat";
  // Text outside ASCII has to travel as an encoded word: the 9 UTF-8 bytes of the subject give 12
  // base64 characters.
  EXPECT_EQ(Line("\r\n" + platform::BuildMailMessage(message, &error), "Subject: "),
            "Subject: =?UTF-8?B?UsOpc3VsdGF0?=");
}

// Mail lines are at most 78 characters plus CRLF; base64 parts break at 76.
TEST(SmtpMessage, Base64LinesAreAtMost76Characters) {
  // 57 bytes encode to exactly 76 characters, one full line. 58 bytes give 80 characters and spill
  // 4 onto a second line, and 114 bytes fill two lines.
  for (size_t length : {0u, 1u, 56u, 57u, 58u, 114u, 1000u}) {
    MailMessage message;
    message.from = "optician@example.com";
    message.to = {"a@example.com"};
    message.body = std::string(length, 'x');
    std::string error;
    const std::string built = platform::BuildMailMessage(message, &error);
    ASSERT_EQ(error, "");
    // The 10 skips the marker itself: "base64" and two CRLFs.
    const size_t start = built.find("base64\r\n\r\n") + 10;
    // The encoded text cannot match this by chance, since base64 has no hyphen.
    const size_t end = built.find("--kestralon-", start);
    std::string encoded;
    size_t longest = 0;
    for (size_t pos = start; pos < end;) {
      const size_t eol = built.find("\r\n", pos);
      ASSERT_NE(eol, std::string::npos);
      longest = std::max(longest, eol - pos);
      encoded += built.substr(pos, eol - pos);
      pos = eol + 2;
    }
    EXPECT_LE(longest, 76u) << length;
    // An upper limit alone would also pass lines broken too early. For 1000 bytes the total is
    // 1336 characters, so the longest line must be 76.
    EXPECT_EQ(longest, std::min<size_t>(76, (length + 2) / 3 * 4)) << length;  // full lines are used
    EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4) << length;
  }
}

TEST(SmtpMessage, RefusesBadAddressesAndAMissingAttachment) {
  struct Case {
    const char* from;
    std::vector<std::string> to;
    const char* attachment;
  };
  // Each row is meant to fail for one reason: no at sign, an empty domain, an empty local part, a
  // bad recipient, no recipient, a line break, a space, and a file that does not exist.
  const Case cases[] = {
      {"no-at-sign", {"a@example.com"}, ""},
      {"a@", {"b@example.com"}, ""},
      {"@example.com", {"b@example.com"}, ""},
      {"a@example.com", {"b@"}, ""},
      {"a@example.com", {}, ""},
      {"a@example.com", {"b@example.com>\r\nRCPT TO:<c@example.com"}, ""},
      {"a@example.com", {"two words@example.com"}, ""},
      {"a@example.com", {"b@example.com"}, "/nonexistent/file.png"},
  };
  for (const Case& c : cases) {
    MailMessage message;
    message.from = c.from;
    message.to = c.to;
    message.attachment_path = c.attachment;
    std::string error;
    EXPECT_EQ(platform::BuildMailMessage(message, &error), "") << c.from;
    EXPECT_NE(error, "") << c.from;
  }
  // Spaces are trimmed and empty entries dropped, both between commas and after the last one.
  EXPECT_EQ(platform::SplitRecipients(" a@x.com, ,b@y.org ,"), (std::vector<std::string>{"a@x.com", "b@y.org"}));
}

// A mail server on loopback that offers no TLS; it records what the client sends.
class PlainSmtpServer {
 public:
  PlainSmtpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the system picks a free one; getsockname then tells which.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Listening starts before the constructor returns, so a client can connect even if the thread
    // has not reached accept yet.
    listen(listener_, 1);
    thread_ = std::thread([this] { Serve(); });
  }
  ~PlainSmtpServer() {
    // Wakes a thread still blocked in accept, which then returns from Serve. With a client
    // connected, the join below waits until that client quits or closes.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  int port() const { return port_; }
  std::string Received() {
    // The server thread appends to the same string while the test may be reading it.
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  void Serve() {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    auto say = [client](const char* text) { (void)!write(client, text, std::strlen(text)); };
    say("220 plain.test ESMTP\r\n");
    char buffer[4096];
    std::string pending;
    for (;;) {
      const ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buffer, static_cast<std::size_t>(n));
      }
      std::size_t end;
      // A read may end in the middle of a line or hold several, so complete lines are taken off
      // the front and the rest waits for more bytes.
      while ((end = pending.find("\r\n")) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        // "250-" announces a further line and "250 " ends the reply. Login is offered but STARTTLS
        // is not, so the missing TLS is what should hold the client back.
        if (line.rfind("EHLO", 0) == 0)
          say("250-plain.test\r\n250 AUTH PLAIN LOGIN\r\n");
        else if (line.rfind("QUIT", 0) == 0) {
          say("221 bye\r\n");
          close(client);
          return;
        } else
          say("250 ok\r\n");
      }
    }
    close(client);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string received_;
};

TEST(SmtpClient, NeverSendsCredentialsToAServerWithoutTls) {
  PlainSmtpServer server;
  platform::SmtpSettings settings;
  settings.server_url = "smtp://127.0.0.1:" + std::to_string(server.port());
  settings.total_timeout_ms = 5000;
  auto request = std::make_shared<platform::MailRequest>();
  {
    platform::SmtpClient client(settings);
    MailMessage message;
    message.from = "optician@example.com";
    message.to = {"customer@example.com"};
    message.subject = "Result";
    message.body = "Body";
    request = client.Send(message, "optician", "s3cret-pass");
    // Longer than the client's own 5 s limit, so a stuck exchange ends as a failed request before
    // this loop gives up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->IsDone() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Succeeded());
  EXPECT_NE(request->Error(), "");
  const std::string received = server.Received();
  // Proves that the two sides did talk; without it the absence checks below would also pass if
  // nothing had been sent.
  EXPECT_NE(received.find("EHLO"), std::string::npos);
  // The server's own offer is not in the record, so a match could only come from the client. This
  // check also covers a login sent in base64, which a search for the plain password would miss.
  EXPECT_EQ(received.find("AUTH"), std::string::npos);
  EXPECT_EQ(received.find("s3cret"), std::string::npos);
  EXPECT_EQ(received.find("MAIL FROM"), std::string::npos);
}

TEST(SmtpClient, RefusesOtherSchemesAtOnce) {
  platform::SmtpClient client({"http://127.0.0.1:25"});
  MailMessage message;
  message.from = "a@example.com";
  message.to = {"b@example.com"};
  auto request = client.Send(message, "u", "p");
  // No waiting here: an unsupported scheme has to be refused before Send returns.
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Succeeded());
}

}  // namespace
