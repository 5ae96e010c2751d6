#include "core/io/file_access_network.h"

#include "core/io/marshalls.h"
#include "core/io/tcp_server.h"
#include "drivers/unix/net_socket_posix.h"
#include "file_test_env.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A file server on the loopback address speaking the remote file protocol. p_tamper may replace
// the length of a data reply to play a broken peer.
class LoopbackServer {
	Ref<TCPServer> server;
	Ref<StreamPeerTCP> peer;
	std::thread thread;

	int32_t get32() {
		uint8_t b[4] = {};
		if (peer->get_data(b, 4) != OK) {
			throw 0;
		}
		return int32_t(decode_uint32(b));
	}
	int64_t get64() {
		uint8_t b[8] = {};
		if (peer->get_data(b, 8) != OK) {
			throw 0;
		}
		return int64_t(decode_uint64(b));
	}
	std::string text() {
		std::string s(size_t(get32()), '\0');
		if (!s.empty() && peer->get_data(reinterpret_cast<uint8_t *>(s.data()), int(s.size())) != OK) {
			throw 0;
		}
		return s;
	}
	void put32(int32_t p_v) {
		uint8_t b[4];
		encode_uint32(uint32_t(p_v), b);
		peer->put_data(b, 4);
	}
	void put64(int64_t p_v) {
		uint8_t b[8];
		encode_uint64(uint64_t(p_v), b);
		peer->put_data(b, 8);
	}

	void serve() {
		for (int i = 0; i < 2000 && !server->is_connection_available(); i++) {
			usleep(1000);
		}
		peer = server->take_connection();
		if (peer.is_null()) {
			return;
		}
		try {
			received.push_back("password " + text());
			put32(handshake_status);
			while (true) {
				const int32_t id = get32();
				const int32_t code = get32();
				switch (code) {
					case 0: {
						const std::string p = text();
						received.push_back("open " + p);
						auto it = files.find(p);
						put32(id);
						put32(0);
						put32(it == files.end() ? int32_t(ERR_FILE_NOT_FOUND) : 0);
						if (it != files.end()) {
							put64(int64_t(it->second.size()));
						}
					} break;
					case 1: {
						const std::string &f = files.begin()->second;
						const int64_t ofs = get64();
						const int32_t size = get32();
						received.push_back("read " + std::to_string(ofs));
						const std::string chunk = ofs < int64_t(f.size()) ? f.substr(size_t(ofs), size_t(size)) : std::string();
						put32(id);
						put32(1);
						put64(ofs);
						const int32_t len = tamper ? tamper(int32_t(chunk.size())) : int32_t(chunk.size());
						put32(len);
						peer->put_data(reinterpret_cast<const uint8_t *>(chunk.data()), int(chunk.size()));
					} break;
					case 2:
						received.push_back("close");
						break;
					case 3: {
						const std::string p = text();
						put32(id);
						put32(2);
						put32(files.count(p) ? 1 : 0);
					} break;
					case 4:
						text();
						put32(id);
						put32(3);
						put64(1234567);
						break;
					default:
						return;
				}
			}
		} catch (int) {
		}
	}

public:
	std::map<std::string, std::string> files;
	std::vector<std::string> received;
	int32_t handshake_status = 0;
	std::function<int32_t(int32_t)> tamper;

	int start() {
		server.instantiate();
		EXPECT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
		thread = std::thread([this] { serve(); });
		return server->get_local_port();
	}
	void stop() {
		if (thread.joinable()) {
			thread.join();
		}
		if (peer.is_valid()) {
			peer->disconnect_from_host();
		}
		if (server.is_valid()) {
			server->stop();
		}
	}
};

class FileAccessNetworkTest : public testing::Test {
protected:
	LoopbackServer server;
	RemoteFsClient *client = nullptr;

	void SetUp() override { NetSocketPosix::make_default(); }

	Error connect(const String &p_password = "secret") {
		const int port = server.start();
		client = memnew(RemoteFsClient);
		return client->connect("127.0.0.1", port, p_password);
	}
	// The client is destroyed first: its reader thread ends, and the server sees the close.
	void TearDown() override {
		if (client) {
			memdelete(client);
			client = nullptr;
		}
		server.stop();
	}

	static std::string pattern(size_t p_size) {
		std::string out(p_size, '\0');
		for (size_t i = 0; i < p_size; i++) {
			out[i] = char((i * 31 + i / 251) & 0xFF);
		}
		return out;
	}
};

TEST_F(FileAccessNetworkTest, HelloReadARemoteFileAcrossPages) {
	const std::string content = pattern(150000);
	server.files["res://data.bin"] = content;
	ASSERT_EQ(connect(), OK);

	Ref<FileAccessNetwork> f = memnew(FileAccessNetwork);
	ASSERT_EQ(f->reopen_path("res://data.bin", FileAccess::READ), OK);
	EXPECT_EQ(f->get_length(), 150000u);

	std::string got(150000, '\0');
	EXPECT_EQ(f->get_buffer(reinterpret_cast<uint8_t *>(got.data()), got.size()), 150000u);
	EXPECT_EQ(got, content);
	EXPECT_FALSE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);

	f->seek(100);
	EXPECT_EQ(f->get_8(), uint8_t(content[100]));
	f->seek(200000);
	EXPECT_EQ(f->get_position(), 150000u);
	EXPECT_TRUE(f->eof_reached());
	f->seek_end(-10);
	EXPECT_EQ(f->get_position(), 149990u);
	EXPECT_FALSE(f->eof_reached());
	uint8_t buf[20];
	EXPECT_EQ(f->get_buffer(buf, 20), 10u);
	EXPECT_TRUE(f->eof_reached());

	EXPECT_TRUE(f->file_exists("res://data.bin"));
	EXPECT_FALSE(f->file_exists("res://other.bin"));
	// Installed as the creator of resource files, as start-up does with a remote file system.
	FileAccess::make_default<FileAccessNetwork>(FileAccess::ACCESS_RESOURCES);
	EXPECT_EQ(FileAccess::get_modified_time("res://data.bin"), 1234567u);
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_RESOURCES);

	// The whole file came in three pages of 65536 bytes at most, each asked for once.
	f.unref();
	memdelete(client);
	client = nullptr;
	server.stop();
	std::vector<std::string> reads;
	for (const std::string &r : server.received) {
		if (r.rfind("read ", 0) == 0) {
			reads.push_back(r);
		}
	}
	EXPECT_EQ(reads, (std::vector<std::string>{ "read 0", "read 65536", "read 131072" }));
}

TEST_F(FileAccessNetworkTest, RefusalsAndErrors) {
	server.files["res://a.txt"] = "abc";
	ASSERT_EQ(connect(), OK);
	Ref<FileAccessNetwork> f = memnew(FileAccessNetwork);

	ReportCapture capture;
	EXPECT_EQ(f->reopen_path("res://a.txt", FileAccess::WRITE), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Condition \"p_mode_flags != READ\" is true. Returning: ERR_UNAVAILABLE");
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_EQ(capture.last_error(), "Condition \"!opened\" is true. Returning: 0");
	EXPECT_EQ(capture.reports.back().message, "File must be opened before use.");

	EXPECT_EQ(f->reopen_path("res://missing.txt", FileAccess::READ), ERR_FILE_NOT_FOUND);
	EXPECT_FALSE(f->is_open());
	ASSERT_EQ(f->reopen_path("res://a.txt", FileAccess::READ), OK);
	capture.clear();
	f->store_8(1);
	EXPECT_EQ(capture.last_error(), "Method/function failed.");
	EXPECT_EQ(f->get_line(), "abc");
}

TEST_F(FileAccessNetworkTest, RefusedPasswordStartsNoReader) {
	server.handshake_status = 1;
	EXPECT_EQ(connect("wrong"), ERR_INVALID_PARAMETER);
}

// The password goes to the peer and nowhere else: no report or printed line carries it, whether
// the peer refuses it or no peer is reached.
TEST_F(FileAccessNetworkTest, PasswordIsNeverReportedOrPrinted) {
	const std::string password = "hunter2-Zq9";
	ReportCapture capture;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	server.handshake_status = 1;
	EXPECT_EQ(connect(String(password.c_str())), ERR_INVALID_PARAMETER);
	RemoteFsClient *unreachable = memnew(RemoteFsClient);
	EXPECT_NE(unreachable->connect("127.0.0.1", 1, String(password.c_str())), OK);
	memdelete(unreachable);
	const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
	memdelete(client);
	client = nullptr;
	server.stop();
	ASSERT_FALSE(server.received.empty());
	EXPECT_EQ(server.received[0], "password " + password);
	EXPECT_EQ(out.find(password), std::string::npos) << out;
	for (const CapturedReport &r : capture.reports) {
		EXPECT_EQ(r.error.find(password), std::string::npos) << r.error;
		EXPECT_EQ(r.message.find(password), std::string::npos) << r.message;
	}
}

// A block longer or shorter than its page ends the connection instead of hanging the reader.
TEST_F(FileAccessNetworkTest, BadBlockLengthsEndTheConnection) {
	const int32_t lies[] = { -1, 70000, 5 };
	for (int32_t lie : lies) {
		SCOPED_TRACE(lie);
		TearDown();
		server = LoopbackServer();
		server.files["res://big.bin"] = pattern(1000);
		server.tamper = [lie](int32_t) { return lie; };
		ASSERT_EQ(connect(), OK);

		Ref<FileAccessNetwork> f = memnew(FileAccessNetwork);
		ASSERT_EQ(f->reopen_path("res://big.bin", FileAccess::READ), OK);
		ReportCapture capture;
		uint8_t buf[10];
		EXPECT_EQ(f->get_buffer(buf, 10), 0u);
		EXPECT_GE(capture.count(), 1u);
		EXPECT_TRUE(client->is_connection_failed());
		EXPECT_EQ(f->reopen_path("res://big.bin", FileAccess::READ), ERR_CONNECTION_ERROR);
		f.unref();
	}
}

} // namespace
