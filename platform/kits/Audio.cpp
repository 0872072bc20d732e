/*
 * Imitates sound recording and playback by the clock: a recorder measures the time between start
 * and stop and writes that many frames, and a player runs a timer for the length of its file.
 * Recordings begin with a header of rate, channels and frame count, from which the player later
 * derives the duration. Both log their calls on one shared AudioStandIn, which also switches
 * failures on and supplies the samples. Receivers are held weakly and hear of the end later, from
 * a queued task or the timer.
 */
#include "kits/Audio.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Runtime.h"

namespace kits {

using fnd::Value;

AudioStandIn& audioStandIn() {
    return fnd::Runtime::current().attached<AudioStandIn>();
}

namespace {

// A 440 Hz tone, equal in every channel. Its peak of 8000 stays well inside the 16-bit range.
AudioSource defaultSource() {
    AudioSource s;
    s.generate = [](uint64_t frame, int, int rate) {
        return static_cast<int16_t>(
            std::lround(8000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(frame) / rate)));
    };
    return s;
}

// Lowest byte first whatever the host's order: 0x0102 in 2 bytes is written as 02 01.
void putLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The caller must make sure that at + bytes lies within the text. The unsigned char step keeps a
// byte like 0xff from being sign-extended over the higher bits.
uint64_t getLe(const std::string& in, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

struct LeadIn {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint64_t frames = 0;
};

std::optional<LeadIn> readLeadIn(const std::string& path) {
    // 18 bytes are the tag (4), rate (4), channels (2) and frame count (8), in the order writeFile
    // puts them.
    auto head = fnd::files::readRange(path, 0, 18);
    if (!head || head->size() < 18 || head->compare(0, 4, "VPCM") != 0) return std::nullopt;
    LeadIn l{static_cast<uint32_t>(getLe(*head, 4, 4)), static_cast<uint16_t>(getLe(*head, 8, 2)),
             getLe(*head, 10, 8)};
    // A zero rate would make AudioPlayer::make divide by zero.
    if (l.rate == 0 || l.channels == 0) return std::nullopt;
    return l;
}

}  // namespace

std::optional<uint64_t> recordingFrames(const std::string& path) {
    auto l = readLeadIn(path);
    if (!l) return std::nullopt;
    return l->frames;
}

// ---- recorder ----

std::shared_ptr<AudioRecorder> AudioRecorder::make(const std::string& path, const fnd::Value& settings,
                                                   KitError* error) {
    // Logged before the checks, so refused calls show up too.
    audioStandIn().calls.add("AudioRecorder.make", Value::array({path, settings}));
    std::string folder = fnd::deletingLastPathComponent(path);
    if (path.empty() || (!folder.empty() && !fnd::files::isDirectory(folder))) {
        if (error) *error = {-43, "no such folder"};
        return nullptr;
    }
    auto r = std::make_shared<AudioRecorder>();
    r->path_ = path;
    r->settings_ = settings;
    int rate = fnd::intValue(fnd::member(settings, kAudioSampleRateKey));
    int channels = fnd::intValue(fnd::member(settings, kAudioChannelsKey));
    // Missing or unusable settings read as 0 and, like values out of range, leave the recorder's
    // defaults in place.
    if (rate > 0 && rate <= 192000) r->sampleRate_ = rate;
    if (channels >= 1 && channels <= 8) r->channels_ = channels;
    return r;
}

bool AudioRecorder::prepareToRecord() {
    auto& s = audioStandIn();
    s.calls.add("AudioRecorder.prepareToRecord");
    if (s.failRecording) return false;
    // An active recording stays as it is; otherwise the file is made ready.
    return recording_ || fnd::files::createEmpty(path_);
}

bool AudioRecorder::record() {
    auto& s = audioStandIn();
    s.calls.add("AudioRecorder.record");
    if (s.failRecording) return false;
    // A repeated call while recording keeps the first start time, so the recording is not cut
    // short.
    if (!recording_) {
        recording_ = true;
        startedAt_ = fnd::now();
    }
    return true;
}

double AudioRecorder::currentTime() const {
    return recording_ ? fnd::now() - startedAt_ : 0;
}

void AudioRecorder::stop() {
    audioStandIn().calls.add("AudioRecorder.stop");
    // A second stop writes no file and sends no report.
    if (!recording_) return;
    recording_ = false;
    // The floor of 0 covers a clock set back meanwhile; a negative length would turn into a huge
    // unsigned frame count.
    bool ok = writeFile(std::max(0.0, fnd::now() - startedAt_));
    // The report is queued, not sent from within stop, and does not keep the recorder alive: if it
    // is released first, no report comes.
    std::weak_ptr<AudioRecorder> self = weak_from_this();
    fnd::dispatchMain([self, ok] {
        auto r = self.lock();
        if (!r) return;
        if (auto rec = r->receiver_.lock()) rec->audioRecorderDidFinishRecording(*r, ok);
    });
}

bool AudioRecorder::writeFile(double seconds) {
    AudioSource source = audioStandIn().recordingSource();
    // A recorder left running for hours would fill memory; ten minutes is far past any use.
    uint64_t frames = static_cast<uint64_t>(std::llround(std::min(seconds, 600.0) * sampleRate_));
    std::string raw;
    if (!source.file.empty()) {
        auto bytes = fnd::files::read(source.file);
        if (!bytes) return false;
        raw = std::move(*bytes);
        // Drops an odd last byte so that each sample is a whole pair: 7 bytes become 6. If nothing
        // remains, the generator is used, or silence without one.
        raw.resize(raw.size() - raw.size() % 2);
    }
    std::string out;
    out.reserve(kLeadIn + frames * channels_ * 2);
    out += "VPCM";
    putLe(out, static_cast<uint64_t>(sampleRate_), 4);
    putLe(out, static_cast<uint64_t>(channels_), 2);
    putLe(out, frames, 8);
    // Zero-fills the rest of the header so that samples start at kLeadIn.
    out.resize(kLeadIn, '\0');
    uint64_t sampleIndex = 0;
    for (uint64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels_; ++c, ++sampleIndex) {
            int16_t v = 0;
            if (!raw.empty()) {
                // Repeats the file when it is too short: with 6 bytes, sample 4 reads at 8 % 6 =
                // 2. The index runs across channels, so the source is taken as interleaved.
                size_t at = static_cast<size_t>((sampleIndex * 2) % raw.size());
                v = static_cast<int16_t>(getLe(raw, at, 2));
            } else if (source.generate) {
                v = source.generate(f, c, sampleRate_);
            }
            // Going through uint16_t keeps the 16-bit pattern of a negative sample: -1 is written
            // as ff ff.
            putLe(out, static_cast<uint16_t>(v), 2);
        }
    }
    return fnd::files::writeAtomic(path_, out);
}

// ---- player ----

std::shared_ptr<AudioPlayer> AudioPlayer::make(const std::string& path, KitError* error) {
    auto& s = audioStandIn();
    s.calls.add("AudioPlayer.make", Value::array({path}));
    if (!fnd::files::exists(path) || fnd::files::isDirectory(path)) {
        if (error) *error = {-43, "no such file"};
        return nullptr;
    }
    auto p = std::make_shared<AudioPlayer>();
    p->path_ = path;
    // A duration set for this path wins over the header, which wins over the general fallback.
    // From a header, 66150 frames at 44100 give 1.5 seconds.
    if (auto it = s.durations.find(path); it != s.durations.end())
        p->duration_ = it->second;
    else if (auto l = readLeadIn(path))
        p->duration_ = static_cast<double>(l->frames) / l->rate;
    else
        p->duration_ = s.otherFileDuration;
    return p;
}

bool AudioPlayer::prepareToPlay() {
    auto& s = audioStandIn();
    s.calls.add("AudioPlayer.prepareToPlay");
    return !s.failPlayback;
}

bool AudioPlayer::play() {
    auto& s = audioStandIn();
    s.calls.add("AudioPlayer.play");
    if (s.failPlayback) return false;
    // A second play must not start another timer, or the end would be reported twice.
    if (playing_) return true;
    playing_ = true;
    std::weak_ptr<AudioPlayer> self = weak_from_this();
    timer_ = fnd::Timer::schedule(duration_, false, [self](fnd::Timer&) {
        auto p = self.lock();
        if (!p || !p->playing_) return;
        // State is cleared before the receiver is told, so it can call play again from the
        // callback without its new timer being dropped.
        p->playing_ = false;
        p->timer_.reset();
        if (auto r = p->receiver_.lock()) r->audioPlayerDidFinishPlaying(*p, true);
    });
    return true;
}

// Stopping sends no finish report, and a later play runs the full duration again.
void AudioPlayer::stop() {
    audioStandIn().calls.add("AudioPlayer.stop");
    playing_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// ---- stand-in ----

void AudioStandIn::setRecordingSource(AudioSource source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

// Returns a copy made under the lock, so the caller runs the generator without holding it.
AudioSource AudioStandIn::recordingSource() const {
    std::lock_guard lock(mutex_);
    return source_ ? *source_ : defaultSource();
}

}  // namespace kits
