#pragma once

// Shared by the pack tests: a fresh pack registry with the "QZPC" source for each test, in a
// temporary directory of its own, and a writer of raw pack headers for the format's edge cases.

#include "core/io/file_access_pack.h"
#include "core/io/file_test_env.h"

#include <cstring>
#include <string>

class PackTest : public TempDirTest {
protected:
	PackedData *packed = nullptr;

	void SetUp() override {
		TempDirTest::SetUp();
		packed = memnew(PackedData);
		packed->add_pack_source(memnew(PackedSourcePCK));
	}
	void TearDown() override {
		memdelete(packed);
		TempDirTest::TearDown();
	}

	static void put32(std::string &r_out, uint32_t p_value) {
		char b[4];
		memcpy(b, &p_value, 4);
		r_out.append(b, 4);
	}
	static void put64(std::string &r_out, uint64_t p_value) {
		char b[8];
		memcpy(b, &p_value, 8);
		r_out.append(b, 8);
	}

	// A plain pack header up to and including the file count.
	static std::string header(uint32_t p_version, uint32_t p_major, uint32_t p_minor, uint64_t p_file_base, int32_t p_count, uint32_t p_flags = 0) {
		std::string out = "QZPC";
		put32(out, p_version);
		put32(out, p_major);
		put32(out, p_minor);
		put32(out, 7);
		put32(out, p_flags);
		put64(out, p_file_base);
		out.append(64, '\0');
		put32(out, uint32_t(p_count));
		return out;
	}
	// One plain directory entry; the path field is padded to a multiple of 4.
	static void entry(std::string &r_out, const std::string &p_path, uint64_t p_ofs, uint64_t p_size) {
		const uint32_t pad = (4 - p_path.size() % 4) % 4;
		put32(r_out, uint32_t(p_path.size() + pad));
		r_out += p_path;
		r_out.append(pad, '\0');
		put64(r_out, p_ofs);
		put64(r_out, p_size);
		r_out.append(16, '\0');
		put32(r_out, 0);
	}
	// A pack of one file per (path, content), data right after the directory.
	static std::string pack_of(const std::vector<std::pair<std::string, std::string>> &p_files) {
		std::string dir;
		uint64_t ofs = 0;
		for (const auto &f : p_files) {
			entry(dir, f.first, ofs, f.second.size());
			ofs += f.second.size();
		}
		const uint64_t base = 100 + dir.size();
		std::string out = header(2, 4, 0, base, int32_t(p_files.size())) + dir;
		for (const auto &f : p_files) {
			out += f.second;
		}
		return out;
	}
};
