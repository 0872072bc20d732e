#pragma once
// Audio recorder and player. There is no sound device: the recorder takes 16-bit samples from
// a source the host or a test gives (a raw sample file, or generated samples; a quiet 440 Hz
// tone by default) and writes them into the named file for as long as it records on the
// installed clock. The file is a 4096-byte lead-in (magic "VPCM", sample rate, channels,
// frames; the rest zero) followed by interleaved little-endian samples. The player "plays" a
// file for its duration and then reports the end on the main loop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/RunLoop.h"
#include "kits/Recorder.h"

namespace kits {

// Settings keys the recorder reads; others pass through unread.
inline constexpr const char* kAudioSampleRateKey = "sampleRate";  // default 8000
inline constexpr const char* kAudioChannelsKey = "channels";      // default 2

struct AudioSource {
    // A file of raw interleaved 16-bit little-endian samples, read from its start and repeated.
    std::string file;
    // Or generated: the sample of a frame and channel.
    std::function<int16_t(uint64_t frame, int channel, int sampleRate)> generate;
};

class AudioRecorder;
class AudioRecorderReceiver {
  public:
    virtual ~AudioRecorderReceiver() = default;
    virtual void audioRecorderDidFinishRecording(AudioRecorder&, bool /*successfully*/) {}
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
  public:
    static constexpr size_t kLeadIn = 4096;
    // Nothing (with the error) when the path is empty or its folder does not exist.
    static std::shared_ptr<AudioRecorder> make(const std::string& path, const fnd::Value& settings,
                                               KitError* error = nullptr);

    void setReceiver(std::weak_ptr<AudioRecorderReceiver> receiver) { receiver_ = std::move(receiver); }
    bool prepareToRecord();
    bool record();
    void stop();
    bool isRecording() const { return recording_; }
    const std::string& path() const { return path_; }
    const fnd::Value& settings() const { return settings_; }
    double currentTime() const;

  private:
    bool writeFile(double seconds);
    std::string path_;
    fnd::Value settings_;
    int sampleRate_ = 8000;
    int channels_ = 2;
    bool recording_ = false;
    double startedAt_ = 0;
    std::weak_ptr<AudioRecorderReceiver> receiver_;
};

class AudioPlayer;
class AudioPlayerReceiver {
  public:
    virtual ~AudioPlayerReceiver() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool /*successfully*/) {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
  public:
    // Nothing (with the error) when the file cannot be read.
    static std::shared_ptr<AudioPlayer> make(const std::string& path, KitError* error = nullptr);

    void setReceiver(std::weak_ptr<AudioPlayerReceiver> receiver) { receiver_ = std::move(receiver); }
    bool prepareToPlay();
    bool play();
    // Stops without the end report, as the phone does.
    void stop();
    bool isPlaying() const { return playing_; }
    double duration() const { return duration_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    double duration_ = 0;
    bool playing_ = false;
    fnd::TimerPtr timer_;
    std::weak_ptr<AudioPlayerReceiver> receiver_;
};

class AudioStandIn {
  public:
    CallRecord calls;
    void setRecordingSource(AudioSource source);
    AudioSource recordingSource() const;
    // Duration of files that are not our recordings (seconds); default 1.
    double otherFileDuration = 1.0;
    std::map<std::string, double> durations;  // per path, overrides the rest
    // prepare/record/play answer false while set.
    bool failRecording = false, failPlayback = false;

  private:
    mutable std::mutex mutex_;
    std::optional<AudioSource> source_;
};

AudioStandIn& audioStandIn();

// Frames held by a recording file (nothing when it is not one).
std::optional<uint64_t> recordingFrames(const std::string& path);

}  // namespace kits
