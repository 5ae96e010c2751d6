#pragma once

// The hub of the high-level networking layer. It holds one multiplayer peer, polls it, keeps the
// set of connected peer ids, relays the peer's connection signals as its own, reads every
// incoming packet and hands it by its command byte to one of three interfaces that the scene
// layer plugs in (remote calls, node path cache, replication), and sends raw byte packets.
//
// Invariant: `connected_peers` changes only through the peer's connect and disconnect signals
// and `clear`; `remote_sender_id` is 0 outside the handling of a packet; `root_path` is empty or
// absolute. All of it runs on the main thread.

#include "core/multiplayer/multiplayer_peer.h"
#include "core/string/node_path.h"
#include "core/templates/hash_set.h"

class MultiplayerAPI;

// Remote calls; the base does nothing.
class MultiplayerRPCInterface : public RefCounted {
	QZCLASS(MultiplayerRPCInterface, RefCounted);

public:
	virtual void rpcp(Object *p_obj, int p_peer_id, const StringName &p_method, const Variant **p_arg, int p_argcount) {}
	virtual void process_rpc(int p_from, const uint8_t *p_packet, int p_packet_len) {}
	virtual String get_rpc_md5(const Object *p_obj) const { return String(); }

	MultiplayerRPCInterface() {}
};

// Node paths shared with each peer under small ids; the base caches nothing.
class MultiplayerCacheInterface : public RefCounted {
	QZCLASS(MultiplayerCacheInterface, RefCounted);

public:
	virtual void clear() {}
	virtual void on_peer_change(int p_id, bool p_connected) {}
	virtual void process_simplify_path(int p_from, const uint8_t *p_packet, int p_packet_len) {}
	virtual void process_confirm_path(int p_from, const uint8_t *p_packet, int p_packet_len) {}
	// Whether every target peer has confirmed the path; r_id gets the path's id.
	virtual bool send_object_cache(Object *p_obj, NodePath p_path, int p_peer_id, int &r_id) { return false; }
	virtual Object *get_cached_object(int p_from, uint32_t p_cache_id) { return nullptr; }
	virtual bool is_cache_confirmed(NodePath p_path, int p_peer) { return false; }

	MultiplayerCacheInterface() {}
};

// Spawning and synchronisation; the base refuses with ERR_UNAVAILABLE.
class MultiplayerReplicationInterface : public RefCounted {
	QZCLASS(MultiplayerReplicationInterface, RefCounted);

public:
	virtual void on_peer_change(int p_id, bool p_connected) {}
	virtual void on_reset() {}
	virtual Error on_spawn_receive(int p_from, const uint8_t *p_buffer, int p_buffer_len) { return ERR_UNAVAILABLE; }
	virtual Error on_despawn_receive(int p_from, const uint8_t *p_buffer, int p_buffer_len) { return ERR_UNAVAILABLE; }
	virtual Error on_sync_receive(int p_from, const uint8_t *p_buffer, int p_buffer_len) { return ERR_UNAVAILABLE; }
	virtual Error on_spawn(Object *p_obj, Variant p_config) { return ERR_UNAVAILABLE; }
	virtual Error on_despawn(Object *p_obj, Variant p_config) { return ERR_UNAVAILABLE; }
	virtual Error on_replication_start(Object *p_obj, Variant p_config) { return ERR_UNAVAILABLE; }
	virtual Error on_replication_stop(Object *p_obj, Variant p_config) { return ERR_UNAVAILABLE; }
	// Once at the end of every poll that drained the peer.
	virtual void on_network_frame() {}

	MultiplayerReplicationInterface() {}
};

class MultiplayerAPI : public RefCounted {
	QZCLASS(MultiplayerAPI, RefCounted);

public:
	// The command in the low three bits of a packet's first byte; the other bits belong to the
	// command's handler.
	enum NetworkCommands {
		NETWORK_COMMAND_REMOTE_CALL = 0,
		NETWORK_COMMAND_SIMPLIFY_PATH,
		NETWORK_COMMAND_CONFIRM_PATH,
		NETWORK_COMMAND_RAW,
		NETWORK_COMMAND_SPAWN,
		NETWORK_COMMAND_DESPAWN,
		NETWORK_COMMAND_SYNC,
	};

	enum {
		CMD_FLAG_0_SHIFT = 3,
		CMD_MASK = 7, // 0x7 -> 0b00000111
	};

	// Compact value header: the type in bits 0-4, an int's payload width in bits 5-6, a bool's
	// value in bit 7.
	enum {
		VARIANT_META_TYPE_MASK = 0x1F,
		VARIANT_META_EMPTY_ARRAY = 0x20,
		VARIANT_META_BOOL_MASK = 0x80,
		ENCODE_8 = 0 << 5,
		ENCODE_16 = 1 << 5,
		ENCODE_32 = 2 << 5,
		ENCODE_64 = 3 << 5,
	};

	typedef MultiplayerReplicationInterface *(*CreateReplicationInterfaceFunc)(MultiplayerAPI *p_api);
	typedef MultiplayerRPCInterface *(*CreateRPCInterfaceFunc)(MultiplayerAPI *p_api);
	typedef MultiplayerCacheInterface *(*CreateCacheInterfaceFunc)(MultiplayerAPI *p_api);

	// Installed by the scene layer; while unset, the API holds the do-nothing base interfaces.
	static CreateReplicationInterfaceFunc create_default_replication_interface;
	static CreateRPCInterfaceFunc create_default_rpc_interface;
	static CreateCacheInterfaceFunc create_default_cache_interface;

private:
	Ref<MultiplayerPeer> multiplayer_peer;
	HashSet<int> connected_peers;
	int remote_sender_id = 0;
	int remote_sender_override = 0;

	Vector<uint8_t> packet_cache; // Reused by every raw send; grows, never shrinks until clear.

	NodePath root_path;
	bool allow_object_decoding = false;

	Ref<MultiplayerCacheInterface> cache;
	Ref<MultiplayerReplicationInterface> replicator;
	Ref<MultiplayerRPCInterface> rpc;

	void _connect_peer_signals(bool p_connect);

protected:
	static void _bind_methods();

	void _process_packet(int p_from, const uint8_t *p_packet, int p_packet_len);
	void _process_raw(int p_from, const uint8_t *p_packet, int p_packet_len);

public:
	// Handlers of the peer's signals.
	void _add_peer(int p_id);
	void _del_peer(int p_id);
	void _connected_to_server();
	void _connection_failed();
	void _server_disconnected();

	// Compact value encoding. With a null buffer the encoders only measure; a value whose type
	// does not fit the five type bits (the packed vector and colour arrays) is refused. A list of
	// one PackedByteArray goes raw, without a header, when r_raw is given.
	static Error encode_and_compress_variant(const Variant &p_variant, uint8_t *p_buffer, int &r_len, bool p_allow_object_decoding);
	static Error decode_and_decompress_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_object_decoding);
	static Error encode_and_compress_variants(const Variant **p_variants, int p_count, uint8_t *p_buffer, int &r_len, bool *r_raw = nullptr, bool p_allow_object_decoding = false);
	// Reads as many values as r_variants holds; values read before a failure stay.
	static Error decode_and_decompress_variants(Vector<Variant> &r_variants, const uint8_t *p_buffer, int p_len, int &r_len, bool p_raw = false, bool p_allow_object_decoding = false);

	// Feeds the "multiplayer" bandwidth profiler while it is on.
	static void profile_bandwidth(const String &p_inout, int p_size);

	void poll();
	void clear();
	void set_root_path(const NodePath &p_path);
	NodePath get_root_path() const;
	void set_multiplayer_peer(const Ref<MultiplayerPeer> &p_peer);
	Ref<MultiplayerPeer> get_multiplayer_peer() const;

	Error send_bytes(Vector<uint8_t> p_data, int p_to = MultiplayerPeer::TARGET_PEER_BROADCAST, Multiplayer::TransferMode p_mode = Multiplayer::TRANSFER_MODE_RELIABLE, int p_channel = 0);

	// For the scene layer: forwarded to the interfaces.
	bool send_object_cache(Object *p_obj, NodePath p_path, int p_peer_id, int &r_id);
	Error replication_start(Object *p_object, Variant p_config);
	Error replication_stop(Object *p_object, Variant p_config);
	Error spawn(Object *p_object, Variant p_config);
	Error despawn(Object *p_object, Variant p_config);
	void rpcp(Object *p_obj, int p_peer_id, const StringName &p_method, const Variant **p_arg, int p_argcount);
	String get_rpc_md5(const Object *p_obj) const;
	Ref<MultiplayerCacheInterface> get_cache_interface() const { return cache; }
	Ref<MultiplayerReplicationInterface> get_replication_interface() const { return replicator; }
	Ref<MultiplayerRPCInterface> get_rpc_interface() const { return rpc; }
	const HashSet<int> &get_connected_peers() const { return connected_peers; }
	void set_remote_sender_override(int p_id) { remote_sender_override = p_id; }

	int get_remote_sender_id() const { return remote_sender_override ? remote_sender_override : remote_sender_id; }
	int get_unique_id() const;
	bool is_server() const;
	Vector<int> get_peers() const;
	bool has_multiplayer_peer() const { return multiplayer_peer.is_valid(); }

	void set_refuse_new_connections(bool p_refuse);
	bool is_refusing_new_connections() const;
	void set_allow_object_decoding(bool p_enable);
	bool is_object_decoding_allowed() const;

	MultiplayerAPI();
	~MultiplayerAPI();
};
