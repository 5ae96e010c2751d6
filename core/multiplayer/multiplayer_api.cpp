#include "core/multiplayer/multiplayer_api.h"

#include "core/debugger/engine_debugger.h"
#include "core/os/os.h"

MultiplayerAPI::CreateReplicationInterfaceFunc MultiplayerAPI::create_default_replication_interface = nullptr;
MultiplayerAPI::CreateRPCInterfaceFunc MultiplayerAPI::create_default_rpc_interface = nullptr;
MultiplayerAPI::CreateCacheInterfaceFunc MultiplayerAPI::create_default_cache_interface = nullptr;

namespace {

// Connects a peer signal to one of the API's handlers without exposing the handlers to scripts.
// It holds the API by id, so a connection that outlives the API calls nothing.
class PeerSignalHandler : public CallableCustom {
public:
	enum Kind {
		ADD_PEER,
		DEL_PEER,
		CONNECTED_TO_SERVER,
		CONNECTION_FAILED,
		SERVER_DISCONNECTED,
	};

private:
	ObjectID api;
	Kind kind;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		const PeerSignalHandler *a = static_cast<const PeerSignalHandler *>(p_a);
		const PeerSignalHandler *b = static_cast<const PeerSignalHandler *>(p_b);
		return a->api == b->api && a->kind == b->kind;
	}

	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
		const PeerSignalHandler *a = static_cast<const PeerSignalHandler *>(p_a);
		const PeerSignalHandler *b = static_cast<const PeerSignalHandler *>(p_b);
		if (a->api != b->api) {
			return uint64_t(a->api) < uint64_t(b->api);
		}
		return a->kind < b->kind;
	}

public:
	uint32_t hash() const override { return uint32_t(uint64_t(api)) ^ (uint32_t(kind) << 24); }
	String get_as_text() const override { return "MultiplayerAPI::peer_signal_handler"; }
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	ObjectID get_object_id() const override { return api; }

	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_return_value = Variant();
		MultiplayerAPI *target = Object::cast_to<MultiplayerAPI>(ObjectDB::get_instance(api));
		if (!target) {
			r_call_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return;
		}
		const int expected = (kind == ADD_PEER || kind == DEL_PEER) ? 1 : 0;
		if (p_argcount != expected) {
			r_call_error.error = p_argcount > expected ? Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS : Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
			r_call_error.argument = expected;
			return;
		}
		if (expected && p_arguments[0]->get_type() != Variant::INT) {
			r_call_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_call_error.argument = 0;
			r_call_error.expected = Variant::INT;
			return;
		}
		r_call_error.error = Callable::CallError::CALL_OK;
		switch (kind) {
			case ADD_PEER:
				target->_add_peer(int(*p_arguments[0]));
				break;
			case DEL_PEER:
				target->_del_peer(int(*p_arguments[0]));
				break;
			case CONNECTED_TO_SERVER:
				target->_connected_to_server();
				break;
			case CONNECTION_FAILED:
				target->_connection_failed();
				break;
			case SERVER_DISCONNECTED:
				target->_server_disconnected();
				break;
		}
	}

	PeerSignalHandler(ObjectID p_api, Kind p_kind)
		: api(p_api), kind(p_kind) {}
};

struct PeerSignal {
	const char *name;
	PeerSignalHandler::Kind kind;
};

// The order in which the signals are connected and disconnected.
const PeerSignal peer_signals[] = {
	{ "peer_connected", PeerSignalHandler::ADD_PEER },
	{ "peer_disconnected", PeerSignalHandler::DEL_PEER },
	{ "connection_succeeded", PeerSignalHandler::CONNECTED_TO_SERVER },
	{ "connection_failed", PeerSignalHandler::CONNECTION_FAILED },
	{ "server_disconnected", PeerSignalHandler::SERVER_DISCONNECTED },
};
static_assert(sizeof(peer_signals) / sizeof(peer_signals[0]) == PeerSignalHandler::SERVER_DISCONNECTED + 1, "one signal per handler");

} // namespace

void MultiplayerAPI::_connect_peer_signals(bool p_connect) {
	for (const PeerSignal &signal : peer_signals) {
		Callable handler(memnew(PeerSignalHandler(get_instance_id(), signal.kind)));
		if (p_connect) {
			multiplayer_peer->connect(signal.name, handler);
		} else {
			multiplayer_peer->disconnect(signal.name, handler);
		}
	}
}

void MultiplayerAPI::profile_bandwidth(const String &p_inout, int p_size) {
	if (!EngineDebugger::is_profiling("multiplayer")) {
		return;
	}
	const OS *os = OS::get_singleton();
	Array values;
	values.push_back(p_inout);
	values.push_back(int64_t(os ? os->get_ticks_msec() : 0));
	values.push_back(p_size);
	EngineDebugger::profiler_add_frame_data("multiplayer", values);
}

void MultiplayerAPI::poll() {
	if (!multiplayer_peer.is_valid() || multiplayer_peer->get_connection_status() == MultiplayerPeer::CONNECTION_DISCONNECTED) {
		return;
	}

	multiplayer_peer->poll();

	// A handler run by the peer's poll, or by a packet, may detach the peer.
	while (multiplayer_peer.is_valid()) {
		if (multiplayer_peer->get_available_packet_count() == 0) {
			replicator->on_network_frame();
			return;
		}
		const int sender = multiplayer_peer->get_packet_peer();
		const uint8_t *packet = nullptr;
		int len = 0;
		Error err = multiplayer_peer->get_packet(&packet, len);
		if (err != OK) {
			ERR_PRINT("Error getting packet!");
			return;
		}

		remote_sender_id = sender;
		_process_packet(sender, packet, len);
		remote_sender_id = 0;
	}
}

void MultiplayerAPI::clear() {
	connected_peers.clear();
	packet_cache.clear();
	cache->clear();
}

void MultiplayerAPI::set_root_path(const NodePath &p_path) {
	ERR_FAIL_COND_MSG(!p_path.is_absolute() && !p_path.is_empty(), "MultiplayerAPI root path must be absolute.");
	root_path = p_path;
}

NodePath MultiplayerAPI::get_root_path() const {
	return root_path;
}

void MultiplayerAPI::set_multiplayer_peer(const Ref<MultiplayerPeer> &p_peer) {
	if (p_peer == multiplayer_peer) {
		return;
	}

	ERR_FAIL_COND_MSG(p_peer.is_valid() && p_peer->get_connection_status() == MultiplayerPeer::CONNECTION_DISCONNECTED,
			"Supplied MultiplayerPeer must be connecting or connected.");

	if (multiplayer_peer.is_valid()) {
		_connect_peer_signals(false);
		clear();
	}

	multiplayer_peer = p_peer;

	if (multiplayer_peer.is_valid()) {
		_connect_peer_signals(true);
	}
	replicator->on_reset();
}

Ref<MultiplayerPeer> MultiplayerAPI::get_multiplayer_peer() const {
	return multiplayer_peer;
}

void MultiplayerAPI::_process_packet(int p_from, const uint8_t *p_packet, int p_packet_len) {
	ERR_FAIL_COND_MSG(root_path.is_empty(), "Multiplayer root was not initialized. If you are using custom multiplayer, remember to set the root path via MultiplayerAPI.set_root_path before using it.");
	ERR_FAIL_COND_MSG(p_packet_len < 1, "Invalid packet received. Size too small.");

	profile_bandwidth("in", p_packet_len);

	switch (p_packet[0] & CMD_MASK) {
		case NETWORK_COMMAND_REMOTE_CALL:
			rpc->process_rpc(p_from, p_packet, p_packet_len);
			break;
		case NETWORK_COMMAND_SIMPLIFY_PATH:
			cache->process_simplify_path(p_from, p_packet, p_packet_len);
			break;
		case NETWORK_COMMAND_CONFIRM_PATH:
			cache->process_confirm_path(p_from, p_packet, p_packet_len);
			break;
		case NETWORK_COMMAND_RAW:
			_process_raw(p_from, p_packet, p_packet_len);
			break;
		case NETWORK_COMMAND_SPAWN:
			replicator->on_spawn_receive(p_from, p_packet, p_packet_len);
			break;
		case NETWORK_COMMAND_DESPAWN:
			replicator->on_despawn_receive(p_from, p_packet, p_packet_len);
			break;
		case NETWORK_COMMAND_SYNC:
			replicator->on_sync_receive(p_from, p_packet, p_packet_len);
			break;
		default:
			break;
	}
}

void MultiplayerAPI::_process_raw(int p_from, const uint8_t *p_packet, int p_packet_len) {
	ERR_FAIL_COND_MSG(p_packet_len < 2, "Invalid packet received. Size too small.");

	Vector<uint8_t> out;
	const int len = p_packet_len - 1;
	out.resize(len);
	memcpy(out.ptrw(), &p_packet[1], len);
	emit_signal("peer_packet", p_from, out);
}

void MultiplayerAPI::_add_peer(int p_id) {
	connected_peers.insert(p_id);
	cache->on_peer_change(p_id, true);
	replicator->on_peer_change(p_id, true);
	emit_signal("peer_connected", p_id);
}

void MultiplayerAPI::_del_peer(int p_id) {
	replicator->on_peer_change(p_id, false);
	cache->on_peer_change(p_id, false);
	connected_peers.erase(p_id);
	emit_signal("peer_disconnected", p_id);
}

void MultiplayerAPI::_connected_to_server() {
	emit_signal("connected_to_server");
}

void MultiplayerAPI::_connection_failed() {
	emit_signal("connection_failed");
}

void MultiplayerAPI::_server_disconnected() {
	replicator->on_reset();
	emit_signal("server_disconnected");
}

Error MultiplayerAPI::send_bytes(Vector<uint8_t> p_data, int p_to, Multiplayer::TransferMode p_mode, int p_channel) {
	ERR_FAIL_COND_V_MSG(p_data.size() < 1, ERR_INVALID_DATA, "Trying to send an empty raw packet.");
	ERR_FAIL_COND_V_MSG(!multiplayer_peer.is_valid(), ERR_UNCONFIGURED, "Trying to send a raw packet while no multiplayer peer is active.");
	ERR_FAIL_COND_V_MSG(multiplayer_peer->get_connection_status() != MultiplayerPeer::CONNECTION_CONNECTED, ERR_UNCONFIGURED, "Trying to send a raw packet via a multiplayer peer which is not connected.");

	// The command byte in front takes one more byte than a packed array may hold at most.
	ERR_FAIL_COND_V(p_data.size() == INT32_MAX, ERR_OUT_OF_MEMORY);
	const int size = p_data.size() + 1;
	if (packet_cache.size() < size) {
		ERR_FAIL_COND_V(packet_cache.resize(size) != OK, ERR_OUT_OF_MEMORY);
	}

	packet_cache.write[0] = NETWORK_COMMAND_RAW;
	memcpy(&packet_cache.write[1], p_data.ptr(), p_data.size());

	multiplayer_peer->set_target_peer(p_to);
	multiplayer_peer->set_transfer_channel(p_channel);
	multiplayer_peer->set_transfer_mode(p_mode);

	return multiplayer_peer->put_packet(packet_cache.ptr(), size);
}

bool MultiplayerAPI::send_object_cache(Object *p_obj, NodePath p_path, int p_peer_id, int &r_id) {
	return cache->send_object_cache(p_obj, p_path, p_peer_id, r_id);
}

Error MultiplayerAPI::replication_start(Object *p_object, Variant p_config) {
	return replicator->on_replication_start(p_object, p_config);
}

Error MultiplayerAPI::replication_stop(Object *p_object, Variant p_config) {
	return replicator->on_replication_stop(p_object, p_config);
}

Error MultiplayerAPI::spawn(Object *p_object, Variant p_config) {
	return replicator->on_spawn(p_object, p_config);
}

Error MultiplayerAPI::despawn(Object *p_object, Variant p_config) {
	return replicator->on_despawn(p_object, p_config);
}

void MultiplayerAPI::rpcp(Object *p_obj, int p_peer_id, const StringName &p_method, const Variant **p_arg, int p_argcount) {
	rpc->rpcp(p_obj, p_peer_id, p_method, p_arg, p_argcount);
}

String MultiplayerAPI::get_rpc_md5(const Object *p_obj) const {
	return rpc->get_rpc_md5(p_obj);
}

int MultiplayerAPI::get_unique_id() const {
	ERR_FAIL_COND_V_MSG(!multiplayer_peer.is_valid(), 0, "No multiplayer peer is assigned. Unable to get unique ID.");
	return multiplayer_peer->get_unique_id();
}

bool MultiplayerAPI::is_server() const {
	return multiplayer_peer.is_valid() && multiplayer_peer->is_server();
}

Vector<int> MultiplayerAPI::get_peers() const {
	ERR_FAIL_COND_V_MSG(!multiplayer_peer.is_valid(), Vector<int>(), "No multiplayer peer is assigned. Assume no peers are connected.");

	Vector<int> ret;
	for (const int &E : connected_peers) {
		ret.push_back(E);
	}
	return ret;
}

void MultiplayerAPI::set_refuse_new_connections(bool p_refuse) {
	ERR_FAIL_COND_MSG(!multiplayer_peer.is_valid(), "No multiplayer peer is assigned. Unable to set 'refuse_new_connections'.");
	multiplayer_peer->set_refuse_new_connections(p_refuse);
}

bool MultiplayerAPI::is_refusing_new_connections() const {
	ERR_FAIL_COND_V_MSG(!multiplayer_peer.is_valid(), false, "No multiplayer peer is assigned. Unable to get 'refuse_new_connections'.");
	return multiplayer_peer->is_refusing_new_connections();
}

void MultiplayerAPI::set_allow_object_decoding(bool p_enable) {
	allow_object_decoding = p_enable;
}

bool MultiplayerAPI::is_object_decoding_allowed() const {
	return allow_object_decoding;
}

void MultiplayerAPI::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_root_path", "path"), &MultiplayerAPI::set_root_path);
	ClassDB::bind_method(D_METHOD("get_root_path"), &MultiplayerAPI::get_root_path);
	ClassDB::bind_method(D_METHOD("send_bytes", "bytes", "id", "mode", "channel"), &MultiplayerAPI::send_bytes, DEFVAL(MultiplayerPeer::TARGET_PEER_BROADCAST), DEFVAL(Multiplayer::TRANSFER_MODE_RELIABLE), DEFVAL(0));
	ClassDB::bind_method(D_METHOD("has_multiplayer_peer"), &MultiplayerAPI::has_multiplayer_peer);
	ClassDB::bind_method(D_METHOD("get_multiplayer_peer"), &MultiplayerAPI::get_multiplayer_peer);
	ClassDB::bind_method(D_METHOD("set_multiplayer_peer", "peer"), &MultiplayerAPI::set_multiplayer_peer);
	ClassDB::bind_method(D_METHOD("get_unique_id"), &MultiplayerAPI::get_unique_id);
	ClassDB::bind_method(D_METHOD("is_server"), &MultiplayerAPI::is_server);
	ClassDB::bind_method(D_METHOD("get_remote_sender_id"), &MultiplayerAPI::get_remote_sender_id);
	ClassDB::bind_method(D_METHOD("poll"), &MultiplayerAPI::poll);
	ClassDB::bind_method(D_METHOD("clear"), &MultiplayerAPI::clear);
	ClassDB::bind_method(D_METHOD("get_peers"), &MultiplayerAPI::get_peers);
	ClassDB::bind_method(D_METHOD("set_refuse_new_connections", "refuse"), &MultiplayerAPI::set_refuse_new_connections);
	ClassDB::bind_method(D_METHOD("is_refusing_new_connections"), &MultiplayerAPI::is_refusing_new_connections);
	ClassDB::bind_method(D_METHOD("set_allow_object_decoding", "enable"), &MultiplayerAPI::set_allow_object_decoding);
	ClassDB::bind_method(D_METHOD("is_object_decoding_allowed"), &MultiplayerAPI::is_object_decoding_allowed);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "allow_object_decoding"), "set_allow_object_decoding", "is_object_decoding_allowed");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "refuse_new_connections"), "set_refuse_new_connections", "is_refusing_new_connections");
	ClassDB::add_property(cls, PropertyInfo(Variant::OBJECT, "multiplayer_peer", PROPERTY_HINT_RESOURCE_TYPE, "MultiplayerPeer", PROPERTY_USAGE_NONE), "set_multiplayer_peer", "get_multiplayer_peer");
	ClassDB::add_property(cls, PropertyInfo(Variant::NODE_PATH, "root_path"), "set_root_path", "get_root_path");
	ClassDB::set_property_default_value(cls, "refuse_new_connections", false);

	ClassDB::add_signal(cls, MethodInfo("peer_connected", PropertyInfo(Variant::INT, "id")));
	ClassDB::add_signal(cls, MethodInfo("peer_disconnected", PropertyInfo(Variant::INT, "id")));
	ClassDB::add_signal(cls, MethodInfo("peer_packet", PropertyInfo(Variant::INT, "id"), PropertyInfo(Variant::PACKED_BYTE_ARRAY, "packet")));
	ClassDB::add_signal(cls, MethodInfo("connected_to_server"));
	ClassDB::add_signal(cls, MethodInfo("connection_failed"));
	ClassDB::add_signal(cls, MethodInfo("server_disconnected"));
}

MultiplayerAPI::MultiplayerAPI() {
	if (create_default_replication_interface) {
		replicator = Ref<MultiplayerReplicationInterface>(create_default_replication_interface(this));
	} else {
		replicator.instantiate();
	}
	if (create_default_rpc_interface) {
		rpc = Ref<MultiplayerRPCInterface>(create_default_rpc_interface(this));
	} else {
		rpc.instantiate();
	}
	if (create_default_cache_interface) {
		cache = Ref<MultiplayerCacheInterface>(create_default_cache_interface(this));
	} else {
		cache.instantiate();
	}
}

MultiplayerAPI::~MultiplayerAPI() {
	clear();
	// The peer may outlive the API: its signals must not keep pointing here.
	if (multiplayer_peer.is_valid()) {
		_connect_peer_signals(false);
	}
}
