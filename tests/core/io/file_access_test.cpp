#include "core/io/file_access.h"

#include "core/io/file_test_env.h"
#include "test_utils.h"

#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <vector>

namespace {

// A growing in-memory file that supplies only the byte primitives, so every helper runs on the
// shared defaults of FileAccess.
class ByteFile : public FileAccess {
	QZCLASS(ByteFile, FileAccess);

	mutable uint64_t pos = 0;
	mutable bool eof = false;

protected:
	uint32_t _get_unix_permissions(const String &) override { return 0; }
	Error _set_unix_permissions(const String &, uint32_t) override { return FAILED; }
	Error _open(const String &, int) override { return OK; }
	uint64_t _get_modified_time(const String &) override { return 0; }

public:
	std::vector<uint8_t> bytes;

	bool is_open() const override { return true; }
	void seek(uint64_t p_position) override {
		pos = p_position;
		eof = false;
	}
	void seek_end(int64_t p_position) override { pos = bytes.size() + p_position; }
	uint64_t get_position() const override { return pos; }
	uint64_t get_length() const override { return bytes.size(); }
	bool eof_reached() const override { return eof; }
	uint8_t get_8() const override {
		if (pos >= bytes.size()) {
			eof = true;
			return 0;
		}
		return bytes[pos++];
	}
	Error get_error() const override { return eof ? ERR_FILE_EOF : OK; }
	void flush() override {}
	void store_8(uint8_t p_byte) override {
		if (pos >= bytes.size()) {
			bytes.resize(pos + 1);
		}
		bytes[pos++] = p_byte;
	}
	bool file_exists(const String &) override { return false; }

	using FileAccess::resolve_path;
};

Ref<ByteFile> byte_file(const std::vector<uint8_t> &p_bytes = {}) {
	Ref<ByteFile> f = memnew(ByteFile);
	f->bytes = p_bytes;
	return f;
}

Ref<ByteFile> text_file(const std::string &p_text) {
	return byte_file(std::vector<uint8_t>(p_text.begin(), p_text.end()));
}

class FileAccessTest : public TempDirTest {};

// The platform file with its path questions in reach.
class ExposedUnixFile : public FileAccessUnix {
public:
	using FileAccessUnix::_get_unix_permissions;
};

TEST_F(FileAccessTest, HelloWriteThenReadBack) {
	Error err = FAILED;
	Ref<FileAccess> f = FileAccess::open(spath("hello.txt"), FileAccess::WRITE, &err);
	ASSERT_EQ(err, OK);
	f->store_string("hello");
	EXPECT_EQ(f->close(), OK);

	f = FileAccess::open(spath("hello.txt"), FileAccess::READ, &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(f->get_as_utf8_string(), "hello");
	EXPECT_EQ(read_raw("hello.txt"), "hello");
}

// ---------------------------------------------------------------------------------------------
// Typed values: every width in both byte orders, on a real file, byte for byte.

struct IntCase {
	int width;
	bool big_endian;
	uint64_t value;
	std::vector<uint8_t> bytes;
};

TEST_F(FileAccessTest, IntegersInBothByteOrders) {
	const IntCase cases[] = {
		{ 8, false, 0xAB, { 0xAB } },
		{ 16, false, 0x0201, { 0x01, 0x02 } },
		{ 16, true, 0x0102, { 0x01, 0x02 } },
		{ 32, false, 0x04030201, { 0x01, 0x02, 0x03, 0x04 } },
		{ 32, true, 0x01020304, { 0x01, 0x02, 0x03, 0x04 } },
		{ 64, false, 0x0807060504030201, { 1, 2, 3, 4, 5, 6, 7, 8 } },
		{ 64, true, 0x0102030405060708, { 1, 2, 3, 4, 5, 6, 7, 8 } },
		{ 64, false, UINT64_MAX, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
	};
	for (const IntCase &c : cases) {
		SCOPED_TRACE(testing::Message() << c.width << (c.big_endian ? " big" : " little"));
		Ref<FileAccess> f = FileAccess::open(spath("int.bin"), FileAccess::WRITE_READ);
		ASSERT_TRUE(f.is_valid());
		f->set_big_endian(c.big_endian);
		switch (c.width) {
			case 8:
				f->store_8(uint8_t(c.value));
				break;
			case 16:
				f->store_16(uint16_t(c.value));
				break;
			case 32:
				f->store_32(uint32_t(c.value));
				break;
			default:
				f->store_64(c.value);
		}
		f->seek(0);
		std::vector<uint8_t> raw(c.bytes.size());
		EXPECT_EQ(f->get_buffer(raw.data(), raw.size()), raw.size());
		EXPECT_EQ(raw, c.bytes);

		f->seek(0);
		const uint64_t back = c.width == 8 ? f->get_8() : c.width == 16 ? f->get_16()
												  : c.width == 32		? f->get_32()
																		: f->get_64();
		EXPECT_EQ(back, c.value);
		EXPECT_EQ(f->get_position(), c.bytes.size());
	}
}

TEST(FileAccessShared, RealsFloatsAndDoubles) {
	Ref<ByteFile> f = byte_file();
	f->store_float(1.5f);
	f->store_double(-2.25);
	f->store_real(0.1f);
	EXPECT_EQ(f->bytes.size(), 16u); // A real is always written as 4 bytes.
	f->seek(0);
	EXPECT_EQ(f->get_float(), 1.5f);
	EXPECT_EQ(f->get_double(), -2.25);
	EXPECT_EQ(f->get_real(), 0.1f);

	// A reader of data that records doubles consumes 8 bytes per real.
	f->seek(0);
	f->store_double(3.0);
	f->seek(0);
	f->reals_are_double = true;
	EXPECT_EQ(f->get_real(), 3.0f);
	EXPECT_EQ(f->get_position(), 8u);

	f->seek(0);
	f->reals_are_double = false;
	f->set_big_endian(true);
	f->store_float(NAN);
	f->seek(0);
	EXPECT_TRUE(std::isnan(f->get_float()));
	EXPECT_EQ(f->bytes[0], 0x7F);
}

TEST(FileAccessShared, ReadsPastTheEndGiveZeros) {
	Ref<ByteFile> f = byte_file({ 0x01 });
	EXPECT_EQ(f->get_32(), 1u);
	EXPECT_TRUE(f->eof_reached());
	uint8_t out[4] = { 9, 9, 9, 9 };
	f->seek(0);
	EXPECT_EQ(f->get_buffer(out, 4), 1u);
}

// ---------------------------------------------------------------------------------------------
// Text: lines, words, CSV, length-prefixed strings.

TEST(FileAccessShared, Lines) {
	struct LineCase {
		std::string bytes;
		std::vector<std::string> lines;
	};
	const LineCase cases[] = {
		{ "ab\r\ncd", { "ab", "cd", "" } },
		{ "a\rb\n", { "ab", "" } },
		{ std::string("x\0y", 3), { "x", "y", "" } },
		{ "last line", { "last line", "" } },
		{ "\n\n", { "", "", "" } },
		{ "caf\xC3\xA9\n", { "caf\xC3\xA9", "" } },
	};
	for (const LineCase &c : cases) {
		SCOPED_TRACE(c.bytes);
		Ref<ByteFile> f = text_file(c.bytes);
		for (const std::string &line : c.lines) {
			EXPECT_EQ(to_std(f->get_line()), line);
		}
		EXPECT_TRUE(f->eof_reached());
	}

	// Long lines leave the in-place buffer and grow on the heap.
	for (int size : { 255, 256, 257, 1000, 70000 }) {
		std::string line(size, 'q');
		line[size - 1] = 'z';
		Ref<ByteFile> f = text_file(line + "\nnext");
		EXPECT_EQ(to_std(f->get_line()), line) << size;
		EXPECT_EQ(f->get_line(), "next");
	}
}

TEST(FileAccessShared, Words) {
	Ref<ByteFile> f = text_file("  foo\tbar\n");
	EXPECT_EQ(f->get_word(), "foo");
	EXPECT_EQ(f->get_word(), "bar");
	EXPECT_EQ(f->get_word(), "");
}

TEST(FileAccessShared, CsvRecords) {
	struct CsvCase {
		std::string text;
		const char *delim;
		std::vector<std::string> fields;
	};
	const CsvCase cases[] = {
		{ "a,\"b,c\",\"d\"\"e\",\n", ",", { "a", "b,c", "d\"e", "" } },
		{ "\"multi\nline\",x\nnext", ",", { "multi\nline", "x" } },
		{ "\n", ",", { "" } },
		{ "", ",", { "" } },
		{ "a,b;c", ";", { "a,b", "c" } },
		{ "a\"b\"c,d\"\"e", ",", { "abc", "de" } },
		{ "a\r\n", ",", { "a" } },
	};
	for (const CsvCase &c : cases) {
		SCOPED_TRACE(c.text);
		Ref<ByteFile> f = text_file(c.text);
		const Vector<String> fields = f->get_csv_line(c.delim);
		ASSERT_EQ(size_t(fields.size()), c.fields.size());
		for (size_t i = 0; i < c.fields.size(); i++) {
			EXPECT_EQ(to_std(fields[int(i)]), c.fields[i]);
		}
	}
}

TEST(FileAccessShared, CsvWritesReadBack) {
	Ref<ByteFile> f = byte_file();
	Vector<String> values;
	values.push_back("a");
	values.push_back("b,c");
	values.push_back("say \"hi\"");
	values.push_back("two\nlines");
	values.push_back(" spaced ");
	f->store_csv_line(values);
	const std::string written(f->bytes.begin(), f->bytes.end());
	EXPECT_EQ(written, "a,\"b,c\",\"say \"\"hi\"\"\",\"two\nlines\", spaced \n");

	f->seek(0);
	const Vector<String> back = f->get_csv_line();
	ASSERT_EQ(back.size(), values.size());
	for (int i = 0; i < values.size(); i++) {
		EXPECT_EQ(back[i], values[i]);
	}

	Ref<ByteFile> empty = byte_file();
	empty->store_csv_line(Vector<String>());
	EXPECT_EQ(empty->bytes, std::vector<uint8_t>{ '\n' });
}

TEST(FileAccessShared, StringsAndPascalStrings) {
	Ref<ByteFile> f = byte_file();
	f->store_string("");
	EXPECT_TRUE(f->bytes.empty());
	f->store_line("");
	EXPECT_EQ(f->bytes, std::vector<uint8_t>{ '\n' });

	Ref<ByteFile> p = byte_file();
	String e_acute;
	e_acute.parse_utf8("\xC3\xA9");
	p->store_pascal_string(e_acute);
	EXPECT_EQ(p->bytes, (std::vector<uint8_t>{ 2, 0, 0, 0, 0xC3, 0xA9 }));
	p->store_pascal_string("");
	p->seek(0);
	EXPECT_EQ(p->get_pascal_string(), e_acute);
	EXPECT_EQ(p->get_pascal_string(), "");
	EXPECT_EQ(p->get_position(), 10u);
}

TEST(FileAccessShared, Utf8RestOfFile) {
	Ref<ByteFile> f = text_file("\xEF\xBB\xBFh\xC3\xA9llo");
	String expected;
	expected.parse_utf8("h\xC3\xA9llo");
	EXPECT_EQ(f->get_as_utf8_string(), expected);
}

// ---------------------------------------------------------------------------------------------
// The platform file reads numbers, lines and words from its stream buffer, not byte by byte: it
// must agree with the shared byte-by-byte reads step for step (value, end flag, position),
// also where a line, a CR LF pair or a NUL falls on the edge of a stream buffer.

// Runs p_ops ('L' line, 'W' word, '1' '2' '4' '8' number of that many bytes, 'B' big-endian,
// 'S' seek to 0, 'E' seek to 2 before the end) and logs what each step saw.
std::vector<std::string> run_reads(Ref<FileAccess> p_file, const std::string &p_ops) {
	std::vector<std::string> log;
	for (char op : p_ops) {
		std::string value;
		switch (op) {
			case 'L':
				value = to_std(p_file->get_line());
				break;
			case 'W':
				value = to_std(p_file->get_word());
				break;
			case '1':
				value = std::to_string(p_file->get_8());
				break;
			case '2':
				value = std::to_string(p_file->get_16());
				break;
			case '4':
				value = std::to_string(p_file->get_32());
				break;
			case '8':
				value = std::to_string(p_file->get_64());
				break;
			case 'B':
				p_file->set_big_endian(true);
				break;
			case 'S':
				p_file->seek(0);
				break;
			case 'E':
				p_file->seek_end(-2);
				break;
		}
		log.push_back(std::string(1, op) + " '" + value + "' eof=" + std::to_string(p_file->eof_reached()) + " pos=" + std::to_string(p_file->get_position()));
	}
	return log;
}

TEST_F(FileAccessTest, PlatformReadsAgreeWithTheSharedReads) {
	struct ReadCase {
		const char *name;
		std::string bytes;
		std::string ops;
	};
	const std::string a4094(4094, 'a');
	const std::string a4095(4095, 'a');
	const ReadCase cases[] = {
		{ "lines", "ab\r\ncd\n\nlast", "LLLLL" },
		{ "empty file", "", "LL1" },
		{ "CR LF split by the buffer edge", a4095 + "\r\nnext\n", "L1LL" },
		{ "CR LF at the buffer edge", a4094 + "\r\nnext", "LLL" },
		{ "line across the buffer edge", std::string(10000, 'x') + "\ny", "LLL" },
		{ "long line with CRs", std::string(70000, 'q') + "\r\r" + std::string(5000, 'r') + "\n", "LL" },
		{ "last line without LF", "one\ntwo", "LL1L" },
		{ "NUL in a line", std::string("ab\0cd\nef", 8), "L12L1LL" },
		{ "NUL ends the file", a4095 + std::string(1, '\0'), "L1L" },
		{ "NUL then the end", std::string("x\0", 2), "LL" },
		{ "NUL across the buffer edge", a4094 + std::string("\0zz\r\n", 5), "LL" },
		{ "only CRs", "\r\r\n\r", "LLL" },
		{ "stale end flag after a seek to the end", "abcd\nef", "LLLEL1SL" },
		{ "words", "  foo\tbar\n" + std::string(5000, 'w') + " z", "WWWWW" },
		{ "line then word then number", "k v\n\x01\x02\x03\x04\x05", "LW4L" },
		{ "numbers", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", "12481" },
		{ "numbers big-endian", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", "B1248S8" },
		{ "numbers cut by the end", "\x01\x02\x03", "4S8S12" },
		{ "numbers cut by the end, big-endian", "\x01\x02\x03\x04\x05", "B8S2482" },
	};
	for (const ReadCase &c : cases) {
		SCOPED_TRACE(c.name);
		write_raw("read.bin", c.bytes);
		Ref<FileAccess> platform = FileAccess::open(spath("read.bin"), FileAccess::READ);
		ASSERT_TRUE(platform.is_valid());
		EXPECT_EQ(run_reads(platform, c.ops), run_reads(text_file(c.bytes), c.ops));
	}
}

// ---------------------------------------------------------------------------------------------
// Digests and the static path questions.

TEST_F(FileAccessTest, Digests) {
	write_raw("empty", "");
	EXPECT_EQ(FileAccess::get_md5(spath("empty")), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(FileAccess::get_sha256(spath("empty")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	EXPECT_EQ(FileAccess::get_md5(spath("missing")), "");
	EXPECT_EQ(FileAccess::get_sha256(spath("missing")), "");

	// Two chunks: 32768 bytes, then the rest.
	std::string big(40000, 'x');
	for (size_t i = 0; i < big.size(); i++) {
		big[i] = char('a' + i % 26);
	}
	write_raw("big", big);
	const String text(big.c_str());
	EXPECT_EQ(FileAccess::get_md5(spath("big")), text.md5_text());
	EXPECT_EQ(FileAccess::get_sha256(spath("big")), text.sha256_text());
}

// Digests of the bytes (i * 7 + 3) % 251, as md5sum and sha256sum print them: below, at and
// across the 32768-byte reading chunk.
TEST_F(FileAccessTest, DigestsAgreeWithTheCommandLineTools) {
	const struct {
		size_t size;
		const char *md5;
		const char *sha256;
	} cases[] = {
		{ 0, "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
		{ 4095, "9ded1152a27d42112a35075b1e00196d", "fda2f7f5982479f182905d154d243e353b007c614849a520148f83fd1ece4abb" },
		{ 32768, "4076dcd5b2407b76c32e962ad7078dad", "4f4e63eece56f25e5d98264c62891f846c1b9566ca7501d42c890ed79ef7e21e" },
		{ 40000, "a475b8789602d1420512c075b82110ba", "59c4516c8412e19369a4a7e7ae1501f55dc93e4c5b100ac11954277076fecf24" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.size);
		std::string bytes(c.size, '\0');
		for (size_t i = 0; i < c.size; i++) {
			bytes[i] = char((i * 7 + 3) % 251);
		}
		write_raw("d.bin", bytes);
		EXPECT_EQ(FileAccess::get_md5(spath("d.bin")), c.md5);
		EXPECT_EQ(FileAccess::get_sha256(spath("d.bin")), c.sha256);
	}
}

TEST_F(FileAccessTest, ExistsTimesAndPermissions) {
	write_raw("f", "1");
	EXPECT_TRUE(FileAccess::exists(spath("f")));
	EXPECT_FALSE(FileAccess::exists(spath("nope")));
	EXPECT_FALSE(FileAccess::exists(String::from_utf8(dir.c_str())));

	struct stat st = {};
	ASSERT_EQ(stat(path("f").c_str(), &st), 0);
	EXPECT_EQ(FileAccess::get_modified_time(spath("f")), uint64_t(st.st_mtime));
	EXPECT_EQ(FileAccess::get_modified_time(spath("nope")), 0u);

	Ref<ExposedUnixFile> fa = memnew(ExposedUnixFile);
	struct PermCase {
		uint32_t set;
		uint32_t reported;
	};
	for (PermCase c : { PermCase{ 0644, 0644 }, PermCase{ 04755, 0755 }, PermCase{ 02755, 02755 } }) {
		ASSERT_EQ(FileAccess::set_unix_permissions(spath("f"), c.set), OK);
		ASSERT_EQ(stat(path("f").c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 07777, c.set);
		// Asked of an object that is not open: it looks at the path.
		EXPECT_EQ(fa->_get_unix_permissions(spath("f")), c.reported);
	}
	EXPECT_EQ(FileAccess::set_unix_permissions(spath("nope"), 0644), FAILED);
}

TEST_F(FileAccessTest, ResolvePathPerAccessKind) {
	Ref<ByteFile> f = byte_file();
	EXPECT_EQ(f->resolve_path("a\\b\\c"), "a/b/c");
	EXPECT_EQ(f->resolve_path("res://x"), "res://x");

	f->set_access_kind(FileAccess::ACCESS_RESOURCES);
	// No project yet: resource paths stay as they are.
	EXPECT_EQ(f->resolve_path("res://a\\b"), "res://a/b");
	FileAccess::set_path_root_funcs([]() { return String("/p"); }, []() { return String("/home/u/data"); });
	EXPECT_EQ(f->resolve_path("res://a\\b"), "/p/a/b");
	EXPECT_EQ(f->resolve_path("res://a/res://b"), "/p/a/res://b"); // Only the leading prefix.
	EXPECT_EQ(f->resolve_path("res://a/user://b"), "/p/a/user://b");
	EXPECT_EQ(f->resolve_path("user://a"), "user://a");

	f->set_access_kind(FileAccess::ACCESS_USERDATA);
	EXPECT_EQ(f->resolve_path("user://save.dat"), "/home/u/data/save.dat");
	EXPECT_EQ(f->resolve_path("/abs"), "/abs");

	FileAccess::set_path_root_funcs([]() { return String(); }, nullptr);
	EXPECT_EQ(f->resolve_path("user://save.dat"), "save.dat");
	f->set_access_kind(FileAccess::ACCESS_RESOURCES);
	EXPECT_EQ(f->resolve_path("res://icon.png"), "icon.png");
}

TEST_F(FileAccessTest, UserPathsReachTheUserDirectory) {
	static std::string user_dir;
	user_dir = dir;
	FileAccess::set_path_root_funcs(nullptr, []() { return String::from_utf8(user_dir.c_str()); });
	Ref<FileAccess> f = FileAccess::open("user://settings.cfg", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_access_kind(), FileAccess::ACCESS_USERDATA);
	EXPECT_EQ(f->get_path(), "user://settings.cfg");
	EXPECT_EQ(f->get_path_absolute(), spath("settings.cfg"));
	f->store_line("x=1");
	f.unref();
	EXPECT_EQ(read_raw("settings.cfg"), "x=1\n");
}

// ---------------------------------------------------------------------------------------------
// The platform file: opening, end of file, positions.

TEST_F(FileAccessTest, OpenFailures) {
	Ref<FileAccess> f = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(f->reopen_path(String::from_utf8(dir.c_str()), FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_FALSE(f->is_open());
	EXPECT_EQ(f->get_error(), OK);

	EXPECT_EQ(f->reopen_path(spath("missing"), FileAccess::READ), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(f->get_error(), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(f->reopen_path(spath("no/such/dir"), FileAccess::WRITE), ERR_FILE_NOT_FOUND);
	write_raw("f", "");
	EXPECT_EQ(f->reopen_path(spath("f"), 4), ERR_INVALID_PARAMETER);

	Error err = OK;
	EXPECT_TRUE(FileAccess::open(spath("missing"), FileAccess::READ, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);

	ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
	EXPECT_EQ(f->reopen_path(spath("pipe"), FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_FALSE(f->file_exists(spath("pipe")));
	EXPECT_FALSE(f->file_exists(String::from_utf8(dir.c_str())));
	ASSERT_EQ(symlink(path("f").c_str(), path("link").c_str()), 0);
	EXPECT_TRUE(f->file_exists(spath("link")));
}

TEST_F(FileAccessTest, EndOfFileAndPositions) {
	write_raw("f", "abc");
	Ref<FileAccess> f = FileAccess::open(spath("f"), FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	f->seek(1);
	EXPECT_EQ(f->get_length(), 3u);
	EXPECT_EQ(f->get_position(), 1u); // The length does not move the position.
	EXPECT_EQ(f->get_8(), 'b');
	EXPECT_EQ(f->get_8(), 'c');
	EXPECT_FALSE(f->eof_reached());
	EXPECT_EQ(f->get_8(), 0);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	f->seek_end(0);
	EXPECT_TRUE(f->eof_reached());
	f->seek(0);
	EXPECT_FALSE(f->eof_reached());

	uint8_t buf[8];
	EXPECT_EQ(f->get_buffer(buf, 8), 3u);
	EXPECT_TRUE(f->eof_reached());
}

TEST_F(FileAccessTest, ReopenClosesFirstAndDescriptorsAreNotInherited) {
	write_raw("a", "A");
	write_raw("b", "B");
	Ref<FileAccess> f = FileAccess::open(spath("a"), FileAccess::READ);
	ASSERT_EQ(f->reopen_path(spath("b"), FileAccess::READ), OK);
	EXPECT_EQ(f->get_8(), 'B');

	// Every descriptor this process opened for the file carries close-on-exec.
	const std::string target = path("b");
	int checked = 0;
	for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
		std::error_code ec;
		if (std::filesystem::read_symlink(entry.path(), ec).string() == target) {
			const int fd = std::stoi(entry.path().filename().string());
			EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
			checked++;
		}
	}
	EXPECT_EQ(checked, 1);
}

// ---------------------------------------------------------------------------------------------
// Saving: through a temporary beside the target, renamed over it only when all went well.

TEST_F(FileAccessTest, SafeSaveReplacesTheFileOnlyAtClose) {
	write_raw("cfg", "old");
	ASSERT_EQ(chmod(path("cfg").c_str(), 0640), 0);

	Error err = FAILED;
	Ref<FileAccess> f = FileAccess::open_for_save(spath("cfg"), &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(f->get_path_absolute(), spath("cfg.tmp"));
	f->store_string("new content");
	f->flush();
	EXPECT_TRUE(exists_raw("cfg.tmp"));
	EXPECT_EQ(read_raw("cfg"), "old");

	EXPECT_EQ(f->close(), OK);
	EXPECT_EQ(read_raw("cfg"), "new content");
	EXPECT_FALSE(exists_raw("cfg.tmp"));
	struct stat st = {};
	ASSERT_EQ(stat(path("cfg").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0640u);
	EXPECT_EQ(f->close(), OK); // Closing again changes nothing.

	// Saving through a link replaces what it leads to; the link stays.
	ASSERT_EQ(symlink(path("cfg").c_str(), path("cfg_link").c_str()), 0);
	f = FileAccess::open_for_save(spath("cfg_link"));
	ASSERT_TRUE(f.is_valid());
	f->store_string("via link");
	EXPECT_EQ(f->close(), OK);
	EXPECT_EQ(read_raw("cfg"), "via link");
	EXPECT_TRUE(std::filesystem::is_symlink(path("cfg_link")));
}

TEST_F(FileAccessTest, SaveAndSwapSwitchCoversWriteOnly) {
	write_raw("a", "old");
	FileAccess::set_save_and_swap(true);
	Ref<FileAccess> f = FileAccess::open(spath("a"), FileAccess::WRITE);
	f->store_string("new");
	EXPECT_EQ(read_raw("a"), "old");
	f.unref();
	EXPECT_EQ(read_raw("a"), "new");
	EXPECT_FALSE(exists_raw("a.tmp"));

	f = FileAccess::open(spath("a"), FileAccess::WRITE_READ);
	EXPECT_EQ(f->get_path_absolute(), spath("a"));
	f.unref();
	EXPECT_FALSE(exists_raw("a.tmp"));
}

TEST_F(FileAccessTest, FailedSaveKeepsTheOldFile) {
	write_raw("cfg", "precious");
	ReportCapture capture;
	Error close_err = OK;
	{
		FileSizeLimit limit(1000);
		Ref<FileAccess> f = FileAccess::open_for_save(spath("cfg"));
		ASSERT_TRUE(f.is_valid());
		const std::vector<uint8_t> block(100000, 'z');
		f->store_buffer(block.data(), block.size());
		f->store_line("more");
		close_err = f->close();
	}
	EXPECT_EQ(close_err, ERR_FILE_CANT_WRITE);
	EXPECT_EQ(read_raw("cfg"), "precious");
	EXPECT_FALSE(exists_raw("cfg.tmp"));
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed.");
	EXPECT_EQ(capture.reports.back().message, "Could not save '" + path("cfg") + "': the previous file is kept.");
}

TEST_F(FileAccessTest, FailedRenameKeepsBothFiles) {
	write_raw("cfg", "old");
	ReportCapture capture;
	Ref<FileAccess> f = FileAccess::open_for_save(spath("cfg"));
	ASSERT_TRUE(f.is_valid());
	f->store_string("new");
	// Something else puts a directory where the file was; the new content must not vanish.
	ASSERT_EQ(unlink(path("cfg").c_str()), 0);
	ASSERT_EQ(mkdir(path("cfg").c_str(), 0755), 0);
	write_raw("cfg/inside", "");
	EXPECT_EQ(f->close(), ERR_FILE_CANT_WRITE);
	EXPECT_EQ(read_raw("cfg.tmp"), "new");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"rename_error != 0\" is true.");
	EXPECT_EQ(capture.reports.back().function, "_close");
}

TEST_F(FileAccessTest, FailedPlainWriteIsReported) {
	ReportCapture capture;
	Ref<FileAccess> f = FileAccess::open(spath("big"), FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	{
		FileSizeLimit limit(10);
		const std::vector<uint8_t> block(100000, 'z');
		f->store_buffer(block.data(), block.size());
		EXPECT_EQ(f->get_error(), ERR_FILE_CANT_WRITE);
		EXPECT_EQ(f->close(), ERR_FILE_CANT_WRITE);
	}
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"fwrite(p_src, 1, p_length, f) != p_length\" is true.");
	EXPECT_EQ(capture.reports[0].file, "drivers/unix/file_access_unix.cpp");
}

// ---------------------------------------------------------------------------------------------
// Errors with their exact texts.

TEST(FileAccessShared, RefusedCallsReportExactTexts) {
	ReportCapture capture;
	Ref<ByteFile> f = byte_file({ 'a', ',', 'b' });

	EXPECT_EQ(f->get_buffer(nullptr, 1), UINT64_MAX);
	f->store_buffer(nullptr, 1);
	EXPECT_EQ(f->get_csv_line(",;").size(), 0);
	EXPECT_EQ(f->get_csv_line("\"").size(), 0);
	EXPECT_EQ(f->get_position(), 0u); // Nothing was read.
	f->store_csv_line(Vector<String>(), "");

	ASSERT_EQ(capture.count(), 5u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!p_dst && p_length > 0\" is true. Returning: -1");
	EXPECT_EQ(capture.reports[0].file, "core/io/file_access.cpp");
	EXPECT_EQ(capture.reports[1].error, "Condition \"!p_src && p_length > 0\" is true.");
	EXPECT_EQ(capture.reports[2].error, "Condition \"p_delim.length() != 1\" is true. Returning: Vector<String>()");
	EXPECT_EQ(capture.reports[2].message, "Only single character delimiters are supported to parse CSV lines.");
	EXPECT_EQ(capture.reports[3].error, "Condition \"p_delim[0] == '\"'\" is true. Returning: Vector<String>()");
	EXPECT_EQ(capture.reports[3].message, "The double quotation mark character (\") is not supported as a delimiter for CSV lines.");
	EXPECT_EQ(capture.reports[4].error, "Condition \"p_delim.length() != 1\" is true.");
	EXPECT_EQ(f->bytes.size(), 3u);

	capture.clear();
	f->seek(1);
	EXPECT_EQ(f->get_as_utf8_string(), "");
	EXPECT_EQ(capture.last_error(), "Condition \"r != len\" is true. Returning: String()");
}

TEST(FileAccessShared, LengthPrefixPastTheEndIsRefused) {
	ReportCapture capture;
	Ref<ByteFile> f = byte_file({ 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b' });
	EXPECT_EQ(f->get_pascal_string(), "");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"sl > remaining || sl >= uint32_t(INT_MAX)\" is true. Returning: String()");
	EXPECT_EQ(capture.reports.back().message, "The string length read from the file runs past its end.");

	capture.clear();
	Ref<ByteFile> g = byte_file({ 3, 0, 0, 0, 'a', 'b' });
	EXPECT_EQ(g->get_pascal_string(), "");
	EXPECT_EQ(capture.count(), 1u);
}

TEST_F(FileAccessTest, MissingFileClassReportsExactTexts) {
	ReportCapture capture;
	FileAccess::set_create_func(FileAccess::ACCESS_FILESYSTEM, nullptr);
	Error err = OK;
	EXPECT_TRUE(FileAccess::open(spath("x"), FileAccess::READ, &err).is_null());
	EXPECT_EQ(err, ERR_CANT_CREATE);
	EXPECT_EQ(FileAccess::get_modified_time(spath("x")), 0u);
	EXPECT_EQ(FileAccess::set_unix_permissions(spath("x"), 0644), ERR_CANT_CREATE);
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);

	const std::string message = "Cannot create FileAccess for path '" + path("x") + "'.";
	ASSERT_EQ(capture.count(), 3u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"fa.is_null()\" is true. Returning: Ref<FileAccess>()");
	EXPECT_EQ(capture.reports[1].error, "Condition \"fa.is_null()\" is true. Returning: 0");
	EXPECT_EQ(capture.reports[2].error, "Condition \"fa.is_null()\" is true. Returning: ERR_CANT_CREATE");
	for (const CapturedReport &r : capture.reports) {
		EXPECT_EQ(r.message, message);
	}
}

TEST_F(FileAccessTest, PlatformFileReportsExactTexts) {
	ReportCapture capture;
	Ref<FileAccess> f = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(f->get_8(), 0);
	EXPECT_EQ(f->get_length(), 0u);
	uint8_t b;
	EXPECT_EQ(f->get_buffer(&b, 1), UINT64_MAX);
	f->store_8(1);
	ASSERT_EQ(capture.count(), 4u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!f\" is true. Returning: 0");
	EXPECT_EQ(capture.reports[0].message, "File must be opened before use.");
	EXPECT_EQ(capture.reports[0].file, "drivers/unix/file_access_unix.cpp");
	EXPECT_EQ(capture.reports[1].error, "Condition \"!f\" is true. Returning: 0");
	EXPECT_EQ(capture.reports[2].error, "Condition \"!f\" is true. Returning: -1");
	EXPECT_EQ(capture.reports[3].error, "Condition \"!f\" is true.");

	capture.clear();
	Ref<FileAccess> fa = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	write_raw("f", "x");
	ASSERT_EQ(fa->reopen_path(spath("f"), FileAccess::READ), OK);
	EXPECT_EQ(fa->get_buffer(nullptr, 1), UINT64_MAX);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_dst && p_length > 0\" is true. Returning: -1");
}

// Misuse and failures of the number and text reads and writes report as the byte calls do.
TEST_F(FileAccessTest, PlatformNumbersAndLinesReportAsBytes) {
	ReportCapture capture;
	Ref<FileAccess> f = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(f->get_32(), 0u);
	EXPECT_EQ(f->get_line(), "");
	f->store_16(1);
	ASSERT_EQ(capture.count(), 7u);
	for (size_t i = 0; i < 7; i++) {
		EXPECT_EQ(capture.reports[i].message, "File must be opened before use.");
		EXPECT_EQ(capture.reports[i].function, i < 5 ? "get_8" : "store_8");
	}

	capture.clear();
	f = FileAccess::open(spath("big"), FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	{
		FileSizeLimit limit(10);
		for (int i = 0; i < 10000; i++) {
			f->store_32(uint32_t(i));
		}
		EXPECT_EQ(f->get_error(), ERR_FILE_CANT_WRITE);
		EXPECT_EQ(f->close(), ERR_FILE_CANT_WRITE);
	}
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"fwrite(&p_dest, 1, 1, f) != 1\" is true.");
	EXPECT_EQ(capture.reports[0].function, "store_8");
}

} // namespace
