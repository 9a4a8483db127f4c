/*
 * Tests the non-streaming sound against a loopback device, so every check compares what was
 * actually rendered with a known 3000-sample mono ramp written into a temporary folder. Each test
 * builds an OpenAL_SoundSimple from that file, drives it with play, pause, stop or setGain, and
 * renders frames through AudioLoopback. The play helper calls update after each rendered slice, in
 * the same order as the game loop, so fields such as currentSample and the source state catch up
 * only at those points. The gains are static and shared by every sound, so SetUp resets them
 * before each test.
 */
#include "AudioLoopback.h"
#include "LogCapture.h"
#include "SoundFile.h"
#include "TempDir.h"

#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_SoundSimple.h"
#include "audio/OpenAL_Source.h"
#include "core/Transform.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {
// Frame i of a correct playback is 2000 + i, so the largest value, 4999, still fits in a short.
constexpr int LENGTH = 3000;

// Sample i is 2000 + i: every sample distinct and never silent, so order, gaps and repeats show.
std::vector<short> ramp() {
	std::vector<short> samples;
	for (int i = 0; i < LENGTH; ++i) samples.push_back(static_cast<short>(2000 + i));
	return samples;
}

// Asks OpenAL for the gain the source really carries rather than the gain the sound object stores.
// The -1 start value is returned unchanged if the query writes nothing.
ALfloat sourceGain(OpenAL_Sound& sound) {
	ALfloat value = -1;
	alGetSourcef(sound.source->sourceId, AL_GAIN, &value);
	return value;
}

// Renders in slices with an update after each, as the game loop would.
std::vector<float> play(OpenAL_Sound& sound, int frames, int slice = 1000) {
	std::vector<float> heard;
	while (static_cast<int>(heard.size()) < frames) {
		// The last slice is cut to what is still missing: with 2500 frames and a slice of 1000 it
		// renders 1000, 1000 and then 500, so exactly `frames` values come back.
		std::vector<float> part = AudioLoopback::render(std::min(slice, frames - static_cast<int>(heard.size())));
		heard.insert(heard.end(), part.begin(), part.end());
		sound.update(nullptr);
	}
	return heard;
}
}

class OpenAL_SoundTest : public ::testing::Test {
protected:
	TempDir dir;
	AudioLoopback audio;

	// The file is rewritten and the static gains are reset for every test; otherwise a changed
	// masterGain or a category added by one test would carry into the next.
	void SetUp() override {
		writeSoundFile("ramp.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, ramp());
		OpenAL_Sound::masterGain = 1.0f;
		OpenAL_Sound::categoricalGain = {{"other", 1.0f}, {"music", 1.0f}, {"sfx", 1.0f}, {"voice", 1.0f}};
	}
};

TEST_F(OpenAL_SoundTest, GainIsOwnTimesMasterTimesCategory) {
	struct Case {
		const char* category;
		float own;
		float master;
		float categoryGain;  // negative: the category is not in the map
		float heard;
	};
	// The heard gain is own times master times category: 0.5 × 0.8 × 1.0 = 0.4, 1.0 × 1.0 × 0.25 =
	// 0.25, and 0.5 × 0.5 × 0.5 = 0.125.
	const Case cases[] = {
		{"sfx", 0.5f, 0.8f, 1.0f, 0.4f},
		{"music", 1.0f, 1.0f, 0.25f, 0.25f},
		{"voice", 0.5f, 0.5f, 0.5f, 0.125f},
		{"ambient", 1.0f, 1.0f, -1.0f, 0.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.category);
		OpenAL_Sound::masterGain = c.master;
		// A negative categoryGain leaves the map untouched, so "ambient" reaches the constructor
		// as a name the map does not hold.
		if (c.categoryGain >= 0) OpenAL_Sound::categoricalGain[c.category] = c.categoryGain;
		OpenAL_SoundSimple sound("ramp.wav", false, false, c.category);
		sound.gain = c.own;
		sound.play(false);
		EXPECT_FLOAT_EQ(sourceGain(sound), c.heard);
		std::vector<float> heard = AudioLoopback::render(100);
		// Frames 0, 33, 66 and 99 are checked; each should be the ramp value 2000 + i scaled by
		// the expected gain.
		for (int i = 0; i < 100; i += 33) EXPECT_NEAR(heard[i], c.heard * (2000 + i), 0.01) << i;
		sound.stop();
	}
	// An unknown category is remembered, silent.
	ASSERT_EQ(OpenAL_Sound::categoricalGain.count("ambient"), 1u);
	EXPECT_EQ(OpenAL_Sound::categoricalGain["ambient"], 0.0f);
}

TEST_F(OpenAL_SoundTest, SetGainAppliesAtOnce) {
	OpenAL_Sound::masterGain = 0.5f;
	OpenAL_SoundSimple sound("ramp.wav", false, false, "music");
	sound.play(false);
	// No update comes between setGain and the read, so the source already carries 0.5 own × 0.5
	// master × 1.0 music = 0.25.
	sound.setGain(0.5f);
	EXPECT_FLOAT_EQ(sound.gain, 0.5f);
	EXPECT_FLOAT_EQ(sourceGain(sound), 0.25f);
}

TEST_F(OpenAL_SoundTest, SettingsGainsGoToMasterAndCategories) {
	// The "master" key sets masterGain and is not stored as a category. The other keys overwrite
	// or add entries, and categories the settings do not name, here "other" and "voice", keep
	// their values from SetUp.
	OpenAL_Sound::applyGainSettings({{"master", 0.8f}, {"music", 0.5f}, {"ambience", 0.3f}, {"sfx", 1.0f}});
	EXPECT_FLOAT_EQ(OpenAL_Sound::masterGain, 0.8f);
	const std::map<std::string, float> expected{
		{"ambience", 0.3f}, {"music", 0.5f}, {"other", 1.0f}, {"sfx", 1.0f}, {"voice", 1.0f}};
	EXPECT_EQ(OpenAL_Sound::categoricalGain, expected);
}

TEST_F(OpenAL_SoundTest, SimpleSoundPlaysTheFileOnceThenReadsStopped) {
	OpenAL_SoundSimple sound("ramp.wav", false, false, "sfx");
	EXPECT_EQ(sound.getCurrentSample(), -1);
	sound.play(false);
	std::vector<float> heard = AudioLoopback::render(1234);
	// No update has run yet, but the position already reads 1234, so getCurrentSample asks the
	// source. The currentSample field only matches it after the update below.
	EXPECT_EQ(sound.getCurrentSample(), 1234);
	sound.update(nullptr);
	EXPECT_EQ(sound.currentSample, 1234);

	// Another 3000 frames are rendered on top of the first 1234, so everything past frame 3000
	// must be silence.
	std::vector<float> rest = play(sound, LENGTH);
	heard.insert(heard.end(), rest.begin(), rest.end());
	for (int i = 0; i < LENGTH; ++i) ASSERT_EQ(heard[i], 2000 + i) << i;
	for (size_t i = LENGTH; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f) << i;
	EXPECT_EQ(sound.source->state, AL_STOPPED);
	EXPECT_EQ(sound.getCurrentSample(), -1);
	EXPECT_EQ(sound.currentSample, -1);
}

TEST_F(OpenAL_SoundTest, LoopingSimpleSoundWrapsUntilStopped) {
	OpenAL_SoundSimple sound("ramp.wav", false, false, "music");
	sound.play(true);
	std::vector<float> heard = play(sound, 2 * LENGTH + 500);
	for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], 2000 + static_cast<int>(i) % LENGTH) << i;
	EXPECT_EQ(sound.source->state, AL_PLAYING);

	sound.stop();
	EXPECT_FALSE(sound.source->looping);
	// stop also clears the looping flag, and nothing more is rendered afterwards.
	EXPECT_EQ(AudioLoopback::render(10), std::vector<float>(10, 0.0f));
}

TEST_F(OpenAL_SoundTest, PauseHoldsThePlacePlayResumesFromIt) {
	OpenAL_SoundSimple sound("ramp.wav", false, false, "sfx");
	sound.play(false);
	AudioLoopback::render(1000);
	sound.pause();
	sound.update(nullptr);
	EXPECT_EQ(sound.source->state, AL_PAUSED);
	EXPECT_EQ(sound.getCurrentSample(), 1000);
	EXPECT_EQ(AudioLoopback::render(500), std::vector<float>(500, 0.0f));
	sound.play(false);
	// Playback paused at frame 1000, so the first frame after resuming is 2000 + 1000 = 3000, not
	// a restart at 2000.
	EXPECT_EQ(AudioLoopback::render(1)[0], 3000.0f);
}

TEST_F(OpenAL_SoundTest, TwoSoundsShareOneDeviceAndMix) {
	OpenAL_SoundSimple first("ramp.wav", false, false, "sfx");
	OpenAL_SoundSimple second("ramp.wav", false, false, "music");
	EXPECT_EQ(AudioLoopback::devicesOpened, 1);
	second.setGain(0.5f);
	first.play(false);
	second.play(false);
	std::vector<float> heard = AudioLoopback::render(100);
	// Both sounds start on the same frame of the same ramp, at gains 1.0 and 0.5, so each mixed
	// frame is 1.5 times the ramp value.
	for (int i = 0; i < 100; i += 9) EXPECT_NEAR(heard[i], 1.5f * (2000 + i), 0.01) << i;
}

TEST_F(OpenAL_SoundTest, PositionalSoundFollowsItsTransform) {
	Transform root;
	auto* sound = new OpenAL_SoundSimple("ramp.wav", true, true, "sfx");
	Transform* holder = root.addChild(sound, true);
	holder->translate(4.0f, 0.0f, 0.0f, false);
	sound->play(true);
	// The update copies the holder's translation onto the source position, which the query below
	// reads back.
	sound->update(nullptr);

	ALfloat x = 0, y = 0, z = 0;
	alGetSource3f(sound->source->sourceId, AL_POSITION, &x, &y, &z);
	EXPECT_EQ(glm::vec3(x, y, z), glm::vec3(4.0f, 0.0f, 0.0f));
	// Four units away from the listener: a quarter of the level.
	std::vector<float> heard = AudioLoopback::render(100);
	EXPECT_NEAR(heard[50], 0.25f * 2050, 1.0);

	// A listener-relative sound stays where it is.
	auto* fixed = new OpenAL_SoundSimple("ramp.wav", false, true, "sfx");
	root.addChild(fixed, true)->translate(4.0f, 0.0f, 0.0f, false);
	// This sound is built with false as its first flag, so its update leaves the source at the
	// origin even though its holder is moved.
	fixed->update(nullptr);
	alGetSource3f(fixed->source->sourceId, AL_POSITION, &x, &y, &z);
	EXPECT_EQ(glm::vec3(x, y, z), glm::vec3(0.0f));
}

TEST_F(OpenAL_SoundTest, MissingFileGivesASilentSound) {
	LogCapture log;
	OpenAL_SoundSimple sound("missing.ogg", false, false, "sfx");
	EXPECT_EQ(log.messages(Log::Level::WARN).size(), 1u);
	sound.play(true);
	// With slices of 100, the missing file gets two updates while looping is asked for, and it
	// must stay silent and report no position.
	std::vector<float> heard = play(sound, 200, 100);
	EXPECT_EQ(heard, std::vector<float>(200, 0.0f));
	EXPECT_EQ(sound.getCurrentSample(), -1);
}

TEST_F(OpenAL_SoundTest, WithoutADeviceSoundsDoNothing) {
	// With the device hook returning null, every call below must return without effect. The file
	// is still decoded, since the buffer holds LENGTH samples, and only one warning is logged for
	// the two sounds.
	NodeOpenAL::openDevice = [](std::vector<ALCint>&) -> ALCdevice* { return nullptr; };
	LogCapture log;
	OpenAL_SoundSimple first("ramp.wav", false, false, "sfx");
	OpenAL_SoundSimple second("ramp.wav", true, false, "sfx");
	first.play(true);
	first.setGain(0.5f);
	first.update(nullptr);
	second.update(nullptr);
	EXPECT_EQ(first.getCurrentSample(), -1);
	first.pause();
	first.stop();
	EXPECT_EQ(first.source->buffer->sampleCount, LENGTH);
	EXPECT_EQ(log.messages(Log::Level::WARN).size(), 1u);
}

TEST_F(OpenAL_SoundTest, ReleasingTheSoundFreesSourceAndBuffer) {
	auto* sound = new OpenAL_SoundSimple("ramp.wav", false, true, "sfx");
	const ALuint sourceId = sound->source->sourceId;
	const ALuint bufferId = sound->source->buffer->bufferId;
	EXPECT_EQ(sound->source->buffer->referenceCount, 1);
	sound->play(false);
	// The reference count starts at 1, so this call drops it to zero; the OpenAL source and buffer
	// are both deleted even though the sound is still playing.
	sound->decrementAndDelete();
	EXPECT_FALSE(alIsSource(sourceId));
	EXPECT_FALSE(alIsBuffer(bufferId));
}
