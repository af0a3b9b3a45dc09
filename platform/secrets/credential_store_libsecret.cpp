// Secret service backend of the credential store. Before any call into libsecret it checks that
// a session bus exists, so a desktop without one refuses at once instead of trying to start a
// bus; a bus without a secret service makes libsecret report an error, which refuses too.

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/log/log.h"
#include "platform/secrets/credential_store.h"

namespace platform {
namespace {

// The static schema lives as long as the process, so its address can be passed to each libsecret
// call. Its attribute names must match those spelled out in Store, Load and Remove. The schema
// name takes part in the match too, so changing it or an attribute would leave secrets stored
// earlier unfound.
const SecretSchema* Schema() {
  static const SecretSchema schema = {"org.kestralon.Credential",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// Looks only at the environment and the file system and opens no connection. A non-empty bus
// address is taken as it stands; otherwise the socket named bus in the runtime directory decides,
// for example /run/user/1000/bus.
bool SessionBusExists() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && address[0] != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] == '\0') return false;
  struct stat info {};
  const std::string socket = std::string(runtime) + "/bus";
  // The type check keeps a plain file or directory of that name from counting as a bus.
  return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Takes ownership of error and frees it, so callers must not touch it afterwards. The message is
// read before the free. Only the name of the secret goes to the log, not its value.
void LogAndFree(const char* what, const std::string& name, GError* error) {
  if (error == nullptr) return;
  LogWarning(std::string("credential store: ") + what + " \"" + name + "\" failed: " + error->message);
  g_error_free(error);
}

// Each request checks the name and the bus first, then makes one synchronous libsecret call and
// turns its GError into a return value. These calls block the calling thread, for instance while
// the user is asked to unlock the keyring.
class SecretServiceCredentialStore final : public CredentialStore {
 public:
  explicit SecretServiceCredentialStore(std::string application) : application_(std::move(application)) {}

  bool IsAvailable() const override { return SessionBusExists(); }

  // The name is checked before the bus, so an empty one gives kBadName on every desktop. Storing
  // again under the same application and name updates the existing entry.
  int Store(const std::string& name, const std::string& secret) override {
    if (name.empty()) return kBadName;
    if (!SessionBusExists()) {
      LogWarning("credential store: no secret service on this desktop; \"" + name + "\" not stored");
      return kUnavailable;
    }
    GError* error = nullptr;
    // The label is what keyring tools show to the user; Load and Remove find the entry by its
    // attributes, not by this text.
    const std::string label = application_ + " " + name;
    // The attributes follow as name and value pairs, and the closing nullptr ends that variadic
    // list.
    const gboolean stored =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
                                   "application", application_.c_str(), "name", name.c_str(), nullptr);
    if (error != nullptr) {
      LogAndFree("storing", name, error);
      return kUnavailable;
    }
    return stored ? kStored : kFailed;
  }

  bool Load(const std::string& name, std::string& secret) const override {
    // Cleared before the first check, so that no failure path leaves an old value in the caller's
    // string.
    secret.clear();
    if (name.empty() || !SessionBusExists()) return false;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "application", application_.c_str(), "name",
                                               name.c_str(), nullptr);
    if (error != nullptr) {
      LogAndFree("reading", name, error);
      if (found != nullptr) secret_password_free(found);
      return false;
    }
    // A null result without an error means that no entry matched, which is an ordinary miss and is
    // not logged.
    if (found == nullptr) return false;
    secret = found;
    secret_password_free(found);  // wipes the copy libsecret made
    return true;
  }

  bool Remove(const std::string& name) override {
    if (name.empty() || !SessionBusExists()) return false;
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(Schema(), nullptr, &error, "application", application_.c_str(),
                                                        "name", name.c_str(), nullptr);
    if (error != nullptr) {
      LogAndFree("removing", name, error);
      return false;
    }
    // FALSE without an error means that nothing was removed.
    return removed != FALSE;
  }

 private:
  // Stored as an attribute of each entry, so stores made for different applications do not see
  // each other's secrets.
  std::string application_;
};

}  // namespace

// Creation does not touch the bus, so it succeeds on a desktop without one; the refusal comes from
// the later calls.
std::unique_ptr<CredentialStore> CreateSecretServiceCredentialStore(const std::string& application) {
  return std::make_unique<SecretServiceCredentialStore>(application);
}

}  // namespace platform
