// Saving and loading a resource that holds 100,000 values (an array of alternating integers and
// floats) in the binary resource format, beside fwrite and fread of the very bytes that format
// produced: the raw pair is the floor set by the file system, so the ratio is the cost of
// encoding and decoding the values.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int VALUE_COUNT = 100000;

class BenchValuesRes : public Resource {
	QZCLASS(BenchValuesRes, Resource);

public:
	Array values;

	void set_values(const Array &p_values) { values = p_values; }
	Array get_values() const { return values; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_values", "values"), &BenchValuesRes::set_values);
		ClassDB::bind_method(D_METHOD("get_values"), &BenchValuesRes::get_values);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::ARRAY, "values"), "set_values", "get_values");
	}
};

// One temporary project behind "res://" for the whole run, with the binary format registered.
struct ResourceBenchEnv {
	std::string dir;
	Ref<ResourceFormatLoaderBinary> loader;
	Ref<ResourceFormatSaverBinary> saver;
	Ref<BenchValuesRes> resource;

	ResourceBenchEnv() {
		// The name table is set up once for the whole benchmark binary (string_name_bench.cpp).
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
			DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
		}
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_bench_XXXXXX").string();
		if (mkdtemp(pattern.data()) == nullptr) {
			std::abort();
		}
		dir = pattern;
		ClassDB::register_class<Resource>();
		ClassDB::register_class<BenchValuesRes>();
		ClassDB::add_resource_base_extension("res", "Resource");
		FileAccess::set_path_root_funcs([]() { return String::from_utf8(get().dir.c_str()); }, nullptr);
		ResourceLoader::initialize();
		loader.instantiate();
		saver.instantiate();
		ResourceLoader::add_resource_format_loader(loader);
		ResourceSaver::add_resource_format_saver(saver);

		Array values;
		for (int i = 0; i < VALUE_COUNT; i++) {
			if (i % 2 == 0) {
				values.push_back(int64_t(i) * 7919);
			} else {
				values.push_back(double(i) * 0.25);
			}
		}
		resource.instantiate();
		resource->values = values;
	}

	static ResourceBenchEnv &get() {
		static ResourceBenchEnv env;
		return env;
	}

	std::string path(const char *p_name) const { return dir + "/" + p_name; }
};

std::vector<char> read_whole(const std::string &p_path) {
	std::vector<char> bytes;
	FILE *f = std::fopen(p_path.c_str(), "rb");
	if (f == nullptr) {
		return bytes;
	}
	std::fseek(f, 0, SEEK_END);
	bytes.resize(size_t(std::ftell(f)));
	std::fseek(f, 0, SEEK_SET);
	size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
	bytes.resize(got);
	std::fclose(f);
	return bytes;
}

// The bytes the binary saver writes for the resource, made once.
const std::vector<char> &saved_bytes() {
	static std::vector<char> bytes = [] {
		ResourceBenchEnv &env = ResourceBenchEnv::get();
		ResourceSaver::save("res://values.res", env.resource);
		return read_whole(env.path("values.res"));
	}();
	return bytes;
}

void BM_ResourceBinary_Save100k(benchmark::State &state) {
	ResourceBenchEnv &env = ResourceBenchEnv::get();
	for (auto _ : state) {
		Error err = ResourceSaver::save("res://save.res", env.resource);
		benchmark::DoNotOptimize(err);
	}
	state.SetItemsProcessed(state.iterations() * VALUE_COUNT);
	state.SetBytesProcessed(state.iterations() * int64_t(saved_bytes().size()));
}
BENCHMARK(BM_ResourceBinary_Save100k)->Unit(benchmark::kMicrosecond);

void BM_RawFwrite_Save100k(benchmark::State &state) {
	ResourceBenchEnv &env = ResourceBenchEnv::get();
	const std::vector<char> &bytes = saved_bytes();
	const std::string out = env.path("raw.bin");
	for (auto _ : state) {
		FILE *f = std::fopen(out.c_str(), "wb");
		size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
		std::fclose(f);
		benchmark::DoNotOptimize(written);
	}
	state.SetItemsProcessed(state.iterations() * VALUE_COUNT);
	state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_RawFwrite_Save100k)->Unit(benchmark::kMicrosecond);

void BM_ResourceBinary_Load100k(benchmark::State &state) {
	saved_bytes();
	for (auto _ : state) {
		Ref<Resource> loaded = ResourceLoader::load("res://values.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
		benchmark::DoNotOptimize(loaded.ptr());
	}
	state.SetItemsProcessed(state.iterations() * VALUE_COUNT);
	state.SetBytesProcessed(state.iterations() * int64_t(saved_bytes().size()));
}
BENCHMARK(BM_ResourceBinary_Load100k)->Unit(benchmark::kMicrosecond);

void BM_RawFread_Load100k(benchmark::State &state) {
	ResourceBenchEnv &env = ResourceBenchEnv::get();
	const size_t size = saved_bytes().size();
	const std::string in = env.path("values.res");
	std::vector<char> buffer(size);
	for (auto _ : state) {
		FILE *f = std::fopen(in.c_str(), "rb");
		size_t got = std::fread(buffer.data(), 1, size, f);
		std::fclose(f);
		benchmark::DoNotOptimize(got);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * VALUE_COUNT);
	state.SetBytesProcessed(state.iterations() * int64_t(size));
}
BENCHMARK(BM_RawFread_Load100k)->Unit(benchmark::kMicrosecond);

} // namespace
