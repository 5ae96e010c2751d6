#include "core/io/http_client.h"

#include "core/os/os.h"
#include "drivers/unix/net_socket_posix.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

extern char **environ;

namespace {

const char *NGINX = "/usr/sbin/nginx";
const char *CURL = "/usr/bin/curl";

std::string read_file(const std::string &p_path) {
	std::ifstream in(p_path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

void write_file(const std::string &p_path, const std::string &p_data) {
	std::ofstream out(p_path, std::ios::binary);
	out << p_data;
}

bool port_accepts(int p_port) {
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	addr.sin_port = htons(uint16_t(p_port));
	bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
	::close(fd);
	return ok;
}

int free_port() {
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
	socklen_t len = sizeof(addr);
	getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
	::close(fd);
	return ntohs(addr.sin_port);
}

std::string gunzip(const std::string &p_data) {
	z_stream zs = {};
	if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
		return std::string();
	}
	std::string out;
	std::vector<char> buf(65536);
	zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(p_data.data()));
	zs.avail_in = uInt(p_data.size());
	int ret = Z_OK;
	while (ret == Z_OK) {
		zs.next_out = reinterpret_cast<Bytef *>(buf.data());
		zs.avail_out = uInt(buf.size());
		ret = inflate(&zs, Z_NO_FLUSH);
		out.append(buf.data(), buf.size() - zs.avail_out);
	}
	inflateEnd(&zs);
	return ret == Z_STREAM_END ? out : std::string("<bad gzip>");
}

class LinuxOS : public OS {
public:
	String get_name() const override { return "Linux"; }
};

// A private nginx on a free loopback port, serving files from a temporary directory with its own
// pid, log and temp paths. Static files come with Content-Length; gzip turns them into chunked
// bodies for a client that asks for it.
class HTTPClientNginxTest : public testing::Test {
protected:
	std::string dir;
	int port = 0;
	pid_t nginx = -1;
	std::string big;
	std::string text;
	LinuxOS *os = nullptr;
	Ref<HTTPClient> client;

	void SetUp() override {
		if (access(NGINX, X_OK) != 0) {
			GTEST_SKIP() << "nginx is not installed (" << NGINX << ")";
		}
		char tmpl[] = "/tmp/ozmar_nginx_XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_EQ(mkdir((dir + "/www").c_str(), 0700), 0);

		std::mt19937 rng(12);
		big.resize(1 << 20);
		for (char &c : big) {
			c = char(rng() & 0xFF);
		}
		for (int i = 0; i < 20000; i++) {
			text += std::to_string(i) + " line of text\n";
		}
		write_file(dir + "/www/big.bin", big);
		write_file(dir + "/www/text.txt", text);
		write_file(dir + "/www/x", "x");

		for (int attempt = 0; attempt < 3 && nginx < 0; attempt++) {
			start_nginx();
		}
		ASSERT_GT(nginx, 0) << read_file(dir + "/error.log");

		os = memnew(LinuxOS);
		NetSocketPosix::make_default();
		client = Ref<HTTPClient>(HTTPClient::create());
		ASSERT_EQ(client->connect_to_host("127.0.0.1", port), OK);
		for (int i = 0; i < 5000 && client->get_status() != HTTPClient::STATUS_CONNECTED; i++) {
			client->poll();
			usleep(1000);
		}
		ASSERT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	}

	void start_nginx() {
		port = free_port();
		std::string conf = "daemon off;\nmaster_process off;\npid " + dir + "/nginx.pid;\nerror_log " + dir + "/error.log;\n"
				"events { worker_connections 64; }\n"
				"http {\n"
				"  log_format conn '$connection $request';\n"
				"  access_log " + dir + "/access.log conn;\n"
				"  client_body_temp_path " + dir + "/tmp_body;\n  proxy_temp_path " + dir + "/tmp_proxy;\n"
				"  fastcgi_temp_path " + dir + "/tmp_fastcgi;\n  uwsgi_temp_path " + dir + "/tmp_uwsgi;\n"
				"  scgi_temp_path " + dir + "/tmp_scgi;\n"
				"  keepalive_requests 100000;\n"
				"  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + dir + "/www;\n"
				"    gzip on; gzip_min_length 0; gzip_types *;\n  }\n}\n";
		write_file(dir + "/nginx.conf", conf);
		std::string conf_path = dir + "/nginx.conf";
		std::string error_log = dir + "/error.log";
		const char *argv[] = { NGINX, "-p", dir.c_str(), "-c", conf_path.c_str(), "-e", error_log.c_str(), nullptr };
		pid_t pid = -1;
		if (posix_spawn(&pid, NGINX, nullptr, nullptr, const_cast<char **>(argv), environ) != 0) {
			return;
		}
		for (int i = 0; i < 500; i++) {
			if (port_accepts(port)) {
				nginx = pid;
				return;
			}
			int status = 0;
			if (waitpid(pid, &status, WNOHANG) == pid) {
				return; // The port was taken meanwhile: try another.
			}
			usleep(10000);
		}
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
	}

	void stop_nginx() {
		if (nginx > 0) {
			kill(nginx, SIGTERM);
			waitpid(nginx, nullptr, 0);
			nginx = -1;
		}
	}

	void TearDown() override {
		client.unref();
		if (os) {
			memdelete(os);
		}
		stop_nginx();
		if (!dir.empty()) {
			std::string cmd = "rm -rf '" + dir + "'";
			EXPECT_EQ(std::system(cmd.c_str()), 0);
		}
	}

	// One whole response body; the status afterwards tells whether the connection was kept.
	std::string get(const String &p_url, const Vector<String> &p_headers = Vector<String>()) {
		EXPECT_EQ(client->request(HTTPClient::METHOD_GET, p_url, p_headers, nullptr, 0), OK);
		for (int i = 0; i < 5000 && client->get_status() == HTTPClient::STATUS_REQUESTING; i++) {
			client->poll();
			if (client->get_status() == HTTPClient::STATUS_REQUESTING) {
				usleep(200);
			}
		}
		EXPECT_EQ(client->get_response_code(), 200);
		std::string body;
		for (int i = 0; i < 100000 && client->get_status() == HTTPClient::STATUS_BODY; i++) {
			PackedByteArray chunk = client->read_response_body_chunk();
			if (chunk.size()) {
				body.append(reinterpret_cast<const char *>(chunk.ptr()), size_t(chunk.size()));
			} else {
				usleep(200);
			}
		}
		return body;
	}

	std::string curl(const std::string &p_path, const std::string &p_header) {
		std::string out = dir + "/curl.out";
		std::string cmd = std::string(CURL) + " -s -o '" + out + "' -H '" + p_header + "' http://127.0.0.1:" + std::to_string(port) + p_path;
		EXPECT_EQ(std::system(cmd.c_str()), 0);
		return read_file(out);
	}
};

TEST_F(HTTPClientNginxTest, HelloGetsAFileByLength) {
	EXPECT_EQ(get("/x"), "x");
	EXPECT_FALSE(client->is_response_chunked());
	EXPECT_EQ(client->get_response_body_length(), 1);
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
}

// Each body arrives byte for byte: the plain file as it is on disk, the chunked gzip body as
// curl receives it and inflating to the file.
TEST_F(HTTPClientNginxTest, BodiesByLengthAndChunkedMatchByteForByte) {
	EXPECT_TRUE(get("/big.bin") == big);
	EXPECT_EQ(client->get_response_body_length(), int64_t(big.size()));

	Vector<String> gzip;
	gzip.push_back("Accept-Encoding: gzip");
	const std::string zipped = get("/text.txt", gzip);
	EXPECT_TRUE(client->is_response_chunked());
	EXPECT_EQ(client->get_response_body_length(), -1);
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	EXPECT_TRUE(gunzip(zipped) == text);
	if (access(CURL, X_OK) == 0) {
		EXPECT_TRUE(zipped == curl("/text.txt", "Accept-Encoding: gzip"));
		EXPECT_TRUE(curl("/big.bin", "Accept: */*") == big);
	}
}

// Many requests travel over one connection: nginx logs a single connection number for all.
TEST_F(HTTPClientNginxTest, KeepAliveCarriesManyRequestsOnOneConnection) {
	Vector<String> gzip;
	gzip.push_back("Accept-Encoding: gzip");
	const int requests = 200;
	for (int i = 0; i < requests; i++) {
		if (i % 2) {
			ASSERT_EQ(get("/x"), "x") << i;
		} else {
			ASSERT_TRUE(gunzip(get("/text.txt", gzip)) == text) << i;
		}
		ASSERT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED) << i;
	}
	client->close();
	stop_nginx();

	std::istringstream log(read_file(dir + "/access.log"));
	std::set<std::string> connections;
	int lines = 0;
	for (std::string line; std::getline(log, line); lines++) {
		connections.insert(line.substr(0, line.find(' ')));
	}
	EXPECT_EQ(lines, requests);
	EXPECT_EQ(connections.size(), 1u);
}

} // namespace
