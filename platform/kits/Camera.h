#pragma once
// The camera: video authorisation status, and a capture session that reads machine-readable
// codes. The stand-in has no picture: the host or a test feeds the codes' texts, and a running
// session with a camera input and a code output reports them on the main loop.

#include <memory>
#include <string>
#include <vector>

#include "kits/Recorder.h"
#include "ui/Layer.h"

namespace kits {

enum class CameraAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// Code types a code output can look for.
namespace codeTypes {
inline constexpr const char* qr = "qr";
inline constexpr const char* code93 = "code93";
inline constexpr const char* code39 = "code39";
inline constexpr const char* pdf417 = "pdf417";
inline constexpr const char* code128 = "code128";
inline constexpr const char* code39Mod43 = "code39Mod43";
inline constexpr const char* upce = "upce";
inline constexpr const char* ean13 = "ean13";
inline constexpr const char* ean8 = "ean8";
inline constexpr const char* aztec = "aztec";
}  // namespace codeTypes

struct MachineCode {
    std::string type;
    std::string stringValue;
};

class CaptureDevice {
  public:
    static CameraAuthorization authorizationStatus();
    // The default video camera; nothing when the device has none.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();
};

class CaptureInput {
  public:
    // Fails (nothing, with the error) without a device or without camera access.
    static std::shared_ptr<CaptureInput> make(const std::shared_ptr<CaptureDevice>& device,
                                              KitError* error = nullptr);
};

class CodeOutput;
class CodeOutputReceiver {
  public:
    virtual ~CodeOutputReceiver() = default;
    virtual void didOutputCodes(CodeOutput&, const std::vector<MachineCode>&) {}
};

class CodeOutput : public std::enable_shared_from_this<CodeOutput> {
  public:
    static std::shared_ptr<CodeOutput> make() { return std::make_shared<CodeOutput>(); }
    // The receiver is called on the main loop (the only queue the stand-in offers).
    void setReceiver(std::weak_ptr<CodeOutputReceiver> receiver) { receiver_ = std::move(receiver); }
    void setCodeTypes(std::vector<std::string> types);
    const std::vector<std::string>& codeTypes() const { return types_; }
    void deliver(const std::vector<MachineCode>& codes);

  private:
    std::weak_ptr<CodeOutputReceiver> receiver_;
    std::vector<std::string> types_;
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
  public:
    static std::shared_ptr<CaptureSession> make() { return std::make_shared<CaptureSession>(); }
    void setPreset(std::string preset);
    const std::string& preset() const { return preset_; }
    bool canAddInput(const std::shared_ptr<CaptureInput>& input) const;
    void addInput(const std::shared_ptr<CaptureInput>& input);
    bool canAddOutput(const std::shared_ptr<CodeOutput>& output) const;
    void addOutput(const std::shared_ptr<CodeOutput>& output);
    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }
    bool hasInput() const { return input_ != nullptr; }
    const std::shared_ptr<CodeOutput>& output() const { return output_; }

  private:
    std::string preset_;
    std::shared_ptr<CaptureInput> input_;
    std::shared_ptr<CodeOutput> output_;
    bool running_ = false;
};

// The live picture of a session: a layer the page inserts into its view's layer.
class CapturePreviewLayer : public ui::Layer {
  public:
    enum class Gravity { Resize, ResizeAspect, ResizeAspectFill };
    static std::shared_ptr<CapturePreviewLayer> make(const std::shared_ptr<CaptureSession>& session);
    void setVideoGravity(Gravity g) { gravity_ = g; }
    Gravity videoGravity() const { return gravity_; }
    std::shared_ptr<CaptureSession> session() const { return session_.lock(); }
    std::string describe() const override;

  private:
    std::weak_ptr<CaptureSession> session_;
    Gravity gravity_ = Gravity::ResizeAspect;
};

class CameraStandIn {
  public:
    CallRecord calls;
    CameraAuthorization status = CameraAuthorization::Authorized;
    // Follows the device facts (fnd::device().hasCamera) unless set.
    std::optional<bool> hasCamera;
    bool cameraAvailable() const;

    // Feeds codes to every running session that has a camera input and a code output looking
    // for the code's type. Returns how many sessions got them.
    int emitCodes(const std::vector<MachineCode>& codes);
    int emitCode(const std::string& type, const std::string& text) { return emitCodes({{type, text}}); }
    std::vector<std::shared_ptr<CaptureSession>> runningSessions() const;

  private:
    friend class CaptureSession;
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<CaptureSession>> running_;
};

CameraStandIn& cameraStandIn();

}  // namespace kits
