#include "core/multiplayer/multiplayer_api.h"

#include <benchmark/benchmark.h>
// The library is header-only here; it needs no other library without this.
#define MSGPACK_NO_BOOST
#include <msgpack.hpp>

#include <cstdint>

// The compact value encoding of remote calls beside msgpack, the usual compact binary format:
// a call's typical arguments (a flag, small and wide integers, a float) encoded into one buffer
// and decoded back.

namespace {

constexpr int VALUE_COUNT = 8;
const int64_t integers[VALUE_COUNT] = { 1, -3, 100, 128, -129, 40000, int64_t(1) << 40, 7 };

static void BM_CompactEncoding_EncodeDecode(benchmark::State &state) {
	Variant values[VALUE_COUNT + 2];
	for (int i = 0; i < VALUE_COUNT; i++) {
		values[i] = integers[i];
	}
	values[VALUE_COUNT] = true;
	values[VALUE_COUNT + 1] = 2.5;
	const Variant *args[VALUE_COUNT + 2];
	for (int i = 0; i < VALUE_COUNT + 2; i++) {
		args[i] = &values[i];
	}
	uint8_t buffer[256];
	Vector<Variant> back;
	back.resize(VALUE_COUNT + 2);
	for (auto _ : state) {
		int len = 0;
		int read = 0;
		if (MultiplayerAPI::encode_and_compress_variants(args, VALUE_COUNT + 2, buffer, len) != OK || MultiplayerAPI::decode_and_decompress_variants(back, buffer, len, read) != OK || back.size() != VALUE_COUNT + 2) {
			state.SkipWithError("the values did not travel");
			break;
		}
		benchmark::DoNotOptimize(back.ptr());
	}
}
BENCHMARK(BM_CompactEncoding_EncodeDecode);

static void BM_Msgpack_EncodeDecode(benchmark::State &state) {
	// The values travel as one array, unpacked in one call: msgpack's cheapest form of a list.
	msgpack::sbuffer buffer;
	for (auto _ : state) {
		buffer.clear();
		msgpack::packer<msgpack::sbuffer> packer(buffer);
		packer.pack_array(VALUE_COUNT + 2);
		for (int i = 0; i < VALUE_COUNT; i++) {
			packer.pack(integers[i]);
		}
		packer.pack(true);
		packer.pack(2.5);
		msgpack::object_handle back = msgpack::unpack(buffer.data(), buffer.size());
		benchmark::DoNotOptimize(back.get().via.array.ptr);
	}
}
BENCHMARK(BM_Msgpack_EncodeDecode);

} // namespace
