#include "core/io/dtls_server.h"
#include "core/io/packet_peer_dtls.h"
#include "core/io/stream_peer_tls.h"

#include "core/io/stream_peer.h"
#include "tests/core/crypto/crypto_fakes.h"
#include "tests/core/crypto/crypto_test_utils.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

static void register_tls_classes() {
	ClassDB::register_abstract_class<StreamPeer>();
	ClassDB::register_abstract_class<PacketPeer>();
	ClassDB::register_class<PacketPeerUDP>();
	ClassDB::register_custom_instance_class<X509Certificate>();
	ClassDB::register_custom_instance_class<CryptoKey>();
	ClassDB::register_custom_instance_class<StreamPeerSSL>();
	ClassDB::register_custom_instance_class<PacketPeerDTLS>();
	ClassDB::register_custom_instance_class<DTLSServer>();
}

TEST(TLSInterfaces, Hello) {
	FakeModule module;
	Ref<StreamPeerSSL> tls = Ref<StreamPeerSSL>(StreamPeerSSL::create());
	ASSERT_TRUE(tls.is_valid());
	EXPECT_EQ(tls->get_status(), StreamPeerSSL::STATUS_DISCONNECTED);
	EXPECT_TRUE(tls->is_blocking_handshake_enabled());
}

TEST(TLSInterfaces, NoModuleGivesNothing) {
	register_tls_classes();
	ReportCapture capture;
	EXPECT_EQ(StreamPeerSSL::create(), nullptr);
	EXPECT_EQ(PacketPeerDTLS::create(), nullptr);
	EXPECT_EQ(DTLSServer::create(), nullptr);
	for (const char *name : { "StreamPeerSSL", "PacketPeerDTLS", "DTLSServer" }) {
		EXPECT_TRUE(ClassDB::class_exists(name)) << name;
		EXPECT_EQ(ClassDB::instantiate(name), nullptr) << name;
	}
	EXPECT_EQ(capture.count(), 0u);

	// Installed, then removed again at the module's shut-down.
	{
		FakeModule module;
		for (const char *name : { "StreamPeerSSL", "PacketPeerDTLS", "DTLSServer" }) {
			Object *obj = ClassDB::instantiate(name);
			ASSERT_NE(obj, nullptr) << name;
			Ref<RefCounted> hold(Object::cast_to<RefCounted>(obj));
			EXPECT_TRUE(obj->is_class(name));
		}
	}
	EXPECT_EQ(ClassDB::instantiate("PacketPeerDTLS"), nullptr);
}

TEST(TLSInterfaces, StreamPeerSSLBindings) {
	register_tls_classes();
	expect_methods("StreamPeerSSL", {
											{ "poll", {} },
											{ "accept_stream", { "stream", "private_key", "certificate", "chain" }, 1 },
											{ "connect_to_stream", { "stream", "validate_certs", "for_hostname", "valid_certificate" }, 3 },
											{ "get_status", {}, 0, true },
											{ "get_stream", {}, 0, true },
											{ "disconnect_from_stream", {} },
											{ "set_blocking_handshake_enabled", { "enabled" } },
											{ "is_blocking_handshake_enabled", {}, 0, true },
									});
	expect_constants("StreamPeerSSL", "Status", { "STATUS_DISCONNECTED", "STATUS_HANDSHAKING", "STATUS_CONNECTED", "STATUS_ERROR", "STATUS_ERROR_HOSTNAME_MISMATCH" });
	EXPECT_TRUE(ClassDB::has_property("StreamPeerSSL", "blocking_handshake"));

	FakeModule module;
	Ref<FakeStreamPeerSSL> tls = Ref<FakeStreamPeerSSL>(Object::cast_to<FakeStreamPeerSSL>(ClassDB::instantiate("StreamPeerSSL")));
	ASSERT_TRUE(tls.is_valid());
	Ref<FakeStreamPeerSSL> base = Ref<FakeStreamPeerSSL>(Object::cast_to<FakeStreamPeerSSL>(StreamPeerSSL::create()));

	// With only the stream, certificates would be validated against no host name: refused.
	{
		ReportCapture capture;
		EXPECT_EQ(int(tls->call("connect_to_stream", Variant(base.ptr()))), int(ERR_INVALID_PARAMETER));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"p_validate_certs && p_for_hostname.is_empty()\" is true. Returning: ERR_INVALID_PARAMETER");
		EXPECT_EQ(capture.reports[0].message, "Validating certificates needs the host name they must match.");
		EXPECT_EQ(capture.reports[0].file, "core/io/stream_peer_tls.cpp");
		EXPECT_EQ(tls->hostname, "unset");
	}
	// Opting out of validation: no host name, no trusted certificate; blocking.
	EXPECT_EQ(int(tls->call("connect_to_stream", Variant(base.ptr()), false)), int(OK));
	EXPECT_EQ(tls->base, base);
	EXPECT_FALSE(tls->validate);
	EXPECT_EQ(tls->hostname, "");
	EXPECT_TRUE(tls->trusted.is_null());
	EXPECT_EQ(int(tls->call("get_status")), int(StreamPeerSSL::STATUS_CONNECTED));
	EXPECT_EQ(Object::cast_to<FakeStreamPeerSSL>(tls->call("get_stream")), base.ptr());
	tls->call("disconnect_from_stream");
	EXPECT_EQ(tls->get_status(), StreamPeerSSL::STATUS_DISCONNECTED);

	// Not blocking: the call returns mid-handshake and polls move it on.
	tls->set("blocking_handshake", false);
	EXPECT_FALSE(tls->is_blocking_handshake_enabled());
	EXPECT_FALSE(bool(tls->get("blocking_handshake")));
	tls->call("connect_to_stream", Variant(base.ptr()), true, "example.org");
	EXPECT_EQ(tls->get_status(), StreamPeerSSL::STATUS_HANDSHAKING);
	EXPECT_TRUE(tls->validate);
	EXPECT_EQ(tls->hostname, "example.org");
	tls->call("poll");
	EXPECT_EQ(tls->get_status(), StreamPeerSSL::STATUS_HANDSHAKING);
	tls->call("poll");
	EXPECT_EQ(tls->get_status(), StreamPeerSSL::STATUS_CONNECTED);

	// accept_stream without a chain passes a null one.
	Ref<CryptoKey> key = Ref<CryptoKey>(CryptoKey::create());
	Ref<X509Certificate> cert = Ref<X509Certificate>(X509Certificate::create());
	tls->chain = cert;
	EXPECT_EQ(int(tls->call("accept_stream", Variant(base.ptr()), Variant(key.ptr()), Variant(cert.ptr()))), int(OK));
	EXPECT_TRUE(tls->chain.is_null());
}

TEST(TLSInterfaces, PacketPeerDTLSBindings) {
	register_tls_classes();
	expect_methods("PacketPeerDTLS", {
											 { "poll", {} },
											 { "connect_to_peer", { "packet_peer", "validate_certs", "for_hostname", "valid_certificate" }, 3 },
											 { "get_status", {}, 0, true },
											 { "disconnect_from_peer", {} },
									 });
	expect_constants("PacketPeerDTLS", "Status", { "STATUS_DISCONNECTED", "STATUS_HANDSHAKING", "STATUS_CONNECTED", "STATUS_ERROR", "STATUS_ERROR_HOSTNAME_MISMATCH" });

	FakeModule module;
	Ref<FakePacketPeerDTLS> dtls = Ref<FakePacketPeerDTLS>(Object::cast_to<FakePacketPeerDTLS>(ClassDB::instantiate("PacketPeerDTLS")));
	ASSERT_TRUE(dtls.is_valid());
	Ref<PacketPeerUDP> udp;
	udp.instantiate();
	// With the UDP peer alone, certificates would be validated against no host name: refused.
	{
		ReportCapture capture;
		EXPECT_EQ(int(dtls->call("connect_to_peer", Variant(udp.ptr()))), int(ERR_INVALID_PARAMETER));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"p_validate_certs && p_for_hostname.is_empty()\" is true. Returning: ERR_INVALID_PARAMETER");
		EXPECT_EQ(capture.reports[0].message, "Validating certificates needs the host name they must match.");
		EXPECT_EQ(capture.reports[0].file, "core/io/packet_peer_dtls.cpp");
		EXPECT_EQ(dtls->hostname, "unset");
	}
	// With a host name: validated against it, no trusted certificate.
	EXPECT_EQ(int(dtls->call("connect_to_peer", Variant(udp.ptr()), true, "example.org")), int(OK));
	EXPECT_TRUE(dtls->validate);
	EXPECT_EQ(dtls->hostname, "example.org");
	EXPECT_TRUE(dtls->trusted.is_null());
	EXPECT_EQ(int(dtls->call("get_status")), int(PacketPeerDTLS::STATUS_HANDSHAKING));
	dtls->call("disconnect_from_peer");
	EXPECT_EQ(dtls->get_status(), PacketPeerDTLS::STATUS_DISCONNECTED);
}

TEST(TLSInterfaces, DTLSServerBindings) {
	register_tls_classes();
	expect_methods("DTLSServer", { { "setup", { "key", "certificate", "chain" }, 1 }, { "take_connection", { "udp_peer" } } });

	FakeModule module;
	Ref<FakeDTLSServer> server = Ref<FakeDTLSServer>(Object::cast_to<FakeDTLSServer>(ClassDB::instantiate("DTLSServer")));
	ASSERT_TRUE(server.is_valid());
	Ref<CryptoKey> key = Ref<CryptoKey>(CryptoKey::create());
	Ref<X509Certificate> cert = Ref<X509Certificate>(X509Certificate::create());
	server->chain = cert;
	EXPECT_EQ(int(server->call("setup", Variant(key.ptr()), Variant(cert.ptr()))), int(OK));
	EXPECT_EQ(server->setups, 1);
	EXPECT_TRUE(server->chain.is_null());

	Ref<PacketPeerUDP> udp;
	udp.instantiate();
	const Variant peer = server->call("take_connection", Variant(udp.ptr()));
	EXPECT_NE(Object::cast_to<PacketPeerDTLS>(peer), nullptr);
}
