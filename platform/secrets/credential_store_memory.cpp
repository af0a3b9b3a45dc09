/*
 * Keeps each secret in a map under its name and fills the old characters with zeros before a value
 * is replaced, erased or dropped.
 */
#include "platform/secrets/credential_store.h"

#include <algorithm>

namespace platform {
namespace {
void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
}
}  // namespace

MemoryCredentialStore::~MemoryCredentialStore() {
  for (auto& entry : secrets_) Wipe(entry.second);
}

int MemoryCredentialStore::Store(const std::string& name, const std::string& secret) {
  if (name.empty()) return kBadName;
  // A new name gets an empty slot here, so first storing and replacing share one path.
  std::string& slot = secrets_[name];
  Wipe(slot);
  slot = secret;
  return kStored;
}

bool MemoryCredentialStore::Load(const std::string& name, std::string& secret) const {
  // An unknown name thus leaves the caller with an empty string.
  secret.clear();
  const auto it = secrets_.find(name);
  if (it == secrets_.end()) return false;
  secret = it->second;
  return true;
}

bool MemoryCredentialStore::Remove(const std::string& name) {
  const auto it = secrets_.find(name);
  if (it == secrets_.end()) return false;
  Wipe(it->second);
  secrets_.erase(it);
  return true;
}

}  // namespace platform
