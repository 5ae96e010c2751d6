// The binary value encoding beside msgpack, encoding and decoding measured apart.
// A mixed tree (an Array of 1,000 Dictionaries of integers, floats, strings and short arrays)
// travels as a dynamic tree on both sides: Variant against msgpack::object. The large arrays
// (4 MiB of bytes, 1 Mi floats) travel as typed containers on both sides: the packed arrays
// against std::vector<char> (msgpack bin) and std::vector<float> (a msgpack array of float32,
// the library's own form of a float list). The engine encodes as its callers do: a sizing pass,
// then the write into a buffer reused between iterations.

#include "core/io/marshalls.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>
// The library is header-only here; it needs no other library without this.
#define MSGPACK_NO_BOOST
#include <msgpack.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int RECORDS = 1000;
constexpr int LARGE_BYTES = 4 * 1024 * 1024;
constexpr int LARGE_FLOATS = 1024 * 1024;

const char *const TAGS[3] = { "red", "green", "blue" };

struct Record {
	int64_t id;
	std::string name;
	double score;
	int64_t pos[3];
};

Record make_record(int p_index) {
	Record r;
	r.id = int64_t(p_index) * 1000003;
	r.name = "player " + std::to_string(p_index);
	r.score = p_index * 0.25 + 0.1;
	r.pos[0] = p_index % 640;
	r.pos[1] = p_index % 480;
	r.pos[2] = -p_index;
	return r;
}

const Variant &mixed_variant() {
	static const Variant value = [] {
		Array list;
		for (int i = 0; i < RECORDS; i++) {
			const Record r = make_record(i);
			Dictionary d;
			d["id"] = r.id;
			d["name"] = String::from_utf8(r.name.c_str());
			d["score"] = r.score;
			Array tags;
			for (const char *tag : TAGS) {
				tags.push_back(String(tag));
			}
			d["tags"] = tags;
			Array pos;
			for (int64_t p : r.pos) {
				pos.push_back(p);
			}
			d["pos"] = pos;
			list.push_back(d);
		}
		return Variant(list);
	}();
	return value;
}

const msgpack::object_handle &mixed_msgpack() {
	static const msgpack::object_handle value = [] {
		msgpack::sbuffer buffer;
		msgpack::packer<msgpack::sbuffer> packer(buffer);
		packer.pack_array(RECORDS);
		for (int i = 0; i < RECORDS; i++) {
			const Record r = make_record(i);
			packer.pack_map(5);
			packer.pack(std::string("id"));
			packer.pack(r.id);
			packer.pack(std::string("name"));
			packer.pack(r.name);
			packer.pack(std::string("score"));
			packer.pack(r.score);
			packer.pack(std::string("tags"));
			packer.pack_array(3);
			for (const char *tag : TAGS) {
				packer.pack(std::string(tag));
			}
			packer.pack(std::string("pos"));
			packer.pack_array(3);
			for (int64_t p : r.pos) {
				packer.pack(p);
			}
		}
		return msgpack::unpack(buffer.data(), buffer.size());
	}();
	return value;
}

const Variant &large_bytes_variant() {
	static const Variant value = [] {
		PackedByteArray bytes;
		bytes.resize(LARGE_BYTES);
		uint8_t *w = bytes.ptrw();
		for (int i = 0; i < LARGE_BYTES; i++) {
			w[i] = uint8_t(i * 31 + 7);
		}
		return Variant(bytes);
	}();
	return value;
}

const std::vector<char> &large_bytes_std() {
	static const std::vector<char> value = [] {
		std::vector<char> bytes(LARGE_BYTES);
		for (int i = 0; i < LARGE_BYTES; i++) {
			bytes[size_t(i)] = char(uint8_t(i * 31 + 7));
		}
		return bytes;
	}();
	return value;
}

const Variant &large_floats_variant() {
	static const Variant value = [] {
		PackedFloat32Array floats;
		floats.resize(LARGE_FLOATS);
		float *w = floats.ptrw();
		for (int i = 0; i < LARGE_FLOATS; i++) {
			w[i] = float(i) * 0.5f - 1000.0f;
		}
		return Variant(floats);
	}();
	return value;
}

const std::vector<float> &large_floats_std() {
	static const std::vector<float> value = [] {
		std::vector<float> floats(LARGE_FLOATS);
		for (int i = 0; i < LARGE_FLOATS; i++) {
			floats[size_t(i)] = float(i) * 0.5f - 1000.0f;
		}
		return floats;
	}();
	return value;
}

bool engine_encode(const Variant &p_value, std::vector<uint8_t> &r_buffer, int &r_len) {
	if (encode_variant(p_value, nullptr, r_len) != OK) {
		return false;
	}
	if (r_buffer.size() < size_t(r_len)) {
		r_buffer.resize(size_t(r_len));
	}
	return encode_variant(p_value, r_buffer.data(), r_len) == OK;
}

void run_engine_encode(benchmark::State &state, const Variant &p_value) {
	std::vector<uint8_t> buffer;
	int len = 0;
	for (auto _ : state) {
		if (!engine_encode(p_value, buffer, len)) {
			state.SkipWithError("encoding failed");
			break;
		}
		benchmark::DoNotOptimize(buffer.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * len);
	state.counters["encoded_bytes"] = len;
}

void run_engine_decode(benchmark::State &state, const Variant &p_value) {
	std::vector<uint8_t> buffer;
	int len = 0;
	if (!engine_encode(p_value, buffer, len)) {
		state.SkipWithError("encoding failed");
		return;
	}
	for (auto _ : state) {
		Variant back;
		if (decode_variant(back, buffer.data(), len) != OK || back.get_type() != p_value.get_type()) {
			state.SkipWithError("decoding failed");
			break;
		}
		benchmark::DoNotOptimize(back);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * len);
}

template <typename T>
void run_msgpack_encode(benchmark::State &state, const T &p_value) {
	msgpack::sbuffer buffer;
	for (auto _ : state) {
		buffer.clear();
		msgpack::pack(buffer, p_value);
		benchmark::DoNotOptimize(buffer.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
	state.counters["encoded_bytes"] = double(buffer.size());
}

// The tree decodes into msgpack's own dynamic objects; typed containers convert on, as a user of
// the library reads them.
template <typename T>
void run_msgpack_decode(benchmark::State &state, const T &p_value) {
	msgpack::sbuffer buffer;
	msgpack::pack(buffer, p_value);
	for (auto _ : state) {
		msgpack::object_handle back = msgpack::unpack(buffer.data(), buffer.size());
		if constexpr (std::is_same_v<T, msgpack::object>) {
			benchmark::DoNotOptimize(back.get().via.array.ptr);
		} else {
			T typed = back.get().as<T>();
			benchmark::DoNotOptimize(typed.data());
		}
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

void BM_Marshalls_MixedTree_Encode(benchmark::State &state) {
	run_engine_encode(state, mixed_variant());
}
BENCHMARK(BM_Marshalls_MixedTree_Encode);

void BM_Msgpack_MixedTree_Encode(benchmark::State &state) {
	run_msgpack_encode(state, mixed_msgpack().get());
}
BENCHMARK(BM_Msgpack_MixedTree_Encode);

void BM_Marshalls_MixedTree_Decode(benchmark::State &state) {
	run_engine_decode(state, mixed_variant());
}
BENCHMARK(BM_Marshalls_MixedTree_Decode);

void BM_Msgpack_MixedTree_Decode(benchmark::State &state) {
	run_msgpack_decode(state, mixed_msgpack().get());
}
BENCHMARK(BM_Msgpack_MixedTree_Decode);

void BM_Marshalls_LargeBytes_Encode(benchmark::State &state) {
	run_engine_encode(state, large_bytes_variant());
}
BENCHMARK(BM_Marshalls_LargeBytes_Encode);

void BM_Msgpack_LargeBytes_Encode(benchmark::State &state) {
	run_msgpack_encode(state, large_bytes_std());
}
BENCHMARK(BM_Msgpack_LargeBytes_Encode);

void BM_Marshalls_LargeBytes_Decode(benchmark::State &state) {
	run_engine_decode(state, large_bytes_variant());
}
BENCHMARK(BM_Marshalls_LargeBytes_Decode);

void BM_Msgpack_LargeBytes_Decode(benchmark::State &state) {
	run_msgpack_decode(state, large_bytes_std());
}
BENCHMARK(BM_Msgpack_LargeBytes_Decode);

void BM_Marshalls_LargeFloats_Encode(benchmark::State &state) {
	run_engine_encode(state, large_floats_variant());
}
BENCHMARK(BM_Marshalls_LargeFloats_Encode);

void BM_Msgpack_LargeFloats_Encode(benchmark::State &state) {
	run_msgpack_encode(state, large_floats_std());
}
BENCHMARK(BM_Msgpack_LargeFloats_Encode);

void BM_Marshalls_LargeFloats_Decode(benchmark::State &state) {
	run_engine_decode(state, large_floats_variant());
}
BENCHMARK(BM_Marshalls_LargeFloats_Decode);

void BM_Msgpack_LargeFloats_Decode(benchmark::State &state) {
	run_msgpack_decode(state, large_floats_std());
}
BENCHMARK(BM_Msgpack_LargeFloats_Decode);

} // namespace
