#include "kits/Camera.h"

#include <algorithm>

#include "foundation/Device.h"
#include "foundation/Runtime.h"

namespace kits {

using fnd::Value;

CameraStandIn& cameraStandIn() {
    return fnd::Runtime::current().attached<CameraStandIn>();
}

bool CameraStandIn::cameraAvailable() const {
    // Tests whether the optional is set, not its value: an explicit false overrides a device that
    // has a camera.
    return hasCamera ? *hasCamera : fnd::device().hasCamera;
}

CameraAuthorization CaptureDevice::authorizationStatus() {
    cameraStandIn().calls.add("authorizationStatus");
    return cameraStandIn().status;
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
    auto& s = cameraStandIn();
    s.calls.add("defaultVideoDevice");
    if (!s.cameraAvailable()) return nullptr;
    return std::make_shared<CaptureDevice>();
}

std::shared_ptr<CaptureInput> CaptureInput::make(const std::shared_ptr<CaptureDevice>& device,
                                                 KitError* error) {
    auto& s = cameraStandIn();
    s.calls.add("CaptureInput.make", Value::array({device != nullptr}));
    auto fail = [error](int code, const char* text) {
        if (error) *error = {code, text};
        return std::shared_ptr<CaptureInput>();
    };
    if (!device) return fail(-11814, "no camera");
    // NotDetermined passes like Authorized; no permission prompt is simulated here.
    if (s.status == CameraAuthorization::Denied || s.status == CameraAuthorization::Restricted)
        return fail(-11852, "camera access not granted");
    return std::make_shared<CaptureInput>();
}

void CodeOutput::setCodeTypes(std::vector<std::string> types) {
    cameraStandIn().calls.add("CodeOutput.setCodeTypes", Value::array({types}));
    types_ = std::move(types);
}

// Types are compared as exact strings, so an output with no types set reports nothing. For
// example, with types {"qr"}, a batch of one "qr" and one "ean13" code reaches the receiver as a
// single code, and a batch of only "ean13" causes no call at all.
void CodeOutput::deliver(const std::vector<MachineCode>& codes) {
    std::vector<MachineCode> wanted;
    for (const auto& c : codes)
        if (std::find(types_.begin(), types_.end(), c.type) != types_.end()) wanted.push_back(c);
    if (wanted.empty()) return;
    if (auto r = receiver_.lock()) r->didOutputCodes(*this, wanted);
}

void CaptureSession::setPreset(std::string preset) {
    cameraStandIn().calls.add("CaptureSession.setPreset", Value::array({preset}));
    preset_ = std::move(preset);
}

// The first input stays for the life of the session: a second one is refused here, and addInput()
// then ignores it silently.
bool CaptureSession::canAddInput(const std::shared_ptr<CaptureInput>& input) const {
    return input != nullptr && input_ == nullptr;
}

void CaptureSession::addInput(const std::shared_ptr<CaptureInput>& input) {
    cameraStandIn().calls.add("CaptureSession.addInput");
    if (canAddInput(input)) input_ = input;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CodeOutput>& output) const {
    return output != nullptr && output_ == nullptr;
}

void CaptureSession::addOutput(const std::shared_ptr<CodeOutput>& output) {
    cameraStandIn().calls.add("CaptureSession.addOutput");
    if (canAddOutput(output)) output_ = output;
}

void CaptureSession::startRunning() {
    auto& s = cameraStandIn();
    s.calls.add("CaptureSession.startRunning");
    // Without this return a second start would register the session twice, and each emitted code
    // would be delivered twice.
    if (running_) return;
    running_ = true;
    std::lock_guard lock(s.mutex_);
    // The session must be owned by a shared_ptr; otherwise this stores an empty reference, which
    // runningSessions() skips.
    s.running_.push_back(weak_from_this());
}

void CaptureSession::stopRunning() {
    auto& s = cameraStandIn();
    s.calls.add("CaptureSession.stopRunning");
    running_ = false;
    std::lock_guard lock(s.mutex_);
    // Entries of sessions destroyed without being stopped are swept out in the same pass.
    std::erase_if(s.running_, [this](const std::weak_ptr<CaptureSession>& w) {
        auto p = w.lock();
        return !p || p.get() == this;
    });
}

std::shared_ptr<CapturePreviewLayer> CapturePreviewLayer::make(
    const std::shared_ptr<CaptureSession>& session) {
    auto layer = std::make_shared<CapturePreviewLayer>();
    layer->session_ = session;
    layer->setName("capturePreview");
    return layer;
}

std::string CapturePreviewLayer::describe() const {
    // Indexed by the numeric value of Gravity, so the names must stay in the enum's order and a
    // new enumerator needs a name here.
    static const char* names[] = {"resize", "aspect", "aspectFill"};
    return "CapturePreviewLayer(" + std::string(names[static_cast<int>(gravity_)]) + ") " + Layer::describe();
}

std::vector<std::shared_ptr<CaptureSession>> CameraStandIn::runningSessions() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<CaptureSession>> out;
    for (const auto& w : running_)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

int CameraStandIn::emitCodes(const std::vector<MachineCode>& codes) {
    int n = 0;
    for (auto& session : runningSessions()) {
        if (!session->hasInput() || !session->output()) continue;
        ++n;
        std::weak_ptr<CaptureSession> w = session;
        fnd::dispatchMain([w, codes] {
            auto s = w.lock();
            // Checked again because the session may have been stopped or destroyed between the
            // emit and this turn of the main loop.
            if (s && s->isRunning() && s->output()) s->output()->deliver(codes);
        });
    }
    return n;
}

}  // namespace kits
