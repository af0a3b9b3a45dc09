/*
 * Tests two ways of sending a result by mail, a mail link handed to the system and a form that
 * sends through a server, together with bit flags, scene lookups, text formatting and the network
 * probe. The form runs on a headless host: its fields are filled, frames update its button, and a
 * send works on a real thread while frames keep running. Account and password take separate paths,
 * the first to the preferences and the second to a credential store. The link handler and the
 * probe address are static, so the tests that replace them put them back.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/common_flag.h"
#include "app/common_method.h"
#include "app/email_sender.h"
#include "app/gmail_sender.h"
#include "app/ui_device.h"
#include "app/url_opener.h"
#include "platform/log/log.h"
#include "platform/runtime/headless_host.h"
#include "platform/secrets/credential_store.h"
#include "platform/ui/ui_build.h"

namespace {

using platform::CredentialStore;

// Escaping works on UTF-8 bytes and writes upper-case hex, so the two bytes C3 A9 of one letter
// become %C3%A9. A space becomes %20 and a plus %2B, which keeps them apart for the mail program.
// An unescaped & or = in a text would begin another field of the link. Star, hyphen, dot and
// underscore stay, while the tilde is escaped.
TEST(EmailSender, EscapesEveryCharacterThatCouldEndTheValue) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"Result A+B", "Result%20A%2BB"},
      {"x&bcc=evil@example.com", "x%26bcc%3Devil%40example.com"},
      {"line\r\nnext", "line%0D%0Anext"},
      {"\xC3\xA9t\xC3\xA9 *-._~", "%C3%A9t%C3%A9%20*-._%7E"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EmailSender::EscapeURL(c.text), c.escaped) << c.text;
}

// Line breaks are dropped from the subject but kept in the body as %0A. The subject's "0.5", CR,
// LF, "Bcc:" thus ends up as "0.5Bcc%3A", plain subject text instead of a second header. The third
// argument does not appear in the link.
TEST(EmailSender, OpensAMailLinkWithTheSubjectAsOneHeaderLine) {
  std::vector<std::string> opened;
  // The handler records the link instead of opening it, and its true becomes the result of
  // SendMail. It refers to a local vector, so it is removed again before the test ends.
  UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  platform::HeadlessHost host;
  EmailSender* sender = host.runtime().CreateObject("Mail")->AddComponent<EmailSender>();
  EXPECT_TRUE(sender->SendMail("PD 31.5 +0.5\r\nBcc: x@example.com", "a b\nc", "content://1"));
  UrlOpener::SetHandler({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "mailto:?subject=PD%2031.5%20%2B0.5Bcc%3A%20x%40example.com&body=a%20b%0Ac");
}

// The mail form built from UI elements on a headless host with an in-memory preference store.
class GmailFixture : public ::testing::Test {
 protected:
  // Wires the form by hand: the component sits on the canvas, which is also its target, and gets
  // its five fields, the attachment text and the send button. No credential store is set here;
  // tests that need one attach their own.
  GmailFixture() {
    platform::Scene& scene = host.runtime().activeScene();
    platform::SceneObject* canvas = platform::UiBuild::MakeCanvas(scene, "Canvas");
    auto field = [&](const char* name) {
      return platform::UiBuild::MakeInputField(scene, canvas, name, "", {0.5f, 0.5f}, {0, 0}, {400, 60});
    };
    form = canvas;
    sender = canvas->AddComponent<GmailSender>();
    sender->inputField_ID = field("ID");
    sender->inputField_Password = field("Password");
    sender->inputField_To = field("To");
    sender->inputField_Subject = field("Subject");
    sender->inputField_Body = field("Body");
    sender->text_attachment =
        platform::UiBuild::MakeText(scene, canvas, "Attachment", "", 20, {0.5f, 0.5f}, {0, 0}, {400, 60});
    // The builder returns the button component, while the form shows and hides the object it sits
    // on.
    sendButton = platform::UiBuild::MakeButton(scene, canvas, "Send", "Send", {0.5f, 0.5f}, {0, 0}, {200, 80})
                     ->sceneObject()
                     .ref();
    sender->go_sendButton = sendButton;
    sender->go_target = form->ref();
  }

  // Sets the three fields that decide whether a mail can be sent; subject and body keep their
  // text.
  void Fill(const std::string& id, const std::string& pw, const std::string& to) {
    sender->inputField_ID->SetText(id);
    sender->inputField_Password->SetText(pw);
    sender->inputField_To->SetText(to);
  }
  // True when no stored preference holds the text.
  bool PreferencesFreeOf(const std::string& text) {
    // Keys are searched as well as values, and a part of a longer text counts as a find.
    for (const std::string& key : host.preferences().Keys()) {
      if (key.find(text) != std::string::npos) return false;
      if (host.preferences().GetString(key).find(text) != std::string::npos) return false;
    }
    return true;
  }

  platform::HeadlessHost host;
  platform::SceneObject* form = nullptr;
  GmailSender* sender = nullptr;
  platform::Ref<platform::SceneObject> sendButton;
};

// Three rows leave out one field each and the last has them all. The button follows the fields
// when a frame runs, hence the frame before each check.
TEST_F(GmailFixture, ShowsTheSendButtonOnlyWithAccountPasswordAndRecipient) {
  struct Case {
    const char *id, *pw, *to;
    bool shown;
  } cases[] = {
      {"", "pw", "a@example.com", false},
      {"me", "", "a@example.com", false},
      {"me", "pw", "", false},
      {"me", "pw", "a@example.com", true},
  };
  for (const Case& c : cases) {
    Fill(c.id, c.pw, c.to);
    host.RunFrames(1);
    EXPECT_EQ(sendButton->activeSelf(), c.shown) << c.id << "/" << c.pw << "/" << c.to;
  }
  // Reset hides the button at once, without a frame, and leaves the form too empty to start a
  // send.
  sender->Reset();
  EXPECT_FALSE(sendButton->activeSelf());
  EXPECT_EQ(sender->SendMail(), GmailSender::kIncomplete);
}

TEST_F(GmailFixture, KeepsThePasswordOnlyInTheProtectedStorage) {
  platform::MemoryLogSink log;
  Fill("optician", "s3cret-pw", "a@example.com");

  // Without protected storage the password is refused, never put in the preferences.
  EXPECT_EQ(sender->SaveMailAccount(), CredentialStore::kUnavailable);
  // The account name is stored even when the password is refused; the returned status tells about
  // the password.
  EXPECT_EQ(host.preferences().GetString(GmailSender::KEY_GMAIL_ID), "optician");
  EXPECT_TRUE(PreferencesFreeOf("s3cret-pw"));

  platform::MemoryCredentialStore store;
  // With a store attached the same save succeeds, and the password can be read back from there
  // alone.
  sender->credentialStore = &store;
  EXPECT_EQ(sender->SaveMailAccount(), CredentialStore::kStored);
  std::string kept;
  EXPECT_TRUE(store.Load(GmailSender::KEY_GMAIL_PW, kept));
  EXPECT_EQ(kept, "s3cret-pw");
  EXPECT_TRUE(PreferencesFreeOf("s3cret-pw"));
  EXPECT_FALSE(log.Contains("s3cret-pw"));

  // SetData shows the stored account and clears the rest.
  sender->inputField_Body->SetText("old body");
  sender->SetData("PD result", "/tmp/result.png");
  EXPECT_EQ(sender->inputField_ID->text(), "optician");
  EXPECT_EQ(sender->inputField_Password->text(), "s3cret-pw");
  EXPECT_EQ(sender->inputField_To->text(), "");
  EXPECT_EQ(sender->inputField_Body->text(), "");
  EXPECT_EQ(sender->inputField_Subject->text(), "PD result");
  EXPECT_EQ(sender->text_attachment->text, "/tmp/result.png");
}

// The account is kept only after a successful send, so a failed one must leave neither name nor
// password behind. The second recipient carries a line break followed by a header.
TEST_F(GmailFixture, SavesNothingWhenTheMailIsNotSent) {
  platform::MemoryLogSink log;
  platform::MemoryCredentialStore store;
  sender->credentialStore = &store;
  sender->mailServerUrl = "smtp://127.0.0.1:1";  // nothing listens there
  struct Case {
    const char* to;
  } cases[] = {{"a@example.com"}, {"a@example.com\r\nBcc: x@example.com"}};
  for (const Case& c : cases) {
    Fill("optician", "s3cret-pw", c.to);
    // The result says only that the send has begun; success or failure is read from lastSend()
    // once it is done.
    ASSERT_EQ(sender->SendMail(), GmailSender::kSendStarted);
    // The send runs on a real thread: wait in real time, not in simulated frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline turns a hanging send into a failed test.
    while (!sender->lastSend()->IsDone() && std::chrono::steady_clock::now() < until) {
      host.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(sender->lastSend()->IsDone());
    // Gives the form frames to react to the finished send, so that the checks below would notice a
    // late save.
    host.RunFrames(2);
    EXPECT_FALSE(sender->lastSend()->Succeeded()) << c.to;
    EXPECT_FALSE(host.preferences().HasKey(GmailSender::KEY_GMAIL_ID));
    std::string kept;
    EXPECT_FALSE(store.Load(GmailSender::KEY_GMAIL_PW, kept));
  }
  EXPECT_FALSE(log.Contains("s3cret-pw"));
}

// The bit number is taken modulo 32: 33 sets bit 1 (0x00F0 becomes 0x00F2) and 63 clears bit 31.
// Bit 31 is the sign bit of the int, so the flag is negative while it is set.
TEST(CommonFlag, SetsClearsAndChecksOneBitModulo32) {
  int flag = 0x00F0;
  CommonFlag::flagUp(flag, 9);
  EXPECT_EQ(flag, 0x02F0);
  EXPECT_TRUE(CommonFlag::flagCheck(flag, 9));
  CommonFlag::flagDown(flag, 9);
  EXPECT_EQ(flag, 0x00F0);
  CommonFlag::flagUp(flag, 33);
  EXPECT_EQ(flag, 0x00F2);
  CommonFlag::flagUp(flag, 31);
  EXPECT_TRUE(CommonFlag::flagCheck(flag, 31));
  EXPECT_LT(flag, 0);
  CommonFlag::flagDown(flag, 63);
  EXPECT_EQ(flag, 0x00F2);
}

// The scene has two objects named Label, one inside Panel and an inactive one directly under the
// root, which tells path lookups and searches by name apart.
TEST(CommonMethod, FindsNamedPartsAndFormatsEachTextOnItsOwn) {
  platform::HeadlessHost host;
  platform::Scene& scene = host.runtime().activeScene();
  platform::SceneObject* root = platform::UiBuild::MakeCanvas(scene, "Root");
  platform::SceneObject* panel = platform::UiBuild::MakeRect(scene, root, "Panel", {0.5f, 0.5f}, {0, 0}, {100, 100});
  platform::UiBuild::MakeText(scene, panel, "Label", "a", 20, {0.5f, 0.5f}, {0, 0}, {50, 20});
  platform::Text* hidden = platform::UiBuild::MakeText(scene, root, "Label", "b", 20, {0.5f, 0.5f}, {0, 0}, {50, 20});
  hidden->sceneObject().SetActive(false);

  EXPECT_EQ(CommonMethod::GetTransformFindObject(root, "Panel/Label")->parent(), panel);
  EXPECT_EQ(CommonMethod::GetTransformFindObject(root, "Missing"), nullptr);
  EXPECT_NE(CommonMethod::GetTransformFindText(root, "Panel/Label"), nullptr);
  // The object exists but has no button, and that counts as not found.
  EXPECT_EQ(CommonMethod::GetTransformFindButton(root, "Panel/Label"), nullptr);
  // The last argument includes inactive objects, so the count rises from 1 to 2. The text search
  // below leaves the inactive one out.
  EXPECT_EQ(CommonMethod::GetTransformFindObjects(root, "Label", false).size(), 1u);
  EXPECT_EQ(CommonMethod::GetTransformFindObjects(root, "Label", true).size(), 2u);
  EXPECT_EQ(CommonMethod::GetTransformFindTexts(root, "Label").size(), 1u);
  EXPECT_TRUE(CommonMethod::GetTransformFindTexts(root, "None").empty());

  EXPECT_EQ(CommonMethod::AppendStringFormat("{0} mm", "31.5"), "31.5 mm");
  // Doubled braces give single ones and their content is not replaced: {{2}} becomes {2}, while
  // {2} becomes c. A number without an argument stays as written, as {3} does below.
  EXPECT_EQ(CommonMethod::AppendStringFormat("{1}/{0} {{2}} {2}", "a", "b", "c"), "b/a {2} c");
  EXPECT_EQ(CommonMethod::AppendStringFormat("{0}{3}", "x", "y"), "x{3}");
}

TEST(UIDevice, ReportsWhetherTheProbeAddressOpens) {
  httplib::Server server;
  server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  // The system picks a free port, so test runs do not collide.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  // Listening blocks until stop(), so it needs its own thread; the loop below waits until the
  // server accepts requests.
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const std::string before = UIDevice::probeAddress();
  UIDevice::SetTimeoutMs(2000);
  ASSERT_TRUE(UIDevice::SetProbeAddress("http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_TRUE(UIDevice::isNetworkConnected());
  // The server has to be fully down before the second probe, which expects the same address to
  // fail.
  server.stop();
  thread.join();
  EXPECT_FALSE(UIDevice::isNetworkConnected());
  // An address that is not a web address is refused.
  EXPECT_FALSE(UIDevice::SetProbeAddress("file:///etc/passwd"));
  ASSERT_TRUE(UIDevice::SetProbeAddress(before));
}

}  // namespace
