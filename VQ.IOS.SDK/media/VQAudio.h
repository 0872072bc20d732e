#pragma once
// Records sound to a file for at most a set time, plays a sound file once, and converts a
// recording of 16-bit interleaved stereo samples (after a 4096-byte lead-in) to MP3. The ends of
// a recording and of a playback go to the delegate; failures are only logged.
//
// Create with VQAudio::make(): the object is the receiver of the recorder and player it makes.
// Everything but PCMtoMP3 runs on the main thread; PCMtoMP3 blocks its caller.

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "kits/Audio.h"

class VQAudioDelegate {
  public:
    virtual ~VQAudioDelegate() = default;
    virtual void VQAudioRecorderFinished() {}
    virtual void VQAudioPlayerFinished() {}
};

class VQAudio : public kits::AudioRecorderReceiver,
                public kits::AudioPlayerReceiver,
                public std::enable_shared_from_this<VQAudio> {
  public:
    // A record time of 0 stands for this many seconds.
    static constexpr float kDefaultRecordTime = 60.0f;
    // The conversion's fixed settings.
    static constexpr int kInputSampleRate = 4000;
    static constexpr long kLeadInBytes = 4096;
    static constexpr int kFramesPerPass = 8192;

    static std::shared_ptr<VQAudio> make() { return std::make_shared<VQAudio>(); }

    float recordTime = 0;
    std::shared_ptr<kits::AudioRecorder> audioRecorder;
    std::shared_ptr<kits::AudioPlayer> audioPlayer;

    // Not retained.
    void setVQAudioDelegate(std::weak_ptr<VQAudioDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<VQAudioDelegate> delegate() const { return delegate_.lock(); }

    void setRecordTime(float seconds) { recordTime = seconds; }
    // The settings go to the recorder unchanged.
    void callRecorder(const std::string& url, const fnd::Value& recordSetting);
    void stopRecorder();
    void stopRecordingOnAudioRecorder(const std::shared_ptr<kits::AudioRecorder>& recorder);
    void audioRecorderDidFinishRecording(kits::AudioRecorder& recorder, bool successfully) override;

    void callPlaySound(const std::string& url);
    void stopPlayer();
    void audioPlayerDidFinishPlaying(kits::AudioPlayer& player, bool successfully) override;

    // Synchronous; any existing file at mp3Path is replaced.
    void PCMtoMP3(const std::string& pcmPath, const std::string& mp3Path);

  private:
    std::weak_ptr<VQAudioDelegate> delegate_;
};
