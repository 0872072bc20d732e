#pragma once
// The app's object store of the model "VOLMA": one SQLite store "VOLMA.sqlite" in Documents.
// Nothing stores objects in it; it is opened on first use and saved at termination, so its
// visible effect is that the store file exists.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Value.h"

struct sqlite3;

namespace coredata {

// The model: its name and the version the store records.
struct ManagedObjectModel {
    std::string name;
    int version = 1;
};

// An error of the stack: domain, code and the user information ("description",
// "failureReason", "underlyingError").
struct StoreError {
    std::string domain;
    long code = 0;
    fnd::Value userInfo = fnd::Value::object();
    // "Error Domain=<domain> Code=<code> \"<description>\"".
    std::string describe() const;
};

// One SQLite store for the model, created when missing.
class PersistentStoreCoordinator {
  public:
    ~PersistentStoreCoordinator();
    // Opens (creating when missing) the store and checks that it belongs to the model. A file
    // that is not a store of ours is left untouched.
    static std::shared_ptr<PersistentStoreCoordinator> open(const ManagedObjectModel& model,
                                                            const std::string& path, StoreError* error);
    const std::string& path() const { return path_; }
    // Writes pending changes in one transaction.
    bool commit(StoreError* error);

    PersistentStoreCoordinator() = default;
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

  private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

class ManagedObjectContext {
  public:
    explicit ManagedObjectContext(std::shared_ptr<PersistentStoreCoordinator> coordinator)
        : coordinator_(std::move(coordinator)) {}
    // No page inserts objects, so there is never anything to save.
    bool hasChanges() const { return false; }
    bool save(StoreError* error) { return coordinator_->commit(error); }
    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const {
        return coordinator_;
    }

  private:
    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
};

}  // namespace coredata
