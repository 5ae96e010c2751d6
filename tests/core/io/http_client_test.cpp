#include "core/io/http_client_tcp.h"

#include "core/os/os.h"
#include "core/variant/dictionary.h"
#include "drivers/unix/ip_unix.h"
#include "drivers/unix/net_socket_posix.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A one-connection HTTP server on a loopback port: for each canned response it reads one request
// (its header block and a body announced by Content-Length), records it and answers. Reads time
// out after two seconds, so a test that goes wrong never hangs.
class TinyServer {
	int listener = -1;
	std::atomic<int> conn{ -1 };
	std::thread thread;

	static std::string read_request(int p_fd) {
		std::string req;
		char c;
		while (req.size() < 4 || req.compare(req.size() - 4, 4, "\r\n\r\n") != 0) {
			if (recv(p_fd, &c, 1, 0) != 1) {
				return req;
			}
			req += c;
		}
		size_t pos = req.find("Content-Length: ");
		if (pos != std::string::npos) {
			int len = atoi(req.c_str() + pos + 16);
			for (int i = 0; i < len && recv(p_fd, &c, 1, 0) == 1; i++) {
				req += c;
			}
		}
		return req;
	}

public:
	int port = 0;
	std::vector<std::string> requests;

	explicit TinyServer(std::vector<std::string> p_responses) {
		listener = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
		listen(listener, 1);
		socklen_t len = sizeof(addr);
		getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
		port = ntohs(addr.sin_port);
		thread = std::thread([this, p_responses] {
			timeval tv = { 2, 0 };
			setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
			int fd = accept(listener, nullptr, nullptr);
			if (fd < 0) {
				return;
			}
			setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
			conn = fd;
			for (const std::string &response : p_responses) {
				requests.push_back(read_request(fd));
				send(fd, response.data(), response.size(), MSG_NOSIGNAL);
			}
			shutdown(fd, SHUT_WR);
			char c;
			while (recv(fd, &c, 1, 0) > 0) {
			}
			conn = -1;
			::close(fd);
		});
	}
	// Wakes the thread wherever it waits.
	~TinyServer() {
		shutdown(listener, SHUT_RDWR);
		int fd = conn.exchange(-1);
		if (fd >= 0) {
			shutdown(fd, SHUT_RDWR);
		}
		thread.join();
		::close(listener);
	}
};

template <typename F>
bool poll_until(F p_done) {
	for (int i = 0; i < 2000; i++) {
		if (p_done()) {
			return true;
		}
		usleep(1000);
	}
	return false;
}

// The platform name the User-Agent line carries.
class LinuxOS : public OS {
public:
	String get_name() const override { return "Linux"; }
};

class HTTPClientTest : public testing::Test {
protected:
	Ref<HTTPClient> client;
	LinuxOS *os = nullptr;

	void SetUp() override {
		os = memnew(LinuxOS);
		NetSocketPosix::make_default();
		client = Ref<HTTPClient>(HTTPClient::create());
	}
	void TearDown() override {
		client.unref();
		memdelete(os);
	}

	void connect(int p_port) {
		ASSERT_EQ(client->connect_to_host("127.0.0.1", p_port), OK);
		ASSERT_TRUE(poll_until([&] { client->poll(); return client->get_status() != HTTPClient::STATUS_CONNECTING; }));
		ASSERT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	}

	void send_request(HTTPClient::Method p_method, const String &p_url, const Vector<String> &p_headers = Vector<String>(), const std::string &p_body = "") {
		ASSERT_EQ(client->request(p_method, p_url, p_headers, reinterpret_cast<const uint8_t *>(p_body.data()), int(p_body.size())), OK);
		ASSERT_TRUE(poll_until([&] { client->poll(); return client->get_status() != HTTPClient::STATUS_REQUESTING; }));
	}

	// Every body chunk until the status leaves STATUS_BODY.
	std::vector<std::string> read_body() {
		std::vector<std::string> chunks;
		poll_until([&] {
			if (client->get_status() != HTTPClient::STATUS_BODY) {
				return true;
			}
			PackedByteArray chunk = client->read_response_body_chunk();
			if (chunk.size()) {
				chunks.push_back(std::string(reinterpret_cast<const char *>(chunk.ptr()), chunk.size()));
			}
			return false;
		});
		return chunks;
	}

	static std::string expected_tail() {
		return "User-Agent: OzmarEngine/1.0.dev.custom_build (Linux)\r\nAccept: */*\r\n\r\n";
	}
};

TEST_F(HTTPClientTest, HelloGetsABodyByLength) {
	TinyServer server({ "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Thing:  a b \r\n\r\nhello" });
	connect(server.port);
	send_request(HTTPClient::METHOD_GET, "/index.html");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_BODY);
	EXPECT_EQ(client->get_response_code(), 200);
	EXPECT_EQ(client->get_response_body_length(), 5);
	EXPECT_EQ(read_body(), std::vector<std::string>{ "hello" });
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);

	ASSERT_EQ(server.requests.size(), 1u);
	EXPECT_EQ(server.requests[0], "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) + "\r\n" + expected_tail());

	Dictionary headers = client->call("get_response_headers_as_dictionary");
	EXPECT_EQ(String(headers["Content-Length"]), "5");
	EXPECT_EQ(String(headers["X-Thing"]), "a b");
	EXPECT_FALSE(client->has_response());
	EXPECT_EQ(PackedStringArray(client->call("get_response_headers")).size(), 0);
}

TEST_F(HTTPClientTest, RequestTextFollowsTheCallersHeaders) {
	TinyServer server({ "HTTP/1.1 204 No Content\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" });
	connect(server.port);
	send_request(HTTPClient::METHOD_POST, "/form", { "host: example.com", "X-A: 1" }, "h\xC3\xA9");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	EXPECT_EQ(client->get_response_code(), 204);
	send_request(HTTPClient::METHOD_POST, "/empty", { " Host: spaced" });
	read_body();

	ASSERT_EQ(server.requests.size(), 2u);
	EXPECT_EQ(server.requests[0], "POST /form HTTP/1.1\r\nhost: example.com\r\nX-A: 1\r\nContent-Length: 3\r\n" + expected_tail() + "h\xC3\xA9");
	// A leading space passes validation but does not count as the Host header; an empty body
	// sends no Content-Length.
	EXPECT_EQ(server.requests[1], "POST /empty HTTP/1.1\r\n Host: spaced\r\nHost: 127.0.0.1:" + std::to_string(server.port) + "\r\n" + expected_tail());
}

TEST_F(HTTPClientTest, ChunkedBodyComesOneChunkPerCall) {
	TinyServer server({ "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 99\r\n\r\n"
						"5\r\nhello\r\nA\r\n world!!!!\r\n0\r\nX-Trailer: 1\r\n\r\n" });
	connect(server.port);
	send_request(HTTPClient::METHOD_GET, "/");
	EXPECT_TRUE(client->is_response_chunked());
	EXPECT_EQ(read_body(), (std::vector<std::string>{ "hello", " world!!!!" }));
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
}

TEST_F(HTTPClientTest, BadChunksEndInAConnectionError) {
	struct Case {
		const char *body;
		const char *error;
	};
	const Case cases[] = {
		{ "zz\r\n", "HTTP Chunk len not in hex!!" },
		{ "5;ext=1\r\nhello\r\n", "HTTP Chunk len not in hex!!" },
		{ "1000001\r\n", "HTTP Chunk too big!! >16mb" },
		{ "000000000000000000000000000000001\r\n", "HTTP Invalid chunk hex len" },
		{ "2\r\nabXY", "HTTP Invalid chunk terminator (not \\r\\n)" },
	};
	for (const Case &c : cases) {
		TinyServer server({ std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") + c.body });
		connect(server.port);
		send_request(HTTPClient::METHOD_GET, "/");
		ReportCapture capture;
		read_body();
		EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTION_ERROR) << c.body;
		ASSERT_EQ(capture.count(), 1u) << c.body;
		EXPECT_EQ(capture.last_error(), c.error);
		client->close();
	}
}

TEST_F(HTTPClientTest, ConnectionCloseReadsUntilTheServerCloses) {
	TinyServer server({ "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nall of it" });
	connect(server.port);
	send_request(HTTPClient::METHOD_GET, "/");
	EXPECT_EQ(client->get_response_body_length(), -1);
	std::string body;
	for (const std::string &part : read_body()) {
		body += part;
	}
	EXPECT_EQ(body, "all of it");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_DISCONNECTED);
}

TEST_F(HTTPClientTest, HeadResponseHasNoBody) {
	TinyServer server({ "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n" });
	connect(server.port);
	send_request(HTTPClient::METHOD_HEAD, "/");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_BODY);
	EXPECT_EQ(client->get_response_body_length(), 0);
	EXPECT_EQ(client->read_response_body_chunk().size(), 0);
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
}

// Field names and tokens are case-insensitive with optional white space; a response without a
// length or chunking (other than 204 and 304) is read until the server closes.
TEST_F(HTTPClientTest, HeaderBlocksDecideHowTheBodyIsRead) {
	struct Case {
		const char *response;
		int code;
		HTTPClient::Status status;
		bool chunked;
		int64_t length;
		int headers;
	};
	const Case cases[] = {
		{ "HTTP/1.1 404 Not Found\n\n", 404, HTTPClient::STATUS_BODY, false, -1, 0 },
		{ "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\n\r\n", 200, HTTPClient::STATUS_BODY, false, -1, 1 },
		{ "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n", 200, HTTPClient::STATUS_BODY, true, -1, 1 },
		{ "HTTP/1.1 200 OK\r\ntransfer-encoding:gzip,  CHUNKED \r\n\r\n", 200, HTTPClient::STATUS_BODY, true, -1, 1 },
		{ "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n", 200, HTTPClient::STATUS_BODY, false, -1, 1 },
		{ "HTTP/1.1 200 OK\r\nconnection:CLOSE\r\n\r\n", 200, HTTPClient::STATUS_BODY, false, -1, 1 },
		{ "HTTP/1.1 200 OK\r\nCONTENT-LENGTH:7\r\n\r\n", 200, HTTPClient::STATUS_BODY, false, 7, 1 },
		{ "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200, HTTPClient::STATUS_BODY, false, 0, 1 },
		{ "HTTP/1.1 204 No Content\r\nX: y\r\n\r\n", 204, HTTPClient::STATUS_CONNECTED, false, -1, 1 },
		{ "HTTP/1.1 304 Not Modified\r\n\r\n", 304, HTTPClient::STATUS_CONNECTED, false, -1, 0 },
		{ "HTTP/1.1 100 Continue\r\nX: 1\r\n\r\nHTTP/1.1 103 Early Hints\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n", 201, HTTPClient::STATUS_BODY, false, 2, 1 },
	};
	for (const Case &c : cases) {
		TinyServer server({ c.response });
		connect(server.port);
		send_request(HTTPClient::METHOD_GET, "/");
		EXPECT_EQ(client->get_response_code(), c.code) << c.response;
		EXPECT_EQ(client->get_status(), c.status) << c.response;
		EXPECT_EQ(client->is_response_chunked(), c.chunked) << c.response;
		EXPECT_EQ(client->get_response_body_length(), c.length) << c.response;
		List<String> headers;
		client->get_response_headers(&headers);
		EXPECT_EQ(headers.size(), c.headers) << c.response;
		client->close();
	}
}

TEST_F(HTTPClientTest, BadStatusLineIsAConnectionError) {
	const char *responses[] = {
		"ICY 200 OK\r\n\r\n",
		"HTTP/1.1 2x0 OK\r\n\r\n",
		"HTTP/1.1 20 OK\r\n\r\n",
		"HTTP/1.1 2000 OK\r\n\r\n",
		"HTTP/1.1\r\n\r\n",
		"\r\n\r\n",
	};
	for (const char *response : responses) {
		TinyServer server({ response });
		connect(server.port);
		ReportCapture capture;
		send_request(HTTPClient::METHOD_GET, "/");
		EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTION_ERROR) << response;
		ASSERT_EQ(capture.count(), 1u) << response;
		EXPECT_EQ(capture.reports[0].message, "HTTP Invalid status line!!") << response;
		client->close();
	}
}

TEST_F(HTTPClientTest, HeaderBlockIsCapped) {
	TinyServer server({ "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a') + "\r\n\r\n" });
	connect(server.port);
	ReportCapture capture;
	send_request(HTTPClient::METHOD_GET, "/");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTION_ERROR);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "HTTP response header block too big!! >64kb");
}

TEST_F(HTTPClientTest, NegativeContentLengthIsRefused) {
	TinyServer server({ "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n" });
	connect(server.port);
	ReportCapture capture;
	ASSERT_EQ(client->request(HTTPClient::METHOD_GET, "/", Vector<String>(), nullptr, 0), OK);
	poll_until([&] { client->poll(); return client->get_status() != HTTPClient::STATUS_REQUESTING; });
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTION_ERROR);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: ERR_CONNECTION_ERROR");
	EXPECT_EQ(capture.reports.back().message, "HTTP Invalid Content-Length!!");
}

TEST_F(HTTPClientTest, SuppliedConnections) {
	ReportCapture capture;
	client->set_connection(Ref<StreamPeer>());
	EXPECT_EQ(capture.last_error(), "Condition \"p_connection.is_null()\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Connection is not a reference to a valid StreamPeer object.");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_DISCONNECTED);

	// An https client takes only a TLS peer. The failed connect still leaves it set for https.
	EXPECT_EQ(client->connect_to_host("https://"), ERR_INVALID_PARAMETER);
	Ref<StreamPeerBuffer> plain;
	plain.instantiate();
	client->set_connection(plain);
	EXPECT_EQ(capture.last_error(), "Parameter \"Object::cast_to<StreamPeerSSL>(p_connection.ptr())\" is null.");
	EXPECT_EQ(capture.reports.back().message, "Connection is not a reference to a valid StreamPeerSSL object.");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_DISCONNECTED);
	client->connect_to_host("http://");

	Ref<StreamPeerBuffer> buffer;
	buffer.instantiate();
	client->set_connection(buffer);
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	EXPECT_EQ(client->poll(), OK);
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	EXPECT_EQ(client->get_connection(), buffer);
}

TEST_F(HTTPClientTest, HTTPProxyGetsTheAbsoluteTarget) {
	TinyServer proxy({ "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" });
	client->set_http_proxy("127.0.0.1", proxy.port);
	ASSERT_EQ(client->connect_to_host("http://example.com", 8080), OK);
	ASSERT_TRUE(poll_until([&] { client->poll(); return client->get_status() != HTTPClient::STATUS_CONNECTING; }));
	ASSERT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	send_request(HTTPClient::METHOD_GET, "/x");
	read_body();
	ASSERT_EQ(proxy.requests.size(), 1u);
	EXPECT_EQ(proxy.requests[0], "GET http://example.com:8080/x HTTP/1.1\r\nHost: example.com:8080\r\n" + expected_tail());

	// An empty host or port -1 switches the proxy off.
	client->set_http_proxy("", 3128);
	client->set_http_proxy("127.0.0.1", -1);
}

// "localhost" goes through the resolver queue; addresses that refuse (an IPv6 loopback when the
// server listens on IPv4 only) are skipped for the next.
TEST_F(HTTPClientTest, HostNamesAreResolvedThenTried) {
	IPUnix::make_default();
	IP *ip = IP::create();
	ASSERT_NE(ip, nullptr);
	{
		TinyServer server({ "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok" });
		ASSERT_EQ(client->connect_to_host("localhost", server.port), OK);
		EXPECT_EQ(client->get_status(), HTTPClient::STATUS_RESOLVING);
		ASSERT_TRUE(poll_until([&] {
			client->poll();
			HTTPClient::Status s = client->get_status();
			return s != HTTPClient::STATUS_RESOLVING && s != HTTPClient::STATUS_CONNECTING;
		}));
		ASSERT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
		send_request(HTTPClient::METHOD_GET, "/");
		EXPECT_EQ(read_body(), std::vector<std::string>{ "ok" });
		ASSERT_EQ(server.requests.size(), 1u);
		EXPECT_EQ(server.requests[0], "GET / HTTP/1.1\r\nHost: localhost:" + std::to_string(server.port) + "\r\n" + expected_tail());
		client->close();
	}
	// A client dropped while resolving gives its resolver slot back.
	ASSERT_EQ(client->connect_to_host("localhost", 9), OK);
	client.unref();
	EXPECT_EQ(ip->resolve_hostname_queue_item("localhost"), 0);
	memdelete(ip);
}

TEST_F(HTTPClientTest, RequestRefusals) {
	TinyServer server({});
	ReportCapture capture;
	EXPECT_EQ(client->request(HTTPClient::METHOD_GET, "/", Vector<String>(), nullptr, 0), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"status != STATUS_CONNECTED\" is true. Returning: ERR_INVALID_PARAMETER");
	connect(server.port);

	struct Case {
		HTTPClient::Method method;
		const char *url;
		std::vector<const char *> headers;
		const char *error;
		std::string message;
	};
	const Case cases[] = {
		{ HTTPClient::Method(9), "/", {}, "Index p_method = 9 is out of bounds (METHOD_MAX = 9).", "" },
		{ HTTPClient::METHOD_GET, "*", {}, "Condition \"!_check_request_url(p_method, p_url)\" is true. Returning: ERR_INVALID_PARAMETER", "" },
		{ HTTPClient::METHOD_GET, "index.html", {}, "Condition \"!_check_request_url(p_method, p_url)\" is true. Returning: ERR_INVALID_PARAMETER", "" },
		{ HTTPClient::METHOD_CONNECT, ":80", {}, "Condition \"!_check_request_url(p_method, p_url)\" is true. Returning: ERR_INVALID_PARAMETER", "" },
		{ HTTPClient::METHOD_CONNECT, "host:", {}, "Condition \"!_check_request_url(p_method, p_url)\" is true. Returning: ERR_INVALID_PARAMETER", "" },
		{ HTTPClient::METHOD_GET, "/a\r\nX-Evil: 1", {}, "Condition \"_breaks_wire(p_url)\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid HTTP request target: it contains a line break or a NUL character." },
		{ HTTPClient::METHOD_GET, "/", { "A: 1", "   " }, "Condition \"sanitized.is_empty()\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid HTTP header at index 1: empty." },
		{ HTTPClient::METHOD_GET, "/", { ":x" }, "Condition \"sanitized.find(\":\") < 1\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid HTTP header at index 0: String must contain header-value pair, delimited by ':', but was: :x" },
		{ HTTPClient::METHOD_GET, "/", { "A: 1\r\nB: 2" }, "Condition \"_breaks_wire(p_headers[i])\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid HTTP header at index 0: it contains a line break or a NUL character." },
		{ HTTPClient::METHOD_GET, "/", { "A: 1\nB: 2" }, "Condition \"_breaks_wire(p_headers[i])\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid HTTP header at index 0: it contains a line break or a NUL character." },
	};
	for (const Case &c : cases) {
		Vector<String> headers;
		for (const char *h : c.headers) {
			headers.push_back(h);
		}
		capture.clear();
		EXPECT_EQ(client->request(c.method, c.url, headers, nullptr, 0), ERR_INVALID_PARAMETER) << c.url;
		ASSERT_EQ(capture.count(), 1u) << c.url;
		EXPECT_EQ(capture.last_error(), c.error);
		EXPECT_EQ(capture.reports[0].message, c.message);
		EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	}

	// Accepted forms: a CONNECT authority, "*" for OPTIONS, a header with an empty value.
	EXPECT_EQ(client->request(HTTPClient::METHOD_OPTIONS, "*", { "X-Empty:" }, nullptr, 0), OK);
}

TEST_F(HTTPClientTest, HostsAndSettings) {
	ReportCapture capture;
	EXPECT_EQ(client->connect_to_host("http://abc"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"conn_host.length() < HOST_MIN_LEN\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_DISCONNECTED);
	EXPECT_EQ(client->connect_to_host("ex\r\nample"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(client->poll(), ERR_UNCONFIGURED);

	for (int size : { 255, 16777217 }) {
		capture.clear();
		client->set_read_chunk_size(size);
		EXPECT_EQ(capture.last_error(), "Condition \"p_size < 256 || p_size > (1 << 24)\" is true.");
	}
	EXPECT_EQ(client->get_read_chunk_size(), 65536);
	client->set_read_chunk_size(256);
	EXPECT_EQ(client->get_read_chunk_size(), 256);

	capture.clear();
	EXPECT_EQ(client->read_response_body_chunk().size(), 0);
	EXPECT_EQ(capture.last_error(), "Condition \"status != STATUS_BODY\" is true. Returning: PackedByteArray()");
}

TEST_F(HTTPClientTest, QueryStringFromDictionary) {
	Dictionary d;
	d["a"] = 1;
	Array b;
	b.push_back(2);
	b.push_back(3);
	d["b"] = b;
	d["c"] = Variant();
	d["d e"] = "f g";
	EXPECT_EQ(client->query_string_from_dict(d), "a=1&b=2&b=3&c&d%20e=f%20g");
	EXPECT_EQ(client->query_string_from_dict(Dictionary()), "");
}

} // namespace
