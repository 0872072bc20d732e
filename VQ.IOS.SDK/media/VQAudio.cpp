#include "VQ.IOS.SDK/media/VQAudio.h"

#include <lame/lame.h>

#include <bit>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/Files.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"

namespace {

constexpr const char* kClass = "VQAudio";

void say(std::string_view op, std::string_view text) {
    fnd::sdkLog(kClass, op, std::string("提示：").append(text));
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct LameCloser {
    void operator()(lame_global_flags* g) const {
        if (g) lame_close(g);
    }
};
using Lame = std::unique_ptr<lame_global_flags, LameCloser>;

// The encoder's worst case for one pass: 1.25 bytes a sample plus 7200.
constexpr size_t mp3BufferSize(size_t frames) {
    return frames + frames / 4 + 7200;
}

// A conversion failure with the text for the log line.
struct ConversionError : std::exception {
    explicit ConversionError(std::string t) : text(std::move(t)) {}
    const char* what() const noexcept override { return text.c_str(); }
    std::string text;
};

bool writeAll(std::FILE* f, const unsigned char* bytes, int n) {
    return n <= 0 || std::fwrite(bytes, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
}

}  // namespace

// ---- recording ----

void VQAudio::callRecorder(const std::string& url, const fnd::Value& recordSetting) {
    audioRecorder = kits::AudioRecorder::make(url, recordSetting);
    float t = recordTime == 0 ? kDefaultRecordTime : recordTime;
    say("callRecorder", fnd::format("录音时间设置为%f秒", t));
    if (!audioRecorder) {
        say("callRecorder", "出错！创建录音器实例失败");
        return;
    }
    audioRecorder->setReceiver(weak_from_this());
    if (audioRecorder->prepareToRecord() && audioRecorder->record()) {
        say("callRecorder", "开始录音");
        // The pending stop keeps this object and its recorder alive, as a delayed call does.
        auto self = shared_from_this();
        auto recorder = audioRecorder;
        fnd::dispatchAfter(t, [self, recorder] { self->stopRecordingOnAudioRecorder(recorder); });
    } else {
        say("callRecorder", "出错！无法录音");
        audioRecorder.reset();
    }
}

// Both stops act only on a recorder that is still recording: asking a stopped one to record
// again would empty its file and lose the recording (a second stop tap, or the timed stop
// landing before the end report of a manual one).
void VQAudio::stopRecordingOnAudioRecorder(const std::shared_ptr<kits::AudioRecorder>& recorder) {
    if (!recorder || !audioRecorder || !recorder->isRecording()) return;
    say("stopRecordingOnAudioRecorder", "录音设置最长时间已到");
    recorder->stop();
}

void VQAudio::stopRecorder() {
    if (!audioRecorder || !audioRecorder->isRecording()) return;
    say("stopRecorder", "手动停止录音");
    audioRecorder->stop();
}

void VQAudio::audioRecorderDidFinishRecording(kits::AudioRecorder& recorder, bool successfully) {
    if (successfully)
        say("audioRecorderDidFinishRecording", "这是录音结束后的回调提示：停止录用成功");
    else
        say("audioRecorderDidFinishRecording", "这是录音结束后的回调提示，停止录音失败");
    // A replaced recording that ends late must not drop the one now running.
    if (audioRecorder.get() == &recorder) audioRecorder.reset();
    if (auto d = delegate()) d->VQAudioRecorderFinished();
}

// ---- playback ----

void VQAudio::callPlaySound(const std::string& url) {
    audioPlayer = kits::AudioPlayer::make(url);
    if (!audioPlayer) {
        say("callPlaySound", "创建播放器失败。");
        return;
    }
    audioPlayer->setReceiver(weak_from_this());
    if (audioPlayer->prepareToPlay() && audioPlayer->play())
        say("callPlaySound", "开始播放。");
    else
        say("callPlaySound", "出错！无法播放。");
}

void VQAudio::stopPlayer() {
    if (!audioPlayer || !audioPlayer->isPlaying()) return;
    audioPlayer->stop();
    fnd::log("播放停止");
    say("stopPlayer", "播放停止。");
}

void VQAudio::audioPlayerDidFinishPlaying(kits::AudioPlayer& player, bool successfully) {
    if (successfully)
        say("audioPlayerDidFinishPlaying", "播放停止后回调提示：播放器全部播放完成后正常停止。");
    else
        say("audioPlayerDidFinishPlaying", "播放停止后回调提示：播放器异常停止。");
    if (audioPlayer.get() == &player) audioPlayer.reset();
    if (auto d = delegate()) d->VQAudioPlayerFinished();
}

// ---- conversion ----

void VQAudio::PCMtoMP3(const std::string& pcmPath, const std::string& mp3Path) {
    say("PCMtoMP3", "pcm转mp3。");
    // Writing over the samples would delete the recording before it is read.
    std::error_code same;
    if (std::filesystem::equivalent(pcmPath, mp3Path, same)) {
        say("PCMtoMP3", "mp3文件与pcm文件相同");
        return;
    }
    // Only a file is replaced; a folder at that path stays and the conversion fails below.
    if (!fnd::files::isDirectory(mp3Path) && fnd::files::remove(mp3Path)) say("PCMtoMP3", "旧数据已删除。");

    try {
        File pcm(std::fopen(pcmPath.c_str(), "rb"));
        if (!pcm) throw ConversionError("打开pcm文件失败");
        if (std::fseek(pcm.get(), kLeadInBytes, SEEK_SET) != 0) throw ConversionError("读取pcm文件失败");
        // Read back at the end to fill in the stream's header frame.
        File mp3(std::fopen(mp3Path.c_str(), "w+b"));
        if (!mp3) throw ConversionError("创建mp3文件失败");

        Lame lame(lame_init());
        if (!lame) throw ConversionError("编码器初始化失败");
        lame_set_in_samplerate(lame.get(), kInputSampleRate);
        lame_set_VBR(lame.get(), vbr_default);
        if (lame_init_params(lame.get()) < 0) throw ConversionError("编码器初始化失败");

        std::vector<short> pcmBuffer(static_cast<size_t>(kFramesPerPass) * 2);
        std::vector<unsigned char> mp3Buffer(mp3BufferSize(kFramesPerPass));
        const int mp3Size = static_cast<int>(mp3Buffer.size());
        size_t read = 0;
        do {
            read = std::fread(pcmBuffer.data(), 4, kFramesPerPass, pcm.get());
            if constexpr (std::endian::native == std::endian::big) {
                for (size_t i = 0; i < read * 2; ++i) {
                    auto v = static_cast<unsigned short>(pcmBuffer[i]);
                    pcmBuffer[i] = static_cast<short>((v >> 8) | (v << 8));
                }
            }
            int written =
                read > 0 ? lame_encode_buffer_interleaved(lame.get(), pcmBuffer.data(),
                                                          static_cast<int>(read), mp3Buffer.data(), mp3Size)
                         : lame_encode_flush(lame.get(), mp3Buffer.data(), mp3Size);
            if (written < 0) {
                // Nothing of this pass can be written; the rest is still encoded.
                say("PCMtoMP3", fnd::format("编码出错：%d", written));
                continue;
            }
            if (!writeAll(mp3.get(), mp3Buffer.data(), written)) throw ConversionError("写入mp3文件失败");
        } while (read > 0);
        if (std::ferror(pcm.get())) throw ConversionError("读取pcm文件失败");

        // Without this the first frame stays a blank placeholder and players misjudge the length.
        lame_mp3_tags_fid(lame.get(), mp3.get());
        if (std::fflush(mp3.get()) != 0) throw ConversionError("写入mp3文件失败");
    } catch (const std::exception& e) {
        say("PCMtoMP3", e.what());
    }
}
