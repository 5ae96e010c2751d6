#include "core/io/packet_peer.h"
#include "core/io/packet_peer_udp.h"
#include "core/io/udp_server.h"

#include "drivers/unix/net_socket_posix.h"
#include "test_utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A framed peer over an in-memory stream; rewind() lets it read back what it wrote.
struct Framed {
	Ref<StreamPeerBuffer> stream;
	Ref<PacketPeerStream> peer;

	Framed() {
		stream.instantiate();
		peer.instantiate();
		peer->set_stream_peer(stream);
	}
	void feed(const std::vector<uint8_t> &p_bytes) {
		int pos = stream->get_position();
		stream->seek(stream->get_size());
		stream->put_data(p_bytes.data(), int(p_bytes.size()));
		stream->seek(pos);
	}
};

TEST(PacketPeerStream, HelloValuesTravelAsFrames) {
	Framed f;
	EXPECT_EQ(f.peer->put_var("hi"), OK);
	Vector<uint8_t> bytes = f.stream->get_data_array();
	ASSERT_EQ(bytes.size(), 16);
	EXPECT_EQ(bytes[0], 12); // Little-endian payload length, whatever the stream's byte order.
	EXPECT_EQ(bytes[1], 0);
	f.stream->seek(0);
	EXPECT_EQ(f.peer->get_available_packet_count(), 1);
	Variant v;
	EXPECT_EQ(f.peer->get_var(v), OK);
	EXPECT_EQ(String(v), "hi");
	EXPECT_EQ(f.peer->get_available_packet_count(), 0);
}

TEST(PacketPeerStream, BufferSizes) {
	Framed f;
	EXPECT_EQ(f.peer->get_input_buffer_max_size(), 65532);
	EXPECT_EQ(f.peer->get_output_buffer_max_size(), 65532);
	EXPECT_EQ(f.peer->get_max_packet_size(), 65536);
	std::vector<uint8_t> big(65533, 7);
	EXPECT_EQ(f.peer->put_packet(big.data(), 65532), OK);
	ReportCapture capture;
	EXPECT_EQ(f.peer->put_packet(big.data(), 65533), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"p_buffer_size + 4 > output_buffer.size()\" is true. Returning: ERR_INVALID_PARAMETER");

	Framed g;
	g.peer->set_input_buffer_max_size(100);
	EXPECT_EQ(g.peer->get_input_buffer_max_size(), 124);
	g.peer->set_input_buffer_max_size(-1);
	EXPECT_EQ(capture.reports.back().message, "Max size of input buffer size cannot be smaller than 0.");
	g.peer->set_output_buffer_max_size(-1);
	EXPECT_EQ(capture.reports.back().message, "Max size of output buffer size cannot be smaller than 0.");
	EXPECT_EQ(g.peer->get_output_buffer_max_size(), 65532);
}

TEST(PacketPeerStream, FramesArriveInPieces) {
	Framed f;
	f.feed({ 3, 0, 0, 0, 'a', 'b', 'c', 2, 0 });
	EXPECT_EQ(f.peer->get_available_packet_count(), 1);
	f.feed({ 0, 0, 'd' });
	EXPECT_EQ(f.peer->get_available_packet_count(), 1);
	f.feed({ 'e', 0, 0, 0, 0 });
	EXPECT_EQ(f.peer->get_available_packet_count(), 3);

	const uint8_t *data = nullptr;
	int size = -1;
	EXPECT_EQ(f.peer->get_packet(&data, size), OK);
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), size), "abc");
	EXPECT_EQ(f.peer->get_packet(&data, size), OK);
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), size), "de");
	EXPECT_EQ(f.peer->get_packet(&data, size), OK); // An empty frame is an empty packet.
	EXPECT_EQ(size, 0);
}

// A 16-byte ring: frames of 7 bytes wrap around its end again and again.
TEST(PacketPeerStream, FramesWrapAroundTheRing) {
	Framed f;
	f.peer->set_input_buffer_max_size(12);
	for (uint8_t i = 0; i < 20; i++) {
		f.feed({ 3, 0, 0, 0, i, uint8_t(i + 1), uint8_t(i + 2) });
		ASSERT_EQ(f.peer->get_available_packet_count(), 1);
		const uint8_t *data = nullptr;
		int size = 0;
		ASSERT_EQ(f.peer->get_packet(&data, size), OK);
		ASSERT_EQ(size, 3);
		EXPECT_EQ(data[0], i);
		EXPECT_EQ(data[2], i + 2);
	}
}

TEST(PacketPeerStream, ChangingTheStreamDropsBufferedBytes) {
	Framed f;
	f.feed({ 3, 0, 0, 0, 'a' });
	EXPECT_EQ(f.peer->get_available_packet_count(), 0);
	f.peer->set_stream_peer(f.stream); // The same stream keeps them.
	f.feed({ 'b', 'c' });
	EXPECT_EQ(f.peer->get_available_packet_count(), 1);

	Ref<StreamPeerBuffer> other;
	other.instantiate();
	f.peer->set_stream_peer(other);
	ReportCapture capture;
	EXPECT_EQ(f.peer->get_available_packet_count(), 0);
	EXPECT_EQ(capture.count(), 0u);
}

TEST(PacketPeerStream, TruncatedAndOversizedFramesAreNeverDelivered) {
	struct Case {
		std::vector<uint8_t> bytes;
		const char *error;
	};
	const Case cases[] = {
		{ { 1, 0 }, "Condition \"remaining < 4\" is true. Returning: ERR_UNAVAILABLE" },
		{ { 9, 0, 0, 0, 1, 2 }, "Condition \"remaining < (int)len\" is true. Returning: ERR_UNAVAILABLE" },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 1 }, "Condition \"remaining < (int)len\" is true. Returning: ERR_UNAVAILABLE" },
	};
	for (const Case &c : cases) {
		Framed f;
		f.feed(c.bytes);
		ReportCapture capture;
		const uint8_t *data = nullptr;
		int size = -1;
		for (int i = 0; i < 2; i++) {
			EXPECT_EQ(f.peer->get_packet(&data, size), ERR_UNAVAILABLE);
		}
		EXPECT_EQ(capture.count(), 2u);
		EXPECT_EQ(capture.last_error(), c.error);
		EXPECT_EQ(data, nullptr);
	}
}

TEST(PacketPeerStream, CorruptedPayloadGivesADecodeError) {
	Framed f;
	f.feed({ 4, 0, 0, 0, 0xEE, 0xEE, 0, 0 });
	Variant v;
	EXPECT_NE(f.peer->get_var(v), OK);
	EXPECT_EQ(v.get_type(), Variant::NIL);
}

TEST(PacketPeerStream, WithoutAStreamEveryOperationIsUnconfigured) {
	Ref<PacketPeerStream> peer;
	peer.instantiate();
	ReportCapture capture;
	EXPECT_EQ(peer->put_var(1), ERR_UNCONFIGURED);
	EXPECT_EQ(peer->get_available_packet_count(), 0);
	EXPECT_EQ(capture.last_error(), "Condition \"peer.is_null()\" is true. Returning: ERR_UNCONFIGURED");
	Vector<uint8_t> empty = peer->call("get_packet");
	EXPECT_EQ(empty.size(), 0);
	EXPECT_EQ(int(peer->call("get_packet_error")), ERR_UNCONFIGURED);
}

TEST(PacketPeer, EncodeBufferLimit) {
	Framed f;
	ReportCapture capture;
	f.peer->set_encode_buffer_max_size(1000);
	EXPECT_EQ(capture.reports.back().message, "Max encode buffer must be at least 1024 bytes");
	f.peer->set_encode_buffer_max_size(1025);
	EXPECT_EQ(f.peer->get_encode_buffer_max_size(), 2048);
	String long_text = String("x").repeat(3000);
	EXPECT_EQ(f.peer->put_var(long_text), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(capture.last_error(), "Condition \"len > encode_buffer_max_size\" is true. Returning: ERR_OUT_OF_MEMORY");
	EXPECT_EQ(f.stream->get_size(), 0);
}

TEST(PacketPeerExtension, MissingMethodsGiveDefaultsAndWarnOnce) {
	Ref<PacketPeerExtension> ext;
	ext.instantiate();
	ReportCapture capture;
	EXPECT_EQ(ext->get_available_packet_count(), -1);
	EXPECT_EQ(ext->get_available_packet_count(), -1);
	EXPECT_EQ(ext->put_var(1), FAILED);
	EXPECT_EQ(ext->get_max_packet_size(), 0);
	ASSERT_EQ(capture.count(), 3u);
	EXPECT_EQ(capture.reports[0].error, "PacketPeerExtension::_get_available_packet_count is unimplemented!");
	EXPECT_EQ(capture.reports[1].error, "PacketPeerExtension::_put_packet_native is unimplemented!");
	EXPECT_EQ(capture.reports[2].error, "PacketPeerExtension::_get_max_packet_size is unimplemented!");
}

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

class UDPTest : public testing::Test {
protected:
	void SetUp() override { NetSocketPosix::make_default(); }
};

TEST_F(UDPTest, HelloSendAndReceiveOnLoopback) {
	Ref<PacketPeerUDP> receiver;
	receiver.instantiate();
	ASSERT_EQ(receiver->bind(0, IPAddress("127.0.0.1")), OK);
	int port = receiver->get_local_port();

	Ref<PacketPeerUDP> sender;
	sender.instantiate();
	sender->set_dest_address(IPAddress("127.0.0.1"), port);
	EXPECT_EQ(sender->put_var("ping"), OK);
	EXPECT_EQ(sender->put_packet(nullptr, 0), OK); // A zero-length datagram.
	ASSERT_TRUE(poll_until([&] { return receiver->get_available_packet_count() == 2; }));

	Variant v;
	EXPECT_EQ(receiver->get_var(v), OK);
	EXPECT_EQ(String(v), "ping");
	EXPECT_EQ(String(receiver->get_packet_address()), "127.0.0.1");
	EXPECT_EQ(receiver->get_packet_port(), sender->get_local_port());
	const uint8_t *data;
	int size = -1;
	EXPECT_EQ(receiver->get_packet(&data, size), OK);
	EXPECT_EQ(size, 0);
	EXPECT_EQ(receiver->get_packet(&data, size), ERR_UNAVAILABLE);
}

TEST_F(UDPTest, ARingTooSmallDropsLaterDatagrams) {
	Ref<PacketPeerUDP> receiver;
	receiver.instantiate();
	ASSERT_EQ(receiver->bind(0, IPAddress("127.0.0.1"), 64), OK); // A ring of 128 bytes.
	Ref<PacketPeerUDP> sender;
	sender.instantiate();
	sender->set_dest_address(IPAddress("127.0.0.1"), receiver->get_local_port());
	uint8_t payload[40] = {};
	for (int i = 0; i < 3; i++) {
		payload[0] = uint8_t(i);
		EXPECT_EQ(sender->put_packet(payload, 40), OK);
	}
	usleep(20000);
	EXPECT_EQ(receiver->get_available_packet_count(), 1);
	EXPECT_EQ(receiver->get_available_packet_count(), 1);
}

TEST_F(UDPTest, Refusals) {
	Ref<PacketPeerUDP> peer;
	peer.instantiate();
	ReportCapture capture;
	EXPECT_EQ(peer->get_available_packet_count(), -1);
	const uint8_t *data;
	int size;
	EXPECT_EQ(peer->get_packet(&data, size), FAILED);
	EXPECT_EQ(peer->bind(70000), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.reports.back().message, "The local port number must be between 0 and 65535 (inclusive).");
	EXPECT_EQ(peer->connect_to_host(IPAddress("127.0.0.1"), 0), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.reports.back().message, "The remote port number must be between 1 and 65535 (inclusive).");
	EXPECT_EQ(peer->put_packet(nullptr, 0), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.last_error(), "Condition \"!peer_addr.is_valid()\" is true. Returning: ERR_UNCONFIGURED");
	ASSERT_EQ(peer->bind(0, IPAddress("127.0.0.1")), OK);
	EXPECT_EQ(peer->bind(0), ERR_ALREADY_IN_USE);
	EXPECT_EQ(peer->get_max_packet_size(), 512);

	ASSERT_EQ(peer->connect_to_host(IPAddress("127.0.0.1"), 9), OK);
	capture.clear();
	EXPECT_EQ(int(peer->call("set_dest_address", "127.0.0.1", 10)), OK);
	EXPECT_EQ(capture.last_error(), "Condition \"connected\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Destination address cannot be set for connected sockets");
}

TEST_F(UDPTest, ServerHandsOutOnePeerPerSender) {
	Ref<UDPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	int port = server->get_local_port();

	Ref<PacketPeerUDP> a, b;
	a.instantiate();
	b.instantiate();
	a->set_dest_address(IPAddress("127.0.0.1"), port);
	b->set_dest_address(IPAddress("127.0.0.1"), port);
	EXPECT_EQ(a->put_var(1), OK);
	EXPECT_EQ(a->put_var(2), OK);
	EXPECT_EQ(b->put_var(3), OK);
	ASSERT_TRUE(poll_until([&] { server->poll(); return server->is_connection_available(); }));
	usleep(20000);
	server->poll();

	Ref<PacketPeerUDP> first = server->take_connection();
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(first->get_packet_port(), a->get_local_port());
	EXPECT_EQ(first->get_available_packet_count(), 2);
	Variant v;
	EXPECT_EQ(first->get_var(v), OK);
	EXPECT_EQ(int(v), 1);

	// Replies go back through the server's socket.
	EXPECT_EQ(first->put_var("back"), OK);
	ASSERT_TRUE(poll_until([&] { return a->get_available_packet_count() == 1; }));

	Ref<PacketPeerUDP> second = server->take_connection();
	ASSERT_TRUE(second.is_valid());
	EXPECT_EQ(second->get_packet_port(), b->get_local_port());
	EXPECT_TRUE(server->take_connection().is_null());

	// A dropped peer is forgotten: the next datagram of its sender makes a new pending peer.
	second.unref();
	EXPECT_EQ(b->put_var(4), OK);
	ASSERT_TRUE(poll_until([&] { server->poll(); return server->is_connection_available(); }));

	ReportCapture capture;
	server->set_max_pending_connections(-1);
	EXPECT_EQ(capture.reports.back().message, "Max pending connections value must be a positive number (0 means refuse new connections).");
	server->set_max_pending_connections(0);
	EXPECT_FALSE(server->is_connection_available());

	server->stop();
	EXPECT_FALSE(first->is_bound());
	EXPECT_FALSE(server->is_listening());
}

} // namespace
