#pragma once

// A DTLS connection over a connected UDP peer: packets put in are encrypted and sent, packets
// read are the decrypted datagrams. The core holds only the interface; the TLS module installs
// the implementation through the creation hook, and create() gives null while none is installed.

#include "core/crypto/crypto.h"
#include "core/io/packet_peer.h"
#include "core/io/packet_peer_udp.h"

class PacketPeerDTLS : public PacketPeer {
	QZCLASS(PacketPeerDTLS, PacketPeer);

public:
	enum Status {
		STATUS_DISCONNECTED,
		STATUS_HANDSHAKING,
		STATUS_CONNECTED,
		STATUS_ERROR,
		STATUS_ERROR_HOSTNAME_MISMATCH
	};

protected:
	static PacketPeerDTLS *(*_create)();
	static void _bind_methods();
	virtual Error _connect_to_peer(Ref<PacketPeerUDP> p_base, bool p_validate_certs, const String &p_for_hostname, Ref<X509Certificate> p_ca_certs) = 0;

public:
	// Null while no implementation is installed.
	static PacketPeerDTLS *create();

	// Advances the handshake, received records and closure; call it until the status settles.
	virtual void poll() = 0;
	// The UDP peer must be connected to its remote host, or ERR_INVALID_PARAMETER. Validation,
	// on unless the caller opts out, needs the host name the certificate must match.
	Error connect_to_peer(Ref<PacketPeerUDP> p_base, bool p_validate_certs = true, const String &p_for_hostname = String(), Ref<X509Certificate> p_ca_certs = Ref<X509Certificate>());
	virtual void disconnect_from_peer() = 0;
	virtual Status get_status() const = 0;

	PacketPeerDTLS() {}
};

VARIANT_ENUM_CAST(PacketPeerDTLS::Status);
