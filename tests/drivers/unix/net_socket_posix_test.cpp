#include "drivers/unix/ip_unix.h"
#include "drivers/unix/net_socket_posix.h"

#include "test_utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

Ref<NetSocket> opened(NetSocket::Type p_type, IP::Type p_ip_type) {
	Ref<NetSocket> sock(memnew(NetSocketPosix));
	IP::Type ip_type = p_ip_type;
	EXPECT_EQ(sock->open(p_type, ip_type), OK);
	return sock;
}

TEST(NetSocketPosix, HelloStreamOverLoopback) {
	Ref<NetSocket> server = opened(NetSocket::TYPE_TCP, IP::TYPE_IPV4);
	ASSERT_EQ(server->bind(IPAddress("127.0.0.1"), 0), OK);
	ASSERT_EQ(server->listen(4), OK);
	uint16_t port = 0;
	ASSERT_EQ(server->get_socket_address(nullptr, &port), OK);

	Ref<NetSocket> client = opened(NetSocket::TYPE_TCP, IP::TYPE_IPV4);
	client->set_blocking_enabled(false);
	Error err = client->connect_to_host(IPAddress("127.0.0.1"), port);
	EXPECT_TRUE(err == OK || err == ERR_BUSY);
	ASSERT_EQ(client->poll(NetSocket::POLL_TYPE_OUT, 2000), OK);
	EXPECT_EQ(client->connect_to_host(IPAddress("127.0.0.1"), port), OK); // Already connected.

	IPAddress peer;
	uint16_t peer_port = 0;
	Ref<NetSocket> accepted = server->accept(peer, peer_port);
	ASSERT_TRUE(accepted.is_valid());
	EXPECT_EQ(String(peer), "127.0.0.1");

	// Accepted sockets are non-blocking: nothing queued is ERR_BUSY, not a wait.
	uint8_t buf[8];
	int count = -1;
	EXPECT_EQ(accepted->recv(buf, 8, count), ERR_BUSY);
	EXPECT_EQ(accepted->poll(NetSocket::POLL_TYPE_IN, 0), ERR_BUSY);

	int sent = 0;
	EXPECT_EQ(client->send(reinterpret_cast<const uint8_t *>("abc"), 3, sent), OK);
	EXPECT_EQ(sent, 3);
	ASSERT_EQ(accepted->poll(NetSocket::POLL_TYPE_IN, 2000), OK);
	EXPECT_EQ(accepted->get_available_bytes(), 3);
	EXPECT_EQ(accepted->recv(buf, 8, count), OK);
	EXPECT_EQ(count, 3);

	client->close();
	ASSERT_EQ(accepted->poll(NetSocket::POLL_TYPE_IN, 2000), OK);
	EXPECT_EQ(accepted->recv(buf, 8, count), OK);
	EXPECT_EQ(count, 0);
	// Writing to a closed stream fails instead of raising the broken-pipe signal.
	for (int i = 0; i < 3; i++) {
		accepted->send(reinterpret_cast<const uint8_t *>("x"), 1, sent);
	}
}

TEST(NetSocketPosix, AddressFamiliesOfBind) {
	struct Case {
		IP::Type socket_type;
		const char *address;
		Error expected;
	};
	const Case cases[] = {
		{ IP::TYPE_IPV6, "127.0.0.1", ERR_INVALID_PARAMETER },
		{ IP::TYPE_IPV4, "::1", ERR_INVALID_PARAMETER },
		{ IP::TYPE_ANY, "127.0.0.1", OK },
		{ IP::TYPE_IPV6, "::1", OK },
		{ IP::TYPE_IPV6, "*", OK },
		{ IP::TYPE_IPV4, "*", OK },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		Ref<NetSocket> sock = opened(NetSocket::TYPE_UDP, c.socket_type);
		EXPECT_EQ(sock->bind(IPAddress(c.address), 0), c.expected) << c.address;
		if (c.expected == ERR_INVALID_PARAMETER) {
			EXPECT_EQ(capture.last_error(), "Condition \"!_can_use_ip(p_addr, true)\" is true. Returning: ERR_INVALID_PARAMETER");
		}
	}
}

TEST(NetSocketPosix, DatagramsCarryTheirSender) {
	Ref<NetSocket> a = opened(NetSocket::TYPE_UDP, IP::TYPE_ANY);
	Ref<NetSocket> b = opened(NetSocket::TYPE_UDP, IP::TYPE_IPV4);
	ASSERT_EQ(a->bind(IPAddress("*"), 0), OK);
	ASSERT_EQ(b->bind(IPAddress("127.0.0.1"), 0), OK);
	uint16_t a_port = 0, b_port = 0;
	a->get_socket_address(nullptr, &a_port);
	b->get_socket_address(nullptr, &b_port);

	int sent = 0;
	EXPECT_EQ(b->sendto(reinterpret_cast<const uint8_t *>("hey"), 3, sent, IPAddress("127.0.0.1"), a_port), OK);
	ASSERT_EQ(a->poll(NetSocket::POLL_TYPE_IN, 2000), OK);
	uint8_t buf[8];
	int count = 0;
	IPAddress from;
	uint16_t from_port = 0;
	EXPECT_EQ(a->recvfrom(buf, 8, count, from, from_port, true), OK);
	EXPECT_EQ(a->recvfrom(buf, 8, count, from, from_port), OK); // The peeked datagram stayed.
	EXPECT_EQ(count, 3);
	EXPECT_EQ(String(from), "127.0.0.1"); // IPv4-mapped on the dual-stack socket.
	EXPECT_EQ(from_port, b_port);
}

TEST(NetSocketPosix, OptionsAndRefusals) {
	Ref<NetSocket> v6 = opened(NetSocket::TYPE_UDP, IP::TYPE_IPV6);
	EXPECT_EQ(v6->set_broadcasting_enabled(true), ERR_UNAVAILABLE);
	Ref<NetSocket> v4 = opened(NetSocket::TYPE_UDP, IP::TYPE_IPV4);
	EXPECT_EQ(v4->set_broadcasting_enabled(true), OK);

	ReportCapture capture;
	IP::Type type = IP::TYPE_IPV4;
	EXPECT_EQ(v4->open(NetSocket::TYPE_UDP, type), ERR_ALREADY_IN_USE);
	EXPECT_EQ(capture.last_error(), "Condition \"is_open()\" is true. Returning: ERR_ALREADY_IN_USE");
	v4->set_tcp_no_delay_enabled(true);
	EXPECT_EQ(capture.last_error(), "Condition \"!_is_stream\" is true.");
	v4->set_ipv6_only_enabled(true);
	EXPECT_EQ(capture.last_error(), "Condition \"_ip_type == IP::TYPE_IPV4\" is true.");

	Ref<NetSocket> closed(memnew(NetSocketPosix));
	type = IP::Type(7);
	EXPECT_EQ(closed->open(NetSocket::TYPE_TCP, type), ERR_INVALID_PARAMETER);
	EXPECT_EQ(closed->get_available_bytes(), -1);
	EXPECT_EQ(capture.last_error(), "Condition \"!is_open()\" is true. Returning: -1");
	EXPECT_EQ(closed->listen(1), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.last_error(), "Condition \"!is_open()\" is true. Returning: ERR_UNCONFIGURED");
	EXPECT_EQ(closed->get_socket_address(nullptr, nullptr), FAILED);
	IPAddress ip;
	uint16_t port;
	EXPECT_TRUE(closed->accept(ip, port).is_null());
	EXPECT_EQ(capture.last_error(), "Condition \"!is_open()\" is true. Returning: out");
}

TEST(NetSocketPosix, MulticastMembershipNeedsAnInterface) {
	IPUnix::make_default();
	IP *ip = IP::create();
	ASSERT_NE(ip, nullptr);
	Ref<NetSocket> v4 = opened(NetSocket::TYPE_UDP, IP::TYPE_IPV4);
	ReportCapture capture;
	EXPECT_EQ(v4->join_multicast_group(IPAddress("239.1.2.3"), "no-such-interface"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"!if_ip.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(v4->join_multicast_group(IPAddress("ff02::1"), "lo"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"!_can_use_ip(p_ip, false)\" is true. Returning: ERR_INVALID_PARAMETER");
	memdelete(ip);
}

TEST(NetSocketPosix, FailedBindClosesTheSocket) {
	Ref<NetSocket> first = opened(NetSocket::TYPE_TCP, IP::TYPE_IPV4);
	ASSERT_EQ(first->bind(IPAddress("127.0.0.1"), 0), OK);
	ASSERT_EQ(first->listen(1), OK);
	uint16_t port = 0;
	first->get_socket_address(nullptr, &port);
	Ref<NetSocket> second = opened(NetSocket::TYPE_TCP, IP::TYPE_IPV4);
	EXPECT_EQ(second->bind(IPAddress("127.0.0.1"), port), ERR_UNAVAILABLE);
	EXPECT_FALSE(second->is_open());
}

} // namespace
