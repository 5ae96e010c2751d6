#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/fastlz.h"
#include "core/io/file_access.h"
#include "core/io/file_access_pack.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <openssl/evp.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// File reading, digests and one-shot compression beside the libraries and tools a programmer
// would otherwise reach for. The inputs are written once to a temporary directory.

namespace {

constexpr size_t DIGEST_BYTES = 4 << 20;
constexpr size_t COMPRESS_BYTES = 1 << 20;
constexpr int TEXT_LINES = 100000;

// Text-like bytes that compress to about a third, like scene and script files do.
std::string make_text(size_t p_size) {
	static const char *const words[] = { "position", "rotation", "scale", "visible", "node", "script",
		"= Vector3(0, 1, 0)", "[sub_resource]", "true", "false", "0.5", "\n", "type=\"Mesh\"", "id=" };
	std::string out;
	uint32_t seed = 12345;
	while (out.size() < p_size) {
		seed = seed * 1664525u + 1013904223u;
		out += words[(seed >> 16) % (sizeof(words) / sizeof(words[0]))];
		out += ' ';
	}
	out.resize(p_size);
	return out;
}

struct Inputs {
	std::string dir;
	std::string digest_path;
	std::string lines_path;
	std::string pack_path;
	std::string compress_src;
	PackedData *packed = nullptr;

	Inputs() {
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
			DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
		}
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_bench_XXXXXX").string();
		if (!mkdtemp(pattern.data())) {
			std::abort();
		}
		dir = pattern;

		digest_path = dir + "/digest.bin";
		const std::string digest_data = make_text(DIGEST_BYTES);
		std::ofstream(digest_path, std::ios::binary) << digest_data;

		lines_path = dir + "/lines.txt";
		{
			std::ofstream out(lines_path, std::ios::binary);
			for (int i = 0; i < TEXT_LINES; i++) {
				out << "line " << i << " of a config or CSV file, some fields, 1.25, true\n";
			}
		}

		compress_src = make_text(COMPRESS_BYTES);

		// A pack holding the digest file as its only entry, so both reads return the same bytes.
		pack_path = dir + "/game.pck";
		write_pack(pack_path, "res://data.bin", digest_data);
		packed = memnew(PackedData);
		packed->add_pack_source(memnew(PackedSourcePCK));
		if (!packed->add_pack(String::from_utf8(pack_path.c_str()), true, 0)) {
			std::abort();
		}
	}
	~Inputs() {
		memdelete(packed);
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}

	static void put32(std::string &r_out, uint32_t p_value) { r_out.append(reinterpret_cast<const char *>(&p_value), 4); }
	static void put64(std::string &r_out, uint64_t p_value) { r_out.append(reinterpret_cast<const char *>(&p_value), 8); }

	static void write_pack(const std::string &p_path, const std::string &p_name, const std::string &p_data) {
		std::string entry;
		const uint32_t pad = (4 - p_name.size() % 4) % 4;
		put32(entry, uint32_t(p_name.size() + pad));
		entry += p_name;
		entry.append(pad, '\0');
		put64(entry, 0);
		put64(entry, p_data.size());
		entry.append(16, '\0');
		put32(entry, 0);

		std::string out = "QZPC";
		put32(out, PackedData::PACK_FORMAT_VERSION);
		put32(out, PackedData::VERSION_MAJOR);
		put32(out, PackedData::VERSION_MINOR);
		put32(out, PackedData::VERSION_PATCH);
		put32(out, 0);
		put64(out, 100 + entry.size());
		out.append(64, '\0');
		put32(out, 1);
		out += entry;
		out += p_data;
		std::ofstream(p_path, std::ios::binary) << out;
	}
};

Inputs &inputs() {
	static Inputs in;
	return in;
}

// ---------------------------------------------------------------------------------------------
// MD5 of a 4 MiB file.

void BM_IoMd5_Engine(benchmark::State &state) {
	const String path = String::from_utf8(inputs().digest_path.c_str());
	for (auto _ : state) {
		benchmark::DoNotOptimize(FileAccess::get_md5(path));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DIGEST_BYTES));
}
BENCHMARK(BM_IoMd5_Engine);

void BM_IoMd5_OpenSSL(benchmark::State &state) {
	std::vector<unsigned char> buffer(64 * 1024);
	for (auto _ : state) {
		FILE *f = std::fopen(inputs().digest_path.c_str(), "rb");
		EVP_MD_CTX *ctx = EVP_MD_CTX_new();
		EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
		size_t n;
		while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
			EVP_DigestUpdate(ctx, buffer.data(), n);
		}
		unsigned char md[EVP_MAX_MD_SIZE];
		unsigned int md_len = 0;
		EVP_DigestFinal_ex(ctx, md, &md_len);
		EVP_MD_CTX_free(ctx);
		std::fclose(f);
		benchmark::DoNotOptimize(md);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DIGEST_BYTES));
}
BENCHMARK(BM_IoMd5_OpenSSL);

// Includes starting a shell and the md5sum process, a few milliseconds of fixed cost; the work
// happens in a child process, so only wall time means anything.
void BM_IoMd5_Md5sumTool(benchmark::State &state) {
	const std::string command = "md5sum '" + inputs().digest_path + "' > /dev/null";
	for (auto _ : state) {
		benchmark::DoNotOptimize(std::system(command.c_str()));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DIGEST_BYTES));
}
BENCHMARK(BM_IoMd5_Md5sumTool)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------------
// One-shot compression of 1 MiB of text-like bytes, at each library's default level.

void compress_engine(benchmark::State &state, Compression::Mode p_mode) {
	const std::string &src = inputs().compress_src;
	std::vector<uint8_t> dst(size_t(Compression::get_max_compressed_buffer_size(int(src.size()), p_mode)));
	int size = 0;
	for (auto _ : state) {
		size = Compression::compress(dst.data(), reinterpret_cast<const uint8_t *>(src.data()), int(src.size()), p_mode);
		benchmark::DoNotOptimize(dst.data());
	}
	state.counters["ratio"] = double(size) / double(src.size());
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

void BM_IoCompress_FastLZ_Engine(benchmark::State &state) { compress_engine(state, Compression::MODE_FASTLZ); }
BENCHMARK(BM_IoCompress_FastLZ_Engine);

// The bundled coder itself, with the level the engine picks for a source this large.
void BM_IoCompress_FastLZ_Direct(benchmark::State &state) {
	const std::string &src = inputs().compress_src;
	std::vector<uint8_t> dst(src.size() + src.size() / 16 + 66);
	int size = 0;
	for (auto _ : state) {
		size = fastlz_compress_level2(reinterpret_cast<const uint8_t *>(src.data()), int(src.size()), dst.data());
		benchmark::DoNotOptimize(dst.data());
	}
	state.counters["ratio"] = double(size) / double(src.size());
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_IoCompress_FastLZ_Direct);

void BM_IoCompress_Deflate_Engine(benchmark::State &state) { compress_engine(state, Compression::MODE_DEFLATE); }
BENCHMARK(BM_IoCompress_Deflate_Engine);

void BM_IoCompress_Deflate_Zlib(benchmark::State &state) {
	const std::string &src = inputs().compress_src;
	std::vector<uint8_t> dst(compressBound(uLong(src.size())));
	uLongf size = 0;
	for (auto _ : state) {
		size = uLongf(dst.size());
		compress2(dst.data(), &size, reinterpret_cast<const Bytef *>(src.data()), uLong(src.size()), Z_DEFAULT_COMPRESSION);
		benchmark::DoNotOptimize(dst.data());
	}
	state.counters["ratio"] = double(size) / double(src.size());
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_IoCompress_Deflate_Zlib);

void BM_IoCompress_Zstd_Engine(benchmark::State &state) { compress_engine(state, Compression::MODE_ZSTD); }
BENCHMARK(BM_IoCompress_Zstd_Engine);

void BM_IoCompress_Zstd_Lib(benchmark::State &state) {
	const std::string &src = inputs().compress_src;
	std::vector<uint8_t> dst(ZSTD_compressBound(src.size()));
	size_t size = 0;
	for (auto _ : state) {
		size = ZSTD_compress(dst.data(), dst.size(), src.data(), src.size(), 3);
		benchmark::DoNotOptimize(dst.data());
	}
	state.counters["ratio"] = double(size) / double(src.size());
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_IoCompress_Zstd_Lib);

// LZ4, the other fast coder of the same kind as FastLZ, at its default (fast) setting.
void BM_IoCompress_LZ4_Lib(benchmark::State &state) {
	const std::string &src = inputs().compress_src;
	std::vector<char> dst(size_t(LZ4_compressBound(int(src.size()))));
	int size = 0;
	for (auto _ : state) {
		size = LZ4_compress_default(src.data(), dst.data(), int(src.size()), int(dst.size()));
		benchmark::DoNotOptimize(dst.data());
	}
	state.counters["ratio"] = double(size) / double(src.size());
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_IoCompress_LZ4_Lib);

// ---------------------------------------------------------------------------------------------
// Reading a whole 4 MiB file, opened each time, from a pack and from the file system.

void read_whole(benchmark::State &state, const String &p_path) {
	std::vector<uint8_t> buffer(DIGEST_BYTES);
	for (auto _ : state) {
		Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
		benchmark::DoNotOptimize(f->get_buffer(buffer.data(), buffer.size()));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DIGEST_BYTES));
}

void BM_IoPackRead_Engine(benchmark::State &state) {
	inputs();
	read_whole(state, "res://data.bin");
}
BENCHMARK(BM_IoPackRead_Engine);

void BM_IoPackRead_PlainFileEngine(benchmark::State &state) {
	read_whole(state, String::from_utf8(inputs().digest_path.c_str()));
}
BENCHMARK(BM_IoPackRead_PlainFileEngine);

void BM_IoPackRead_PlainFileStdio(benchmark::State &state) {
	std::vector<uint8_t> buffer(DIGEST_BYTES);
	for (auto _ : state) {
		FILE *f = std::fopen(inputs().digest_path.c_str(), "rb");
		benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
		std::fclose(f);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DIGEST_BYTES));
}
BENCHMARK(BM_IoPackRead_PlainFileStdio);

// ---------------------------------------------------------------------------------------------
// Every line of a 100 000-line text file.

void BM_IoGetLine_Engine(benchmark::State &state) {
	const String path = String::from_utf8(inputs().lines_path.c_str());
	for (auto _ : state) {
		Ref<FileAccess> f = FileAccess::open(path, FileAccess::READ);
		int count = 0;
		while (!f->eof_reached()) {
			benchmark::DoNotOptimize(f->get_line());
			count++;
		}
		benchmark::DoNotOptimize(count);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * TEXT_LINES);
}
BENCHMARK(BM_IoGetLine_Engine)->Unit(benchmark::kMillisecond);

void BM_IoGetLine_StdGetline(benchmark::State &state) {
	for (auto _ : state) {
		std::ifstream in(inputs().lines_path, std::ios::binary);
		std::string line;
		int count = 0;
		while (std::getline(in, line)) {
			benchmark::DoNotOptimize(line.data());
			count++;
		}
		benchmark::DoNotOptimize(count);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * TEXT_LINES);
}
BENCHMARK(BM_IoGetLine_StdGetline)->Unit(benchmark::kMillisecond);

} // namespace
