/*
 * Fills, reads and submits a mail form. SetData clears the form, restores the stored account and
 * puts in the subject and attachment, and Update shows or hides the send button by the field
 * contents. SendMail copies the fields into a message for the SMTP client; FinishSend waits for
 * the result and stores the account on success. send_ keeps the latest request and doubles as the
 * busy check, while client_ is reused as long as the server address stays the same.
 */
#include "app/gmail_sender.h"

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

std::string GmailSender::FieldText(const platform::Ref<platform::InputField>& field) {
  return field ? field->text() : std::string();
}

void GmailSender::SetField(const platform::Ref<platform::InputField>& field, const std::string& text) {
  if (field) field->SetText(text);
}

// The name is saved first and on its own, so it stays stored even when the password is refused. A
// failed save of the name is only logged; the return value speaks of the password alone.
int GmailSender::SaveMailAccount() {
  platform::PreferenceStore& prefs = runtime().preferences();
  prefs.SetString(KEY_GMAIL_ID, FieldText(inputField_ID));
  if (!prefs.Save()) platform::LogWarning("GmailSender: the mail account could not be saved");
  if (credentialStore == nullptr || !credentialStore->IsAvailable()) {
    platform::LogWarning("GmailSender: no protected storage; the mail password is not kept");
    return platform::CredentialStore::kUnavailable;
  }
  const int stored = credentialStore->Store(KEY_GMAIL_PW, FieldText(inputField_Password));
  if (stored != platform::CredentialStore::kStored) {
    platform::LogWarning("GmailSender: the protected storage refused the mail password");
  }
  return stored;
}

void GmailSender::LoadMailAccount() {
  SetField(inputField_ID, runtime().preferences().GetString(KEY_GMAIL_ID, ""));
  std::string password;
  // Without a store the password stays empty and still overwrites the field, so an earlier entry
  // does not linger.
  if (credentialStore != nullptr) credentialStore->Load(KEY_GMAIL_PW, password);
  SetField(inputField_Password, password);
}

void GmailSender::Reset() {
  SetField(inputField_ID, "");
  SetField(inputField_Password, "");
  SetField(inputField_To, "");
  SetField(inputField_Subject, "");
  SetField(inputField_Body, "");
  if (go_sendButton) go_sendButton->SetActive(false);
}

void GmailSender::SetActiveTargetObject(bool bActive) {
  if (go_target) go_target->SetActive(bActive);
}

void GmailSender::SetData(const std::string& subject, const std::string& attchment) {
  // Reset must come before LoadMailAccount, or it would wipe the account just loaded.
  Reset();
  LoadMailAccount();
  SetField(inputField_Subject, subject);
  if (text_attachment) text_attachment->text = attchment;
}

int GmailSender::SendMail() {
  const std::string account = FieldText(inputField_ID);
  const std::string password = FieldText(inputField_Password);
  const std::string to = FieldText(inputField_To);
  if (account.empty() || password.empty() || to.empty()) return kIncomplete;
  if (send_ && !send_->IsDone()) return kBusy;

  platform::MailMessage message;
  message.from = account + mailAddressSuffix;
  message.to = platform::SplitRecipients(to);
  message.subject = FieldText(inputField_Subject);
  message.body = FieldText(inputField_Body);
  message.attachment_path = text_attachment ? text_attachment->text : std::string();

  if (!client_ || clientUrl_ != mailServerUrl) {
    client_.reset();  // waits for a send still running on the old server
    platform::SmtpSettings settings;
    settings.server_url = mailServerUrl;
    client_ = std::make_unique<platform::SmtpClient>(settings);
    clientUrl_ = mailServerUrl;
  }
  send_ = client_->Send(message, message.from, password);
  StartRoutine(FinishSend(send_));
  return kSendStarted;
}

// The request is taken by value, so the suspended routine keeps it alive even if send_ is
// replaced.
platform::Routine GmailSender::FinishSend(std::shared_ptr<platform::MailRequest> request) {
  co_await platform::WaitDone(request);
  if (request->Succeeded()) {
    platform::LogInfo("GmailSender: mail sent");
    SaveMailAccount();
  } else {
    platform::LogWarning("GmailSender: mail not sent: " + request->Error());
  }
}

void GmailSender::Update() {
  if (!go_sendButton) return;
  const bool ready =
      !FieldText(inputField_ID).empty() && !FieldText(inputField_Password).empty() && !FieldText(inputField_To).empty();
  if (go_sendButton->activeSelf() != ready) go_sendButton->SetActive(ready);
}
