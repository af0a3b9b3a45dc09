#pragma once
// A mail form that sends one mail with an attachment through an SMTP server with the user's
// own account. Ready for a screen that wants it; no scene creates it at present. The account
// name is kept in the preference store under "GMAIL_ID"; the password only in the protected
// credential storage under "GMAIL_PW", never in the preferences and never in the log: where
// no protected storage is available the password is not kept at all. The mail travels over
// TLS with the server's certificate validated (platform::SmtpClient), and the form's fields
// cannot add mail headers (addresses are checked, line breaks dropped from the subject).

#include <memory>
#include <string>

#include "platform/net/smtp_client.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"
#include "platform/secrets/credential_store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

class GmailSender : public platform::Component {
 public:
  static constexpr const char* KEY_GMAIL_ID = "GMAIL_ID";  // preference key of the account
  static constexpr const char* KEY_GMAIL_PW = "GMAIL_PW";  // credential name of the password

  static constexpr int kSendStarted = 1;
  static constexpr int kIncomplete = -1;  // account, password or recipient empty
  static constexpr int kBusy = -2;        // a send is still running

  platform::Ref<platform::InputField> inputField_ID;        // account name
  platform::Ref<platform::InputField> inputField_Password;  // password
  platform::Ref<platform::InputField> inputField_To;        // recipients, comma-separated
  platform::Ref<platform::InputField> inputField_Subject;
  platform::Ref<platform::InputField> inputField_Body;
  platform::Ref<platform::Text> text_attachment;       // path of the file to attach
  platform::Ref<platform::SceneObject> go_target;      // the form itself
  platform::Ref<platform::SceneObject> go_sendButton;  // the send button

  // Settings of the mail service (set by whoever creates the form).
  std::string mailServerUrl = "smtp://smtp.gmail.com:587";  // STARTTLS on 587
  std::string mailAddressSuffix = "@gmail.com";             // appended to the account name
  // Protected storage of the password (not owned; must outlive the form); none: the password
  // is never kept.
  platform::CredentialStore* credentialStore = nullptr;

  // Stores the account name under "GMAIL_ID" (saved at once) and the password under
  // "GMAIL_PW" in the protected storage. Returns CredentialStore::kStored, or its refusal
  // (kUnavailable without a usable storage), in which case the password is not kept.
  int SaveMailAccount();
  // Fills the account and password fields from the stored values ("" when none).
  void LoadMailAccount();
  // Empties account, password, recipient, subject and body; hides the send button.
  void Reset();
  // Shows or hides the form.
  void SetActiveTargetObject(bool bActive);
  // Reset, LoadMailAccount, then the subject and the attachment path.
  void SetData(const std::string& subject, const std::string& attchment);
  // Starts sending the form's mail from "<account><suffix>" and returns kSendStarted, or a
  // refusal above. The outcome is read from lastSend() once done; the account is saved
  // (SaveMailAccount) only after a successful send.
  int SendMail();
  // The last send started; nullptr before the first.
  const std::shared_ptr<platform::MailRequest>& lastSend() const { return send_; }

 protected:
  // The send button shows exactly while account, password and recipient are all filled.
  void Update() override;

 private:
  platform::Routine FinishSend(std::shared_ptr<platform::MailRequest> request);
  static std::string FieldText(const platform::Ref<platform::InputField>& field);
  static void SetField(const platform::Ref<platform::InputField>& field, const std::string& text);

  std::unique_ptr<platform::SmtpClient> client_;
  std::string clientUrl_;
  std::shared_ptr<platform::MailRequest> send_;
};
