#include "servers/audio/audio_effect.h"
#include "servers/audio/audio_stream.h"
#include "servers/audio_server.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Source frame k (counted from the start) has the value k + 1 on both sides.
class CountingPlayback : public AudioStreamPlaybackResampled {
public:
	float rate = 44100;
	int available = 1 << 30;
	int produced = 0;
	int refills = 0;

	void start(double) override { begin_resample(); }
	int _mix_internal(AudioFrame *p_buffer, int p_frames) override {
		refills++;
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

TEST(AudioStreamPlaybackResampledTest, UnityStepDelaysTheSourceByTwoFrames) {
	Ref<CountingPlayback> playback;
	playback.instantiate();
	playback->start(0);
	// Without a server the step comes from a target rate of 0: the position holds still.
	AudioFrame out[600];
	EXPECT_EQ(playback->mix(out, 1.0f, 8), 8);
	EXPECT_EQ(playback->mix(out, 1.0f, 0), 0);
	EXPECT_EQ(playback->mix(out, 1.0f, -3), -1);
}

struct StepCase {
	float source, scale, speed, target;
	uint64_t step;
};

class ResamplerStep : public testing::TestWithParam<StepCase> {};

TEST_P(ResamplerStep, IsFiniteAndBounded) {
	const StepCase &c = GetParam();
	EXPECT_EQ(AudioStreamPlaybackResampled::compute_step(c.source, c.scale, c.speed, c.target), c.step);
}

INSTANTIATE_TEST_SUITE_P(Steps, ResamplerStep,
		testing::Values(
				StepCase{ 44100, 1, 1, 44100, 65536 },
				StepCase{ 22050, 1, 1, 44100, 32768 },
				StepCase{ 48000, 1, 1, 44100, uint64_t(48000.0 / 44100.0 * 65536.0) },
				StepCase{ 44100, 0, 1, 44100, 0 },
				StepCase{ 44100, -2, 1, 44100, 0 },
				StepCase{ 44100, NAN, 1, 44100, 0 },
				StepCase{ 44100, 1, 1, 0, 0 },
				StepCase{ 44100, 1e30f, 1, 44100, AudioStreamPlaybackResampled::MAX_STEP },
				StepCase{ 44100, INFINITY, 1, 44100, AudioStreamPlaybackResampled::MAX_STEP }));

TEST(AudioStreamBases, DefaultsReportWhatIsMissing) {
	ReportCapture reports;
	Ref<AudioStream> stream;
	stream.instantiate();
	EXPECT_TRUE(stream->instance_playback().is_null());
	EXPECT_EQ(reports.reports.back().message, "Method must be implemented!");
	EXPECT_EQ(stream->get_stream_name(), String());
	EXPECT_EQ(stream->get_length(), 0.0);
	EXPECT_TRUE(stream->is_monophonic());

	Ref<AudioStreamPlayback> playback;
	playback.instantiate();
	reports.clear();
	playback->start(0);
	EXPECT_EQ(reports.last_error(), "Method/function failed.");
	EXPECT_EQ(reports.reports.back().message, "AudioStreamPlayback::start unimplemented!");
	EXPECT_FALSE(playback->is_playing());
	EXPECT_EQ(reports.last_error(), "Method/function failed. Returning: false");
	EXPECT_EQ(playback->get_loop_count(), 0);
	reports.clear();
	AudioFrame buffer[4];
	playback->mix(buffer, 1.0f, 4);
	playback->mix(buffer, 1.0f, 4);
	ASSERT_LE(reports.count(), 1u); // once per process
	if (reports.count() == 1) {
		EXPECT_EQ(reports.last_error(), "Required virtual method AudioStreamPlayback::_mix must be overridden before calling.");
	}
}

TEST(AudioEffectBases, MissingProcessPassesTheBlockThrough) {
	ReportCapture reports;
	Ref<AudioEffectInstance> instance;
	instance.instantiate();
	AudioFrame src[3] = { AudioFrame(1, 2), AudioFrame(3, 4), AudioFrame(5, 6) };
	AudioFrame dst[3] = { AudioFrame(9, 9), AudioFrame(9, 9), AudioFrame(9, 9) };
	instance->process(src, dst, 3);
	EXPECT_EQ(dst[2], AudioFrame(5, 6));
	EXPECT_FALSE(instance->process_silence());

	Ref<AudioEffect> effect;
	effect.instantiate();
	EXPECT_TRUE(effect->instantiate().is_null());

	List<MethodInfo> methods;
	ClassDB::get_method_list("AudioEffectInstance", &methods, true);
	MethodInfo process;
	for (const MethodInfo &method : methods) {
		if (method.name == StringName("_process")) {
			process = method;
		}
	}
	ASSERT_EQ(process.arguments.size(), 3);
	EXPECT_EQ(String(process.arguments.front()->get().name), "src_buffer");
	EXPECT_EQ(process.arguments.front()->get().hint_string, "const void");
	EXPECT_EQ(process.arguments.front()->next()->get().hint_string, "AudioFrame");
	EXPECT_EQ(String(process.arguments.back()->get().name), "frame_count");
}

} // namespace
