#include "core/io/compression.h"
#include "core/os/os.h"
#include "drivers/unix/net_socket_posix.h"
#include "scene/main/http_request.h"
#include "tests/scene/main/scene_env.h"

#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Collects "request_completed".
class Completions : public Object {
	QZCLASS(Completions, Object);

	void _done(int p_result, int p_code, const PackedStringArray &p_headers, const PackedByteArray &p_body) {
		results.push_back(p_result);
		codes.push_back(p_code);
		bodies.push_back(std::string(reinterpret_cast<const char *>(p_body.ptr()), p_body.size()));
	}

protected:
	static void _bind_methods() { ClassDB::bind_method(D_METHOD("_done", "result", "code", "headers", "body"), &Completions::_done); }

public:
	std::vector<int> results;
	std::vector<int> codes;
	std::vector<std::string> bodies;
};

// Routes of the loopback peer: a 1 MiB file, relative and cross-origin redirects, a gzip body,
// a header echo and a response that never comes.
const char *SERVER = R"PY(
import gzip, http.server, socketserver, sys, time
port, other, root = int(sys.argv[1]), sys.argv[2], sys.argv[3]
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def send(self, code, body=b"", extra=()):
        self.send_response(code)
        for k, v in extra: self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        p = self.path
        if p == "/big": self.send(200, open(root + "/big.bin", "rb").read())
        elif p == "/redirect": self.send(302, extra=[("Location", "/big")])
        elif p == "/gzip": self.send(200, gzip.compress(b"hello " * 1000), [("Content-Encoding", "gzip")])
        elif p == "/echo": self.send(200, "\n".join(sorted(k.lower() for k in self.headers.keys())).encode())
        elif p == "/same": self.send(302, extra=[("Location", "/echo")])
        elif p == "/cross": self.send(302, extra=[("Location", "http://127.0.0.1:" + other + "/echo")])
        elif p == "/badredirect": self.send(302, extra=[("Location", "http://127.0.0.1:99999/x")])
        elif p == "/slow": time.sleep(30)
        else: self.send(404)
class S(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
S(("127.0.0.1", port), H).serve_forever()
)PY";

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

bool port_accepts(int p_port) {
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	addr.sin_port = htons(uint16_t(p_port));
	const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
	::close(fd);
	return ok;
}

// Two python3 http.server peers on free loopback ports (the second one is the "other origin"),
// started once for the suite.
class LoopbackServers : public testing::Test {
protected:
	static inline std::string dir;
	static inline std::string big;
	static inline int ports[2] = {};
	static inline pid_t pids[2] = {};

	static void SetUpTestSuite() {
		NetSocketPosix::make_default();
		char tmpl[] = "/tmp/ozmar_http_request_XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		std::mt19937 random(7);
		big.resize(1 << 20);
		for (char &c : big) {
			c = char(random());
		}
		std::ofstream(dir + "/big.bin", std::ios::binary) << big;
		std::ofstream(dir + "/server.py") << SERVER;
		ports[0] = free_port();
		ports[1] = free_port();
		for (int i = 0; i < 2; i++) {
			const std::string script = dir + "/server.py", port = std::to_string(ports[i]), other = std::to_string(ports[1 - i]);
			const char *argv[] = { "python3", script.c_str(), port.c_str(), other.c_str(), dir.c_str(), nullptr };
			ASSERT_EQ(posix_spawnp(&pids[i], "python3", nullptr, nullptr, const_cast<char **>(argv), environ), 0);
		}
		for (int i = 0; i < 2; i++) {
			for (int tries = 0; tries < 500 && !port_accepts(ports[i]); tries++) {
				usleep(20000);
			}
			ASSERT_TRUE(port_accepts(ports[i])) << "the python3 peer did not start";
		}
	}
	static void TearDownTestSuite() {
		for (pid_t pid : pids) {
			if (pid > 0) {
				kill(pid, SIGTERM);
				waitpid(pid, nullptr, 0);
			}
		}
		std::remove((dir + "/big.bin").c_str());
		std::remove((dir + "/server.py").c_str());
		std::remove((dir + "/out.bin").c_str());
		rmdir(dir.c_str());
	}

	TreeHolder holder;
	HTTPRequest *request = memnew(HTTPRequest);
	Completions *completions = memnew(Completions);

	void SetUp() override {
		holder.root()->add_child(request);
		request->connect("request_completed", Callable(completions, "_done"));
	}
	void TearDown() override { memdelete(completions); }

	String url(const char *p_path, int p_server = 0) const { return vformat("http://127.0.0.1:%d%s", ports[p_server], p_path); }

	// Runs frames until a completion arrives; the bound only stops a broken peer from hanging
	// the test.
	void run_frames() {
		for (int i = 0; i < 20000 && completions->results.empty(); i++) {
			holder.tree->process(0.001);
			OS::get_singleton()->delay_usec(200);
		}
		ASSERT_FALSE(completions->results.empty()) << "no completion";
	}
};

TEST_F(LoopbackServers, Hello) {
	ASSERT_EQ(request->request(url("/big")), OK);
	run_frames();
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_SUCCESS);
	EXPECT_EQ(completions->codes[0], 200);
	EXPECT_TRUE(completions->bodies[0] == big);
	EXPECT_EQ(request->get_body_size(), int64_t(big.size()));
	EXPECT_EQ(request->get_http_client_status(), HTTPClient::STATUS_DISCONNECTED);
}

TEST_F(LoopbackServers, ThreadedRequestFollowsARelativeRedirect) {
	request->set_use_threads(true);
	ASSERT_EQ(request->request(url("/redirect")), OK);
	run_frames();
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_SUCCESS);
	EXPECT_EQ(completions->codes[0], 200);
	EXPECT_TRUE(completions->bodies[0] == big);
}

TEST_F(LoopbackServers, RedirectLimitZero) {
	request->set_max_redirects(0);
	ASSERT_EQ(request->request(url("/redirect")), OK);
	run_frames();
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_REDIRECT_LIMIT_REACHED);
	EXPECT_EQ(completions->codes[0], 302);
}

TEST_F(LoopbackServers, UnparsableRedirectEndsTheRequest) {
	ReportCapture capture;
	ASSERT_EQ(request->request(url("/badredirect")), OK);
	run_frames();
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_REQUEST_FAILED);
	EXPECT_EQ(completions->codes[0], 302);
	EXPECT_EQ(capture.reports.back().message, "Error parsing URL: http://127.0.0.1:99999/x.");
}

TEST_F(LoopbackServers, GzipBodyIsDecompressedUnlessTheLimitIsSmaller) {
	ASSERT_EQ(request->request(url("/gzip")), OK);
	run_frames();
	std::string hello;
	for (int i = 0; i < 1000; i++) {
		hello += "hello ";
	}
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_SUCCESS);
	EXPECT_EQ(completions->bodies[0], hello);

	ReportCapture capture;
	request->set_body_size_limit(100);
	ASSERT_EQ(request->request(url("/gzip")), OK);
	completions->results.clear();
	run_frames();
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_BODY_SIZE_LIMIT_EXCEEDED);
	EXPECT_EQ(capture.reports.back().message, "");
	EXPECT_EQ(capture.last_error(), "Decompressed size of HTTP response body exceeded body_size_limit");
}

TEST_F(LoopbackServers, CredentialsStayWithTheirOrigin) {
	const PackedStringArray headers = { "Authorization: Bearer x", "Cookie: a=b", "Proxy-Authorization: y", "X-Kept: 1" };
	ASSERT_EQ(request->request(url("/same"), headers), OK);
	run_frames();
	EXPECT_EQ(completions->bodies[0], "accept\naccept-encoding\nauthorization\ncookie\nhost\nproxy-authorization\nuser-agent\nx-kept");

	completions->bodies.clear();
	completions->results.clear();
	ASSERT_EQ(request->request(url("/cross"), headers), OK);
	run_frames();
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_SUCCESS);
	EXPECT_EQ(completions->bodies[0], "accept\naccept-encoding\nhost\nuser-agent\nx-kept");
}

TEST_F(LoopbackServers, DownloadGoesThroughATemporaryFile) {
	const std::string out = dir + "/out.bin";
	request->set_download_file(String(out.c_str()));
	ASSERT_EQ(request->request(url("/big")), OK);
	run_frames();
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_SUCCESS);
	EXPECT_TRUE(completions->bodies[0].empty());
	std::stringstream written;
	written << std::ifstream(out, std::ios::binary).rdbuf();
	EXPECT_TRUE(written.str() == big);
	EXPECT_NE(access((out + ".part").c_str(), F_OK), 0);

	// A cancelled download leaves neither the temporary nor a changed file behind.
	std::remove(out.c_str());
	ASSERT_EQ(request->request(url("/slow")), OK);
	holder.tree->process(0.001);
	request->cancel_request();
	EXPECT_NE(access(out.c_str(), F_OK), 0);
	EXPECT_NE(access((out + ".part").c_str(), F_OK), 0);
}

TEST_F(LoopbackServers, TimeoutEndsTheRequest) {
	request->set_timeout(0.5);
	ASSERT_EQ(request->request(url("/slow")), OK);
	holder.tree->process(0.25);
	EXPECT_TRUE(completions->results.empty());
	holder.tree->process(0.5); // The timer counts the frames' deltas.
	ASSERT_EQ(completions->results.size(), 1u);
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_TIMEOUT);
	EXPECT_EQ(request->get_http_client_status(), HTTPClient::STATUS_DISCONNECTED);
}

TEST_F(LoopbackServers, StaleCompletionNeverEndsTheNextRequest) {
	request->set_use_threads(true);
	ASSERT_EQ(request->request(url("/big")), OK);
	for (int i = 0; i < 20000 && request->get_downloaded_bytes() < int64_t(big.size()); i++) {
		OS::get_singleton()->delay_usec(200);
	}
	// The worker has queued its completion; cancelling drops it undelivered.
	request->cancel_request();
	request->set_use_threads(false);
	ASSERT_EQ(request->request(url("/gzip")), OK);
	run_frames();
	for (int i = 0; i < 5; i++) {
		holder.tree->process(0.001);
	}
	ASSERT_EQ(completions->results.size(), 1u);
	EXPECT_EQ(completions->results[0], HTTPRequest::RESULT_SUCCESS);
	EXPECT_EQ(completions->bodies[0].substr(0, 6), "hello ");
}

TEST_F(LoopbackServers, LeavingTheTreeCancelsWithoutASignal) {
	ASSERT_EQ(request->request(url("/slow")), OK);
	holder.tree->process(0.001);
	holder.root()->remove_child(request);
	EXPECT_EQ(request->get_http_client_status(), HTTPClient::STATUS_DISCONNECTED);
	holder.root()->add_child(request);
	for (int i = 0; i < 5; i++) {
		holder.tree->process(0.001);
	}
	EXPECT_TRUE(completions->results.empty());
}

TEST_F(LoopbackServers, SecondRequestWhileBusy) {
	ReportCapture capture;
	ASSERT_EQ(request->request(url("/slow")), OK);
	EXPECT_EQ(request->request(url("/big")), ERR_BUSY);
	EXPECT_EQ(capture.last_error(), "Condition \"requesting\" is true. Returning: ERR_BUSY");
	EXPECT_EQ(capture.reports.back().message, "HTTPRequest is processing a request. Wait for completion or cancel it before attempting a new one.");
	request->cancel_request();
	EXPECT_TRUE(completions->results.empty());
}

// ---- Without a peer ----

struct RefusalCase {
	const char *url;
	std::vector<const char *> headers;
	Error error;
	const char *report;
	const char *message;
};

class HTTPRequestRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(HTTPRequestRefusals, RefusedBeforeAnythingIsSent) {
	const RefusalCase &c = GetParam();
	TreeHolder holder;
	HTTPRequest *request = memnew(HTTPRequest);
	holder.root()->add_child(request);
	PackedStringArray headers;
	for (const char *line : c.headers) {
		headers.push_back(line);
	}
	ReportCapture capture;
	EXPECT_EQ(request->request(c.url, headers), c.error);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), c.report);
	EXPECT_EQ(capture.reports[0].message, c.message);
	EXPECT_EQ(request->get_http_client_status(), HTTPClient::STATUS_DISCONNECTED);
	// Nothing was accepted: a valid request may follow at once.
	request->cancel_request();
}

INSTANTIATE_TEST_SUITE_P(Table, HTTPRequestRefusals,
		testing::Values(
				RefusalCase{ "ftp://x", {}, ERR_INVALID_PARAMETER, "Method/function failed. Returning: ERR_INVALID_PARAMETER", "Invalid URL scheme: ftp://." },
				RefusalCase{ "example.com/x", {}, ERR_INVALID_PARAMETER, "Method/function failed. Returning: ERR_INVALID_PARAMETER", "Invalid URL scheme: ." },
				RefusalCase{ "http://host:99999/", {}, ERR_INVALID_PARAMETER, "Condition \"err != OK\" is true. Returning: err", "Error parsing URL: http://host:99999/." },
				RefusalCase{ "http://host/\r\nX: y", {}, ERR_INVALID_PARAMETER, "Condition \"_has_control_characters(p_url)\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid URL: line breaks and control characters are not allowed." },
				RefusalCase{ "http://host/", { "A: b", "X: 1\r\nEvil: 2" }, ERR_INVALID_PARAMETER, "Condition \"_has_control_characters(p_custom_headers[i])\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid header 1: line breaks and control characters are not allowed." }));

TEST(HTTPRequest, DefaultsAndRefusedSetters) {
	HTTPRequest *request = memnew(HTTPRequest);
	EXPECT_EQ(request->get_download_chunk_size(), 65536);
	EXPECT_EQ(request->get_body_size_limit(), -1);
	EXPECT_EQ(request->get_max_redirects(), 8);
	EXPECT_EQ(request->get_timeout(), 0.0);
	EXPECT_TRUE(request->is_accepting_gzip());
	EXPECT_FALSE(request->is_using_threads());
	EXPECT_EQ(request->get_body_size(), -1);
	EXPECT_EQ(request->get_downloaded_bytes(), 0);
	EXPECT_EQ(ClassDB::get_integer_constant("HTTPRequest", "RESULT_TIMEOUT"), 13);
	EXPECT_EQ(to_std(ClassDB::get_integer_constant_enum("HTTPRequest", "RESULT_SUCCESS")), "Result");

	ReportCapture capture;
	request->set_timeout(-1);
	EXPECT_EQ(capture.last_error(), "Condition \"p_timeout < 0\" is true.");
	EXPECT_EQ(request->get_timeout(), 0.0);
	EXPECT_EQ(request->request("http://127.0.0.1/"), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.last_error(), "Condition \"!is_inside_tree()\" is true. Returning: ERR_UNCONFIGURED");
	memdelete(request);
}

TEST(HTTPRequest, ClassRegistration) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("HTTPRequest", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &m : methods) {
		names.push_back(to_std(m.name));
	}
	const std::vector<std::string> expected = { "request", "request_raw", "cancel_request", "get_http_client_status", "set_use_threads",
		"is_using_threads", "set_accept_gzip", "is_accepting_gzip", "set_body_size_limit", "get_body_size_limit", "set_max_redirects",
		"get_max_redirects", "set_download_file", "get_download_file", "get_downloaded_bytes", "get_body_size", "_redirect_request",
		"_request_done", "set_timeout", "get_timeout", "set_download_chunk_size", "get_download_chunk_size", "set_http_proxy",
		"set_https_proxy" };
	EXPECT_EQ(names, expected);
	MethodInfo request_done;
	ASSERT_TRUE(ClassDB::get_method_info("HTTPRequest", "_request_done", &request_done));
	EXPECT_EQ(request_done.arguments.size(), 4);
}

TEST(HTTPRequest, RequestDoneByNameEmitsTheSignal) {
	TreeHolder holder;
	HTTPRequest *request = memnew(HTTPRequest);
	holder.root()->add_child(request);
	Completions *completions = memnew(Completions);
	request->connect("request_completed", Callable(completions, "_done"));
	request->call("_request_done", 9, 500, PackedStringArray(), PackedByteArray());
	ASSERT_EQ(completions->results.size(), 1u);
	EXPECT_EQ(completions->results[0], 9);
	EXPECT_EQ(completions->codes[0], 500);
	memdelete(completions);
}

} // namespace
