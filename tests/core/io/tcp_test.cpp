#include "core/io/tcp_server.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/math/vector3.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "drivers/unix/net_socket_posix.h"
#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

// Polls until the condition holds, for at most about two seconds.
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

class TCPTest : public testing::Test {
protected:
	void SetUp() override { NetSocketPosix::make_default(); }
};

TEST_F(TCPTest, HelloServerAndClientExchangeBytes) {
	Ref<TCPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	int port = server->get_local_port();
	ASSERT_GT(port, 0);

	Ref<StreamPeerTCP> client;
	client.instantiate();
	ASSERT_EQ(client->connect_to_host(IPAddress("127.0.0.1"), port), OK);
	ASSERT_TRUE(poll_until([&] { return server->is_connection_available(); }));
	Ref<StreamPeerTCP> accepted = server->take_connection();
	ASSERT_TRUE(accepted.is_valid());
	EXPECT_EQ(accepted->get_status(), StreamPeerTCP::STATUS_CONNECTED);
	EXPECT_EQ(String(accepted->get_connected_host()), "127.0.0.1");
	ASSERT_TRUE(poll_until([&] { client->poll(); return client->get_status() == StreamPeerTCP::STATUS_CONNECTED; }));

	client->put_var("hello");
	EXPECT_EQ(String(accepted->get_var()), "hello");

	Array list;
	list.push_back(1);
	list.push_back("two");
	list.push_back(Vector3(3, 4, 5));
	Dictionary inner;
	inner["list"] = list;
	inner[7] = PackedByteArray();
	Dictionary outer;
	outer["inner"] = inner;
	outer["name"] = StringName("n");
	client->put_var(outer);
	EXPECT_TRUE(accepted->get_var() == Variant(outer));

	// A non-blocking read gives what one receive delivers.
	accepted->put_u32(0xABCD);
	uint8_t buf[100];
	int received = 0;
	ASSERT_TRUE(poll_until([&] { return client->get_available_bytes() == 4; }));
	EXPECT_EQ(client->get_partial_data(buf, 100, received), OK);
	EXPECT_EQ(received, 4);

	// The peer closing ends a blocking read with ERR_FILE_EOF and drops the status.
	accepted->disconnect_from_host();
	EXPECT_EQ(client->get_data(buf, 10), ERR_FILE_EOF);
	EXPECT_EQ(client->get_status(), StreamPeerTCP::STATUS_NONE);
	EXPECT_EQ(client->get_data(buf, 1), FAILED);
}

TEST_F(TCPTest, DualStackServerTakesIPv4AndIPv6Clients) {
	Ref<TCPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0), OK);
	int port = server->get_local_port();
	for (const char *host : { "127.0.0.1", "::1" }) {
		Ref<StreamPeerTCP> client;
		client.instantiate();
		ASSERT_EQ(client->connect_to_host(IPAddress(host), port), OK) << host;
		ASSERT_TRUE(poll_until([&] { return server->is_connection_available(); })) << host;
		Ref<StreamPeerTCP> accepted = server->take_connection();
		ASSERT_TRUE(accepted.is_valid());
		EXPECT_EQ(String(accepted->get_connected_host()), String(IPAddress(host)));
	}
	EXPECT_TRUE(server->take_connection().is_null());
	server->stop();
	EXPECT_FALSE(server->is_listening());
}

TEST_F(TCPTest, ListenRefusals) {
	Ref<TCPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	ReportCapture capture;
	EXPECT_EQ(server->listen(0), ERR_ALREADY_IN_USE);
	EXPECT_EQ(capture.last_error(), "Condition \"_sock->is_open()\" is true. Returning: ERR_ALREADY_IN_USE");

	Ref<TCPServer> other;
	other.instantiate();
	EXPECT_EQ(other->listen(uint16_t(server->get_local_port()), IPAddress("127.0.0.1")), ERR_ALREADY_IN_USE);
	EXPECT_FALSE(other->is_listening());
	EXPECT_EQ(other->listen(0, IPAddress()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_bind_address.is_valid() && !p_bind_address.is_wildcard()\" is true. Returning: ERR_INVALID_PARAMETER");
}

TEST_F(TCPTest, ConnectRefusals) {
	Ref<StreamPeerTCP> client;
	client.instantiate();
	ReportCapture capture;
	for (int port : { 0, 65536 }) {
		capture.clear();
		EXPECT_EQ(client->connect_to_host(IPAddress("127.0.0.1"), port), ERR_INVALID_PARAMETER);
		EXPECT_EQ(capture.reports[0].error, "Condition \"p_port < 1 || p_port > 65535\" is true. Returning: ERR_INVALID_PARAMETER");
		EXPECT_EQ(capture.reports[0].message, "The remote port number must be between 1 and 65535 (inclusive).");
	}
	EXPECT_EQ(client->connect_to_host(IPAddress("*"), 80), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_host.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER");

	uint8_t byte = 0;
	EXPECT_EQ(client->put_data(&byte, 1), FAILED);
	EXPECT_EQ(client->wait(NetSocket::POLL_TYPE_IN), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Condition \"_sock.is_null() || !_sock->is_open()\" is true. Returning: ERR_UNAVAILABLE");
}

TEST_F(TCPTest, RefusedConnectionEndsInError) {
	// A port that was just listened on and closed refuses connections.
	Ref<TCPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	int port = server->get_local_port();
	server->stop();

	Ref<StreamPeerTCP> client;
	client.instantiate();
	Error err = client->connect_to_host(IPAddress("127.0.0.1"), port);
	if (err == OK) {
		Error last = OK;
		ASSERT_TRUE(poll_until([&] { last = client->poll(); return client->get_status() != StreamPeerTCP::STATUS_CONNECTING; }));
		EXPECT_EQ(client->get_status(), StreamPeerTCP::STATUS_ERROR);
		EXPECT_EQ(last, ERR_CONNECTION_ERROR);
	} else {
		EXPECT_EQ(err, FAILED);
	}
}

// A listener whose backlog is full drops new connection requests, so those connections stay in
// progress until the deadline of "network/limits/tcp/connect_timeout_seconds" passes.
TEST_F(TCPTest, ConnectionsPastTheDeadlineEndInError) {
	Engine *engine = memnew(Engine);
	ProjectSettings *settings = memnew(ProjectSettings);
	settings->set_setting("network/limits/tcp/connect_timeout_seconds", 1);

	Ref<NetSocket> listener(NetSocket::create());
	IP::Type type = IP::TYPE_IPV4;
	ASSERT_EQ(listener->open(NetSocket::TYPE_TCP, type), OK);
	ASSERT_EQ(listener->bind(IPAddress("127.0.0.1"), 0), OK);
	ASSERT_EQ(listener->listen(0), OK);
	uint16_t port = 0;
	listener->get_socket_address(nullptr, &port);

	std::vector<Ref<StreamPeerTCP>> clients;
	for (int i = 0; i < 4; i++) {
		Ref<StreamPeerTCP> client;
		client.instantiate();
		ASSERT_EQ(client->connect_to_host(IPAddress("127.0.0.1"), port), OK);
		clients.push_back(client);
	}
	usleep(100000);
	Ref<StreamPeerTCP> stuck;
	for (Ref<StreamPeerTCP> &client : clients) {
		client->poll();
		if (client->get_status() == StreamPeerTCP::STATUS_CONNECTING) {
			stuck = client;
		}
	}
	if (stuck.is_valid()) {
		EXPECT_EQ(stuck->poll(), OK);
		usleep(1100000);
		EXPECT_EQ(stuck->poll(), ERR_CONNECTION_ERROR);
		EXPECT_EQ(stuck->get_status(), StreamPeerTCP::STATUS_ERROR);
	}
	clients.clear();
	stuck.unref();
	memdelete(settings);
	memdelete(engine);
}

TEST(TCPWithoutSockets, EveryOperationReportsTheMissingSocket) {
	NetSocket::set_create_func(nullptr);
	ReportCapture capture;
	Ref<TCPServer> server;
	server.instantiate();
	EXPECT_EQ(capture.last_error(), "Unable to create network socket, platform not supported");
	EXPECT_EQ(server->listen(0), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Condition \"!_sock.is_valid()\" is true. Returning: ERR_UNAVAILABLE");
	EXPECT_FALSE(server->is_listening());
	EXPECT_EQ(capture.last_error(), "Condition \"!_sock.is_valid()\" is true. Returning: false");
	NetSocketPosix::make_default();
}

} // namespace
