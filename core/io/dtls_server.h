#pragma once

// The server side of DTLS: holds the server's key and certificate and turns UDP peers that a
// UDPServer accepted into DTLS peers. The core holds only the interface; the TLS module installs
// the implementation through the creation hook, and create() gives null while none is installed.

#include "core/crypto/crypto.h"
#include "core/io/packet_peer_dtls.h"
#include "core/io/packet_peer_udp.h"

class DTLSServer : public RefCounted {
	QZCLASS(DTLSServer, RefCounted);

protected:
	static DTLSServer *(*_create)();
	static void _bind_methods();

public:
	// Null while no implementation is installed.
	static DTLSServer *create();

	virtual Error setup(Ref<CryptoKey> p_key, Ref<X509Certificate> p_cert, Ref<X509Certificate> p_ca_chain = Ref<X509Certificate>()) = 0;
	virtual Ref<PacketPeerDTLS> take_connection(Ref<PacketPeerUDP> p_peer) = 0;

	DTLSServer() {}
};
