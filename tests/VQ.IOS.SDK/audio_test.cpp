// The timed recorder and the player over the audio kit, and the MP3 conversion checked with a
// real decoder (the lame command line).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <random>

#include "VQ.IOS.SDK/media/VQAudio.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "media_tools.h"
#include "support/TestRuntime.h"

namespace {

// Starts nearly all the log lines checked here; the bare "播放停止" line of a stopped player is the
// exception.
const std::string kTag = "VQ.IOS.SDK_VQAudio_";

// Counts instead of flags, so an end reported twice is noticed.
struct CountingDelegate : VQAudioDelegate {
    int recorderFinished = 0, playerFinished = 0;
    void VQAudioRecorderFinished() override { ++recorderFinished; }
    void VQAudioPlayerFinished() override { ++playerFinished; }
};

// Raw interleaved 16-bit little-endian stereo after a lead-in of `leadByte`.
std::string pcmFile(uint64_t frames, const std::function<int16_t(uint64_t, int)>& sample,
                    char leadByte = 0x5a) {
    // If the converter did not skip these 4096 bytes, they would come out as 1024 extra stereo
    // frames, since one frame takes 4 bytes.
    std::string out(4096, leadByte);
    out.reserve(4096 + frames * 4);
    for (uint64_t f = 0; f < frames; ++f)
        for (int c = 0; c < 2; ++c) {
            // Made unsigned before it is split, so a negative sample shifts without sign bits: -2
            // is 0xFFFE and is written as FE, FF.
            auto v = static_cast<uint16_t>(sample(f, c));
            out.push_back(static_cast<char>(v & 0xff));
            out.push_back(static_cast<char>(v >> 8));
        }
    return out;
}

// 440 Hz at 4000 frames a second. The channel is ignored, so left and right are equal, and the
// peak of 12000 stays well inside 16 bits.
int16_t tone(uint64_t frame, int) {
    return static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * 440.0 * frame / 4000.0)));
}

struct Wav {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
    // The samples of all channels are counted together, hence the division by channels: 80000
    // samples in stereo at 4000 Hz are 10 seconds. A header without rate or channels gives 0
    // instead of a division by zero.
    double seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0; }
};

uint32_t le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    // The cast to unsigned char matters: a plain char of 0x80 or more can be negative and would
    // set all the higher bits of the result.
    for (int i = 0; i < n; ++i) v |= uint32_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Walks the RIFF chunks, skips those it does not know and returns at the first "data" chunk, so
// "fmt " has to come before it for rate and channels to be set. A file that is no RIFF file or has
// no data gives nullopt.
std::optional<Wav> readWav(const std::string& path) {
    auto bytes = fnd::files::read(path);
    if (!bytes || bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0) return std::nullopt;
    Wav w;
    // Chunks begin after the 12-byte RIFF header, and each has 8 bytes of its own header: four for
    // the name and four for the size.
    for (size_t at = 12; at + 8 <= bytes->size();) {
        std::string id = bytes->substr(at, 4);
        size_t size = le(*bytes, at + 4, 4);
        size_t body = at + 8;
        if (id == "fmt ") {
            w.channels = int(le(*bytes, body + 2, 2));
            w.rate = int(le(*bytes, body + 4, 4));
        } else if (id == "data") {
            // The size in the header may be larger than what the file holds, so it is cut to the
            // bytes present before they are read.
            size = std::min(size, bytes->size() - body);
            for (size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(int16_t(le(*bytes, body + i, 2)));
            return w;
        }
        // RIFF chunks are padded to an even length, and the padding is not part of the size: a
        // chunk of 5 bytes takes up 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

class AudioTest : public ::testing::Test {
  protected:
    std::vector<std::string> lines() const { return fnd::Runtime::current().log().lines(); }
    // Compares whole lines, so the expected text needs the prefix and has to be complete.
    bool logged(const std::string& line) const {
        for (const auto& l : lines())
            if (l == line) return true;
        return false;
    }
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        // rfind from position 0 can match only at the start of the line, so text further inside a
        // line is not counted.
        for (const auto& l : lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    std::string path(const std::string& name) const { return fnd::pathJoin(rt.home(), name); }

    // Decodes with the real decoder; fails the test when the tool is missing or fails.
    std::optional<Wav> decode(const std::string& mp3) {
        // EXPECT and not ASSERT, because ASSERT can return only from void functions. After a
        // failure readWav finds no usable file, and callers assert on the empty result.
        EXPECT_TRUE(mediatest::haveTool("lame")) << "the lame command line is needed (scripts/install-deps)";
        std::string wav = mp3 + ".wav";
        auto r = mediatest::runTool("lame --quiet --decode " + mediatest::quoted(mp3) + " " +
                                    mediatest::quoted(wav));
        EXPECT_EQ(r.status, 0) << r.out;
        return readWav(wav);
    }

    vtest::TestRuntime rt;
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

// ---- recording ----

TEST_F(AudioTest, RecordingStopsAfterTheRecordTime) {
    struct Case {
        float recordTime;
        double stopsAfter;
        std::string timeLine;
    };
    // A record time of 0 falls back to 60 seconds, as its log line says, while 5 is used as given.
    for (const Case& c : {Case{0, 60, "录音时间设置为60.000000秒"}, Case{5, 5, "录音时间设置为5.000000秒"}}) {
        SCOPED_TRACE(c.recordTime);
        // The whole log is compared at the end of each case, so lines from the case before must be
        // gone.
        fnd::Runtime::current().log().clear();
        auto audio = VQAudio::make();
        audio->setVQAudioDelegate(delegate);
        audio->setRecordTime(c.recordTime);
        delegate->recorderFinished = 0;
        std::string file = path("r" + std::to_string(int(c.recordTime)) + ".pcm");
        audio->callRecorder(file, fnd::Value{{"sampleRate", 4000}, {"channels", 2}});
        // Held separately because audioRecorder is empty once the recording has ended, and the
        // recorder is still questioned after that.
        auto recorder = audio->audioRecorder;
        ASSERT_TRUE(recorder);
        EXPECT_TRUE(recorder->isRecording());
        EXPECT_EQ(recorder->settings(), (fnd::Value{{"sampleRate", 4000}, {"channels", 2}}));

        // Stops 0.01 s before the limit, and the next step goes to 0.01 s after it, so a stop that
        // is early or late fails.
        rt.advance(c.stopsAfter - 0.01);
        EXPECT_TRUE(recorder->isRecording());
        EXPECT_EQ(delegate->recorderFinished, 0);
        rt.advance(0.02);
        rt.runUntilIdle();
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(delegate->recorderFinished, 1);
        EXPECT_FALSE(audio->audioRecorder);
        // Frames and not samples, so the two channels do not double the number: 5 s at 4000 Hz are
        // 20000 frames, and 60 s are 240000.
        EXPECT_EQ(kits::recordingFrames(file), uint64_t(std::llround(c.stopsAfter * 4000)));
        std::vector<std::string> expected{
            kTag + "callRecorder_提示：" + c.timeLine,
            kTag + "callRecorder_提示：开始录音",
            kTag + "stopRecordingOnAudioRecorder_提示：录音设置最长时间已到",
            kTag + "audioRecorderDidFinishRecording_提示：这是录音结束后的回调提示：停止录用成功",
        };
        EXPECT_EQ(lines(), expected);
    }
}

TEST_F(AudioTest, ManualStopKeepsTheRecordingAndTheLateTimedStopDoesNothing) {
    auto audio = VQAudio::make();
    audio->setVQAudioDelegate(delegate);
    audio->setRecordTime(10);
    std::string file = path("hand.pcm");
    audio->callRecorder(file, fnd::Value{{"sampleRate", 4000}});
    rt.advance(3);
    audio->stopRecorder();
    // A second tap before the end report must not start the recorder again and empty the file.
    audio->stopRecorder();
    rt.runUntilIdle();
    EXPECT_EQ(delegate->recorderFinished, 1);
    EXPECT_FALSE(audio->audioRecorder);
    // The recording was stopped at 3 s of its 10, and 3 x 4000 = 12000 frames.
    EXPECT_EQ(kits::recordingFrames(file), uint64_t(12000));
    EXPECT_EQ(count(kTag + "stopRecorder_提示：手动停止录音"), 1u);

    // The clock reaches 13 s, past the timed stop that was due at 10 s. It must find nothing to
    // stop, report or overwrite.
    rt.advance(10);
    EXPECT_EQ(count(kTag + "stopRecordingOnAudioRecorder_"), 0u);
    EXPECT_EQ(delegate->recorderFinished, 1);
    EXPECT_EQ(kits::recordingFrames(file), uint64_t(12000));

    audio->stopRecorder();  // nothing records: nothing happens
    EXPECT_EQ(count(kTag + "stopRecorder_"), 1u);
}

TEST_F(AudioTest, ANewRecordingIsNotDroppedWhenTheReplacedOneEnds) {
    auto audio = VQAudio::make();
    audio->setVQAudioDelegate(delegate);
    audio->setRecordTime(5);
    audio->callRecorder(path("a.pcm"), fnd::Value::object());
    // The second callRecorder replaces audioRecorder, so the first recorder can be observed only
    // through this pointer.
    auto first = audio->audioRecorder;
    rt.advance(2);
    audio->callRecorder(path("b.pcm"), fnd::Value::object());
    auto second = audio->audioRecorder;
    // The clock now reads 5.5 s: past the first limit at 5 s but short of the second, which
    // started at 2 s and ends at 7 s.
    rt.advance(3.5);  // the first one's time is up
    EXPECT_FALSE(first->isRecording());
    EXPECT_EQ(delegate->recorderFinished, 1);
    // An end report may clear audioRecorder only when it comes from the recorder held there.
    // Otherwise the first one's end would drop the second, and the stopRecorder call below would
    // have nothing to stop.
    EXPECT_EQ(audio->audioRecorder, second);
    EXPECT_TRUE(second->isRecording());
    audio->stopRecorder();
    rt.runUntilIdle();
    EXPECT_EQ(delegate->recorderFinished, 2);
    EXPECT_FALSE(audio->audioRecorder);
}

TEST_F(AudioTest, RecorderFailures) {
    auto audio = VQAudio::make();
    audio->setVQAudioDelegate(delegate);
    // The folder does not exist, so no recorder can be created. The next case gets past creation
    // and fails at starting, which has a log line of its own.
    audio->callRecorder(path("no/such/folder/x.pcm"), fnd::Value::object());
    EXPECT_FALSE(audio->audioRecorder);
    EXPECT_TRUE(logged(kTag + "callRecorder_提示：出错！创建录音器实例失败"));

    kits::audioStandIn().failRecording = true;
    audio->callRecorder(path("x.pcm"), fnd::Value::object());
    EXPECT_FALSE(audio->audioRecorder);
    EXPECT_TRUE(logged(kTag + "callRecorder_提示：出错！无法录音"));
    EXPECT_EQ(count(kTag + "callRecorder_提示：开始录音"), 0u);
    // Twice the 60 seconds that a record time of 0 gives, so a timed stop left behind by a failed
    // start would have fired by now.
    rt.advance(120);
    EXPECT_EQ(delegate->recorderFinished, 0);
    EXPECT_EQ(count(kTag + "stopRecordingOnAudioRecorder_"), 0u);
}

// ---- playback ----

TEST_F(AudioTest, PlaysOnceAndReportsTheEnd) {
    std::string file = path("p.mp3");
    ASSERT_TRUE(fnd::files::writeAtomic(file, "x"));
    // The file holds a single byte and no sound; its playing time is set here by path.
    kits::audioStandIn().durations[file] = 2.5;
    auto audio = VQAudio::make();
    audio->setVQAudioDelegate(delegate);

    audio->stopPlayer();  // nothing plays: nothing logged
    EXPECT_TRUE(lines().empty());

    audio->callPlaySound(file);
    EXPECT_TRUE(logged(kTag + "callPlaySound_提示：开始播放。"));
    rt.advance(2.6);
    EXPECT_EQ(delegate->playerFinished, 1);
    EXPECT_FALSE(audio->audioPlayer);
    EXPECT_TRUE(logged(
        kTag + "audioPlayerDidFinishPlaying_提示：播放停止后回调提示：播放器全部播放完成后正常停止。"));

    audio->callPlaySound(file);
    rt.advance(1);
    audio->stopPlayer();
    // One stop writes two lines, the bare one first and the prefixed one after it, so the last two
    // entries are checked in order.
    auto all = lines();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2], "播放停止");
    EXPECT_EQ(all.back(), kTag + "stopPlayer_提示：播放停止。");
    // Goes well past the 2.5 s at which the sound would have ended by itself.
    rt.advance(5);
    EXPECT_EQ(delegate->playerFinished, 1);  // a stopped player reports no end
}

TEST_F(AudioTest, PlayerFailuresAndTheAbnormalEnd) {
    auto audio = VQAudio::make();
    audio->setVQAudioDelegate(delegate);
    audio->callPlaySound(path("missing.mp3"));
    EXPECT_FALSE(audio->audioPlayer);
    EXPECT_TRUE(logged(kTag + "callPlaySound_提示：创建播放器失败。"));

    std::string file = path("p.mp3");
    ASSERT_TRUE(fnd::files::writeAtomic(file, "x"));
    kits::audioStandIn().failPlayback = true;
    audio->callPlaySound(file);
    EXPECT_TRUE(logged(kTag + "callPlaySound_提示：出错！无法播放。"));

    // An end report from a player that is no longer the current one keeps the current one.
    auto other = kits::AudioPlayer::make(file);
    auto current = audio->audioPlayer;
    // False stands for an abnormal end. The delegate is told whichever player reports, and only
    // the release of audioPlayer depends on the report coming from the current one.
    audio->audioPlayerDidFinishPlaying(*other, false);
    EXPECT_EQ(audio->audioPlayer, current);
    EXPECT_EQ(delegate->playerFinished, 1);
    EXPECT_TRUE(logged(kTag + "audioPlayerDidFinishPlaying_提示：播放停止后回调提示：播放器异常停止。"));
}

// ---- conversion ----

TEST_F(AudioTest, Mp3DecodesToTheRecordedLengthAndTone) {
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> noise(-32768, 32767);
    struct Case {
        std::string name;
        uint64_t frames;
        std::function<int16_t(uint64_t, int)> sample;
        bool isTone;
    };
    std::vector<Case> cases{
        {"tone 10 s", 40000, tone, true},
        // Loud noise needs the most output per pass.
        {"noise 10 s", 40000, [&](uint64_t, int) { return int16_t(noise(gen)); }, false},
        // Two full passes and one frame.
        {"two passes and a frame", 2 * 8192 + 1, tone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first line of the log is checked below and has to come from this conversion.
        fnd::Runtime::current().log().clear();
        std::string pcm = path("in.pcm"), mp3 = path(c.name + ".mp3");
        ASSERT_TRUE(fnd::files::writeAtomic(pcm, pcmFile(c.frames, c.sample)));
        VQAudio::make()->PCMtoMP3(pcm, mp3);
        EXPECT_EQ(lines().front(), kTag + "PCMtoMP3_提示：pcm转mp3。");
        // The opening line is the only one with this prefix when all goes well; a failure or the
        // removal of an old file would add another.
        EXPECT_EQ(count(kTag + "PCMtoMP3_"), 1u) << "no failure line expected";

        auto wav = decode(mp3);
        ASSERT_TRUE(wav);
        double expected = double(c.frames) / 4000;
        // 40000 frames are 10 s and 16385 frames about 4.1 s. The 5 percent leaves room for the
        // silence that MP3 encoding adds at both ends.
        EXPECT_NEAR(wav->seconds(), expected, expected * 0.05);
        EXPECT_EQ(wav->channels, 2);
        if (c.isTone) {
            // 440 Hz crosses zero 880 times a second; count on the left channel.
            int crossings = 0;
            // Samples alternate left and right, so stepping by two compares each left sample with
            // the left one before it. A 10 s tone gives about 8800 crossings.
            for (size_t i = 2; i < wav->samples.size(); i += 2)
                crossings += (wav->samples[i - 2] < 0) != (wav->samples[i] < 0);
            EXPECT_NEAR(crossings / wav->seconds(), 880, 880 * 0.05);
        }
    }
}

TEST_F(AudioTest, TheLeadInIsSkippedAndAnOldFileReplaced) {
    std::string a = path("a.pcm"), b = path("b.pcm"), mp3a = path("a.mp3"), mp3b = path("b.mp3");
    // The two inputs differ only in their lead-in bytes, so equal MP3 files at the end mean that
    // none of those bytes reached the encoder.
    ASSERT_TRUE(fnd::files::writeAtomic(a, pcmFile(12000, tone, 0x00)));
    ASSERT_TRUE(fnd::files::writeAtomic(b, pcmFile(12000, tone, 0x7f)));
    auto audio = VQAudio::make();
    audio->PCMtoMP3(a, mp3a);
    EXPECT_FALSE(logged(kTag + "PCMtoMP3_提示：旧数据已删除。"));
    // Far more than three seconds of MP3 can take, which is 120000 bytes even at 320 kbit/s. Any
    // remainder of the old file would break the comparison with the other one.
    ASSERT_TRUE(fnd::files::writeAtomic(mp3b, std::string(300000, 'J')));
    audio->PCMtoMP3(b, mp3b);
    EXPECT_TRUE(logged(kTag + "PCMtoMP3_提示：旧数据已删除。"));
    auto bytesA = fnd::files::read(mp3a), bytesB = fnd::files::read(mp3b);
    ASSERT_TRUE(bytesA && bytesB);
    // Two empty files would also be equal, so the comparison needs this first.
    EXPECT_GT(bytesA->size(), 0u);
    EXPECT_EQ(*bytesA, *bytesB);
}

TEST_F(AudioTest, OnlyTheLeadInGivesWhatTheFlushWrites) {
    std::string pcm = path("empty.pcm"), mp3 = path("empty.mp3");
    // Exactly the length of the lead-in, which leaves no frame to encode.
    ASSERT_TRUE(fnd::files::writeAtomic(pcm, std::string(4096, 'x')));
    VQAudio::make()->PCMtoMP3(pcm, mp3);
    EXPECT_EQ(count(kTag + "PCMtoMP3_"), 1u);
    auto size = fnd::files::size(mp3);
    ASSERT_TRUE(size);
    // An input without frames is not a failure: a small file that can be decoded is still written,
    // with less than 0.3 s of sound.
    EXPECT_LT(*size, 2000);
    auto wav = decode(mp3);
    ASSERT_TRUE(wav);
    EXPECT_LT(wav->seconds(), 0.3);
}

TEST_F(AudioTest, ConversionFailuresAreLogged) {
    auto audio = VQAudio::make();
    audio->PCMtoMP3(path("missing.pcm"), path("m.mp3"));
    EXPECT_TRUE(logged(kTag + "PCMtoMP3_提示：打开pcm文件失败"));
    // The recording is opened before the MP3 is created, so a missing one leaves no empty file
    // behind.
    EXPECT_FALSE(fnd::files::exists(path("m.mp3")));

    // A folder at the MP3 path is neither removed nor written into.
    std::string pcm = path("in.pcm"), folder = path("folder");
    ASSERT_TRUE(fnd::files::writeAtomic(pcm, pcmFile(100, tone)));
    ASSERT_TRUE(fnd::files::createDirectories(folder));
    // A file inside makes the folder's removal or replacement visible.
    ASSERT_TRUE(fnd::files::writeAtomic(fnd::pathJoin(folder, "keep"), "k"));
    audio->PCMtoMP3(pcm, folder);
    EXPECT_TRUE(logged(kTag + "PCMtoMP3_提示：创建mp3文件失败"));
    EXPECT_TRUE(fnd::files::exists(fnd::pathJoin(folder, "keep")));
    EXPECT_FALSE(logged(kTag + "PCMtoMP3_提示：旧数据已删除。"));

    // The recording itself as the target: kept, nothing converted.
    auto before = fnd::files::read(pcm);
    // The paths must be compared before an old target is deleted, or the recording would be lost
    // as its own old MP3.
    audio->PCMtoMP3(pcm, pcm);
    EXPECT_TRUE(logged(kTag + "PCMtoMP3_提示：mp3文件与pcm文件相同"));
    EXPECT_EQ(fnd::files::read(pcm), before);
}

// Bytes in the first MPEG audio frame (layer III), from its header; 0 when it is none.
size_t firstFrameLength(const std::string& mp3) {
    if (mp3.size() < 4 || static_cast<unsigned char>(mp3[0]) != 0xff) return 0;
    auto b1 = static_cast<unsigned char>(mp3[1]), b2 = static_cast<unsigned char>(mp3[2]);
    int version = (b1 >> 3) & 3;  // 0 2.5, 2 MPEG-2, 3 MPEG-1
    static const int kbps1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kbps2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int rates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3, padding = (b2 >> 1) & 1;
    // These header values have no defined rate or bitrate to calculate with. Refusing them also
    // keeps the indexes inside the tables, which end at bitrate index 14 and rate index 2.
    if (version == 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    int rate = rates[version][rateIndex];
    int kbps = version == 3 ? kbps1[bitrateIndex] : kbps2[bitrateIndex];
    // A layer III frame has 1152 samples in MPEG-1 and 576 in the others; divided by 8 bits and
    // times 1000 that gives 144000 and 72000. At 128 kbit/s and 44100 Hz the integer division
    // gives 417 bytes, or 418 with padding.
    return size_t((version == 3 ? 144000 : 72000) * kbps / rate + padding);
}

TEST_F(AudioTest, SameStreamAsTheCommandLineWithTheSameSettings) {
    std::string pcm = path("in.pcm"), raw = path("in.raw"), ours = path("ours.mp3"),
                theirs = path("theirs.mp3");
    std::string file = pcmFile(20000, tone);
    ASSERT_TRUE(fnd::files::writeAtomic(pcm, file));
    // The command line would encode the lead-in as sound, so it gets the samples alone: 80000 of
    // the 84096 bytes.
    ASSERT_TRUE(fnd::files::writeAtomic(raw, file.substr(4096)));
    VQAudio::make()->PCMtoMP3(pcm, ours);
    ASSERT_TRUE(mediatest::haveTool("lame")) << "the lame command line is needed (scripts/install-deps)";
    auto r =
        mediatest::runTool("lame --quiet -r -s 4 --bitwidth 16 --signed --little-endian --vbr-new -V 4 " +
                           mediatest::quoted(raw) + " " + mediatest::quoted(theirs));
    ASSERT_EQ(r.status, 0) << r.out;
    auto a = fnd::files::read(ours), b = fnd::files::read(theirs);
    ASSERT_TRUE(a && b);
    // The audio frames match byte for byte; only the stream's info frame may differ (the
    // encoder notes how it was called there).
    size_t info = firstFrameLength(*a);
    // With a length of 0 the comparison would start at the info frame, where the files may differ.
    ASSERT_GT(info, 0u);
    ASSERT_EQ(a->size(), b->size());
    EXPECT_EQ(firstFrameLength(*b), info);
    EXPECT_TRUE(a->compare(info, std::string::npos, *b, info, std::string::npos) == 0);
}

}  // namespace
