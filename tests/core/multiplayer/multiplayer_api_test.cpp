#include "core/debugger/engine_debugger.h"
#include "core/debugger/remote_debugger.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/io/marshalls.h"
#include "core/multiplayer/multiplayer_api.h"
#include "core/object/class_db.h"

#include "tests/core/object/fake_script_instance.h"
#include "test_utils.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Names, and the classes whose signals and properties the tests reach by name.
class MultiplayerTestEnvironment : public testing::Environment {
public:
	void SetUp() override {
		StringName::setup();
		ClassDB::register_abstract_class<MultiplayerPeer>();
		ClassDB::register_class<MultiplayerPeerExtension>();
		ClassDB::register_class<MultiplayerAPI>();
		ClassDB::register_class<EncodedObjectAsID>();
	}
	void TearDown() override {
		ClassDB::cleanup();
		StringName::cleanup();
	}
};

testing::Environment *const multiplayer_environment = testing::AddGlobalTestEnvironment(new MultiplayerTestEnvironment);

// A transport whose packets the test queues and whose sends it reads back.
class FakePeer : public MultiplayerPeer {
public:
	struct Packet {
		int from;
		Vector<uint8_t> data;
	};
	List<Packet> incoming;
	Vector<uint8_t> current;
	std::vector<std::vector<uint8_t>> sent;
	int target = -1;
	ConnectionStatus status = CONNECTION_CONNECTED;
	Error get_error = OK;

	void queue(int p_from, std::vector<uint8_t> p_bytes) {
		Packet p;
		p.from = p_from;
		for (uint8_t b : p_bytes) {
			p.data.push_back(b);
		}
		incoming.push_back(p);
	}

	int get_available_packet_count() const override { return incoming.size(); }
	Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override {
		if (get_error != OK) {
			return get_error;
		}
		current = incoming.front()->get().data;
		incoming.erase(incoming.front());
		*r_buffer = current.ptr();
		r_buffer_size = current.size();
		return OK;
	}
	Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override {
		sent.emplace_back(p_buffer, p_buffer + p_buffer_size);
		return OK;
	}
	int get_max_packet_size() const override { return 1 << 16; }
	void set_target_peer(int p_peer_id) override { target = p_peer_id; }
	int get_packet_peer() const override { return incoming.size() ? incoming.front()->get().from : 0; }
	bool is_server() const override { return true; }
	void poll() override {}
	int get_unique_id() const override { return 1; }
	ConnectionStatus get_connection_status() const override { return status; }
};

// Records the calls that reach a signal connection; it stands for the object it names, which
// a connection requires to be alive.
class Recorder : public CallableCustom {
	std::vector<Array> *calls;
	ObjectID owner;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	uint32_t hash() const override { return uint32_t(uintptr_t(this)); }
	String get_as_text() const override { return "Recorder"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object_id() const override { return owner; }
	void call(const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) const override {
		Array args;
		for (int i = 0; i < p_argcount; i++) {
			args.push_back(*p_args[i]);
		}
		calls->push_back(args);
		r_error.error = Callable::CallError::CALL_OK;
	}
	Recorder(std::vector<Array> *p_calls, ObjectID p_owner)
		: calls(p_calls), owner(p_owner) {}
};

// Counts what the API hands the replication interface.
class CountingReplicator : public MultiplayerReplicationInterface {
public:
	static inline std::vector<std::string> log;
	void on_peer_change(int p_id, bool p_connected) override { log.push_back((p_connected ? "up " : "down ") + std::to_string(p_id)); }
	void on_reset() override { log.push_back("reset"); }
	Error on_spawn_receive(int p_from, const uint8_t *p_buffer, int p_len) override {
		log.push_back("spawn " + std::to_string(p_from) + " " + std::to_string(p_len));
		return OK;
	}
	Error on_sync_receive(int p_from, const uint8_t *p_buffer, int p_len) override {
		log.push_back("sync");
		return OK;
	}
	void on_network_frame() override { log.push_back("frame"); }
	static MultiplayerReplicationInterface *create(MultiplayerAPI *p_api) { return memnew(CountingReplicator); }
};

class MultiplayerAPITest : public testing::Test {
protected:
	Ref<MultiplayerAPI> api;
	Ref<FakePeer> peer;
	std::vector<Array> packets;

	void SetUp() override {
		CountingReplicator::log.clear();
		MultiplayerAPI::create_default_replication_interface = &CountingReplicator::create;
		api.instantiate();
		MultiplayerAPI::create_default_replication_interface = nullptr;
		peer.instantiate();
		api->connect("peer_packet", Callable(memnew(Recorder(&packets, api->get_instance_id()))));
	}
};

TEST_F(MultiplayerAPITest, HelloRawPacketsBothWays) {
	api->set_multiplayer_peer(peer);
	api->set_root_path(NodePath("/root"));

	PackedByteArray bytes;
	bytes.push_back(9);
	bytes.push_back(8);
	ASSERT_EQ(api->send_bytes(bytes, 5, Multiplayer::TRANSFER_MODE_UNRELIABLE, 2), OK);
	ASSERT_EQ(peer->sent.size(), 1u);
	EXPECT_EQ(peer->sent[0], std::vector<uint8_t>({ 3, 9, 8 }));
	// The settings stay on the peer.
	EXPECT_EQ(peer->target, 5);
	EXPECT_EQ(peer->get_transfer_channel(), 2);
	EXPECT_EQ(peer->get_transfer_mode(), Multiplayer::TRANSFER_MODE_UNRELIABLE);

	peer->queue(7, { 3, 1, 2 });
	api->poll();
	ASSERT_EQ(packets.size(), 1u);
	EXPECT_EQ(int(packets[0][0]), 7);
	PackedByteArray got = packets[0][1];
	ASSERT_EQ(got.size(), 2);
	EXPECT_EQ(got[0], 1);
	EXPECT_EQ(got[1], 2);
	EXPECT_EQ(api->get_remote_sender_id(), 0);
}

TEST_F(MultiplayerAPITest, PacketsGoToTheirHandlers) {
	api->set_multiplayer_peer(peer);
	api->set_root_path(NodePath("/root"));
	CountingReplicator::log.clear();
	peer->queue(4, { 4, 0xAA });
	peer->queue(4, { 6 | 0xF8 });
	peer->queue(4, { 7 });
	api->poll();
	EXPECT_EQ(CountingReplicator::log, std::vector<std::string>({ "spawn 4 2", "sync", "frame" }));

	ReportCapture capture;
	peer->queue(4, { 3 });
	peer->queue(4, {});
	api->poll();
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_packet_len < 2\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Invalid packet received. Size too small.");
	EXPECT_EQ(capture.reports[1].error, "Condition \"p_packet_len < 1\" is true.");
	EXPECT_TRUE(packets.empty());
}

TEST_F(MultiplayerAPITest, PacketsBeforeTheRootPathAreDropped) {
	api->set_multiplayer_peer(peer);
	ReportCapture capture;
	peer->queue(2, { 3, 1 });
	api->poll();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"root_path.is_empty()\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Multiplayer root was not initialized. If you are using custom multiplayer, remember to set the root path via MultiplayerAPI.set_root_path before using it.");
	EXPECT_EQ(peer->get_available_packet_count(), 0);
	EXPECT_EQ(api->get_remote_sender_id(), 0);

	capture.clear();
	peer->get_error = ERR_BUSY;
	peer->queue(2, { 3, 1 });
	api->poll();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Error getting packet!");
}

TEST_F(MultiplayerAPITest, PeerSignalsKeepTheConnectedSet) {
	api->set_multiplayer_peer(peer);
	EXPECT_EQ(CountingReplicator::log, std::vector<std::string>({ "reset" }));
	std::vector<Array> connected;
	api->connect("peer_connected", Callable(memnew(Recorder(&connected, api->get_instance_id()))));
	peer->emit_signal("peer_connected", 2);
	peer->emit_signal("peer_connected", 3);
	peer->emit_signal("peer_connected", 4);
	peer->emit_signal("peer_disconnected", 2);
	Vector<int> peers = api->get_peers();
	ASSERT_EQ(peers.size(), 2);
	EXPECT_EQ(peers[0], 4);
	EXPECT_EQ(peers[1], 3);
	EXPECT_EQ(connected.size(), 3u);

	// The same peer again changes nothing; detaching clears and disconnects.
	CountingReplicator::log.clear();
	api->set_multiplayer_peer(peer);
	EXPECT_TRUE(CountingReplicator::log.empty());
	api->set_multiplayer_peer(Ref<MultiplayerPeer>());
	EXPECT_EQ(CountingReplicator::log, std::vector<std::string>({ "reset" }));
	peer->emit_signal("peer_connected", 9);
	EXPECT_EQ(connected.size(), 3u);
	EXPECT_FALSE(api->has_multiplayer_peer());
}

TEST_F(MultiplayerAPITest, AccessorsWithoutAPeer) {
	ReportCapture capture;
	EXPECT_EQ(api->get_unique_id(), 0);
	EXPECT_FALSE(api->is_server());
	EXPECT_TRUE(api->get_peers().is_empty());
	api->set_refuse_new_connections(true);
	EXPECT_FALSE(api->is_refusing_new_connections());
	const struct {
		const char *function, *error, *message;
	} expected[] = {
		{ "get_unique_id", "Condition \"!multiplayer_peer.is_valid()\" is true. Returning: 0", "No multiplayer peer is assigned. Unable to get unique ID." },
		{ "get_peers", "Condition \"!multiplayer_peer.is_valid()\" is true. Returning: Vector<int>()", "No multiplayer peer is assigned. Assume no peers are connected." },
		{ "set_refuse_new_connections", "Condition \"!multiplayer_peer.is_valid()\" is true.", "No multiplayer peer is assigned. Unable to set 'refuse_new_connections'." },
		{ "is_refusing_new_connections", "Condition \"!multiplayer_peer.is_valid()\" is true. Returning: false", "No multiplayer peer is assigned. Unable to get 'refuse_new_connections'." },
	};
	ASSERT_EQ(capture.count(), 4u);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(capture.reports[i].function, expected[i].function);
		EXPECT_EQ(capture.reports[i].file, "core/multiplayer/multiplayer_api.cpp");
		EXPECT_EQ(capture.reports[i].error, expected[i].error);
		EXPECT_EQ(capture.reports[i].message, expected[i].message);
	}

	// The refusal lives in the peer; the root path and decoding flag in the API.
	api->set_multiplayer_peer(peer);
	api->set_refuse_new_connections(true);
	EXPECT_TRUE(peer->is_refusing_new_connections());
	EXPECT_TRUE(api->is_refusing_new_connections());
	api->set_allow_object_decoding(true);
	EXPECT_TRUE(api->is_object_decoding_allowed());
	EXPECT_EQ(api->get_unique_id(), 1);
	EXPECT_TRUE(api->is_server());

	api->set_remote_sender_override(6);
	EXPECT_EQ(api->get_remote_sender_id(), 6);
	api->set_remote_sender_override(0);
	EXPECT_EQ(api->get_remote_sender_id(), 0);
}

TEST_F(MultiplayerAPITest, RefusedPeersPathsAndSends) {
	ReportCapture capture;
	api->set_root_path(NodePath("/root"));
	api->set_root_path(NodePath("child"));
	EXPECT_EQ(String(api->get_root_path()), "/root");
	EXPECT_EQ(capture.last_error(), "Condition \"!p_path.is_absolute() && !p_path.is_empty()\" is true.");
	EXPECT_EQ(capture.reports.back().message, "MultiplayerAPI root path must be absolute.");
	api->set_root_path(NodePath());
	EXPECT_TRUE(api->get_root_path().is_empty());

	PackedByteArray one;
	one.push_back(1);
	EXPECT_EQ(api->send_bytes(PackedByteArray()), ERR_INVALID_DATA);
	EXPECT_EQ(capture.last_error(), "Condition \"p_data.size() < 1\" is true. Returning: ERR_INVALID_DATA");
	EXPECT_EQ(api->send_bytes(one), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.reports.back().message, "Trying to send a raw packet while no multiplayer peer is active.");

	peer->status = MultiplayerPeer::CONNECTION_DISCONNECTED;
	api->set_multiplayer_peer(peer);
	EXPECT_FALSE(api->has_multiplayer_peer());
	EXPECT_EQ(capture.last_error(), "Condition \"p_peer.is_valid() && p_peer->get_connection_status() == MultiplayerPeer::CONNECTION_DISCONNECTED\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Supplied MultiplayerPeer must be connecting or connected.");

	peer->status = MultiplayerPeer::CONNECTION_CONNECTING;
	api->set_multiplayer_peer(peer);
	EXPECT_EQ(api->send_bytes(one), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.last_error(), "Condition \"multiplayer_peer->get_connection_status() != MultiplayerPeer::CONNECTION_CONNECTED\" is true. Returning: ERR_UNCONFIGURED");
	EXPECT_TRUE(peer->sent.empty());

	// The interfaces' base forms answer for the scene layer.
	int id = -1;
	EXPECT_FALSE(api->send_object_cache(api.ptr(), NodePath("/root"), 2, id));
	EXPECT_EQ(api->replication_start(api.ptr(), Variant()), ERR_UNAVAILABLE);
	EXPECT_EQ(api->replication_stop(api.ptr(), Variant()), ERR_UNAVAILABLE);
}

TEST(MultiplayerPeer, DefaultsAndGeneratedIds) {
	Ref<FakePeer> peer;
	peer.instantiate();
	EXPECT_EQ(peer->get_transfer_channel(), 0);
	EXPECT_EQ(peer->get_transfer_mode(), Multiplayer::TRANSFER_MODE_RELIABLE);
	EXPECT_FALSE(peer->is_refusing_new_connections());
	// No range check: a channel outside 0..255 comes back as it was set.
	peer->set_transfer_channel(300);
	EXPECT_EQ(peer->get_transfer_channel(), 300);
}

// Ids come from the kernel's entropy pool: never broadcast or the server, never bit 31, and
// draws made at once do not repeat.
TEST(MultiplayerPeer, GeneratedIdsAreRandomClientIds) {
	Ref<FakePeer> peer;
	peer.instantiate();
	uint32_t lowest = UINT32_MAX;
	uint32_t highest = 0;
	uint32_t seen_bits = 0;
	for (int i = 0; i < 1000000; i++) {
		uint32_t id = peer->generate_unique_id();
		lowest = MIN(lowest, id);
		highest = MAX(highest, id);
		seen_bits |= id;
	}
	EXPECT_GE(lowest, 2u);
	EXPECT_LE(highest, 0x7FFFFFFFu);
	EXPECT_EQ(seen_bits, 0x7FFFFFFFu);

	Ref<FakePeer> other;
	other.instantiate();
	std::set<uint32_t> ids;
	for (int i = 0; i < 1000; i++) {
		ids.insert(peer->generate_unique_id());
		ids.insert(other->generate_unique_id());
	}
	// 2000 draws from 2^31 values: a repeat is possible but rare; a clock-driven id repeats.
	EXPECT_GE(ids.size(), 1990u);
}

// Every fallback of the extension peer in one place: the warnings are once per process.
TEST(MultiplayerPeerExtension, FallbacksStoreSettingsAndWarnOnce) {
	Ref<MultiplayerPeerExtension> a, b;
	a.instantiate();
	b.instantiate();
	ReportCapture capture;
	a->set_transfer_channel(3);
	EXPECT_EQ(a->get_transfer_channel(), 3);
	EXPECT_EQ(int(a->get("transfer_channel")), 3);
	a->call("set_transfer_mode", Multiplayer::TRANSFER_MODE_UNRELIABLE_ORDERED);
	EXPECT_EQ(a->get_transfer_mode(), Multiplayer::TRANSFER_MODE_UNRELIABLE_ORDERED);
	a->set_refuse_new_connections(true);
	EXPECT_TRUE(a->is_refusing_new_connections());
	EXPECT_EQ(capture.count(), 0u);

	a->set_target_peer(2);
	b->call("set_target_peer", 3);
	EXPECT_EQ(a->get_available_packet_count(), -1);
	EXPECT_EQ(b->get_available_packet_count(), -1);
	const uint8_t *buf = nullptr;
	int size = 0;
	EXPECT_EQ(a->get_packet(&buf, size), FAILED);
	EXPECT_EQ(a->put_packet(nullptr, 0), FAILED);
	EXPECT_EQ(a->get_max_packet_size(), 0);
	EXPECT_EQ(a->get_packet_peer(), 0);
	EXPECT_FALSE(a->is_server());
	a->poll();
	EXPECT_EQ(a->get_unique_id(), 0);
	EXPECT_EQ(a->get_connection_status(), MultiplayerPeer::CONNECTION_DISCONNECTED);
	EXPECT_EQ(b->get_connection_status(), MultiplayerPeer::CONNECTION_DISCONNECTED);

	const char *expected[] = {
		"MultiplayerPeerExtension::_set_target_peer is unimplemented!",
		"MultiplayerPeerExtension::_get_available_packet_count is unimplemented!",
		"MultiplayerPeerExtension::_get_packet_native is unimplemented!",
		"MultiplayerPeerExtension::_put_packet_native is unimplemented!",
		"MultiplayerPeerExtension::_get_max_packet_size is unimplemented!",
		"MultiplayerPeerExtension::_get_packet_peer is unimplemented!",
		"MultiplayerPeerExtension::_is_server is unimplemented!",
		"MultiplayerPeerExtension::_poll is unimplemented!",
		"MultiplayerPeerExtension::_get_unique_id is unimplemented!",
		"MultiplayerPeerExtension::_get_connection_status is unimplemented!",
	};
	ASSERT_EQ(capture.count(), sizeof(expected) / sizeof(expected[0]));
	for (size_t i = 0; i < capture.count(); i++) {
		EXPECT_EQ(capture.reports[i].error, expected[i]);
		EXPECT_EQ(capture.reports[i].type, ERR_REPORT_WARNING);
	}
}

// A script's transport trades byte arrays; the address forms are for native extensions only.
TEST(MultiplayerPeerExtension, ScriptsExchangePacketsAsByteArrays) {
	Ref<MultiplayerPeerExtension> ext;
	ext.instantiate();
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	std::vector<Variant> put;
	script->methods["_get_packet_script"] = [](const Variant **, int p_count) {
		EXPECT_EQ(p_count, 0);
		PackedByteArray bytes;
		bytes.push_back(3);
		bytes.push_back(1);
		bytes.push_back(2);
		bytes.push_back(3);
		return Variant(bytes);
	};
	script->methods["_put_packet_script"] = [&put](const Variant **p_args, int p_count) {
		put.push_back(p_count == 1 ? *p_args[0] : Variant());
		return Variant(int64_t(OK));
	};
	ext->replace_script_instance(script);

	const uint8_t *buffer = nullptr;
	int size = 0;
	ASSERT_EQ(ext->get_packet(&buffer, size), OK);
	EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + size), (std::vector<uint8_t>{ 3, 1, 2, 3 }));

	const uint8_t out[] = { 9, 8 };
	EXPECT_EQ(ext->put_packet(out, 2), OK);
	ASSERT_EQ(put.size(), 1u);
	EXPECT_EQ(put[0].get_type(), Variant::PACKED_BYTE_ARRAY);
	EXPECT_EQ(PackedByteArray(put[0]), PackedByteArray({ 9, 8 }));
}

TEST(MultiplayerPeerExtension, ScriptsAreNeverHandedAddresses) {
	Ref<MultiplayerPeerExtension> ext;
	ext.instantiate();
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	int address_calls = 0;
	script->methods["_get_packet"] = [&address_calls](const Variant **, int) {
		address_calls++;
		return Variant(int64_t(OK));
	};
	script->methods["_put_packet"] = script->methods["_get_packet"];
	ext->replace_script_instance(script);

	const uint8_t *buffer = nullptr;
	int size = 0;
	EXPECT_EQ(ext->get_packet(&buffer, size), FAILED);
	const uint8_t out[] = { 1 };
	EXPECT_EQ(ext->put_packet(out, 1), FAILED);
	EXPECT_EQ(address_calls, 0);
}

TEST(EncodedObjectAsID, AccessorsAndProperty) {
	Ref<EncodedObjectAsID> id;
	id.instantiate();
	EXPECT_EQ(uint64_t(id->get_object_id()), 0u);
	id->set("object_id", int64_t(77));
	EXPECT_EQ(uint64_t(id->get_object_id()), 77u);
	EXPECT_EQ(int64_t(id->call("get_object_id")), 77);
}

// The debugger peer's answers, with the I/O thread's side played by the test.
class QueueingPeer : public RemoteDebuggerPeerTCP {
public:
	void arrive(const Array &p_message) { _queue_incoming(p_message); }
	void set_limit(int p_limit) { max_queued_messages = p_limit; }
};

TEST(RemoteDebuggerPeerTCP, AnswersAndQueues) {
	Ref<QueueingPeer> peer;
	peer.instantiate();
	EXPECT_FALSE(peer->is_peer_connected());
	EXPECT_FALSE(peer->has_message());
	EXPECT_EQ(peer->get_max_message_size(), 8388608);
	EXPECT_TRUE(peer->can_block());

	Array message;
	message.push_back("hello");
	peer->arrive(message);
	EXPECT_TRUE(peer->has_message());
	EXPECT_EQ(Variant(peer->get_message()), Variant(message));
	EXPECT_FALSE(peer->has_message());

	ReportCapture capture;
	EXPECT_TRUE(peer->get_message().is_empty());
	EXPECT_EQ(capture.last_error(), "Condition \"!has_message()\" is true. Returning: Array()");

	peer->set_limit(1);
	EXPECT_EQ(peer->put_message(message), OK);
	EXPECT_EQ(peer->put_message(message), ERR_OUT_OF_MEMORY);
}

TEST(RemoteDebuggerProfilers, MultiplayerRingsLiveWhileEnabled) {
	Ref<RemoteDebugger::MultiplayerProfiler> profiler;
	profiler.instantiate();
	EXPECT_TRUE(profiler->get_incoming_ring().is_empty());
	ASSERT_EQ(profiler->bind("test_multiplayer"), OK);
	for (int round = 0; round < 2; round++) {
		EngineDebugger::profiler_enable("test_multiplayer", true);
		for (const Vector<RemoteDebugger::MultiplayerProfiler::BandwidthFrame> *ring : { &profiler->get_incoming_ring(), &profiler->get_outgoing_ring() }) {
			ASSERT_EQ(ring->size(), 16384);
			bool all_empty = true;
			for (int i = 0; i < ring->size(); i++) {
				all_empty = all_empty && (*ring)[i].packet_size == -1;
			}
			EXPECT_TRUE(all_empty);
		}
		EXPECT_EQ(profiler->get_incoming_position(), 0);
		EXPECT_EQ(profiler->get_outgoing_position(), 0);
	}
	EngineDebugger::profiler_enable("test_multiplayer", false);
	EXPECT_TRUE(profiler->get_incoming_ring().is_empty());
	EXPECT_TRUE(profiler->get_outgoing_ring().is_empty());
	EXPECT_EQ(profiler->unbind(), OK);

	// The performance profiler's switch changes nothing; a profiler without "_tick" ignores ticks.
	Ref<RemoteDebugger::PerformanceProfiler> performance;
	performance.instantiate();
	performance->toggle(true, Array());
	performance->tick(1, 2, 3, 4);
}

} // namespace
