#include "core/io/file_access_encrypted.h"

#include "core/crypto/crypto_core.h"
#include "core/io/config_file.h"
#include "core/io/file_test_env.h"
#include "core/io/pck_packer.h"
#include "file_size_limit.h"
#include "test_utils.h"
#include "tests/core/string/line_capture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

Vector<uint8_t> make_key(uint8_t p_seed, int p_size = 32) {
	Vector<uint8_t> key;
	key.resize(p_size);
	for (int i = 0; i < p_size; i++) {
		key.write[i] = uint8_t(p_seed + i * 3);
	}
	return key;
}

class FileAccessEncryptedTest : public TempDirTest {
protected:
	Error write(const std::string &p_name, const std::string &p_content, const Vector<uint8_t> &p_key, bool p_magic = true) {
		Ref<FileAccess> f = FileAccess::open(spath(p_name), FileAccess::WRITE);
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		const Error err = fae->open_and_parse(f, p_key, FileAccessEncrypted::MODE_ENCRYPT_AES256, p_magic);
		if (err != OK) {
			return err;
		}
		fae->store_buffer(reinterpret_cast<const uint8_t *>(p_content.data()), p_content.size());
		return fae->close();
	}

	Ref<FileAccessEncrypted> read(const std::string &p_name, const Vector<uint8_t> &p_key, Error *r_err, bool p_magic = true) {
		Ref<FileAccess> f = FileAccess::open(spath(p_name), FileAccess::READ);
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		*r_err = fae->open_and_parse(f, p_key, FileAccessEncrypted::MODE_DECRYPT, p_magic);
		return fae;
	}

	static std::string content_of(Ref<FileAccessEncrypted> p_file) {
		std::string out(p_file->get_length(), '\0');
		p_file->seek(0);
		p_file->get_buffer(reinterpret_cast<uint8_t *>(out.data()), out.size());
		return out;
	}
};

TEST_F(FileAccessEncryptedTest, HelloThreeBytesRoundTrip) {
	const Vector<uint8_t> key = make_key(1);
	ASSERT_EQ(write("abc.bin", "abc", key), OK);

	const std::string raw = read_raw("abc.bin");
	ASSERT_EQ(raw.size(), 60u);
	EXPECT_EQ(raw.substr(0, 4), "QZEC");
	uint8_t md5[16];
	ASSERT_EQ(CryptoCore::md5(reinterpret_cast<const uint8_t *>("abc"), 3, md5), OK);
	EXPECT_EQ(memcmp(raw.data() + 4, md5, 16), 0);
	uint64_t length = 0;
	memcpy(&length, raw.data() + 20, 8);
	EXPECT_EQ(length, 3u);

	Error err;
	Ref<FileAccessEncrypted> fae = read("abc.bin", key, &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(fae->get_length(), 3u);
	EXPECT_EQ(fae->get_8(), 'a');
	EXPECT_EQ(fae->get_8(), 'b');
	EXPECT_EQ(fae->get_8(), 'c');
	EXPECT_FALSE(fae->eof_reached());
	EXPECT_EQ(fae->get_8(), 0);
	EXPECT_TRUE(fae->eof_reached());
	EXPECT_EQ(fae->get_error(), ERR_FILE_EOF);
}

TEST_F(FileAccessEncryptedTest, SizesRoundTripWithAndWithoutMagic) {
	const Vector<uint8_t> key = make_key(9);
	const size_t sizes[] = { 0, 1, 15, 16, 17, 1000 };
	for (bool magic : { true, false }) {
		for (size_t size : sizes) {
			SCOPED_TRACE(std::to_string(size) + (magic ? " with magic" : " without magic"));
			std::string content(size, '\0');
			for (size_t i = 0; i < size; i++) {
				content[i] = char(i * 13 + 5);
			}
			ASSERT_EQ(write("s.bin", content, key, magic), OK);
			const size_t padded = (size + 15) / 16 * 16;
			EXPECT_EQ(read_raw("s.bin").size(), (magic ? 44u : 40u) + padded);
			Error err;
			Ref<FileAccessEncrypted> fae = read("s.bin", key, &err, magic);
			ASSERT_EQ(err, OK);
			EXPECT_EQ(content_of(fae), content);
		}
	}
}

TEST_F(FileAccessEncryptedTest, EveryWriteTakesAFreshInitialisationVector) {
	const Vector<uint8_t> key = make_key(3);
	ASSERT_EQ(write("1.bin", "same content", key), OK);
	ASSERT_EQ(write("2.bin", "same content", key), OK);
	const std::string a = read_raw("1.bin");
	const std::string b = read_raw("2.bin");
	EXPECT_EQ(a.substr(0, 28), b.substr(0, 28));
	EXPECT_NE(a.substr(28, 16), b.substr(28, 16));
	EXPECT_NE(a.substr(44), b.substr(44));
}

TEST_F(FileAccessEncryptedTest, PasswordsMakeTheSameKeyEveryTime) {
	Ref<FileAccess> f = FileAccess::open(spath("p.bin"), FileAccess::WRITE);
	Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
	ASSERT_EQ(fae->open_and_parse_password(f, "secret", FileAccessEncrypted::MODE_ENCRYPT_AES256), OK);
	fae->store_string("text");
	ASSERT_EQ(fae->close(), OK);
	f.unref();

	// The key is the 32 hexadecimal characters of the password's MD5.
	const CharString hex = String("secret").md5_text().ascii();
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(uint8_t(hex[i]));
	}
	Error err;
	Ref<FileAccessEncrypted> in = read("p.bin", key, &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(content_of(in), "text");

	Ref<FileAccessEncrypted> again = memnew(FileAccessEncrypted);
	ASSERT_EQ(again->open_and_parse_password(FileAccess::open(spath("p.bin"), FileAccess::READ), "secret", FileAccessEncrypted::MODE_DECRYPT), OK);
	EXPECT_EQ(content_of(again), "text");
}

TEST_F(FileAccessEncryptedTest, WritingSeeksOverwriteThenAppend) {
	Ref<FileAccess> f = FileAccess::open(spath("w.bin"), FileAccess::WRITE);
	Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
	ASSERT_EQ(fae->open_and_parse(f, make_key(4), FileAccessEncrypted::MODE_ENCRYPT_AES256), OK);
	fae->store_buffer(reinterpret_cast<const uint8_t *>("0123456789"), 10);
	fae->seek(5);
	fae->store_buffer(reinterpret_cast<const uint8_t *>("abcdefghij"), 10);
	EXPECT_EQ(fae->get_length(), 15u);
	ASSERT_EQ(fae->close(), OK);
	// The underlying file belongs to whoever opened it.
	ASSERT_EQ(f->close(), OK);

	Error err;
	Ref<FileAccessEncrypted> in = read("w.bin", make_key(4), &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(content_of(in), "01234abcdefghij");
	in->seek(1000);
	EXPECT_EQ(in->get_position(), 15u);
	EXPECT_EQ(in->get_8(), 0);
	EXPECT_TRUE(in->eof_reached());
}

TEST_F(FileAccessEncryptedTest, WrongKeyIsRefusedWithTheDigestMessage) {
	ASSERT_EQ(write("k.bin", "private", make_key(1)), OK);
	ReportCapture capture;
	Error err;
	Ref<FileAccessEncrypted> fae = read("k.bin", make_key(2), &err);
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	EXPECT_FALSE(fae->is_open());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports.back().error, "Condition \"String::md5(hash) != String::md5(md5d)\" is true. Returning: ERR_FILE_CORRUPT");
	EXPECT_EQ(capture.reports.back().message, "The MD5 sum of the decrypted file does not match the expected value. It could be that the file is corrupt, or that the provided decryption key is invalid.");
	EXPECT_EQ(capture.reports.back().file, "core/io/file_access_encrypted.cpp");
	EXPECT_EQ(capture.reports.back().function, "open_and_parse");
}

// Bytes the destination refuses (a file size limit stands for a full disk), at once for a large
// write or only when the buffer of a small one is flushed, make the close fail; the file
// underneath stays open for its owner.
TEST_F(FileAccessEncryptedTest, RefusedWritesFailTheClose) {
	const struct {
		const char *what;
		size_t size;
	} cases[] = {
		{ "refused at once", 100000 },
		{ "refused at the flush", 100 },
	};
	const std::string content(100000, 'x');
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		ReportCapture capture;
		Ref<FileAccess> f = FileAccess::open(spath("limited.bin"), FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		ASSERT_EQ(fae->open_and_parse(f, make_key(7), FileAccessEncrypted::MODE_ENCRYPT_AES256), OK);
		fae->store_buffer(reinterpret_cast<const uint8_t *>(content.data()), c.size);
		FileSizeLimit limit(20);
		EXPECT_EQ(fae->close(), ERR_FILE_CANT_WRITE);
		EXPECT_TRUE(f->is_open());
		EXPECT_EQ(f->close(), ERR_FILE_CANT_WRITE);
	}
}

// Keys and passwords go into the cipher and nowhere else: whatever fails or is printed along the
// way, no report, printed line or output of the process carries them in any spelling.
TEST_F(FileAccessEncryptedTest, KeysNeverReachReportsOrOutput) {
	const std::string key_text = "Zq9-key-material-of-32-bytes-ok!";
	ASSERT_EQ(key_text.size(), 32u);
	const std::string password = "hunter2-Zq9";
	Vector<uint8_t> key;
	for (char c : key_text) {
		key.push_back(uint8_t(c));
	}
	Vector<uint8_t> other = key;
	other.write[0] ^= 1;
	const Vector<uint8_t> short_key = key.slice(0, 31);
	std::string pack_hex = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
	pack_hex += pack_hex;

	std::vector<std::string> secrets = { key_text, key_text.substr(0, 31), password, to_std(String(password.c_str()).md5_text()), pack_hex };
	const std::string key_hex = to_std(String::bytes_to_hex(key.ptr(), key.size()));
	secrets.push_back(key_hex);
	for (const std::string &s : std::vector<std::string>(secrets)) {
		std::string upper = s;
		for (char &c : upper) {
			c = char(toupper(uint8_t(c)));
		}
		secrets.push_back(upper);
	}

	write_raw("src.txt", "packed content");
	ReportCapture capture;
	LineCapture lines;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	{
		ASSERT_EQ(write("k.bin", "private", key), OK);
		Error err;
		EXPECT_EQ(read("k.bin", other, &err)->is_open(), false);
		EXPECT_EQ(read("k.bin", short_key, &err)->is_open(), false);

		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		ASSERT_EQ(fae->open_and_parse_password(FileAccess::open(spath("p.bin"), FileAccess::WRITE), String(password.c_str()), FileAccessEncrypted::MODE_ENCRYPT_AES256), OK);
		fae->store_string("text");
		ASSERT_EQ(fae->close(), OK);
		fae = memnew(FileAccessEncrypted);
		EXPECT_NE(fae->open_and_parse_password(FileAccess::open(spath("p.bin"), FileAccess::READ), "hunter3", FileAccessEncrypted::MODE_DECRYPT), OK);

		Ref<PCKPacker> packer = memnew(PCKPacker);
		EXPECT_EQ(packer->pck_start(spath("bad.pck"), 32, String((pack_hex.substr(0, 63) + "g").c_str())), ERR_CANT_CREATE);
		EXPECT_EQ(packer->pck_start(spath("bad.pck"), 32, String(pack_hex.substr(0, 62).c_str())), ERR_CANT_CREATE);
		ASSERT_EQ(packer->pck_start(spath("k.pck"), 32, String(pack_hex.c_str()), true), OK);
		ASSERT_EQ(packer->add_file("res://src.txt", spath("src.txt"), true), OK);
		ASSERT_EQ(packer->flush(true), OK);

		Ref<ConfigFile> cf = memnew(ConfigFile);
		cf->set_value("s", "v", 1);
		ASSERT_EQ(cf->save_encrypted(spath("c.cfg"), key), OK);
		EXPECT_EQ(cf->load_encrypted(spath("c.cfg"), other), ERR_FILE_CORRUPT);
		EXPECT_EQ(cf->save_encrypted(spath("c.cfg"), short_key), ERR_INVALID_PARAMETER);
		EXPECT_EQ(cf->load_encrypted_pass(spath("c.cfg"), String(password.c_str())), ERR_FILE_CORRUPT);
	}
	const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

	EXPECT_GE(capture.count(), 6u);
	EXPECT_FALSE(lines.lines.empty()); // The pack writer's verbose lines.
	for (const std::string &secret : secrets) {
		SCOPED_TRACE(secret);
		EXPECT_EQ(out.find(secret), std::string::npos) << out;
		for (const CapturedReport &r : capture.reports) {
			EXPECT_EQ(r.error.find(secret), std::string::npos) << r.error;
			EXPECT_EQ(r.message.find(secret), std::string::npos) << r.message;
		}
		for (const PrintedLine &line : lines.lines) {
			EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
		}
	}
}

// The ciphertext below came from
//   openssl enc -aes-256-cfb -nopad -K 000102...1f -iv 101112...1f
// over the 43-byte sentence padded with zeros to 48 bytes; the engine reads it as its own.
TEST_F(FileAccessEncryptedTest, CiphertextOfTheOpensslToolReadsBack) {
	static const uint8_t cipher[48] = {
		0xbd, 0xab, 0x8a, 0xaa, 0xc3, 0x41, 0x3a, 0x85, 0x9b, 0x54, 0xfe, 0xa4,
		0x59, 0x90, 0xc6, 0xae, 0x96, 0x45, 0xbf, 0x85, 0xfd, 0x97, 0x05, 0xf6,
		0xb3, 0x6c, 0x64, 0x6e, 0x62, 0xc2, 0x99, 0xba, 0xef, 0x59, 0x8f, 0x6f,
		0x26, 0xbd, 0xde, 0x0f, 0xb0, 0xc8, 0x9b, 0xeb, 0xe0, 0xdc, 0x42, 0x60
	};
	const std::string plain = "The quick brown fox jumps over the lazy dog";
	Vector<uint8_t> key;
	key.resize(32);
	for (int i = 0; i < 32; i++) {
		key.write[i] = uint8_t(i);
	}
	uint8_t md5[16];
	ASSERT_EQ(CryptoCore::md5(reinterpret_cast<const uint8_t *>(plain.data()), plain.size(), md5), OK);
	std::string raw = "QZEC" + std::string(reinterpret_cast<const char *>(md5), 16);
	const uint64_t length = plain.size();
	raw.append(reinterpret_cast<const char *>(&length), 8);
	for (int i = 0; i < 16; i++) {
		raw += char(16 + i);
	}
	raw.append(reinterpret_cast<const char *>(cipher), sizeof(cipher));
	write_raw("openssl.bin", raw);

	Error err;
	Ref<FileAccessEncrypted> fae = read("openssl.bin", key, &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(content_of(fae), plain);
}

TEST_F(FileAccessEncryptedTest, DamagedFilesAreRefused) {
	const Vector<uint8_t> key = make_key(1);
	ASSERT_EQ(write("d.bin", std::string(100, 'x'), key), OK);
	const std::string good = read_raw("d.bin");

	struct Case {
		const char *what;
		std::string raw;
		Error expected;
		const char *error;
	};
	std::string huge = good;
	const uint64_t big = ~uint64_t(0) - 3;
	memcpy(&huge[20], &big, 8);
	std::string flipped = good;
	flipped[60] ^= 1;
	const Case cases[] = {
		{ "no magic", good.substr(4), ERR_FILE_UNRECOGNIZED, "Condition \"magic != 0x43455A51\" is true. Returning: ERR_FILE_UNRECOGNIZED" },
		{ "cut in the ciphertext", good.substr(0, 100), ERR_FILE_CORRUPT, "Condition \"p_base->get_length() < base + length\" is true. Returning: ERR_FILE_CORRUPT" },
		{ "cut in the header", good.substr(0, 30), ERR_FILE_CORRUPT, nullptr },
		{ "length near 2^64", huge, ERR_FILE_CORRUPT, nullptr },
		{ "flipped bit", flipped, ERR_FILE_CORRUPT, nullptr },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		write_raw("bad.bin", c.raw);
		ReportCapture capture;
		Error err;
		Ref<FileAccessEncrypted> fae = read("bad.bin", key, &err);
		EXPECT_EQ(err, c.expected);
		EXPECT_FALSE(fae->is_open());
		ASSERT_EQ(capture.count(), 1u);
		if (c.error) {
			EXPECT_EQ(capture.last_error(), c.error);
		}
	}
}

TEST_F(FileAccessEncryptedTest, MisuseReports) {
	ReportCapture capture;
	Ref<FileAccess> f = FileAccess::open(spath("m.bin"), FileAccess::WRITE);
	Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);

	EXPECT_EQ(fae->open_and_parse(f, make_key(1, 31), FileAccessEncrypted::MODE_ENCRYPT_AES256), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"p_key.size() != 32\" is true. Returning: ERR_INVALID_PARAMETER");

	ASSERT_EQ(fae->open_and_parse(f, make_key(1), FileAccessEncrypted::MODE_ENCRYPT_AES256), OK);
	capture.clear();
	EXPECT_EQ(fae->open_and_parse(f, make_key(1), FileAccessEncrypted::MODE_ENCRYPT_AES256), ERR_ALREADY_IN_USE);
	EXPECT_EQ(capture.last_error(), "Condition \"file != nullptr\" is true. Returning: ERR_ALREADY_IN_USE");
	EXPECT_EQ(capture.reports.back().message, "Can't open file while another file from path '" + to_std(f->get_path_absolute()) + "' is open.");
	EXPECT_TRUE(fae->is_open());

	capture.clear();
	EXPECT_EQ(fae->get_8(), 0);
	EXPECT_EQ(capture.last_error(), "Condition \"writing\" is true. Returning: 0");
	EXPECT_EQ(capture.reports.back().message, "File has not been opened in read mode.");
	ASSERT_EQ(fae->close(), OK);
	ASSERT_EQ(f->close(), OK);

	Error err;
	Ref<FileAccessEncrypted> in = read("m.bin", make_key(1), &err);
	ASSERT_EQ(err, OK);
	capture.clear();
	in->store_8(1);
	EXPECT_EQ(capture.last_error(), "Condition \"!writing\" is true.");
	EXPECT_EQ(capture.reports.back().message, "File has not been opened in write mode.");
	EXPECT_EQ(in->get_buffer(nullptr, 2), uint64_t(-1));
	EXPECT_EQ(capture.last_error(), "Condition \"!p_dst && p_length > 0\" is true. Returning: -1");
}

} // namespace
