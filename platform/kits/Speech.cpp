/*
 * Plays utterances as timed steps without sound: each one lasts as long as its timer, whose end
 * starts the next. The queue and the speaking state belong to each synthesizer, while the log of
 * spoken text and the overrides are shared through the Runtime's SpeechStandIn.
 */
#include "kits/Speech.h"

#include <algorithm>

#include "foundation/Runtime.h"
#include "foundation/Text.h"

namespace kits {

SpeechStandIn& speechStandIn() {
    return fnd::Runtime::current().attached<SpeechStandIn>();
}

void SpeechSynthesizer::speak(const Utterance& u) {
    auto& s = speechStandIn();
    s.calls.add("speak", fnd::Value::array({u.text, u.rate}));
    {
        std::lock_guard lock(s.mutex_);
        s.spoken_.push_back(u);
    }
    queue_.push_back(u);
    if (!speaking_) next();
}

bool SpeechSynthesizer::isSpeaking() const {
    auto& s = speechStandIn();
    // The override changes only what is reported; speak() tests the synthesizer's own flag.
    return s.speaking ? *s.speaking : speaking_;
}

void SpeechSynthesizer::stopSpeaking() {
    speechStandIn().calls.add("stopSpeaking");
    queue_.clear();
    speaking_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void SpeechSynthesizer::next() {
    if (queue_.empty()) {
        speaking_ = false;
        timer_.reset();
        return;
    }
    Utterance u = queue_.front();
    queue_.erase(queue_.begin());
    speaking_ = true;
    auto& s = speechStandIn();
    // Ten characters last 1.5 s at rate 0.5 and 3 s at 0.25. The floor of 0.05 prevents division
    // by zero, so rate 0 gives 15 s.
    double seconds = s.utteranceSeconds ? *s.utteranceSeconds
                                        : 0.15 * static_cast<double>(fnd::codePoints(u.text).size()) * 0.5 /
                                              std::max(0.05, u.rate);
    // A weak reference keeps the timer from prolonging the synthesizer's life. It needs an owner
    // such as make() provides: without a shared_ptr the chain would end after one utterance.
    std::weak_ptr<SpeechSynthesizer> self = weak_from_this();
    timer_ = fnd::Timer::schedule(seconds, false, [self](fnd::Timer&) {
        if (auto me = self.lock()) me->next();
    });
}

std::vector<Utterance> SpeechStandIn::spoken() const {
    std::lock_guard lock(mutex_);
    return spoken_;
}

}  // namespace kits
