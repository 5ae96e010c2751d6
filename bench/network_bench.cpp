// Loopback throughput of the stream and datagram peers beside plain POSIX sockets doing the same
// in the same process, and the HTTP client beside libcurl against one private nginx.
//
// TCP: a sender thread writes 32 MiB in 64 KiB pieces, the benchmark thread reads them back.
// UDP: a sender thread sends 20,000 datagrams of 1,400 bytes, never more than 32 ahead of what
// the benchmark thread has taken from its receiver (drained without sleeping), so neither the
// kernel's buffer nor the engine's receive ring overflows: unpaced, the figure would measure the
// scheduler's luck rather than either path. The rate is what arrived over the time from the first
// send to the last arrival; a datagram lost anyway is a counter beside it.
// HTTP: one 64 MiB file (an iteration is one whole body), and small-file requests over one
// kept-alive connection (an iteration is one request; the count is fixed at 10,000).
// Both sides of every pair use the kernel's default socket buffers.

#include "core/io/http_client.h"
#include "core/io/packet_peer_udp.h"
#include "core/io/tcp_server.h"
#include "core/io/udp_server.h"
#include "drivers/unix/net_socket_posix.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TCP_PIECE = 64 * 1024;
constexpr int TCP_TOTAL = 32 * 1024 * 1024;
constexpr int UDP_SIZE = 1400;
constexpr int UDP_COUNT = 20000;
constexpr int UDP_WINDOW = 32;
// Once the sender is done, this long without a datagram ends the drain.
constexpr auto UDP_QUIET = std::chrono::milliseconds(20);

void init_sockets() {
	static const bool done = [] {
		NetSocketPosix::make_default();
		return true;
	}();
	(void)done;
}

sockaddr_in loopback(int p_port) {
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	addr.sin_port = htons(uint16_t(p_port));
	return addr;
}

int local_port(int p_fd) {
	sockaddr_in addr = {};
	socklen_t len = sizeof(addr);
	getsockname(p_fd, reinterpret_cast<sockaddr *>(&addr), &len);
	return ntohs(addr.sin_port);
}

// ---- TCP ----

void BM_Net_TCP_Engine(benchmark::State &state) {
	init_sockets();
	Ref<TCPServer> server;
	server.instantiate();
	if (server->listen(0, IPAddress("127.0.0.1")) != OK) {
		state.SkipWithError("listen failed");
		return;
	}
	Ref<StreamPeerTCP> client;
	client.instantiate();
	client->connect_to_host(IPAddress("127.0.0.1"), server->get_local_port());
	const auto give_up = Clock::now() + std::chrono::seconds(2);
	while ((!server->is_connection_available() || client->get_status() != StreamPeerTCP::STATUS_CONNECTED) && Clock::now() < give_up) {
		client->poll();
	}
	Ref<StreamPeerTCP> accepted = server->take_connection();
	if (accepted.is_null() || client->get_status() != StreamPeerTCP::STATUS_CONNECTED) {
		state.SkipWithError("no connection");
		return;
	}
	std::vector<uint8_t> out(TCP_PIECE, 0x5A);
	std::vector<uint8_t> in(TCP_PIECE);
	for (auto _ : state) {
		std::thread sender([&] {
			for (int sent = 0; sent < TCP_TOTAL; sent += TCP_PIECE) {
				client->put_data(out.data(), TCP_PIECE);
			}
		});
		bool ok = true;
		for (int got = 0; got < TCP_TOTAL && ok; got += TCP_PIECE) {
			ok = accepted->get_data(in.data(), TCP_PIECE) == OK;
		}
		sender.join();
		if (!ok) {
			state.SkipWithError("read failed");
			break;
		}
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * TCP_TOTAL);
}
BENCHMARK(BM_Net_TCP_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Net_TCP_Posix(benchmark::State &state) {
	int listener = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr = loopback(0);
	if (bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 || listen(listener, 1) != 0) {
		state.SkipWithError("listen failed");
		::close(listener);
		return;
	}
	addr = loopback(local_port(listener));
	int client = socket(AF_INET, SOCK_STREAM, 0);
	if (connect(client, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
		state.SkipWithError("connect failed");
		::close(client);
		::close(listener);
		return;
	}
	int accepted = accept(listener, nullptr, nullptr);
	std::vector<uint8_t> out(TCP_PIECE, 0x5A);
	std::vector<uint8_t> in(TCP_PIECE);
	for (auto _ : state) {
		std::thread sender([&] {
			for (int sent = 0; sent < TCP_TOTAL; sent += TCP_PIECE) {
				for (int off = 0; off < TCP_PIECE;) {
					ssize_t n = send(client, out.data() + off, size_t(TCP_PIECE - off), 0);
					if (n <= 0) {
						return;
					}
					off += int(n);
				}
			}
		});
		int64_t got = 0;
		while (got < TCP_TOTAL) {
			ssize_t n = recv(accepted, in.data(), TCP_PIECE, 0);
			if (n <= 0) {
				break;
			}
			got += n;
		}
		sender.join();
		if (got != TCP_TOTAL) {
			state.SkipWithError("read failed");
			break;
		}
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * TCP_TOTAL);
	::close(accepted);
	::close(client);
	::close(listener);
}
BENCHMARK(BM_Net_TCP_Posix)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- UDP ----

// Drains with p_receive (returns the bytes of one datagram, or 0 when none is waiting) while
// p_send sends one datagram from its own thread, within the window; reports the rate of what
// arrived.
template <typename Send, typename Receive>
void run_udp(benchmark::State &state, Send p_send, Receive p_receive) {
	int64_t total_bytes = 0;
	int64_t total_packets = 0;
	for (auto _ : state) {
		std::atomic<bool> sent{ false };
		std::atomic<int> received{ 0 };
		const Clock::time_point start = Clock::now();
		Clock::time_point last = start;
		std::thread sender([&] {
			for (int i = 0; i < UDP_COUNT; i++) {
				// A lost datagram would close the window for good: give up waiting on it.
				const Clock::time_point wait_start = Clock::now();
				while (i - received.load(std::memory_order_acquire) >= UDP_WINDOW && Clock::now() - wait_start < UDP_QUIET) {
				}
				p_send();
			}
			sent = true;
		});
		int count = 0;
		while (true) {
			const int bytes = p_receive();
			if (bytes > 0) {
				total_bytes += bytes;
				received.store(++count, std::memory_order_release);
				last = Clock::now();
			} else if (sent && Clock::now() - last > UDP_QUIET) {
				break;
			}
		}
		sender.join();
		total_packets += count;
		state.SetIterationTime(std::chrono::duration<double>(last - start).count());
	}
	state.SetBytesProcessed(total_bytes);
	state.counters["lost_%"] = 100.0 * (1.0 - double(total_packets) / (double(state.iterations()) * UDP_COUNT));
}

void BM_Net_UDP_Engine(benchmark::State &state) {
	init_sockets();
	Ref<UDPServer> server;
	server.instantiate();
	if (server->listen(0, IPAddress("127.0.0.1")) != OK) {
		state.SkipWithError("listen failed");
		return;
	}
	Ref<PacketPeerUDP> client;
	client.instantiate();
	client->connect_to_host(IPAddress("127.0.0.1"), server->get_local_port());
	std::vector<uint8_t> out(UDP_SIZE, 0xA5);
	client->put_packet(out.data(), UDP_SIZE);
	const auto give_up = Clock::now() + std::chrono::seconds(2);
	while (!server->is_connection_available() && Clock::now() < give_up) {
		server->poll();
	}
	Ref<PacketPeerUDP> peer = server->take_connection();
	if (peer.is_null()) {
		state.SkipWithError("no datagram arrived");
		return;
	}
	const uint8_t *packet = nullptr;
	int size = 0;
	peer->get_packet(&packet, size);
	run_udp(
			state,
			[&] { client->put_packet(out.data(), UDP_SIZE); },
			[&] {
				if (peer->get_available_packet_count() == 0) {
					server->poll();
				}
				if (peer->get_packet(&packet, size) != OK) {
					return 0;
				}
				return size;
			});
}
BENCHMARK(BM_Net_UDP_Engine)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Net_UDP_Posix(benchmark::State &state) {
	int receiver = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in addr = loopback(0);
	if (bind(receiver, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
		state.SkipWithError("bind failed");
		::close(receiver);
		return;
	}
	addr = loopback(local_port(receiver));
	int sender = socket(AF_INET, SOCK_DGRAM, 0);
	connect(sender, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
	std::vector<uint8_t> out(UDP_SIZE, 0xA5);
	std::vector<uint8_t> in(65536);
	run_udp(
			state,
			[&] { send(sender, out.data(), UDP_SIZE, 0); },
			[&] {
				sockaddr_in from = {};
				socklen_t len = sizeof(from);
				ssize_t n = recvfrom(receiver, in.data(), in.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &len);
				return n > 0 ? int(n) : 0;
			});
	::close(sender);
	::close(receiver);
}
BENCHMARK(BM_Net_UDP_Posix)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- HTTP ----

constexpr size_t LARGE_FILE = 64 * 1024 * 1024;
constexpr size_t SMALL_FILE = 1024;
constexpr int KEEP_ALIVE_REQUESTS = 10000;
const char *NGINX = "/usr/sbin/nginx";

bool port_accepts(int p_port) {
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr = loopback(p_port);
	bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
	::close(fd);
	return ok;
}

int free_port() {
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr = loopback(0);
	bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
	int port = local_port(fd);
	::close(fd);
	return port;
}

// A private nginx on a free loopback port serving a temporary directory, started on first use
// and stopped (its directory removed) when the benchmarks end. It dies with this process.
class PrivateNginx {
public:
	std::string dir;
	int port = 0;
	pid_t pid = -1;

	PrivateNginx() {
		if (access(NGINX, X_OK) != 0) {
			return;
		}
		char tmpl[] = "/tmp/ozmar_bench_nginx_XXXXXX";
		if (!mkdtemp(tmpl)) {
			return;
		}
		dir = tmpl;
		std::string www = dir + "/www";
		if (mkdir(www.c_str(), 0700) != 0) {
			return;
		}
		std::string big(LARGE_FILE, '\0');
		uint32_t seed = 7;
		for (char &c : big) {
			seed = seed * 1664525u + 1013904223u;
			c = char(seed >> 24);
		}
		write(www + "/big.bin", big);
		write(www + "/small.txt", std::string(SMALL_FILE, 's'));
		for (int attempt = 0; attempt < 3 && pid < 0; attempt++) {
			start();
		}
	}

	~PrivateNginx() {
		if (pid > 0) {
			kill(pid, SIGTERM);
			waitpid(pid, nullptr, 0);
		}
		if (!dir.empty()) {
			std::string cmd = "rm -rf '" + dir + "'";
			if (std::system(cmd.c_str()) != 0) {
				fprintf(stderr, "could not remove %s\n", dir.c_str());
			}
		}
	}

	std::string url(const char *p_path) const {
		return "http://127.0.0.1:" + std::to_string(port) + p_path;
	}

private:
	static void write(const std::string &p_path, const std::string &p_data) {
		std::ofstream out(p_path, std::ios::binary);
		out << p_data;
	}

	void start() {
		port = free_port();
		const std::string conf = "daemon off;\nmaster_process off;\npid " + dir + "/nginx.pid;\nerror_log " + dir + "/error.log;\n"
				"events { worker_connections 64; }\n"
				"http {\n"
				"  access_log off;\n"
				"  sendfile on;\n"
				"  keepalive_requests 1000000;\n"
				"  client_body_temp_path " + dir + "/tmp_body;\n  proxy_temp_path " + dir + "/tmp_proxy;\n"
				"  fastcgi_temp_path " + dir + "/tmp_fastcgi;\n  uwsgi_temp_path " + dir + "/tmp_uwsgi;\n"
				"  scgi_temp_path " + dir + "/tmp_scgi;\n"
				"  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + dir + "/www;\n  }\n}\n";
		write(dir + "/nginx.conf", conf);
		const std::string conf_path = dir + "/nginx.conf";
		const std::string error_log = dir + "/error.log";
		pid_t child = fork();
		if (child < 0) {
			return;
		}
		if (child == 0) {
			prctl(PR_SET_PDEATHSIG, SIGTERM);
			execl(NGINX, NGINX, "-p", dir.c_str(), "-c", conf_path.c_str(), "-e", error_log.c_str(), static_cast<char *>(nullptr));
			_exit(127);
		}
		for (int i = 0; i < 500; i++) {
			if (port_accepts(port)) {
				pid = child;
				return;
			}
			if (waitpid(child, nullptr, WNOHANG) == child) {
				return; // The port was taken meanwhile: another try takes another.
			}
			usleep(10000);
		}
		kill(child, SIGKILL);
		waitpid(child, nullptr, 0);
	}
};

const PrivateNginx *nginx(benchmark::State &state) {
	static PrivateNginx server;
	if (server.pid <= 0) {
		state.SkipWithError("no private nginx (is nginx-light installed?)");
		return nullptr;
	}
	return &server;
}

// The engine client connected to the private nginx, polled without sleeping: a game would poll
// once a frame, which measures the frame rate rather than the client.
Ref<HTTPClient> engine_client(benchmark::State &state, const PrivateNginx &p_nginx) {
	init_sockets();
	Ref<HTTPClient> client = Ref<HTTPClient>(HTTPClient::create());
	client->connect_to_host("127.0.0.1", p_nginx.port);
	const auto give_up = Clock::now() + std::chrono::seconds(2);
	while (client->get_status() != HTTPClient::STATUS_CONNECTED && Clock::now() < give_up) {
		client->poll();
	}
	if (client->get_status() != HTTPClient::STATUS_CONNECTED) {
		state.SkipWithError("the engine client did not connect");
		return Ref<HTTPClient>();
	}
	return client;
}

// One whole body: its size, or -1 when the response was not a kept-alive 200.
int64_t engine_get(HTTPClient &p_client, const String &p_path) {
	if (p_client.request(HTTPClient::METHOD_GET, p_path, Vector<String>(), nullptr, 0) != OK) {
		return -1;
	}
	while (p_client.get_status() == HTTPClient::STATUS_REQUESTING) {
		p_client.poll();
	}
	if (p_client.get_response_code() != 200) {
		return -1;
	}
	int64_t size = 0;
	while (p_client.get_status() == HTTPClient::STATUS_BODY) {
		size += p_client.read_response_body_chunk().size();
	}
	return p_client.get_status() == HTTPClient::STATUS_CONNECTED ? size : -1;
}

size_t curl_sink(char *, size_t p_size, size_t p_count, void *p_total) {
	*static_cast<int64_t *>(p_total) += int64_t(p_size * p_count);
	return p_size * p_count;
}

struct CurlClient {
	CURL *handle = nullptr;
	int64_t received = 0;

	CurlClient() {
		static const bool global = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
		(void)global;
		handle = curl_easy_init();
		curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, curl_sink);
		curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
	}
	~CurlClient() { curl_easy_cleanup(handle); }

	// The handle keeps its connection between transfers: every request after the first reuses it.
	int64_t get(const std::string &p_url) {
		received = 0;
		curl_easy_setopt(handle, CURLOPT_URL, p_url.c_str());
		long code = 0;
		if (curl_easy_perform(handle) != CURLE_OK || curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code != 200) {
			return -1;
		}
		return received;
	}
};

// Fetches p_path over and over, one request per iteration, on one kept-alive connection.
void engine_fetches(benchmark::State &state, const char *p_path, int64_t p_size) {
	const PrivateNginx *server = nginx(state);
	if (!server) {
		return;
	}
	Ref<HTTPClient> client = engine_client(state, *server);
	if (client.is_null()) {
		return;
	}
	for (auto _ : state) {
		if (engine_get(*client.ptr(), p_path) != p_size) {
			state.SkipWithError("the body did not arrive whole");
			break;
		}
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * p_size);
}

void curl_fetches(benchmark::State &state, const char *p_path, int64_t p_size) {
	const PrivateNginx *server = nginx(state);
	if (!server) {
		return;
	}
	CurlClient client;
	const std::string url = server->url(p_path);
	for (auto _ : state) {
		if (client.get(url) != p_size) {
			state.SkipWithError("the body did not arrive whole");
			break;
		}
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * p_size);
	long connects = 0;
	curl_easy_getinfo(client.handle, CURLINFO_NUM_CONNECTS, &connects);
	state.counters["new_connections_last"] = double(connects);
}

void BM_Net_HTTPLargeFile_Engine(benchmark::State &state) {
	engine_fetches(state, "/big.bin", int64_t(LARGE_FILE));
}
BENCHMARK(BM_Net_HTTPLargeFile_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Net_HTTPLargeFile_Curl(benchmark::State &state) {
	curl_fetches(state, "/big.bin", int64_t(LARGE_FILE));
}
BENCHMARK(BM_Net_HTTPLargeFile_Curl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Net_HTTPKeepAlive_Engine(benchmark::State &state) {
	engine_fetches(state, "/small.txt", int64_t(SMALL_FILE));
}
BENCHMARK(BM_Net_HTTPKeepAlive_Engine)->Iterations(KEEP_ALIVE_REQUESTS)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Net_HTTPKeepAlive_Curl(benchmark::State &state) {
	curl_fetches(state, "/small.txt", int64_t(SMALL_FILE));
}
BENCHMARK(BM_Net_HTTPKeepAlive_Curl)->Iterations(KEEP_ALIVE_REQUESTS)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
