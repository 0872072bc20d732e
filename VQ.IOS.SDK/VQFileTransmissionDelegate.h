#pragma once
// What a file transfer tells its owner. Callbacks arrive on the main thread.

#include <cstdint>
#include <string>

// The request kinds of a transfer, told apart by the request's tag.
inline constexpr long downloadRequestTag = 100;
inline constexpr long uploadRequestTag = 101;
inline constexpr long deleteRequestTag = 102;

class VQFileTransmissionDelegate {
  public:
    virtual ~VQFileTransmissionDelegate() = default;
    // The last packet of an upload was accepted.
    virtual void uploadDidFinish(const std::string& guid) = 0;
    // An upload or delete request failed (transport, or the service kept answering an error).
    virtual void uploadDidFailed(const std::string& guid) = 0;
    virtual void uploadDidSendBytes(int64_t bytes, int64_t ofTotalByte, const std::string& withGuid) = 0;
    virtual void downloadDidFinish(const std::string& path, const std::string& withGuid) = 0;
    // A download request failed (transport, a refused file type, or repeated error answers).
    virtual void downloadFailed(const std::string& guid) = 0;
    virtual void downloadFileSize(const std::string& fileSize, float percentage, int64_t offset,
                                  const std::string& withGuid) = 0;
};

class VQFileTransmissionDeleteDelegate {
  public:
    virtual ~VQFileTransmissionDeleteDelegate() = default;
    // The service answered a delete notice (success or error).
    virtual void deleteServiceFileDone(const std::string& guid) = 0;
    // The service refused a download with "10040010".
    virtual void downloadLevelLimited(const std::string& message) = 0;
};
