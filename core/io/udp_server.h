#pragma once

// Turns one listening UDP socket into connection-like peers: every datagram is sorted by sender
// (address and port) into the PacketPeerUDP of that sender, a new peer is made for each new
// sender, and peers are handed out one at a time. Peers in `pending` belong to the server; peers
// in `peers` belong to whoever took them and remove themselves when they close.

#include "core/io/net_socket.h"
#include "core/io/packet_peer_udp.h"

class UDPServer : public RefCounted {
	QZCLASS(UDPServer, RefCounted);

protected:
	enum {
		PACKET_BUFFER_SIZE = 65536
	};

	struct Peer {
		PacketPeerUDP *peer = nullptr;
		IPAddress ip;
		uint16_t port = 0;

		bool operator==(const Peer &p_other) const {
			return (ip == p_other.ip && port == p_other.port);
		}
	};
	uint8_t recv_buffer[PACKET_BUFFER_SIZE];

	List<Peer> peers;
	List<Peer> pending;
	int max_pending_connections = 16;

	Ref<NetSocket> _sock;

	static void _bind_methods();

public:
	void remove_peer(IPAddress p_peer, int p_port);
	Error listen(uint16_t p_port, const IPAddress &p_bind_address = IPAddress("*"));
	Error poll();
	// 0 when not listening.
	int get_local_port() const;
	bool is_listening() const;
	bool is_connection_available() const;
	void set_max_pending_connections(int p_max);
	int get_max_pending_connections() const;
	Ref<PacketPeerUDP> take_connection();

	void stop();

	UDPServer();
	~UDPServer();
};
