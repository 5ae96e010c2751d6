#include "core/io/pck_packer.h"

#include "core/io/file_access_encrypted.h"
#include "core/io/pack_test_env.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PCKPackerTest : public PackTest {
protected:
	struct Entry {
		std::string path;
		uint32_t path_field = 0;
		uint64_t ofs = 0;
		uint64_t size = 0;
		uint32_t flags = 0;
	};

	template <class T>
	static T at(const std::string &p_raw, size_t p_ofs) {
		T v = 0;
		memcpy(&v, p_raw.data() + p_ofs, sizeof(T));
		return v;
	}

	// The plain directory of a written pack.
	static std::vector<Entry> directory(const std::string &p_raw) {
		std::vector<Entry> entries;
		const uint32_t count = at<uint32_t>(p_raw, 96);
		size_t p = 100;
		for (uint32_t i = 0; i < count; i++) {
			Entry e;
			e.path_field = at<uint32_t>(p_raw, p);
			e.path = std::string(p_raw.data() + p + 4);
			p += 4 + e.path_field;
			e.ofs = at<uint64_t>(p_raw, p);
			e.size = at<uint64_t>(p_raw, p + 8);
			e.flags = at<uint32_t>(p_raw, p + 32);
			p += 36;
			entries.push_back(e);
		}
		return entries;
	}

	std::string source(const std::string &p_name, size_t p_size) {
		std::string content(p_size, '\0');
		for (size_t i = 0; i < p_size; i++) {
			content[i] = char('a' + i % 26);
		}
		write_raw(p_name, content);
		return content;
	}
};

TEST_F(PCKPackerTest, HelloPackThenReadThroughResPaths) {
	const std::string text = source("hello.txt", 12);
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ASSERT_EQ(packer->pck_start(spath("game.pck")), OK);
	ASSERT_EQ(packer->add_file("res://hello.txt", spath("hello.txt")), OK);
	ASSERT_EQ(packer->flush(), OK);

	ASSERT_TRUE(packed->add_pack(spath("game.pck"), true, 0));
	Ref<FileAccess> f = FileAccess::open("res://hello.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(to_std(f->get_as_utf8_string()), text);
}

TEST_F(PCKPackerTest, OffsetsFollowTheAlignment) {
	source("ten.bin", 10);
	source("sixtyfour.bin", 64);
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ASSERT_EQ(packer->pck_start(spath("a.pck"), 32), OK);
	ASSERT_EQ(packer->add_file("res://p10", spath("ten.bin")), OK);
	ASSERT_EQ(packer->add_file("res://e10", spath("ten.bin"), true), OK);
	ASSERT_EQ(packer->add_file("res://p64", spath("sixtyfour.bin")), OK);
	ASSERT_EQ(packer->add_file("res://end", spath("ten.bin")), OK);
	ASSERT_EQ(packer->flush(), OK);

	const std::string raw = read_raw("a.pck");
	EXPECT_EQ(raw.substr(0, 4), "QZPC");
	EXPECT_EQ(at<uint32_t>(raw, 4), 2u);
	EXPECT_EQ(at<uint32_t>(raw, 8), 4u);
	EXPECT_EQ(at<uint32_t>(raw, 20), 0u);
	const uint64_t base = at<uint64_t>(raw, 24);
	EXPECT_EQ(base % 32, 0u);

	// A plain 10-byte file takes 32; an encrypted one 16 + 40 = 56, padded to 64; 64 bytes need
	// no pad.
	const std::vector<Entry> dir = directory(raw);
	ASSERT_EQ(dir.size(), 4u);
	const uint64_t expected_ofs[] = { 0, 32, 96, 160 };
	for (size_t i = 0; i < dir.size(); i++) {
		EXPECT_EQ(dir[i].ofs, expected_ofs[i]) << dir[i].path;
	}
	EXPECT_EQ(dir[1].flags, 1u);
	EXPECT_EQ(dir[1].size, 10u);
	EXPECT_EQ(raw.size(), base + 192);

	// Every entry reads back, the encrypted one at its plain length.
	ASSERT_TRUE(packed->add_pack(spath("a.pck"), true, 0));
	for (const char *name : { "res://p10", "res://e10", "res://end" }) {
		Ref<FileAccess> f = FileAccess::open(name, FileAccess::READ);
		ASSERT_TRUE(f.is_valid()) << name;
		EXPECT_EQ(f->get_length(), 10u);
		EXPECT_EQ(to_std(f->get_as_utf8_string()), "abcdefghij");
	}
}

TEST_F(PCKPackerTest, PathFieldsArePaddedToFourBytes) {
	source("s.bin", 1);
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ASSERT_EQ(packer->pck_start(spath("p.pck"), 1), OK);
	ASSERT_EQ(packer->add_file("res://ab", spath("s.bin")), OK);				   // 8 bytes
	ASSERT_EQ(packer->add_file("res://abc", spath("s.bin")), OK);				   // 9 bytes
	ASSERT_EQ(packer->add_file(String::from_utf8("res://é"), spath("s.bin")), OK); // 8 bytes of UTF-8
	ASSERT_EQ(packer->flush(), OK);
	const std::string raw = read_raw("p.pck");
	const std::vector<Entry> dir = directory(raw);
	ASSERT_EQ(dir.size(), 3u);
	EXPECT_EQ(dir[0].path_field, 8u);
	EXPECT_EQ(dir[1].path_field, 12u);
	EXPECT_EQ(dir[1].path, "res://abc");
	EXPECT_EQ(dir[2].path_field, 8u);
	// Alignment 1: no padding anywhere.
	EXPECT_EQ(raw.size(), at<uint64_t>(raw, 24) + 3);

	ASSERT_TRUE(packed->add_pack(spath("p.pck"), true, 0));
	EXPECT_TRUE(FileAccess::exists(String::from_utf8("res://é")));
}

TEST_F(PCKPackerTest, EncryptedDirectoryRoundTrip) {
	source("one.txt", 30);
	source("two.txt", 5000);
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ASSERT_EQ(packer->pck_start(spath("e.pck"), 16, "", true), OK);
	ASSERT_EQ(packer->add_file("res://one.txt", spath("one.txt"), true), OK);
	ASSERT_EQ(packer->add_file("res://dir/two.txt", spath("two.txt")), OK);
	ASSERT_EQ(packer->flush(), OK);

	const std::string raw = read_raw("e.pck");
	EXPECT_EQ(at<uint32_t>(raw, 20), 1u);
	EXPECT_EQ(raw.find("res://"), std::string::npos);

	ASSERT_TRUE(packed->add_pack(spath("e.pck"), true, 0));
	EXPECT_EQ(FileAccess::open("res://one.txt", FileAccess::READ)->get_length(), 30u);
	EXPECT_EQ(FileAccess::open("res://dir/two.txt", FileAccess::READ)->get_as_utf8_string().length(), 5000);
}

TEST_F(PCKPackerTest, KeysInEitherCaseDecodeAlike) {
	source("k.txt", 20);
	std::string upper, lower;
	for (int i = 0; i < 32; i++) {
		upper += "A7";
		lower += "a7";
	}
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(0xA7);
	}
	for (const std::string &text : { upper, lower }) {
		Ref<PCKPacker> packer = memnew(PCKPacker);
		ASSERT_EQ(packer->pck_start(spath("k.pck"), 1, String(text.c_str())), OK);
		ASSERT_EQ(packer->add_file("res://k.txt", spath("k.txt"), true), OK);
		ASSERT_EQ(packer->flush(), OK);

		// The entry's block opens with the key's bytes.
		const std::string raw = read_raw("k.pck");
		Ref<FileAccess> f = FileAccess::open(spath("k.pck"), FileAccess::READ);
		f->seek(at<uint64_t>(raw, 24) + directory(raw)[0].ofs);
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		ASSERT_EQ(fae->open_and_parse(f, key, FileAccessEncrypted::MODE_DECRYPT, false), OK);
		EXPECT_EQ(to_std(fae->get_as_utf8_string()), "abcdefghijklmnopqrst");
	}
	// A pack under another key does not open with the build's key.
	ASSERT_TRUE(packed->add_pack(spath("k.pck"), true, 0));
	ReportCapture capture;
	Ref<FileAccess> f = packed->try_open_path("res://k.txt");
	EXPECT_FALSE(f->is_open());
	EXPECT_EQ(capture.reports.back().message, "Can't open encrypted pack-referenced file '" + path("k.pck") + "'.");
}

TEST_F(PCKPackerTest, EmptyPackIsHeaderCountAndPadding) {
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ASSERT_EQ(packer->pck_start(spath("empty.pck"), 64), OK);
	ASSERT_EQ(packer->flush(), OK);
	const std::string raw = read_raw("empty.pck");
	EXPECT_EQ(raw.size(), 128u);
	EXPECT_EQ(at<uint64_t>(raw, 24), raw.size());
	EXPECT_EQ(at<uint32_t>(raw, 96), 0u);
	EXPECT_TRUE(packed->add_pack(spath("empty.pck"), true, 0));
}

TEST_F(PCKPackerTest, RefusedArguments) {
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ReportCapture capture;

	const std::string hex63(63, 'a');
	const std::string bad_digit = std::string(63, 'a') + "g";
	const std::string signed_key = "-" + std::string(63, 'a');
	for (const std::string &key : { hex63, bad_digit, signed_key }) {
		capture.clear();
		EXPECT_EQ(packer->pck_start(spath("x.pck"), 32, String(key.c_str())), ERR_CANT_CREATE) << key;
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports.back().message, "Invalid Encryption Key (must be 64 characters long).");
	}
	EXPECT_EQ(capture.last_error().rfind("Condition \"", 0), 0u);
	capture.clear();
	packer->pck_start(spath("x.pck"), 32, String(hex63.c_str()));
	EXPECT_EQ(capture.last_error(), "Condition \"(p_key.is_empty() || !p_key.is_valid_hex_number(false) || p_key.length() != 64)\" is true. Returning: ERR_CANT_CREATE");

	capture.clear();
	EXPECT_EQ(packer->pck_start(spath("x.pck"), 0), ERR_CANT_CREATE);
	EXPECT_EQ(capture.last_error(), "Condition \"p_alignment <= 0\" is true. Returning: ERR_CANT_CREATE");
	EXPECT_EQ(capture.reports.back().message, "Invalid alignment, must be greater then 0.");

	capture.clear();
	EXPECT_EQ(packer->pck_start(spath("no/such/dir/x.pck")), ERR_CANT_CREATE);
	EXPECT_EQ(capture.reports.back().message, "Can't open file to write: " + path("no/such/dir/x.pck") + ".");

	capture.clear();
	EXPECT_EQ(packer->flush(), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"file.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports.back().message, "File must be opened before use.");

	ASSERT_EQ(packer->pck_start(spath("y.pck")), OK);
	EXPECT_EQ(packer->add_file("res://missing", spath("missing.bin")), ERR_FILE_CANT_OPEN);
	ASSERT_EQ(packer->flush(), OK);
	EXPECT_EQ(packer->flush(), ERR_INVALID_PARAMETER);
	EXPECT_EQ(read_raw("y.pck").size(), 128u); // Header, count 0, padded to 32.
}

TEST_F(PCKPackerTest, SourceThatShrankBeforeFlushFails) {
	source("s.bin", 100);
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ASSERT_EQ(packer->pck_start(spath("s.pck")), OK);
	ASSERT_EQ(packer->add_file("res://s.bin", spath("s.bin")), OK);
	source("s.bin", 50);
	ReportCapture capture;
	EXPECT_EQ(packer->flush(), ERR_FILE_CORRUPT);
	EXPECT_EQ(capture.reports.back().message, "Source file '" + path("s.bin") + "' is shorter than when it was added.");
}

TEST_F(PCKPackerTest, ScriptsReachTheMethodsByName) {
	ClassDB::register_class<PCKPacker>();
	for (const char *m : { "pck_start", "add_file", "flush" }) {
		EXPECT_TRUE(ClassDB::has_method("PCKPacker", m, true)) << m;
	}
	source("a.txt", 3);
	Ref<PCKPacker> packer = memnew(PCKPacker);
	EXPECT_EQ(packer->call("pck_start", spath("s.pck")), Variant(int64_t(OK)));
	EXPECT_EQ(packer->call("add_file", "res://a.txt", spath("a.txt")), Variant(int64_t(OK)));
	EXPECT_EQ(packer->call("flush"), Variant(int64_t(OK)));
	ASSERT_TRUE(packed->add_pack(spath("s.pck"), true, 0));
	EXPECT_TRUE(FileAccess::exists("res://a.txt"));

	// The key's default shows as empty: the build's key never appears in reflection.
	MethodBind *bind = ClassDB::get_method("PCKPacker", "pck_start");
	ASSERT_NE(bind, nullptr);
	ASSERT_EQ(bind->get_default_argument_count(), 3);
	for (int i = 0; i < bind->get_default_arguments().size(); i++) {
		const Variant &def = bind->get_default_arguments()[i];
		if (def.get_type() == Variant::STRING) {
			EXPECT_EQ(def, Variant(String()));
		}
	}
}

} // namespace
