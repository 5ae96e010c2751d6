#include "core/multiplayer/multiplayer_peer.h"

#include "core/crypto/crypto_core.h"

void MultiplayerPeer::set_transfer_channel(int p_channel) {
	transfer_channel = p_channel;
}

int MultiplayerPeer::get_transfer_channel() const {
	return transfer_channel;
}

void MultiplayerPeer::set_transfer_mode(Multiplayer::TransferMode p_mode) {
	transfer_mode = p_mode;
}

Multiplayer::TransferMode MultiplayerPeer::get_transfer_mode() const {
	return transfer_mode;
}

void MultiplayerPeer::set_refuse_new_connections(bool p_enable) {
	refuse_connections = p_enable;
}

bool MultiplayerPeer::is_refusing_new_connections() const {
	return refuse_connections;
}

uint32_t MultiplayerPeer::generate_unique_id() const {
	// Ids come from the kernel's entropy pool: anything derived from clocks or addresses lets a
	// peer guess the ids of clients that connect near the same time.
	uint32_t id = 0;
	do {
		Error err = CryptoCore::get_random_bytes(reinterpret_cast<uint8_t *>(&id), sizeof(id));
		ERR_FAIL_COND_V_MSG(err != OK, 0, "Unable to generate a unique peer id: no entropy available.");
		id &= 0x7FFFFFFF;
	} while (id == TARGET_PEER_BROADCAST || id == TARGET_PEER_SERVER);
	return id;
}

void MultiplayerPeer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_transfer_channel", "channel"), &MultiplayerPeer::set_transfer_channel);
	ClassDB::bind_method(D_METHOD("get_transfer_channel"), &MultiplayerPeer::get_transfer_channel);
	ClassDB::bind_method(D_METHOD("set_transfer_mode", "mode"), &MultiplayerPeer::set_transfer_mode);
	ClassDB::bind_method(D_METHOD("get_transfer_mode"), &MultiplayerPeer::get_transfer_mode);
	ClassDB::bind_method(D_METHOD("set_target_peer", "id"), &MultiplayerPeer::set_target_peer);
	ClassDB::bind_method(D_METHOD("get_packet_peer"), &MultiplayerPeer::get_packet_peer);
	ClassDB::bind_method(D_METHOD("poll"), &MultiplayerPeer::poll);
	ClassDB::bind_method(D_METHOD("get_connection_status"), &MultiplayerPeer::get_connection_status);
	ClassDB::bind_method(D_METHOD("get_unique_id"), &MultiplayerPeer::get_unique_id);
	ClassDB::bind_method(D_METHOD("generate_unique_id"), &MultiplayerPeer::generate_unique_id);
	ClassDB::bind_method(D_METHOD("set_refuse_new_connections", "enable"), &MultiplayerPeer::set_refuse_new_connections);
	ClassDB::bind_method(D_METHOD("is_refusing_new_connections"), &MultiplayerPeer::is_refusing_new_connections);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "refuse_new_connections"), "set_refuse_new_connections", "is_refusing_new_connections");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "transfer_mode", PROPERTY_HINT_ENUM, "Unreliable,Unreliable Ordered,Reliable"), "set_transfer_mode", "get_transfer_mode");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "transfer_channel", PROPERTY_HINT_RANGE, "0,255,1"), "set_transfer_channel", "get_transfer_channel");

	ClassDB::bind_integer_constant(cls, "ConnectionStatus", "CONNECTION_DISCONNECTED", CONNECTION_DISCONNECTED);
	ClassDB::bind_integer_constant(cls, "ConnectionStatus", "CONNECTION_CONNECTING", CONNECTION_CONNECTING);
	ClassDB::bind_integer_constant(cls, "ConnectionStatus", "CONNECTION_CONNECTED", CONNECTION_CONNECTED);
	ClassDB::bind_integer_constant(cls, "", "TARGET_PEER_BROADCAST", TARGET_PEER_BROADCAST);
	ClassDB::bind_integer_constant(cls, "", "TARGET_PEER_SERVER", TARGET_PEER_SERVER);

	ClassDB::add_signal(cls, MethodInfo("peer_connected", PropertyInfo(Variant::INT, "id")));
	ClassDB::add_signal(cls, MethodInfo("peer_disconnected", PropertyInfo(Variant::INT, "id")));
	ClassDB::add_signal(cls, MethodInfo("server_disconnected"));
	ClassDB::add_signal(cls, MethodInfo("connection_succeeded"));
	ClassDB::add_signal(cls, MethodInfo("connection_failed"));
}

/* MultiplayerPeerExtension */

bool MultiplayerPeerExtension::_script_get_packet(const uint8_t **r_buffer, int &r_buffer_size, Error &r_error) {
	ScriptInstance *script = get_script_instance();
	if (!script) {
		return false;
	}
	Callable::CallError call_error;
	Variant packet = script->callp(SNAME("_get_packet_script"), nullptr, 0, call_error);
	if (call_error.error != Callable::CallError::CALL_OK) {
		return false;
	}
	script_packet = packet;
	*r_buffer = script_packet.ptr();
	r_buffer_size = script_packet.size();
	r_error = OK;
	return true;
}

bool MultiplayerPeerExtension::_script_put_packet(const uint8_t *p_buffer, int p_buffer_size, Error &r_error) {
	ScriptInstance *script = get_script_instance();
	if (!script || !script->has_method(SNAME("_put_packet_script"))) {
		return false;
	}
	PackedByteArray bytes;
	if (p_buffer_size > 0) {
		bytes.resize(p_buffer_size);
		memcpy(bytes.ptrw(), p_buffer, p_buffer_size);
	}
	Variant argument = bytes;
	const Variant *arguments[1] = { &argument };
	Callable::CallError call_error;
	Variant result = script->callp(SNAME("_put_packet_script"), arguments, 1, call_error);
	if (call_error.error != Callable::CallError::CALL_OK) {
		return false;
	}
	r_error = Error(int64_t(result));
	return true;
}

// The native forms pass each argument as a pointer to its slot and take an int64 result, the
// layout every other extension virtual uses.
Error MultiplayerPeerExtension::get_packet(const uint8_t **r_buffer, int &r_buffer_size) {
	Error err = FAILED;
	if (_script_get_packet(r_buffer, r_buffer_size, err)) {
		return err;
	}
	ExtensionVirtualCall function = native_get_packet.get_function(get_extension_class(), "_get_packet");
	if (!function) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_get_packet_native is unimplemented!");
		return FAILED;
	}
	const uint8_t **buffer_slot = r_buffer;
	int *size_slot = &r_buffer_size;
	const void *arguments[2] = { &buffer_slot, &size_slot };
	int64_t result = FAILED;
	function(get_extension_instance(), arguments, &result);
	return Error(result);
}

Error MultiplayerPeerExtension::put_packet(const uint8_t *p_buffer, int p_buffer_size) {
	Error err = FAILED;
	if (_script_put_packet(p_buffer, p_buffer_size, err)) {
		return err;
	}
	ExtensionVirtualCall function = native_put_packet.get_function(get_extension_class(), "_put_packet");
	if (!function) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_put_packet_native is unimplemented!");
		return FAILED;
	}
	const uint8_t *buffer_slot = p_buffer;
	int64_t size_slot = p_buffer_size;
	const void *arguments[2] = { &buffer_slot, &size_slot };
	int64_t result = FAILED;
	function(get_extension_instance(), arguments, &result);
	return Error(result);
}

int MultiplayerPeerExtension::get_available_packet_count() const {
	int ret = -1;
	if (!_qzvirtual__get_available_packet_count_call(ret)) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_get_available_packet_count is unimplemented!");
	}
	return ret;
}

int MultiplayerPeerExtension::get_max_packet_size() const {
	int ret = 0;
	if (!_qzvirtual__get_max_packet_size_call(ret)) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_get_max_packet_size is unimplemented!");
	}
	return ret;
}

// The settings fall back to the base silently: an implementation that overrides a setter takes
// over storing the value.
void MultiplayerPeerExtension::set_transfer_channel(int p_channel) {
	if (!_qzvirtual__set_transfer_channel_call(p_channel)) {
		MultiplayerPeer::set_transfer_channel(p_channel);
	}
}

int MultiplayerPeerExtension::get_transfer_channel() const {
	int ret = 0;
	if (!_qzvirtual__get_transfer_channel_call(ret)) {
		return MultiplayerPeer::get_transfer_channel();
	}
	return ret;
}

void MultiplayerPeerExtension::set_transfer_mode(Multiplayer::TransferMode p_mode) {
	if (!_qzvirtual__set_transfer_mode_call(int(p_mode))) {
		MultiplayerPeer::set_transfer_mode(p_mode);
	}
}

Multiplayer::TransferMode MultiplayerPeerExtension::get_transfer_mode() const {
	int ret = 0;
	if (!_qzvirtual__get_transfer_mode_call(ret)) {
		return MultiplayerPeer::get_transfer_mode();
	}
	return Multiplayer::TransferMode(ret);
}

void MultiplayerPeerExtension::set_refuse_new_connections(bool p_enable) {
	if (!_qzvirtual__set_refuse_new_connections_call(p_enable)) {
		MultiplayerPeer::set_refuse_new_connections(p_enable);
	}
}

bool MultiplayerPeerExtension::is_refusing_new_connections() const {
	bool ret = false;
	if (!_qzvirtual__is_refusing_new_connections_call(ret)) {
		return MultiplayerPeer::is_refusing_new_connections();
	}
	return ret;
}

void MultiplayerPeerExtension::set_target_peer(int p_peer_id) {
	if (!_qzvirtual__set_target_peer_call(p_peer_id)) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_set_target_peer is unimplemented!");
	}
}

int MultiplayerPeerExtension::get_packet_peer() const {
	int ret = 0;
	if (!_qzvirtual__get_packet_peer_call(ret)) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_get_packet_peer is unimplemented!");
	}
	return ret;
}

bool MultiplayerPeerExtension::is_server() const {
	bool ret = false;
	if (!_qzvirtual__is_server_call(ret)) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_is_server is unimplemented!");
	}
	return ret;
}

void MultiplayerPeerExtension::poll() {
	int ignored = 0;
	if (!_qzvirtual__poll_call(ignored)) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_poll is unimplemented!");
	}
}

int MultiplayerPeerExtension::get_unique_id() const {
	int ret = 0;
	if (!_qzvirtual__get_unique_id_call(ret)) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_get_unique_id is unimplemented!");
	}
	return ret;
}

MultiplayerPeer::ConnectionStatus MultiplayerPeerExtension::get_connection_status() const {
	int ret = CONNECTION_DISCONNECTED;
	if (!_qzvirtual__get_connection_status_call(ret)) {
		WARN_PRINT_ONCE("MultiplayerPeerExtension::_get_connection_status is unimplemented!");
	}
	return ConnectionStatus(ret);
}

void MultiplayerPeerExtension::_bind_methods() {
	const StringName cls = get_class_static();
	// The buffers cross as addresses for extensions only; a script's forms take and give bytes.
	MethodInfo get_packet_info("_get_packet", PropertyInfo(Variant::INT, "r_buffer", PROPERTY_HINT_INT_IS_POINTER, "const uint8_t *"), PropertyInfo(Variant::INT, "r_buffer_size", PROPERTY_HINT_INT_IS_POINTER, "int32_t"));
	MethodInfo put_packet_info("_put_packet", PropertyInfo(Variant::INT, "p_buffer", PROPERTY_HINT_INT_IS_POINTER, "const uint8_t"), PropertyInfo(Variant::INT, "p_buffer_size"));
	MethodInfo get_packet_script_info("_get_packet_script");
	MethodInfo put_packet_script_info("_put_packet_script", PropertyInfo(Variant::PACKED_BYTE_ARRAY, "p_buffer"));
	get_packet_info.flags = METHOD_FLAG_VIRTUAL;
	put_packet_info.flags = METHOD_FLAG_VIRTUAL;
	get_packet_script_info.flags = METHOD_FLAG_VIRTUAL;
	put_packet_script_info.flags = METHOD_FLAG_VIRTUAL;
	get_packet_info.return_val = PropertyInfo(Variant::INT, "");
	put_packet_info.return_val = PropertyInfo(Variant::INT, "");
	get_packet_script_info.return_val = PropertyInfo(Variant::PACKED_BYTE_ARRAY, "");
	put_packet_script_info.return_val = PropertyInfo(Variant::INT, "");
	ClassDB::add_virtual_method(cls, get_packet_info, true, { "r_buffer", "r_buffer_size" });
	ClassDB::add_virtual_method(cls, put_packet_info, true, { "p_buffer", "p_buffer_size" });
	ClassDB::add_virtual_method(cls, get_packet_script_info, true);
	ClassDB::add_virtual_method(cls, put_packet_script_info, true, { "p_buffer" });
	QZVIRTUAL_BIND(_get_available_packet_count, true);
	QZVIRTUAL_BIND(_get_max_packet_size, true);
	QZVIRTUAL_BIND(_set_transfer_channel, false, "p_channel");
	QZVIRTUAL_BIND(_get_transfer_channel, true);
	QZVIRTUAL_BIND(_set_transfer_mode, false, "p_mode");
	QZVIRTUAL_BIND(_get_transfer_mode, true);
	QZVIRTUAL_BIND(_set_target_peer, false, "p_peer");
	QZVIRTUAL_BIND(_get_packet_peer, true);
	QZVIRTUAL_BIND(_is_server, true);
	QZVIRTUAL_BIND(_poll, false);
	QZVIRTUAL_BIND(_get_unique_id, true);
	QZVIRTUAL_BIND(_set_refuse_new_connections, false, "p_enable");
	QZVIRTUAL_BIND(_is_refusing_new_connections, true);
	QZVIRTUAL_BIND(_get_connection_status, true);
}
