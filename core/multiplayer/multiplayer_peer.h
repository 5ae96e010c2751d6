#pragma once

// The transport under the multiplayer layer: a packet peer that also knows where its next
// packets go (target peer, channel, mode), who sent the packet it hands out next, its own id,
// whether it is the server, its connection status and whether it refuses new connections.
// Connection events arrive as the five signals that MultiplayerAPI relays.
//
// Peer id 1 is always the server and 0 addresses everyone, so generated ids start at 2.

#include "core/io/packet_peer.h"
#include "core/multiplayer/multiplayer.h"
#include "core/object/script_virtual.h"

class MultiplayerPeer : public PacketPeer {
	QZCLASS(MultiplayerPeer, PacketPeer);

public:
	enum {
		TARGET_PEER_BROADCAST = 0,
		TARGET_PEER_SERVER = 1
	};

	enum ConnectionStatus {
		CONNECTION_DISCONNECTED,
		CONNECTION_CONNECTING,
		CONNECTION_CONNECTED,
	};

private:
	// No range is enforced: a transport reads what it was given.
	int transfer_channel = 0;
	Multiplayer::TransferMode transfer_mode = Multiplayer::TRANSFER_MODE_RELIABLE;
	bool refuse_connections = false;

protected:
	static void _bind_methods();

public:
	// Settings of the next outgoing packets; the base stores and returns them.
	virtual void set_transfer_channel(int p_channel);
	virtual int get_transfer_channel() const;
	virtual void set_transfer_mode(Multiplayer::TransferMode p_mode);
	virtual Multiplayer::TransferMode get_transfer_mode() const;
	virtual void set_refuse_new_connections(bool p_enable);
	virtual bool is_refusing_new_connections() const;

	// 0 all peers, 1 the server, another id that peer.
	virtual void set_target_peer(int p_peer_id) = 0;
	// The sender of the packet that get_packet hands out next.
	virtual int get_packet_peer() const = 0;
	virtual bool is_server() const = 0;
	// Services the connection: queues packets and emits the signals.
	virtual void poll() = 0;
	virtual int get_unique_id() const = 0;
	virtual ConnectionStatus get_connection_status() const = 0;

	// A fresh random id for a new client, in 2 .. 2^31 - 1; 0 (reported) when the operating
	// system has no entropy to give.
	uint32_t generate_unique_id() const;

	MultiplayerPeer() {}
};

VARIANT_ENUM_CAST(MultiplayerPeer::ConnectionStatus);

// A transport written by a script or a native extension: every operation forwards to "_" + its
// name. Without an implementation the channel, mode and refusal settings behave as in the base,
// silently; every other operation warns once per process and gives a neutral answer.
class MultiplayerPeerExtension : public MultiplayerPeer {
	QZCLASS(MultiplayerPeerExtension, MultiplayerPeer);

	// Scripts exchange packets as byte arrays ("_get_packet_script", "_put_packet_script"); only
	// a native extension is handed raw buffers ("_get_packet", "_put_packet"), whose functions are
	// looked up once per object. A script never sees an address.
	mutable VirtualCallCache native_get_packet{ "_get_packet" };
	mutable VirtualCallCache native_put_packet{ "_put_packet" };
	// The packet a script handed out last: get_packet lends its bytes until the next call.
	PackedByteArray script_packet;

	bool _script_get_packet(const uint8_t **r_buffer, int &r_buffer_size, Error &r_error);
	bool _script_put_packet(const uint8_t *p_buffer, int p_buffer_size, Error &r_error);

protected:
	static void _bind_methods();

	QZVIRTUAL(_get_available_packet_count, int());
	QZVIRTUAL(_get_max_packet_size, int());
	QZVIRTUAL(_set_transfer_channel, void(int));
	QZVIRTUAL(_get_transfer_channel, int());
	QZVIRTUAL(_set_transfer_mode, void(int));
	QZVIRTUAL(_get_transfer_mode, int());
	QZVIRTUAL(_set_target_peer, void(int));
	QZVIRTUAL(_get_packet_peer, int());
	QZVIRTUAL(_is_server, bool());
	QZVIRTUAL(_poll, int());
	QZVIRTUAL(_get_unique_id, int());
	QZVIRTUAL(_set_refuse_new_connections, void(bool));
	QZVIRTUAL(_is_refusing_new_connections, bool());
	QZVIRTUAL(_get_connection_status, int());

public:
	virtual Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override;
	virtual Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override;
	virtual int get_available_packet_count() const override;
	virtual int get_max_packet_size() const override;

	virtual void set_transfer_channel(int p_channel) override;
	virtual int get_transfer_channel() const override;
	virtual void set_transfer_mode(Multiplayer::TransferMode p_mode) override;
	virtual Multiplayer::TransferMode get_transfer_mode() const override;
	virtual void set_target_peer(int p_peer_id) override;
	virtual int get_packet_peer() const override;
	virtual bool is_server() const override;
	virtual void poll() override;
	virtual int get_unique_id() const override;
	virtual void set_refuse_new_connections(bool p_enable) override;
	virtual bool is_refusing_new_connections() const override;
	virtual ConnectionStatus get_connection_status() const override;

	MultiplayerPeerExtension() {}
};
