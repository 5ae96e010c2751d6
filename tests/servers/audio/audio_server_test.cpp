#include "servers/audio/audio_driver_dummy.h"
#include "servers/audio/biquad_filter.h"
#include "servers/audio_server.h"
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AudioEnvironment : public testing::Environment {
public:
	void SetUp() override {
		start_core();
		ClassDB::register_class<AudioServer>();
		ClassDB::register_class<AudioStreamPlayback>();
		ClassDB::register_class<AudioBusLayout>();
		ClassDB::register_class<AudioStream>();
		ClassDB::register_class<AudioStreamPlaybackResampled>();
		ClassDB::register_class<AudioEffect>();
		ClassDB::register_class<AudioEffectInstance>();
	}
	void TearDown() override { stop_core(); }
};

testing::Environment *const audio_environment = testing::AddGlobalTestEnvironment(new AudioEnvironment);

// A playback of constant frames that ends after a given number of frames.
class ConstantPlayback : public AudioStreamPlayback {
public:
	AudioFrame value = AudioFrame(0.5f, -0.25f);
	int remaining = 1 << 30;
	int started = 0;
	void start(double) override { started++; }
	int mix(AudioFrame *p_buffer, float, int p_frames) override {
		int n = MIN(p_frames, remaining);
		for (int i = 0; i < p_frames; i++) {
			p_buffer[i] = i < n ? value : AudioFrame();
		}
		remaining -= n;
		return n;
	}
};

Vector<AudioFrame> gains(float p_gain) {
	Vector<AudioFrame> v;
	for (int i = 0; i < AudioServer::MAX_CHANNELS_PER_BUS; i++) {
		v.push_back(AudioFrame(p_gain, p_gain));
	}
	return v;
}

// The dummy without its thread, so tests pull every block by hand.
class AudioServerTest : public testing::Test {
protected:
	ReportCapture reports;
	AudioServer *server = nullptr;
	AudioDriverDummy *dummy = AudioDriverDummy::get_dummy_singleton();

	void SetUp() override {
		dummy->set_use_threads(false);
		dummy->set_mix_rate(44100);
		dummy->set_speaker_mode(AudioServer::SPEAKER_MODE_STEREO);
		AudioDriverManager::initialize(AudioDriverManager::get_driver_count() - 1);
		server = memnew(AudioServer);
		server->init();
		reports.clear();
	}
	void TearDown() override {
		server->finish();
		server->update();
		server->update();
		memdelete(server);
	}
	std::vector<int32_t> pull(int p_frames) {
		std::vector<int32_t> out(p_frames * dummy->get_channels());
		dummy->mix_audio(p_frames, out.data());
		return out;
	}
	std::vector<std::string> names() {
		std::vector<std::string> out;
		for (int i = 0; i < server->get_bus_count(); i++) {
			out.push_back(server->get_bus_name(i).utf8().get_data());
		}
		return out;
	}
};

TEST_F(AudioServerTest, InitMakesTheMasterBusAndReadsTheSettings) {
	EXPECT_EQ(AudioDriver::get_singleton(), dummy);
	EXPECT_EQ(names(), std::vector<std::string>({ "Master" }));
	EXPECT_EQ(server->get_buffer_frames(), 512);
	EXPECT_EQ(server->get_channel_disable_frames(), 88200u);
	EXPECT_EQ(server->get_mix_rate(), 44100.0f);
}

TEST_F(AudioServerTest, BusCountNamesNewBusesAndRefusesBadCounts) {
	server->set_bus_count(3);
	EXPECT_EQ(names(), std::vector<std::string>({ "Master", "New Bus", "New Bus 2" }));
	EXPECT_EQ(std::string(String(server->get_bus_send(2)).utf8().get_data()), "Master");
	server->set_bus_count(300);
	EXPECT_EQ(reports.last_error(), "Index p_count = 300 is out of bounds (256 = 256).");
	server->set_bus_count(0);
	EXPECT_EQ(reports.last_error(), "Condition \"p_count < 1\" is true.");
	EXPECT_EQ(server->get_bus_count(), 3);
	server->add_bus(0);
	EXPECT_EQ(names()[1], "New Bus 3");
	server->add_bus(-2);
	EXPECT_EQ(server->get_bus_count(), 4);
}

TEST_F(AudioServerTest, RenamingKeepsNamesUnique) {
	server->set_bus_count(4);
	server->set_bus_name(1, "Reverb");
	server->set_bus_name(2, "Reverb");
	EXPECT_EQ(names()[2], "Reverb 2");
	server->set_bus_name(3, "Reverb");
	EXPECT_EQ(names()[3], "Reverb 3");
	server->set_bus_name(1, "Fx");
	server->set_bus_name(2, "Fx 2");
	server->set_bus_name(3, "Fx 2");
	EXPECT_EQ(names()[3], "Fx 2 2");
	server->set_bus_name(0, "Music");
	EXPECT_EQ(names()[0], "Master");
	EXPECT_EQ(server->get_bus_index("Reverb"), -1);
	EXPECT_EQ(server->get_bus_index("Fx 2 2"), 3);
}

TEST_F(AudioServerTest, DummyServesLongRequestsInPeriods) {
	uint64_t before = server->get_process_count();
	pull(10000);
	EXPECT_EQ(server->get_process_count() - before, 3u);
	EXPECT_EQ(server->get_mixed_frames(), 10240u); // 20 blocks of 512
}

// The first block of a playback is 64 frames of tail silence, then a ramp of f/512 from nothing.
TEST_F(AudioServerTest, PlaybackRampsInAfterTheTailAndStops) {
	Ref<ConstantPlayback> playback;
	playback.instantiate();
	server->start_playback_stream(playback, "Master", gains(1.0f));
	EXPECT_EQ(playback->started, 1);
	EXPECT_TRUE(server->is_playback_active(playback));
	std::vector<int32_t> out = pull(1024);
	EXPECT_EQ(out[2 * 10], 0);
	for (int f : { 100, 300, 511 }) {
		float expected = float(f) / 512.0f * 0.5f;
		EXPECT_EQ(out[2 * f], int32_t(expected * 1048575.0f) * 2048) << f;
	}
	EXPECT_EQ(out[2 * 700], int32_t(0.5f * 1048575.0f) * 2048);
	EXPECT_EQ(out[2 * 700 + 1], int32_t(-0.25f * 1048575.0f) * 2048);

	server->stop_playback_stream(playback);
	EXPECT_FALSE(server->is_playback_active(playback));
	out = pull(512);
	EXPECT_GT(out[0], out[2 * 500]); // fading to silence
	EXPECT_FALSE(server->is_playback_paused(playback));
	server->update();
	server->update();
	EXPECT_EQ(playback->get_reference_count(), 1);
}

TEST_F(AudioServerTest, RejectedStartsLeaveNothingBehind) {
	Ref<ConstantPlayback> playback;
	playback.instantiate();
	Vector<AudioFrame> two;
	two.resize(2);
	server->start_playback_stream(playback, "Master", two);
	EXPECT_EQ(reports.last_error(), "Method/function failed.");
	EXPECT_EQ(playback->started, 0);
	EXPECT_FALSE(server->is_playback_active(playback));
	server->start_playback_stream(Ref<AudioStreamPlayback>(), "Master", gains(1));
	EXPECT_EQ(reports.last_error(), "Condition \"p_playback.is_null()\" is true.");
}

TEST_F(AudioServerTest, MuteAndSoloSilenceBuses) {
	server->set_bus_count(3);
	Ref<ConstantPlayback> playback;
	playback.instantiate();
	server->start_playback_stream(playback, "New Bus", gains(1.0f));
	pull(2048);
	EXPECT_NEAR(server->get_bus_peak_volume_left_db(0, 0), -6.0206f, 1e-3);
	server->set_bus_solo(2, true);
	pull(1024);
	EXPECT_EQ(pull(4)[0], 0); // the soloed bus is empty and New Bus is silenced
	EXPECT_LT(server->get_bus_peak_volume_left_db(1, 0), -190.0f);
	server->set_bus_solo(2, false);
	server->set_bus_mute(1, true);
	pull(1024);
	EXPECT_LT(server->get_bus_peak_volume_left_db(0, 0), -190.0f);
}

TEST_F(AudioServerTest, ChannelsFollowASpeakerModeChange) {
	dummy->set_speaker_mode(AudioServer::SPEAKER_SURROUND_51);
	std::vector<int32_t> out = pull(600);
	EXPECT_EQ(out.size(), 600u * 6);
	EXPECT_EQ(server->get_bus_channels(0), 3);
}

struct BiquadCase {
	BiquadFilter::Mode mode;
	float rate, cutoff, q;
	float b0, b1, b2, a1, a2;
};

class BiquadDesign : public testing::TestWithParam<BiquadCase> {};

TEST_P(BiquadDesign, MatchesTheReferenceCoefficients) {
	const BiquadCase &c = GetParam();
	BiquadFilter filter;
	filter.mode = c.mode;
	filter.sampling_rate = c.rate;
	filter.cutoff = c.cutoff;
	filter.resonance = c.q;
	BiquadCoefficients out;
	filter.compute_coefficients(&out);
	EXPECT_NEAR(out.b0, c.b0, 1e-6);
	EXPECT_NEAR(out.b1, c.b1, 1e-6);
	EXPECT_NEAR(out.b2, c.b2, 1e-6);
	EXPECT_NEAR(out.a1, c.a1, 1e-6);
	EXPECT_NEAR(out.a2, c.a2, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Designs, BiquadDesign,
		testing::Values(
				BiquadCase{ BiquadFilter::LOWPASS, 48000, 12000, 0.5f, 0.25f, 0.5f, 0.25f, 0, 0 },
				BiquadCase{ BiquadFilter::LOWPASS, 48000, 1000, 0.7071f, 0.0039161f, 0.0078322f, 0.0039161f, 1.8153397f, -0.8310041f },
				// Degenerate input designs a pass-through, never NaN.
				BiquadCase{ BiquadFilter::LOWPASS, NAN, 1000, 0.7f, 1, 0, 0, 0, 0 },
				BiquadCase{ BiquadFilter::BANDLIMIT, 48000, -5, 0, 1, 0, 0, 0, 0 }));

} // namespace

namespace {

class GainInstance : public AudioEffectInstance {
public:
	float gain = 2.0f;
	void process(const AudioFrame *p_src, AudioFrame *p_dst, int p_count) override {
		for (int i = 0; i < p_count; i++) {
			p_dst[i] = p_src[i] * gain;
		}
	}
};

class GainEffect : public AudioEffect {
public:
	int made = 0;
	Ref<AudioEffectInstance> instantiate() override {
		made++;
		Ref<GainInstance> instance;
		instance.instantiate();
		return instance;
	}
};

// An effect whose instance keeps the default processing, and one that makes no instance at all.
class PlainEffect : public AudioEffect {
public:
	bool none = false;
	Ref<AudioEffectInstance> instantiate() override {
		Ref<AudioEffectInstance> instance;
		if (!none) {
			instance.instantiate();
		}
		return instance;
	}
};

int32_t steady_sample(float p_value) {
	return int32_t(p_value * 1048575.0f) * 2048;
}

TEST_F(AudioServerTest, EffectsRunInSlotOrderAndRebuildInstances) {
	Ref<GainEffect> gain;
	gain.instantiate();
	Ref<PlainEffect> plain;
	plain.instantiate();
	Ref<PlainEffect> empty;
	empty.instantiate();
	empty->none = true;
	server->add_bus_effect(0, gain);
	server->add_bus_effect(0, plain, 0);
	server->add_bus_effect(0, empty, -7);
	EXPECT_EQ(server->get_bus_effect(0, 0), Ref<AudioEffect>(plain));
	EXPECT_EQ(server->get_bus_effect(0, 1), Ref<AudioEffect>(gain));
	EXPECT_TRUE(server->is_bus_effect_enabled(0, 2));
	EXPECT_EQ(gain->made, 3); // one rebuild per change, one channel each

	Ref<ConstantPlayback> playback;
	playback.instantiate();
	playback->value = AudioFrame(0.25f, 0.125f);
	server->start_playback_stream(playback, "Master", gains(1.0f));
	std::vector<int32_t> out = pull(1024);
	EXPECT_EQ(out[2 * 800], steady_sample(0.5f));
	EXPECT_EQ(out[2 * 800 + 1], steady_sample(0.25f));

	server->set_bus_effect_enabled(0, 1, false);
	out = pull(512);
	EXPECT_EQ(out[0], steady_sample(0.25f));
	server->set_bus_effect_enabled(0, 1, true);
	server->set_bus_bypass_effects(0, true);
	out = pull(512);
	EXPECT_EQ(out[0], steady_sample(0.25f));

	Ref<AudioEffectInstance> before = server->get_bus_effect_instance(0, 1);
	server->swap_bus_effects(0, 1, 1);
	EXPECT_NE(server->get_bus_effect_instance(0, 1), before);
	server->remove_bus_effect(0, 9);
	EXPECT_EQ(reports.last_error(), "Index p_index = 9 is out of bounds (size() = 3).");
	EXPECT_EQ(server->get_bus_effect_count(0), 3);
	server->get_bus_effect_instance(0, 0, 1);
	EXPECT_EQ(reports.last_error(), "Index p_channel = 1 is out of bounds (buses[p_bus]->channels.size() = 1).");
	server->add_bus_effect(9, Ref<AudioEffect>());
	EXPECT_EQ(reports.last_error(), "Condition \"p_effect.is_null()\" is true.");
}

} // namespace

namespace {

TEST(AudioServerRegistration, MethodsPropertiesSignalAndSpeakerModes) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("AudioServer", &methods, true);
	std::vector<std::string> names;
	std::vector<std::string> non_const_getters;
	for (const MethodInfo &method : methods) {
		std::string name = String(method.name).utf8().get_data();
		names.push_back(name);
		bool getter = name.rfind("get_", 0) == 0 || name.rfind("capture_get_", 0) == 0;
		if (getter && !(method.flags & METHOD_FLAG_CONST)) {
			non_const_getters.push_back(name);
		}
	}
	ASSERT_EQ(names.size(), 46u);
	EXPECT_EQ(names.front(), "set_bus_count");
	EXPECT_EQ(names[19], "add_bus_effect");
	EXPECT_EQ(names[31], "lock");
	EXPECT_EQ(names.back(), "generate_bus_layout");
	EXPECT_EQ(non_const_getters, std::vector<std::string>({ "get_bus_effect_count", "get_bus_effect", "get_bus_effect_instance", "get_device_list", "get_device", "capture_get_device_list", "capture_get_device" }));

	bool valid = false;
	EXPECT_EQ(String(ClassDB::class_get_default_property_value("AudioServer", "capture_device", &valid)), "Default");
	EXPECT_TRUE(valid);
	EXPECT_TRUE(ClassDB::has_signal("AudioServer", "bus_layout_changed", true));
	List<StringName> modes;
	ClassDB::get_enum_constants("AudioServer", "SpeakerMode", &modes, true);
	EXPECT_EQ(modes.size(), 4);
}

TEST_F(AudioServerTest, LayoutRoundTripKeepsEveryFieldAndSlot) {
	Ref<GainEffect> gain;
	gain.instantiate();
	server->set_bus_count(3);
	server->set_bus_name(1, "Fx");
	server->set_bus_send(2, "Fx");
	server->set_bus_volume_db(2, -6.5f);
	server->set_bus_mute(1, true);
	server->set_bus_solo(2, true);
	server->set_bus_bypass_effects(1, true);
	server->add_bus_effect(2, gain);
	server->add_bus_effect(2, gain);
	server->set_bus_effect_enabled(2, 1, false);

	// Through the stored keys, as a resource saver and loader see it.
	Ref<AudioBusLayout> saved = server->generate_bus_layout();
	List<PropertyInfo> keys;
	saved->get_property_list(&keys);
	Ref<AudioBusLayout> loaded;
	loaded.instantiate();
	int own = 0;
	for (const PropertyInfo &key : keys) {
		if (String(key.name).begins_with("bus/")) {
			own++;
			EXPECT_EQ(key.usage, 524290u);
			loaded->set(key.name, saved->get(key.name));
		}
	}
	EXPECT_EQ(own, 6 * 3 + 2 * 2);
	server->set_bus_count(1);
	server->set_bus_layout(loaded);
	EXPECT_EQ(names(), std::vector<std::string>({ "Master", "Fx", "New Bus 2" }));
	EXPECT_EQ(String(server->get_bus_send(2)), "Fx");
	EXPECT_EQ(server->get_bus_volume_db(2), -6.5f);
	EXPECT_TRUE(server->is_bus_mute(1));
	EXPECT_TRUE(server->is_bus_solo(2));
	EXPECT_TRUE(server->is_bus_bypassing_effects(1));
	ASSERT_EQ(server->get_bus_effect_count(2), 2);
	EXPECT_EQ(server->get_bus_effect(2, 1), Ref<AudioEffect>(gain));
	EXPECT_FALSE(server->is_bus_effect_enabled(2, 1));
	EXPECT_TRUE(server->get_bus_effect_instance(2, 1).is_valid());
}

struct LayoutKeyCase {
	const char *key;
	bool handled;
	int buses_after;
};

class LayoutKeys : public testing::TestWithParam<LayoutKeyCase> {};

TEST_P(LayoutKeys, GrowOnlyForUsableNumbers) {
	Ref<AudioBusLayout> layout;
	layout.instantiate();
	bool valid = false;
	layout->set(GetParam().key, true, &valid);
	EXPECT_EQ(valid, GetParam().handled);
	EXPECT_EQ(layout->get_bus_count(), GetParam().buses_after);
}

INSTANTIATE_TEST_SUITE_P(Keys, LayoutKeys,
		testing::Values(
				LayoutKeyCase{ "bus/3/solo", true, 4 },
				LayoutKeyCase{ "bus/1/effect/2/enabled", true, 2 },
				LayoutKeyCase{ "bus/2/colour", false, 3 },
				LayoutKeyCase{ "other/0/solo", false, 1 },
				LayoutKeyCase{ "bus/-1/solo", false, 1 },
				LayoutKeyCase{ "bus/255/solo", false, 1 },
				LayoutKeyCase{ "bus/254/solo", true, 255 },
				LayoutKeyCase{ "bus/0/effect/-3/enabled", false, 1 }));

} // namespace

namespace {

class CountingSource : public AudioStreamPlaybackResampled {
public:
	float rate = 44100;
	int available = 1 << 30;
	int produced = 0;

	void start(double) override { begin_resample(); }
	int _mix_internal(AudioFrame *p_buffer, int p_frames) override {
		int n = MIN(p_frames, available - produced);
		for (int i = 0; i < p_frames; i++) {
			float v = i < n ? float(produced + i + 1) : 0.0f;
			p_buffer[i] = AudioFrame(v, v);
		}
		produced += n;
		return n;
	}
	float get_stream_sampling_rate() override { return rate; }
};

TEST_F(AudioServerTest, ResamplerAtUnityStepAndAtAShortRefill) {
	Ref<CountingSource> source;
	source.instantiate();
	source->available = 300;
	source->start(0);
	AudioFrame out[512];
	// Output k is source frame k - 2; the refill of 44 frames ends the stream where p + 4 reaches 44.
	int mixed = source->mix(out, 1.0f, 512);
	EXPECT_EQ(out[0], AudioFrame(0, 0));
	EXPECT_EQ(out[1], AudioFrame(0, 0));
	EXPECT_EQ(out[2], AudioFrame(1, 1));
	EXPECT_EQ(out[257], AudioFrame(256, 256));
	EXPECT_EQ(mixed, 256 + 40);

	// Half the rate: every other output lies halfway between two source frames.
	Ref<CountingSource> slow;
	slow.instantiate();
	slow->rate = 22050;
	slow->start(0);
	slow->mix(out, 1.0f, 16);
	EXPECT_FLOAT_EQ(out[4].left, 1.0f);
	EXPECT_FLOAT_EQ(out[5].left, 1.5f);
}

} // namespace
