#pragma once
// Secrets kept under a handle (the phone's secure key storage). Here: one file under Library
// holding every secret, sealed with AES-256-GCM under a per-install key that lives in another
// file under Library; both mode 0600. The store file holds nothing in the clear, not even the
// handles. Safe from any thread.

#include <optional>
#include <string>

namespace fnd {

class SecureKeyStore {
  public:
    // Uses the installed runtime's home folder.
    SecureKeyStore();
    explicit SecureKeyStore(std::string homeDir);

    // A fresh handle for a new secret.
    static std::string newHandle();

    bool put(const std::string& handle, const std::string& secret);
    std::optional<std::string> get(const std::string& handle) const;
    // True when the handle held a secret.
    bool remove(const std::string& handle);

    std::string storePath() const;
    std::string keyPath() const;

  private:
    std::string home_;
};

}  // namespace fnd
