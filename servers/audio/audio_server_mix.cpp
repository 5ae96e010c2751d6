// The mix step and the 32-bit hand-off to the driver: the audio thread's half of AudioServer.

#include "servers/audio_server.h"

#include "core/error_reporting/error_macros.h"
#include "core/os/os.h"
#include "servers/audio/audio_effect.h"
#include "servers/audio/audio_stream.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

inline uint64_t ticks_usec() {
	return OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
}

// One side of the 32-bit hand-off: clamp, scale to 20 bits, then to the top of the 32-bit word.
inline int32_t to_output_sample(float p_x) {
	if (p_x < -1.0f) {
		return -2147481600;
	}
	if (p_x > 1.0f) {
		return 2147481600;
	}
	if (p_x != p_x) {
		return 0; // NaN would be undefined to convert.
	}
	return int32_t(p_x * 1048575.0f) * 2048;
}

} // namespace

void AudioServer::_driver_process(int p_frames, int32_t *p_buffer) {
	process_count.fetch_add(1, std::memory_order_relaxed);
	uint64_t started = ticks_usec();
	if (channel_count != get_channel_count()) {
		init_channels_and_buffers();
	}
	int todo = p_frames;
	ERR_FAIL_COND_MSG(buses.is_empty() && todo, "AudioServer bus count is less than 1.");
	while (todo > 0) {
		if (frames_left_in_block == 0) {
			_mix_step();
		}
		int n = MIN(frames_left_in_block, todo);
		int from = block_frames - frames_left_in_block;
		int to = p_frames - todo;
		const Bus *master = buses[0];
		int pairs = master->channels.size();
		int stride = pairs * 2;
		for (int k = 0; k < pairs; k++) {
			const Bus::Channel &channel = master->channels[k];
			const AudioFrame *src = channel.mix_buffer.ptr();
			int32_t *dst = p_buffer + to * stride + k * 2;
			if (channel.awake) {
				for (int j = 0; j < n; j++) {
					dst[j * stride] = to_output_sample(src[from + j].left);
					dst[j * stride + 1] = to_output_sample(src[from + j].right);
				}
			} else {
				for (int j = 0; j < n; j++) {
					dst[j * stride] = 0;
					dst[j * stride + 1] = 0;
				}
			}
		}
		todo -= n;
		frames_left_in_block -= n;
	}
	server_time_usec.fetch_add(ticks_usec() - started, std::memory_order_relaxed);
}

void AudioServer::mix_into_channel(AudioFrame *p_out_buf, AudioFrame *p_source_buf, AudioFrame p_vol_start, AudioFrame p_vol_final, float p_attenuation_filter_cutoff_hz, float p_highshelf_gain, BiquadChannel *p_left, BiquadChannel *p_right) {
	if (p_highshelf_gain == 0) {
		for (unsigned int f = 0; f < block_frames; f++) {
			float lambda = float(f) / float(block_frames);
			AudioFrame vol = p_vol_final * lambda + p_vol_start * (1.0f - lambda);
			p_out_buf[f] += vol * p_source_buf[f];
		}
		return;
	}
	BiquadFilter filter;
	filter.cutoff = p_attenuation_filter_cutoff_hz;
	filter.resonance = 1;
	filter.gain = p_highshelf_gain;
	filter.sampling_rate = get_mix_rate();
	filter.stages = 1;
	filter.mode = BiquadFilter::HIGHSHELF;
	BiquadChannel *sides[2] = { p_left, p_right };
	for (BiquadChannel *side : sides) {
		if (p_vol_start == AudioFrame(0, 0)) {
			side->clear_history();
		}
		side->filter = &filter;
		side->refresh_coefficients(block_frames);
	}
	for (unsigned int f = 0; f < block_frames; f++) {
		float lambda = float(f) / float(block_frames);
		AudioFrame vol = p_vol_final * lambda + p_vol_start * (1.0f - lambda);
		AudioFrame m = vol * p_source_buf[f];
		p_out_buf[f] += AudioFrame(p_left->process(m.left), p_right->process(m.right));
		p_left->step_interpolation();
		p_right->step_interpolation();
	}
	// The design lives on this stack frame only.
	p_left->filter = nullptr;
	p_right->filter = nullptr;
}

void AudioServer::_mix_playback(AudioStreamPlaybackListNode *p_node, bool &r_removed) {
	int state = p_node->state.load();
	if (state == STATE_PAUSED) {
		return;
	}
	bool fading = state == STATE_FADING_TO_STOP || state == STATE_FADING_TO_PAUSE;
	AudioFrame *buf = stream_buffer.ptrw();
	memcpy((void *)buf, p_node->tail_frames, sizeof(AudioFrame) * TAIL_FRAMES);
	int mixed = p_node->playback->mix(buf + TAIL_FRAMES, p_node->pitch_scale.load(std::memory_order_relaxed), block_frames);
	if (mixed == int(block_frames)) {
		memcpy((void *)p_node->tail_frames, buf + block_frames, sizeof(AudioFrame) * TAIL_FRAMES);
	} else {
		if (mixed < int(block_frames) && mixed >= 0) {
			float k = 1.0f;
			for (unsigned int f = mixed; f < block_frames; f++) {
				k *= 0.94f;
				buf[f] *= k;
			}
		}
		p_node->state.store(STATE_ENDED);
	}

	AudioStreamPlaybackBusDetails *ptr = p_node->details.load();
	if (ptr == nullptr) {
		ERR_PRINT("Condition \"ptr == nullptr\" is true.");
		return;
	}
	AudioStreamPlaybackBusDetails details = *ptr;
	AudioStreamPlaybackBusDetails *prev = p_node->mixed_details;
	float cutoff = p_node->highshelf_cutoff_hz.load(std::memory_order_relaxed);
	float shelf = p_node->highshelf_gain.load(std::memory_order_relaxed);

	for (int s = 0; s < MAX_BUSES_PER_PLAYBACK; s++) {
		if (!details.bus_enabled[s]) {
			continue;
		}
		int bus = thread_bus_index_by_name(details.bus_names[s]);
		int prev_slot = -1;
		for (int t = 0; t < MAX_BUSES_PER_PLAYBACK; t++) {
			// Names are interned: equal text is the same name, a hash collision is not.
			if (prev->bus_enabled[t] && prev->bus_names[t] == details.bus_names[s]) {
				prev_slot = t;
			}
		}
		for (int c = 0; c < channel_count; c++) {
			AudioFrame *out = thread_get_channel_mix_buffer(bus, c);
			if (!out) {
				continue;
			}
			if (fading) {
				details.volumes[s][c] = AudioFrame(0, 0);
			}
			AudioFrame start = prev_slot == -1 ? AudioFrame(0, 0) : prev->volumes[prev_slot][c];
			mix_into_channel(out, buf, start, details.volumes[s][c], cutoff, shelf, &p_node->filter_states[c * 2], &p_node->filter_states[c * 2 + 1]);
		}
	}
	for (int t = 0; t < MAX_BUSES_PER_PLAYBACK; t++) {
		if (!prev->bus_enabled[t]) {
			continue;
		}
		bool continues = false;
		for (int s = 0; s < MAX_BUSES_PER_PLAYBACK; s++) {
			if (details.bus_names[s] == prev->bus_names[t]) {
				continues = true;
			}
		}
		if (continues) {
			continue;
		}
		int bus = thread_bus_index_by_name(prev->bus_names[t]);
		for (int c = 0; c < channel_count; c++) {
			AudioFrame *out = thread_get_channel_mix_buffer(bus, c);
			if (out) {
				mix_into_channel(out, buf, prev->volumes[t][c], AudioFrame(0, 0), cutoff, shelf, &p_node->filter_states[c * 2], &p_node->filter_states[c * 2 + 1]);
			}
		}
	}
	*prev = details;

	int expected = p_node->state.load();
	while (expected == STATE_FADING_TO_PAUSE && !p_node->state.compare_exchange_weak(expected, STATE_PAUSED)) {
	}
	if (expected == STATE_FADING_TO_STOP || expected == STATE_ENDED) {
		playbacks.erase(p_node, _delete_playback_node);
		r_removed = true;
	}
}

void AudioServer::_process_bus(int p_bus, bool p_solo_mode) {
	Bus *bus = buses[p_bus];
	for (int k = 0; k < bus->channels.size(); k++) {
		Bus::Channel &channel = bus->channels.write[k];
		if (channel.awake && !channel.written) {
			memset((void *)channel.mix_buffer.ptrw(), 0, sizeof(AudioFrame) * block_frames);
		}
	}
	if (!bus->bypass_fx.load(std::memory_order_relaxed)) {
		for (int j = 0; j < bus->effects.size(); j++) {
			if (!bus->effects[j].enabled.load(std::memory_order_relaxed)) {
				continue;
			}
			uint64_t started = ticks_usec();
			auto runs = [&](int k) {
				const Bus::Channel &channel = bus->channels[k];
				if (j >= channel.instances.size() || channel.instances[j].is_null()) {
					return false; // a slot without an instance passes its audio through
				}
				return channel.awake || channel.instances[j]->process_silence();
			};
			for (int k = 0; k < bus->channels.size(); k++) {
				if (runs(k)) {
					bus->channels.write[k].instances.write[j]->process(bus->channels[k].mix_buffer.ptr(), effect_scratch.write[k].ptrw(), block_frames);
				}
			}
			for (int k = 0; k < bus->channels.size(); k++) {
				if (runs(k)) {
					std::swap(bus->channels.write[k].mix_buffer, effect_scratch.write[k]);
				}
			}
			bus->effects.write[j].time_spent.fetch_add(ticks_usec() - started, std::memory_order_relaxed);
		}
	}

	int send = -1;
	if (p_bus > 0) {
		send = 0;
		Bus **target = bus_by_name.value_pointer(bus->send);
		if (target && (*target)->cached_index < bus->cached_index) {
			send = (*target)->cached_index;
		}
	}

	// 0.115129255 = ln(10)/20 and 8.685889 = 20/ln(10), as 32-bit floats.
	float threshold = expf(0.115129255f * channel_disable_threshold_db);
	for (int k = 0; k < bus->channels.size(); k++) {
		Bus::Channel &channel = bus->channels.write[k];
		if (!channel.awake) {
			channel.peak = AudioFrame(-200, -200);
			continue;
		}
		float volume = expf(0.115129255f * bus->volume_db.load(std::memory_order_relaxed));
		if (p_solo_mode) {
			if (!bus->solo_chain) {
				volume = 0;
			}
		} else if (bus->mute.load(std::memory_order_relaxed)) {
			volume = 0;
		}
		AudioFrame *buf = channel.mix_buffer.ptrw();
		float peak_l = 0, peak_r = 0;
		for (unsigned int f = 0; f < block_frames; f++) {
			buf[f] *= volume;
			peak_l = MAX(peak_l, fabsf(buf[f].left));
			peak_r = MAX(peak_r, fabsf(buf[f].right));
		}
		channel.peak = AudioFrame(logf(peak_l + 1e-10f) * 8.685889f, logf(peak_r + 1e-10f) * 8.685889f);
		if (!channel.written) {
			if (MAX(peak_l, peak_r) > threshold) {
				channel.last_audible_mix = mixed_frames_total.load(std::memory_order_relaxed);
			} else if (mixed_frames_total.load(std::memory_order_relaxed) - channel.last_audible_mix > channel_disable_frames) {
				channel.awake = false;
				continue;
			}
		}
		if (send >= 0) {
			AudioFrame *target = thread_get_channel_mix_buffer(send, k);
			if (target) {
				const AudioFrame *src = channel.mix_buffer.ptr();
				for (unsigned int f = 0; f < block_frames; f++) {
					target[f] += src[f];
				}
			}
		}
	}
}

void AudioServer::_mix_step() {
	bool solo_mode = false;
	for (int i = 0; i < buses.size(); i++) {
		Bus *bus = buses[i];
		bus->cached_index = i;
		for (int k = 0; k < bus->channels.size(); k++) {
			bus->channels.write[k].written = false;
		}
		if (!bus->solo.load(std::memory_order_relaxed)) {
			bus->solo_chain = false;
			continue;
		}
		// Sends only reach lower positions, so the chain marks buses this loop has already passed.
		solo_mode = true;
		Bus *current = bus;
		current->solo_chain = true;
		while (current != buses[0]) {
			Bus **next = bus_by_name.value_pointer(current->send);
			Bus *target = (next && (*next)->cached_index < current->cached_index) ? *next : buses[0];
			target->solo_chain = true;
			current = target;
		}
	}

	for (CallbackItem *item : mix_callbacks) {
		item->callback(item->userdata);
	}

	for (AudioStreamPlaybackListNode *node : playbacks) {
		bool removed = false;
		_mix_playback(node, removed);
	}

	for (int i = buses.size() - 1; i >= 0; i--) {
		_process_bus(i, solo_mode);
	}

	mixed_frames_total.fetch_add(block_frames, std::memory_order_relaxed);
	mix_count.fetch_add(1, std::memory_order_relaxed);
	frames_left_in_block = block_frames;
}
