#pragma once
// Speech synthesis: utterances (text and rate) spoken one after another, and the speaking flag.
// An utterance lasts a time the stand-in sets (default 0.15 s per character at rate 0.5,
// longer when slower), on the installed clock.

#include <memory>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "kits/Recorder.h"

namespace kits {

struct Utterance {
    std::string text;
    double rate = 0.5;  // 0 slowest .. 1 fastest
};

class SpeechSynthesizer : public std::enable_shared_from_this<SpeechSynthesizer> {
  public:
    static std::shared_ptr<SpeechSynthesizer> make() { return std::make_shared<SpeechSynthesizer>(); }
    void speak(const Utterance& u);
    bool isSpeaking() const;
    void stopSpeaking();

  private:
    void next();
    std::vector<Utterance> queue_;
    bool speaking_ = false;
    fnd::TimerPtr timer_;
};

class SpeechStandIn {
  public:
    CallRecord calls;
    std::vector<Utterance> spoken() const;
    // Forces the speaking flag every synthesizer reports (nothing: their own state).
    std::optional<bool> speaking;
    // Seconds one utterance lasts; nothing: the length rule above.
    std::optional<double> utteranceSeconds;

  private:
    friend class SpeechSynthesizer;
    mutable std::mutex mutex_;
    std::vector<Utterance> spoken_;
};

SpeechStandIn& speechStandIn();

}  // namespace kits
