#pragma once
// Protected credential storage: secrets (the mail form's password) stored by name outside the
// preference store. The desktop backend uses the secret service through libsecret; where no
// secret service runs, storing is refused: a secret is never written to a clear-text file.
// The memory backend is for tests. Secrets are never logged.

#include <map>
#include <memory>
#include <string>

namespace platform {

class CredentialStore {
 public:
  static constexpr int kStored = 1;
  static constexpr int kUnavailable = -1;  // no protected storage runs on this desktop
  static constexpr int kBadName = -2;      // empty name
  static constexpr int kFailed = -3;       // the storage refused or failed the request

  virtual ~CredentialStore() = default;
  // True when the protected storage can be reached now.
  virtual bool IsAvailable() const = 0;
  // Stores or replaces the secret under name; kStored or a refusal above.
  virtual int Store(const std::string& name, const std::string& secret) = 0;
  // True and the secret when one is stored under name; false (secret left "") otherwise.
  virtual bool Load(const std::string& name, std::string& secret) const = 0;
  // Removes the secret; true when one was removed.
  virtual bool Remove(const std::string& name) = 0;
};

// Secret service backend (GNOME Keyring, KWallet and the like) through libsecret; the entries
// carry the attributes application = application and name = the secret's name.
std::unique_ptr<CredentialStore> CreateSecretServiceCredentialStore(const std::string& application = "kestralon");

// Keeps secrets in memory for the life of the object; for tests.
class MemoryCredentialStore final : public CredentialStore {
 public:
  ~MemoryCredentialStore() override;
  bool IsAvailable() const override { return true; }
  int Store(const std::string& name, const std::string& secret) override;
  bool Load(const std::string& name, std::string& secret) const override;
  bool Remove(const std::string& name) override;

 private:
  std::map<std::string, std::string> secrets_;
};

}  // namespace platform
