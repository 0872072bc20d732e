#pragma once
// A folder the calling thread cannot write into while the guard lives, also when the tests run
// as root: the folder loses its write permission and, where the thread may override permissions
// (root), the thread gives that power up until the end. Capabilities are per thread, so the
// local service's threads keep theirs. A test asserts `refusesWrites()` before relying on it.
//
//     vtest::ReadOnlyFolder readOnly(fnd::documentsDirectory());
//     ASSERT_TRUE(readOnly.refusesWrites());

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace vtest {

class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) return;
        mode_ = st.st_mode & 07777;
        changed_ = ::chmod(path_.c_str(), mode_ & ~0222u) == 0;
        if (capabilities(false, caps_) && (caps_[0].effective & kOverride)) {
            __user_cap_data_struct less[2] = {caps_[0], caps_[1]};
            less[0].effective &= ~kOverride;
            dropped_ = capabilities(true, less);
        }
    }
    ~ReadOnlyFolder() {
        if (dropped_) capabilities(true, caps_);
        if (changed_) ::chmod(path_.c_str(), mode_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // True when this thread can make no file in the folder.
    bool refusesWrites() const {
        const std::string probe = path_ + "/.read-only-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

  private:
    static constexpr unsigned kOverride = 1u << CAP_DAC_OVERRIDE;

    // Reads or sets this thread's capabilities.
    static bool capabilities(bool set, __user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
    }

    std::string path_;
    unsigned mode_ = 0;
    bool changed_ = false;
    bool dropped_ = false;
    __user_cap_data_struct caps_[2] = {};
};

}  // namespace vtest
