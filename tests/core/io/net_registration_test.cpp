#include "core/io/http_client.h"
#include "core/io/packet_peer.h"
#include "core/io/packet_peer_udp.h"
#include "core/io/tcp_server.h"
#include "core/io/udp_server.h"

#include "drivers/unix/net_socket_posix.h"
#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

// Every networking class enters the class database without a report, and scripts see the
// methods, defaults, constants and properties the classes declare.
TEST(NetworkClasses, RegisterWithoutReports) {
	NetSocketPosix::make_default();
	ReportCapture capture;
	ClassDB::register_abstract_class<StreamPeer>();
	ClassDB::register_class<StreamPeerBuffer>();
	ClassDB::register_class<StreamPeerExtension>();
	ClassDB::register_class<StreamPeerTCP>();
	ClassDB::register_class<TCPServer>();
	ClassDB::register_abstract_class<PacketPeer>();
	ClassDB::register_class<PacketPeerExtension>();
	ClassDB::register_class<PacketPeerStream>();
	ClassDB::register_class<PacketPeerUDP>();
	ClassDB::register_class<UDPServer>();
	ClassDB::register_custom_instance_class<HTTPClient>();
	IP::initialize_class();
	EXPECT_EQ(capture.count(), 0u);

	EXPECT_TRUE(ClassDB::has_method("StreamPeer", "get_available_bytes"));
	EXPECT_TRUE(ClassDB::has_property("StreamPeer", "big_endian"));
	EXPECT_EQ(ClassDB::get_integer_constant("StreamPeerTCP", "STATUS_ERROR"), 3);
	EXPECT_EQ(ClassDB::get_integer_constant("HTTPClient", "RESPONSE_IM_A_TEAPOT"), 418);
	EXPECT_EQ(ClassDB::get_integer_constant("HTTPClient", "METHOD_MAX"), 9);
	EXPECT_EQ(ClassDB::get_integer_constant("IP", "RESOLVER_INVALID_ID"), -1);
	EXPECT_TRUE(ClassDB::has_enum("HTTPClient", "ResponseCode"));
}

TEST(NetworkClasses, HTTPClientByNameIsTheTCPClient) {
	NetSocketPosix::make_default();
	ClassDB::register_custom_instance_class<HTTPClient>();
	Object *obj = ClassDB::instantiate("HTTPClient");
	ASSERT_NE(obj, nullptr);
	Ref<HTTPClient> client(Object::cast_to<HTTPClient>(obj));
	ASSERT_TRUE(client.is_valid());
	EXPECT_EQ(client->get_class(), "HTTPClient");

	ReportCapture capture;
	EXPECT_EQ(int(client->call("connect_to_host", "abc")), ERR_INVALID_PARAMETER);
	client->set("read_chunk_size", 100);
	EXPECT_EQ(capture.last_error(), "Condition \"p_size < 256 || p_size > (1 << 24)\" is true.");
	EXPECT_EQ(int(client->get("read_chunk_size")), 65536);

	List<PropertyInfo> properties;
	client->get_property_list(&properties);
	for (const List<PropertyInfo>::Element *E = properties.front(); E; E = E->next()) {
		if (E->get().name == "connection") {
			EXPECT_EQ(E->get().usage, uint32_t(PROPERTY_USAGE_NONE));
		}
	}
}

TEST(NetworkClasses, ScriptFormsTakeAddressesAsText) {
	NetSocketPosix::make_default();
	ClassDB::register_class<PacketPeerUDP>();
	Ref<PacketPeerUDP> udp;
	udp.instantiate();
	EXPECT_EQ(int(udp->call("bind", 0, "127.0.0.1")), OK);
	EXPECT_GT(int(udp->call("get_local_port")), 0);
	EXPECT_EQ(String(udp->call("get_packet_ip")), "");
	udp->call("close");
	EXPECT_FALSE(bool(udp->call("is_bound")));
}

} // namespace
