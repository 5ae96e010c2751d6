#include "core/core_bind.h"

#include "core/math/vector2.h"

#include "tests/core/bind/bind_test_env.h"
#include "tests/core/string/line_capture.h"
#include "tests/file_size_limit.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using core_bind::File;

class FileBindTest : public BindTempDirTest {
protected:
	ReportCapture reports;
	Ref<File> file;

	void SetUp() override {
		BindTempDirTest::SetUp();
		file.instantiate();
	}

	static PackedByteArray bytes(std::initializer_list<uint8_t> p_bytes) {
		PackedByteArray a;
		for (uint8_t b : p_bytes) {
			a.push_back(b);
		}
		return a;
	}
};

TEST_F(FileBindTest, HelloWriteThenReadThroughMethodCalls) {
	ASSERT_EQ(int(file->call("open", spath("hello.txt"), int(File::WRITE))), int(OK));
	file->call("store_line", "hello");
	file->call("store_string", "world");
	file->call("close");
	EXPECT_EQ(read_raw("hello.txt"), "hello\nworld");

	ASSERT_EQ(int(file->call("open", spath("hello.txt"), int(File::READ))), int(OK));
	EXPECT_EQ(String(file->call("get_line")), "hello");
	EXPECT_EQ(String(file->call("get_as_text")), "hello\nworld");
	EXPECT_TRUE(bool(File::file_exists(spath("hello.txt"))));
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(FileBindTest, RegisteredShape) {
	File::initialize_class();
	EXPECT_EQ(ClassDB::get_integer_constant("File", "WRITE_READ"), 7);
	EXPECT_EQ(ClassDB::get_integer_constant("File", "COMPRESSION_GZIP"), 3);
	MethodBind *exists = ClassDB::get_method("File", "file_exists");
	ASSERT_NE(exists, nullptr);
	EXPECT_TRUE(exists->is_static());
	MethodBind *open_compressed = ClassDB::get_method("File", "open_compressed");
	ASSERT_NE(open_compressed, nullptr);
	EXPECT_EQ(open_compressed->get_default_argument_count(), 1);
	EXPECT_TRUE(ClassDB::has_property("File", "big_endian"));
}

TEST_F(FileBindTest, ByteOrderFollowsTheFlag) {
	file->set_big_endian(true);
	ASSERT_EQ(file->open(spath("be.bin"), File::WRITE), OK);
	file->store_16(0x0102);
	file->store_32(0x03040506);
	file->set_big_endian(false);
	file->store_16(0x0102);
	file->close();
	EXPECT_EQ(read_raw("be.bin"), std::string("\x01\x02\x03\x04\x05\x06\x02\x01", 8));
	// The flag survives closing: a new open reads big-endian again.
	file->set_big_endian(true);
	ASSERT_EQ(file->open(spath("be.bin"), File::READ), OK);
	EXPECT_TRUE(file->is_big_endian());
	EXPECT_EQ(file->get_16(), 0x0102);
}

TEST_F(FileBindTest, VarRecordsRoundTrip) {
	const Variant values[] = { 42, "text", Vector2(1, 2), Variant() };
	ASSERT_EQ(file->open(spath("vars.bin"), File::WRITE_READ), OK);
	for (const Variant &v : values) {
		file->store_var(v);
	}
	file->seek(0);
	// Each record starts with its 32-bit length, little-endian by default.
	EXPECT_EQ(file->get_32(), 8u);
	file->seek(0);
	for (const Variant &v : values) {
		EXPECT_EQ(file->get_var(), v);
	}
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(FileBindTest, BuffersAndText) {
	write_raw("data.bin", "line one\r\nline two\r\n");
	ASSERT_EQ(file->open(spath("data.bin"), File::READ), OK);
	file->seek(5);
	EXPECT_EQ(file->get_as_text(), "line one\nline two\n");
	EXPECT_EQ(file->get_position(), 5u);

	EXPECT_TRUE(file->get_buffer(0).is_empty());
	const PackedByteArray tail = file->get_buffer(1000);
	EXPECT_EQ(tail.size(), 15); // Shorter than asked near the end.
	EXPECT_TRUE(file->eof_reached());

	file->seek_end(-4);
	EXPECT_EQ(file->get_position(), 16u);
	EXPECT_TRUE(reports.reports.empty());

	// Empty buffers and strings write nothing.
	ASSERT_EQ(file->open(spath("empty.bin"), File::WRITE), OK);
	file->store_buffer(PackedByteArray());
	file->store_string("");
	file->store_buffer(bytes({ 1, 2 }));
	file->close();
	EXPECT_EQ(read_raw("empty.bin"), std::string("\x01\x02", 2));
}

TEST_F(FileBindTest, HugeLengthsCostOnlyWhatTheFileHolds) {
	// A record whose length field promises far more than the file has.
	write_raw("short.bin", std::string("\xff\xff\xff\x7f\x01\x02", 6));
	ASSERT_EQ(file->open(spath("short.bin"), File::READ), OK);
	EXPECT_EQ(file->get_var(), Variant());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"(uint32_t)buff.size() != len\" is true. Returning: Variant()");
	EXPECT_EQ(file->get_position(), 6u);

	reports.clear();
	file->seek(0);
	EXPECT_TRUE(file->get_buffer(int64_t(INT32_MAX) + 1).is_empty());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"err != OK\" is true. Returning: data");
	EXPECT_EQ(reports.reports[0].message, "Can't resize data to 2147483648 elements.");
	EXPECT_EQ(file->get_position(), 0u);
}

TEST_F(FileBindTest, FailedOpensAndTheirStates) {
	write_raw("a.txt", "a");
	ASSERT_EQ(file->open(spath("a.txt"), File::READ), OK);
	// A failed plain open closes; a failed compressed open keeps the file.
	EXPECT_NE(file->open_compressed(spath("missing"), File::READ), OK);
	EXPECT_TRUE(file->is_open());
	EXPECT_NE(file->open(spath("missing"), File::READ), OK);
	EXPECT_FALSE(file->is_open());
	EXPECT_EQ(file->get_error(), ERR_UNCONFIGURED);
}

TEST_F(FileBindTest, CompressedAndEncryptedRoundTrips) {
	ASSERT_EQ(file->open_compressed(spath("c.bin"), File::WRITE, File::COMPRESSION_DEFLATE), OK);
	file->store_line("packed");
	file->close();
	ASSERT_EQ(file->open_compressed(spath("c.bin"), File::READ, File::COMPRESSION_DEFLATE), OK);
	EXPECT_EQ(file->get_line(), "packed");
	file->close();
	EXPECT_EQ(read_raw("c.bin").substr(0, 4), "GCPF");

	ASSERT_EQ(file->open_encrypted_pass(spath("e.bin"), File::WRITE, "secret"), OK);
	file->store_string("hidden");
	file->close();
	EXPECT_EQ(read_raw("e.bin").find("hidden"), std::string::npos);
	// READ_WRITE decrypts an existing file rather than writing a new one.
	ASSERT_EQ(file->open_encrypted_pass(spath("e.bin"), File::READ_WRITE, "secret"), OK);
	EXPECT_EQ(file->get_as_text(), "hidden");
	file->close();
	EXPECT_NE(file->open_encrypted_pass(spath("e.bin"), File::READ, "wrong"), OK);
	EXPECT_FALSE(file->is_open());
}

// A compressed or encrypted file is written when it is closed: a write refused then (a file
// size limit stands for a full disk) is reported by the close.
TEST_F(FileBindTest, RefusedWritesAreReportedByTheClose) {
	const struct {
		const char *what;
		std::function<Error(File *, const String &)> open;
	} cases[] = {
		{ "compressed", [](File *p_file, const String &p_path) { return p_file->open_compressed(p_path, File::WRITE, File::COMPRESSION_ZSTD); } },
		{ "encrypted", [](File *p_file, const String &p_path) { return p_file->open_encrypted_pass(p_path, File::WRITE, "k"); } },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		ASSERT_EQ(c.open(file.ptr(), spath("w.bin")), OK);
		file->store_string("a few bytes, buffered until the close");
		reports.clear();
		{
			FileSizeLimit limit(8);
			file->close();
		}
		EXPECT_FALSE(file->is_open());
		ASSERT_GE(reports.count(), 1u);
		EXPECT_EQ(reports.reports.back().error, "Condition \"err != OK\" is true.");
		EXPECT_EQ(reports.reports.back().message, "Could not write the file '" + path("w.bin") + "'.");
	}
	// A close that writes everything reports nothing.
	ASSERT_EQ(file->open_compressed(spath("ok.bin"), File::WRITE), OK);
	file->store_string("fine");
	reports.clear();
	file->close();
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(FileBindTest, EncryptedOpensNeverLoseTheFile) {
	ASSERT_EQ(file->open_encrypted_pass(spath("keep.bin"), File::WRITE, "secret"), OK);
	file->store_string("kept");
	file->close();
	const std::string sealed = read_raw("keep.bin");
	PackedByteArray key;
	key.resize(32);
	// WRITE_READ would truncate the file before failing on its header.
	reports.clear();
	EXPECT_EQ(file->open_encrypted_pass(spath("keep.bin"), File::WRITE_READ, "secret"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(file->open_encrypted(spath("keep.bin"), File::WRITE_READ, key), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(file->is_open());
	ASSERT_EQ(reports.count(), 2u);
	for (const auto &r : reports.reports) {
		EXPECT_EQ(r.error, "Condition \"p_mode_flags == WRITE_READ\" is true. Returning: ERR_INVALID_PARAMETER");
		EXPECT_EQ(r.message, "An encrypted file can't be opened with WRITE_READ: use WRITE to write a new one.");
	}
	EXPECT_EQ(read_raw("keep.bin"), sealed);
	// READ_WRITE is refused by the compressed layer before the file is touched.
	write_raw("plain.txt", "untouched");
	EXPECT_EQ(file->open_compressed(spath("plain.txt"), File::READ_WRITE), ERR_UNAVAILABLE);
	EXPECT_EQ(read_raw("plain.txt"), "untouched");

	// The header is little-endian whatever the byte order a script asked for, so a file is
	// readable with either flag; the flag still orders the plain file's own values.
	reports.clear();
	file->set_big_endian(true);
	ASSERT_EQ(file->open_encrypted_pass(spath("be.bin"), File::WRITE, "secret"), OK);
	file->store_string("either way");
	file->close();
	for (bool big : { true, false }) {
		SCOPED_TRACE(big);
		file->set_big_endian(big);
		ASSERT_EQ(file->open_encrypted_pass(spath("be.bin"), File::READ, "secret"), OK);
		EXPECT_EQ(file->get_as_text(), "either way");
		file->close();
		ASSERT_EQ(file->open_encrypted_pass(spath("keep.bin"), File::READ, "secret"), OK);
		EXPECT_EQ(file->get_as_text(), "kept");
		file->close();
	}
	EXPECT_TRUE(reports.reports.empty());
	EXPECT_EQ(read_raw("be.bin").substr(0, 4), "QZEC");
}

// The script-facing opens pass keys and passwords to the cipher only: refused ones show up in
// no report, printed line or output of the process, as text or in hexadecimal.
TEST_F(FileBindTest, KeysNeverReachReportsOrOutput) {
	const std::string key_text = "Zq9-key-material-of-32-bytes-ok!";
	const std::string password = "hunter2-Zq9";
	PackedByteArray key;
	for (char c : key_text) {
		key.push_back(uint8_t(c));
	}
	PackedByteArray other = key;
	other.set(0, 'z');
	const PackedByteArray short_key = key.slice(0, 31);
	const std::vector<std::string> secrets = { key_text, key_text.substr(0, 31), password,
		to_std(String::bytes_to_hex(key.ptr(), key.size())), to_std(String::bytes_to_hex(key.ptr(), key.size()).to_upper()),
		to_std(String(password.c_str()).md5_text()) };

	ASSERT_EQ(file->open_encrypted(spath("k.bin"), File::WRITE, key), OK);
	file->store_string("hidden");
	file->close();
	ASSERT_EQ(file->open_encrypted_pass(spath("p.bin"), File::WRITE, String(password.c_str())), OK);
	file->store_string("hidden");
	file->close();

	reports.clear();
	LineCapture lines;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	EXPECT_EQ(int(file->call("open_encrypted", spath("k.bin"), int(File::READ), other)), int(ERR_FILE_CORRUPT));
	EXPECT_NE(int(file->call("open_encrypted", spath("k.bin"), int(File::READ), short_key)), int(OK));
	EXPECT_EQ(int(file->call("open_encrypted_with_pass", spath("k.bin"), int(File::READ), String(password.c_str()))), int(ERR_FILE_CORRUPT));
	EXPECT_EQ(int(file->call("open_encrypted_with_pass", spath("p.bin"), int(File::READ), String(key_text.c_str()))), int(ERR_FILE_CORRUPT));
	const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

	EXPECT_GE(reports.count(), 4u);
	for (const std::string &secret : secrets) {
		SCOPED_TRACE(secret);
		EXPECT_EQ(out.find(secret), std::string::npos) << out;
		for (const CapturedReport &r : reports.reports) {
			EXPECT_EQ(r.error.find(secret), std::string::npos) << r.error;
			EXPECT_EQ(r.message.find(secret), std::string::npos) << r.message;
		}
		for (const PrintedLine &line : lines.lines) {
			EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
		}
	}
}

TEST_F(FileBindTest, TextOfAFileThatCannotBeReadEnds) {
	const char *message = "Can't read the file as text: it is not open for reading, or a read failed.";
	write_raw("w.txt", "old\ntext\n");
	struct Opener {
		const char *name;
		Error (*open)(File *, const String &);
	} openers[] = {
		{ "plain", [](File *p_file, const String &p_path) { return p_file->open(p_path, File::WRITE); } },
		{ "encrypted", [](File *p_file, const String &p_path) { return p_file->open_encrypted_pass(p_path, File::WRITE, "k"); } },
		{ "compressed", [](File *p_file, const String &p_path) { return p_file->open_compressed(p_path, File::WRITE_READ); } },
	};
	for (const Opener &o : openers) {
		SCOPED_TRACE(o.name);
		ASSERT_EQ(o.open(file.ptr(), spath("w.txt")), OK);
		file->store_string("abc");
		const uint64_t position = file->get_position();
		reports.clear();
		EXPECT_EQ(file->get_as_text(), "");
		ASSERT_GE(reports.count(), 1u);
		EXPECT_EQ(reports.reports.back().message, message);
		EXPECT_EQ(file->get_position(), position);
		file->close();
	}
}

TEST_F(FileBindTest, PathQuestionsNeedNoOpenFile) {
	write_raw("abc.txt", "abc");
	EXPECT_EQ(file->get_md5(spath("abc.txt")), "900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(file->get_sha256(spath("abc.txt")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
	EXPECT_GT(file->get_modified_time(spath("abc.txt")), 0u);
	EXPECT_FALSE(file->is_open());
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(FileBindTest, ErrorsWithoutAnOpenFile) {
	const std::string m = "File must be opened before use, or is lacking read-write permission.";
	struct Case {
		const char *method;
		std::vector<Variant> args;
		const char *error;
		std::string message;
	} cases[] = {
		{ "close", {}, "Condition \"f.is_null()\" is true.", "File must be opened." },
		{ "flush", {}, "Condition \"f.is_null()\" is true.", "File must be opened before flushing." },
		{ "store_8", { 1 }, "Condition \"f.is_null()\" is true.", m },
		{ "store_var", { 1 }, "Condition \"f.is_null()\" is true.", m },
		{ "seek", { 0 }, "Condition \"f.is_null()\" is true.", m },
		{ "get_path", {}, "Condition \"f.is_null()\" is true. Returning: \"\"", m },
		{ "get_pascal_string", {}, "Condition \"f.is_null()\" is true. Returning: \"\"", m },
		{ "get_length", {}, "Condition \"f.is_null()\" is true. Returning: 0", m },
		{ "get_real", {}, "Condition \"f.is_null()\" is true. Returning: 0", m },
		{ "eof_reached", {}, "Condition \"f.is_null()\" is true. Returning: false", m },
		{ "get_as_text", {}, "Condition \"f.is_null()\" is true. Returning: String()", m },
		{ "get_csv_line", {}, "Condition \"f.is_null()\" is true. Returning: Vector<String>()", m },
		{ "get_buffer", { 4 }, "Condition \"f.is_null()\" is true. Returning: data", m },
		{ "get_var", {}, "Condition \"f.is_null()\" is true. Returning: Variant()", m },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.method);
		reports.clear();
		std::vector<const Variant *> ptrs;
		for (const Variant &a : c.args) {
			ptrs.push_back(&a);
		}
		Callable::CallError ce;
		file->callp(c.method, ptrs.data(), int(ptrs.size()), ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		ASSERT_EQ(reports.count(), 1u);
		EXPECT_EQ(reports.reports[0].error, c.error);
		EXPECT_EQ(reports.reports[0].message, c.message);
		EXPECT_EQ(reports.reports[0].function, c.method);
		EXPECT_EQ(reports.reports[0].file, "core/core_bind.cpp");
	}
	reports.clear();
	EXPECT_EQ(int(file->call("get_error")), int(ERR_UNCONFIGURED));
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(FileBindTest, BadArguments) {
	write_raw("x.bin", "0123");
	ASSERT_EQ(file->open(spath("x.bin"), File::READ), OK);
	file->seek(2);
	file->seek(-1);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"p_position < 0\" is true.");
	EXPECT_EQ(reports.reports[0].message, "Seek position must be a positive integer.");
	EXPECT_EQ(file->get_position(), 2u);

	reports.clear();
	EXPECT_TRUE(file->get_buffer(-1).is_empty());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"p_length < 0\" is true. Returning: data");
	EXPECT_EQ(reports.reports[0].message, "Length of buffer cannot be smaller than 0.");
}

} // namespace
