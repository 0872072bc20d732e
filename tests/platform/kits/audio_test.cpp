#include "kits/Audio.h"

#include <gtest/gtest.h>

#include "foundation/Files.h"
#include "kits/Speech.h"
#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

// Both receivers write into one list, so a test can check the order of reports across recorder and
// player, and that no extra one came.
struct Listener : AudioRecorderReceiver, AudioPlayerReceiver {
    std::vector<std::string> heard;
    void audioRecorderDidFinishRecording(AudioRecorder&, bool ok) override {
        heard.push_back(std::string("recorded ") + (ok ? "ok" : "failed") +
                        (fnd::isMainThread() ? " main" : ""));
    }
    void audioPlayerDidFinishPlaying(AudioPlayer&, bool ok) override {
        heard.push_back(std::string("played ") + (ok ? "ok" : "failed"));
    }
};

TEST_F(KitsTest, RecorderWritesTheSourceForTheVirtualDurationAndThePlayerEndsAfterIt) {
    auto listener = std::make_shared<Listener>();
    std::string path = fnd::pathJoin(fnd::documentsDirectory(), "rec.caf");
    // No channel count is given, and the size check below counts on two channels. The "opaque" key
    // shows that settings come back whole, unknown keys included.
    auto settings = fnd::Value::object({{"sampleRate", 4000}, {"opaque", "kept"}});
    auto recorder = AudioRecorder::make(path, settings);
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->settings(), settings);
    // The left channel carries the frame number and the right one a constant -1, so swapped
    // channels or shifted frames show up in the bytes.
    audioStandIn().setRecordingSource({"", [](uint64_t frame, int channel, int) {
                                           return static_cast<int16_t>(channel == 0 ? frame : -1);
                                       }});
    recorder->setReceiver(listener);
    ASSERT_TRUE(recorder->prepareToRecord());
    ASSERT_TRUE(recorder->record());
    rt.advance(5);
    EXPECT_TRUE(recorder->isRecording());
    recorder->stop();
    rt.runUntilIdle();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"recorded ok main"}));

    // Lead-in, then 5 s x 4000 frames x 2 channels x 2 bytes, left then right.
    auto bytes = fnd::files::read(path);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), AudioRecorder::kLeadIn + 5 * 4000 * 4);
    // Frame 1 starts 4 bytes after the lead-in: left is 1, stored as 01 00, and right is -1,
    // stored as ff ff. The explicit length keeps the zero byte, which would otherwise end the
    // string.
    EXPECT_EQ(bytes->substr(AudioRecorder::kLeadIn + 4, 4), std::string("\x01\x00\xff\xff", 4));
    EXPECT_EQ(recordingFrames(path), 20000u);

    auto player = AudioPlayer::make(path);
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), 5.0);
    player->setReceiver(listener);
    ASSERT_TRUE(player->prepareToPlay() && player->play());
    // The clock stops just before and just after the 5 second end, at 4.9 and 5.1, so nothing
    // hangs on rounding at the exact moment.
    rt.advance(4.9);
    EXPECT_TRUE(player->isPlaying());
    rt.advance(0.2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(listener->heard.back(), "played ok");

    // Stopping by hand reports nothing; missing files and folders give no object.
    player->play();
    player->stop();
    rt.advance(10);
    EXPECT_EQ(listener->heard.size(), 2u);
    EXPECT_FALSE(AudioPlayer::make(fnd::pathJoin(fnd::documentsDirectory(), "none.mp3")));
    EXPECT_FALSE(AudioRecorder::make("/no/such/folder/rec.caf", nullptr));
    // Two calls are logged though only one gave a recorder: the failed attempt counts too.
    EXPECT_EQ(audioStandIn().calls.named("AudioRecorder.make").size(), 2u);
}

TEST_F(KitsTest, RecorderCopiesASampleFileRepeatingItWhenTooShort) {
    std::string source = fnd::pathJoin(fnd::documentsDirectory(), "source.pcm");
    ASSERT_TRUE(fnd::files::writeAtomic(source, std::string("\x10\x00\x20\x00\x30\x00", 6)));
    audioStandIn().setRecordingSource({source, nullptr});
    std::string path = fnd::pathJoin(fnd::documentsDirectory(), "copy.caf");
    // Two samples a second on one channel for 2 seconds make four samples, or 8 bytes. The source
    // holds three, so the fourth is the first again, 10 00.
    auto recorder = AudioRecorder::make(path, fnd::Value::object({{"sampleRate", 2}, {"channels", 1}}));
    recorder->record();
    rt.advance(2);
    recorder->stop();
    auto bytes = fnd::files::read(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(AudioRecorder::kLeadIn), std::string("\x10\x00\x20\x00\x30\x00\x10\x00", 8));
}

TEST_F(KitsTest, SpeechRecordsUtterancesAndTheSpeakingFlagFollowsTheClockOrTheTest) {
    auto synth = SpeechSynthesizer::make();
    EXPECT_FALSE(synth->isSpeaking());
    speechStandIn().utteranceSeconds = 2;
    synth->speak({"车灯未关闭", 0.1});
    EXPECT_TRUE(synth->isSpeaking());
    rt.advance(2.1);
    EXPECT_FALSE(synth->isSpeaking());
    // Setting the flag by hand overrides the clock, which has already run past the utterance.
    speechStandIn().speaking = true;
    EXPECT_TRUE(synth->isSpeaking());
    ASSERT_EQ(speechStandIn().spoken().size(), 1u);
    EXPECT_EQ(speechStandIn().spoken()[0].text, "车灯未关闭");
    EXPECT_EQ(speechStandIn().calls.named("speak")[0].args[1], 0.1);
}

}  // namespace
