#include "core/io/packet_peer.h"
#include "core/io/packet_peer_udp.h"
#include "core/io/udp_server.h"

#include "drivers/unix/net_socket_posix.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// A socket whose answers a test scripts; it records what the peer asked of it.
class ScriptedSocket : public NetSocket {
public:
	static ScriptedSocket *last;
	static NetSocket *create_scripted() {
		last = memnew(ScriptedSocket);
		return last;
	}

	bool open_flag = false;
	int open_calls = 0;
	IP::Type opened_type = IP::TYPE_NONE;
	bool blocking = true;
	bool broadcasting = false;
	std::deque<Error> send_results;
	int send_calls = 0;
	int sendto_calls = 0;
	uint16_t local_port = 4242;
	int poll_timeout = 0;
	Error multicast_result = OK;
	int joins = 0;
	int leaves = 0;

	Error open(Type p_type, IP::Type &ip_type) override {
		open_calls++;
		opened_type = ip_type;
		open_flag = true;
		return OK;
	}
	void close() override { open_flag = false; }
	Error bind(IPAddress, uint16_t) override { return OK; }
	Error listen(int) override { return OK; }
	Error connect_to_host(IPAddress, uint16_t) override { return OK; }
	Error poll(PollType, int p_timeout) const override {
		const_cast<ScriptedSocket *>(this)->poll_timeout = p_timeout;
		return OK;
	}
	Error recv(uint8_t *, int, int &) override { return ERR_BUSY; }
	Error recvfrom(uint8_t *, int, int &, IPAddress &, uint16_t &, bool) override { return ERR_BUSY; }
	Error send(const uint8_t *p_buffer, int p_len, int &r_sent) override {
		send_calls++;
		return _next(p_len, r_sent);
	}
	Error sendto(const uint8_t *p_buffer, int p_len, int &r_sent, IPAddress, uint16_t) override {
		sendto_calls++;
		return _next(p_len, r_sent);
	}
	Ref<NetSocket> accept(IPAddress &, uint16_t &) override { return Ref<NetSocket>(); }
	bool is_open() const override { return open_flag; }
	int get_available_bytes() const override { return 0; }
	Error get_socket_address(IPAddress *, uint16_t *r_port) const override {
		if (r_port) {
			*r_port = local_port;
		}
		return OK;
	}
	Error set_broadcasting_enabled(bool p_enabled) override {
		broadcasting = p_enabled;
		return OK;
	}
	void set_blocking_enabled(bool p_enabled) override { blocking = p_enabled; }
	void set_ipv6_only_enabled(bool) override {}
	void set_tcp_no_delay_enabled(bool) override {}
	void set_reuse_address_enabled(bool) override {}
	Error join_multicast_group(const IPAddress &, String) override {
		joins++;
		return multicast_result;
	}
	Error leave_multicast_group(const IPAddress &, String) override {
		leaves++;
		return multicast_result;
	}
	void set_reuse_port_enabled(bool) override {}

private:
	Error _next(int p_len, int &r_sent) {
		Error err = OK;
		if (!send_results.empty()) {
			err = send_results.front();
			send_results.pop_front();
		}
		r_sent = err == OK ? p_len : -1;
		return err;
	}
};

ScriptedSocket *ScriptedSocket::last = nullptr;

class UDPOperations : public testing::Test {
protected:
	Ref<PacketPeerUDP> peer;
	ScriptedSocket *sock = nullptr;

	void SetUp() override {
		NetSocket::set_create_func(&ScriptedSocket::create_scripted);
		peer.instantiate();
		sock = ScriptedSocket::last;
	}
	void TearDown() override {
		peer.unref();
		NetSocketPosix::make_default();
	}
};

// A framed packet peer over an in-memory stream, read back from the start.
struct LoopedPeer {
	Ref<StreamPeerBuffer> stream;
	Ref<PacketPeerStream> peer;
	LoopedPeer() {
		stream.instantiate();
		peer.instantiate();
		peer->set_stream_peer(stream);
	}
};

PackedByteArray bytes(std::initializer_list<uint8_t> p_bytes) {
	PackedByteArray out;
	for (uint8_t b : p_bytes) {
		out.push_back(b);
	}
	return out;
}

TEST(PacketPeerScript, HelloPacketsByName) {
	LoopedPeer p;
	EXPECT_EQ(int(p.peer->call("put_packet", bytes({ 1, 2, 3 }))), OK);
	EXPECT_EQ(p.stream->get_size(), 7);
	p.stream->seek(0);
	EXPECT_EQ(PackedByteArray(p.peer->call("get_packet")), bytes({ 1, 2, 3 }));
	EXPECT_EQ(int(p.peer->call("get_packet_error")), OK);
}

TEST(PacketPeerScript, EmptyPacketIsNotSent) {
	LoopedPeer p;
	EXPECT_EQ(int(p.peer->call("put_packet", PackedByteArray())), OK);
	EXPECT_EQ(p.stream->get_size(), 0);
}

// The script's get_packet never reports on its own account: the error waits in get_packet_error.
TEST(PacketPeerScript, FailedGetsAreRecordedOrReported) {
	LoopedPeer p;
	ReportCapture capture;
	EXPECT_EQ(PackedByteArray(p.peer->call("get_packet")).size(), 0);
	EXPECT_EQ(int(p.peer->call("get_packet_error")), ERR_UNAVAILABLE);
	p.stream->put_data(bytes({ 1, 0, 0, 0, 9 }).ptr(), 5);
	p.stream->seek(0);
	EXPECT_EQ(PackedByteArray(p.peer->call("get_packet")), bytes({ 9 }));
	EXPECT_EQ(int(p.peer->call("get_packet_error")), OK);

	capture.clear();
	EXPECT_EQ(p.peer->call("get_var").get_type(), Variant::NIL);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.back().function, "_bnd_get_var");
	EXPECT_EQ(capture.reports.back().file, "core/io/packet_peer.cpp");
	EXPECT_EQ(capture.last_error(), "Condition \"err != OK\" is true. Returning: Variant()");
}

TEST(PacketPeerScript, EncodeBufferMaximumIsAPowerOfTwoInRange) {
	LoopedPeer p;
	struct Case {
		int64_t asked;
		int expected;
		const char *message;
	};
	const Case cases[] = {
		{ 3000, 4096, nullptr },
		{ 1023, 4096, "Max encode buffer must be at least 1024 bytes" },
		{ 1024, 1024, nullptr },
		{ 1025, 2048, nullptr },
		{ 268435457, 2048, "Max encode buffer cannot exceed 256 MiB" },
		{ 268435456, 268435456, nullptr },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		p.peer->set("encode_buffer_max_size", c.asked);
		EXPECT_EQ(int(p.peer->call("get_encode_buffer_max_size")), c.expected) << c.asked;
		if (c.message) {
			ASSERT_EQ(capture.count(), 1u) << c.asked;
			EXPECT_EQ(capture.reports[0].message, c.message);
			EXPECT_EQ(capture.reports[0].function, "set_encode_buffer_max_size");
		} else {
			EXPECT_EQ(capture.count(), 0u) << c.asked;
		}
	}
	ReportCapture capture;
	p.peer->set_encode_buffer_max_size(1023);
	EXPECT_EQ(capture.last_error(), "Condition \"p_max_size < 1024\" is true.");
	p.peer->set_encode_buffer_max_size(268435457);
	EXPECT_EQ(capture.last_error(), "Condition \"p_max_size > 256 * 1024 * 1024\" is true.");
}

TEST(PacketPeerScript, StreamMaximaLeaveRoomForTheLengthPrefix) {
	LoopedPeer p;
	p.peer->call("set_output_buffer_max_size", 100);
	EXPECT_EQ(int(p.peer->call("get_output_buffer_max_size")), 124);
	EXPECT_EQ(p.peer->get_max_packet_size(), 128);
	p.peer->set_output_buffer_max_size(124);
	EXPECT_EQ(p.peer->get_max_packet_size(), 128);
	p.peer->set_output_buffer_max_size(125);
	EXPECT_EQ(p.peer->get_max_packet_size(), 256);
}

TEST_F(UDPOperations, HelloSendOpensTheSocketForTheDestination) {
	peer->set_dest_address(IPAddress("127.0.0.1"), 9000);
	const uint8_t data[3] = { 1, 2, 3 };
	EXPECT_EQ(peer->put_packet(data, 3), OK);
	EXPECT_EQ(sock->open_calls, 1);
	EXPECT_EQ(sock->opened_type, IP::TYPE_IPV4);
	EXPECT_FALSE(sock->blocking);
	EXPECT_EQ(sock->sendto_calls, 1);
	EXPECT_TRUE(peer->is_bound());
	EXPECT_EQ(int(peer->call("get_local_port")), 4242);

	Ref<PacketPeerUDP> v6;
	v6.instantiate();
	v6->set_dest_address(IPAddress("::1"), 9000);
	EXPECT_EQ(v6->put_packet(data, 3), OK);
	EXPECT_EQ(ScriptedSocket::last->opened_type, IP::TYPE_IPV6);
}

TEST_F(UDPOperations, SendResults) {
	struct Case {
		bool blocking;
		std::deque<Error> results;
		Error expected;
		int attempts;
	};
	const Case cases[] = {
		{ true, { ERR_BUSY, ERR_BUSY, OK }, OK, 3 },
		{ false, { ERR_BUSY, OK }, ERR_BUSY, 1 },
		{ true, { ERR_UNAVAILABLE }, FAILED, 1 },
		{ false, { ERR_OUT_OF_MEMORY }, FAILED, 1 },
		{ true, { OK, ERR_BUSY }, OK, 1 },
	};
	peer->set_dest_address(IPAddress("127.0.0.1"), 9000);
	const uint8_t data[4] = {};
	for (const Case &c : cases) {
		peer->set_blocking_mode(c.blocking);
		sock->send_results = c.results;
		sock->sendto_calls = 0;
		EXPECT_EQ(peer->put_packet(data, 4), c.expected);
		EXPECT_EQ(sock->sendto_calls, c.attempts);
	}
}

TEST_F(UDPOperations, ConnectedPeersSendOnTheConnection) {
	ASSERT_EQ(peer->connect_to_host(IPAddress("127.0.0.1"), 9000), OK);
	EXPECT_TRUE(bool(peer->call("is_socket_connected")));
	EXPECT_EQ(peer->put_var(7), OK);
	EXPECT_EQ(sock->send_calls, 1);
	EXPECT_EQ(sock->sendto_calls, 0);
}

TEST_F(UDPOperations, BroadcastIsAppliedWhenTheSocketOpens) {
	peer->call("set_broadcast_enabled", true);
	EXPECT_FALSE(sock->broadcasting);
	peer->set_dest_address(IPAddress("255.255.255.255"), 9000);
	EXPECT_EQ(peer->put_var(1), OK);
	EXPECT_TRUE(sock->broadcasting);
	peer->set_broadcast_enabled(false);
	EXPECT_FALSE(sock->broadcasting);
}

TEST_F(UDPOperations, MulticastJoinOpensLeaveDoesNot) {
	ReportCapture capture;
	EXPECT_EQ(int(peer->call("leave_multicast_group", "224.0.0.1", "lo")), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.last_error(), "Condition \"!_sock->is_open()\" is true. Returning: ERR_UNCONFIGURED");
	EXPECT_EQ(capture.reports.back().function, "leave_multicast_group");
	EXPECT_EQ(sock->open_calls, 0);

	EXPECT_EQ(int(peer->call("join_multicast_group", "ff02::1", "lo")), OK);
	EXPECT_EQ(sock->opened_type, IP::TYPE_IPV6);
	EXPECT_EQ(sock->joins, 1);
	sock->multicast_result = ERR_UNAVAILABLE;
	EXPECT_EQ(int(peer->call("leave_multicast_group", "ff02::1", "lo")), ERR_UNAVAILABLE);
	EXPECT_EQ(sock->leaves, 1);

	EXPECT_EQ(peer->join_multicast_group(IPAddress(), "lo"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_multi_address.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER");
}

TEST_F(UDPOperations, WaitBlocksUntilReadable) {
	EXPECT_EQ(int(peer->call("wait")), OK);
	EXPECT_EQ(sock->poll_timeout, -1);
}

TEST_F(UDPOperations, ClosedPeerAnswers) {
	EXPECT_FALSE(bool(peer->call("is_bound")));
	EXPECT_EQ(int(peer->call("get_local_port")), 0);
	EXPECT_EQ(int(peer->call("get_packet_port")), 0);
	EXPECT_EQ(peer->get_max_packet_size(), 512);
	ASSERT_EQ(peer->bind(0), OK);
	EXPECT_EQ(peer->get_max_packet_size(), 512);
}

// A peer handed out by a server shares the server's socket: it sends there, but may not change it.
TEST_F(UDPOperations, ServerPeersMayNotChangeTheSocket) {
	Ref<UDPServer> server;
	server.instantiate();
	ScriptedSocket *shared = ScriptedSocket::last;
	shared->open_flag = true;
	Ref<NetSocket> shared_ref(shared);
	peer->attach_to_server(shared_ref, IPAddress("127.0.0.1"), 9000, server.ptr());

	ReportCapture capture;
	peer->set_broadcast_enabled(true);
	EXPECT_EQ(capture.last_error(), "Condition \"udp_server\" is true.");
	EXPECT_FALSE(shared->broadcasting);
	EXPECT_EQ(peer->join_multicast_group(IPAddress("224.0.0.1"), "lo"), ERR_LOCKED);
	EXPECT_EQ(capture.last_error(), "Condition \"udp_server\" is true. Returning: ERR_LOCKED");
	EXPECT_EQ(peer->leave_multicast_group(IPAddress("224.0.0.1"), "lo"), ERR_LOCKED);
	EXPECT_EQ(shared->joins + shared->leaves, 0);

	EXPECT_EQ(peer->put_var(1), OK);
	EXPECT_EQ(shared->sendto_calls, 1);
	EXPECT_EQ(shared->send_calls, 0);
	peer->detach_from_server();
}

TEST(UDPWithoutSockets, OperationsReportTheMissingSocket) {
	NetSocket::set_create_func(nullptr);
	Ref<PacketPeerUDP> peer;
	{
		ReportCapture creation;
		peer.instantiate();
	}
	ReportCapture capture;
	peer->set_dest_address(IPAddress("127.0.0.1"), 9000);
	EXPECT_EQ(peer->put_packet(nullptr, 0), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Condition \"!_sock.is_valid()\" is true. Returning: ERR_UNAVAILABLE");
	EXPECT_EQ(capture.reports.back().function, "put_packet");
	EXPECT_EQ(capture.reports.back().file, "core/io/packet_peer_udp.cpp");
	EXPECT_EQ(peer->wait(), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.reports.back().function, "wait");
	EXPECT_EQ(peer->join_multicast_group(IPAddress("224.0.0.1"), "lo"), ERR_UNAVAILABLE);
	EXPECT_EQ(peer->leave_multicast_group(IPAddress("224.0.0.1"), "lo"), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Condition \"!_sock.is_valid()\" is true. Returning: ERR_UNAVAILABLE");
	EXPECT_EQ(peer->get_local_port(), 0);
	peer.unref();
	NetSocketPosix::make_default();
}

} // namespace
