#pragma once

// A TLS layer over another stream: after a handshake as client (connect_to_stream) or server
// (accept_stream) it reads and writes the decrypted application data. The core holds only the
// interface; the TLS module installs the implementation through the creation hook, and create()
// gives null while none is installed.

#include "core/crypto/crypto.h"
#include "core/io/stream_peer.h"

class StreamPeerSSL : public StreamPeer {
	QZCLASS(StreamPeerSSL, StreamPeer);

public:
	enum Status {
		STATUS_DISCONNECTED,
		STATUS_HANDSHAKING,
		STATUS_CONNECTED,
		STATUS_ERROR,
		STATUS_ERROR_HOSTNAME_MISMATCH
	};

protected:
	static StreamPeerSSL *(*_create)();
	static void _bind_methods();
	virtual Error _connect_to_stream(Ref<StreamPeer> p_base, bool p_validate_certs, const String &p_for_hostname, Ref<X509Certificate> p_valid_cert) = 0;

	// Whether accept_stream and connect_to_stream finish the handshake before they return; when
	// false they take one step and poll() takes the others.
	bool blocking_handshake = true;

public:
	// Null while no implementation is installed.
	static StreamPeerSSL *create();

	void set_blocking_handshake_enabled(bool p_enabled);
	bool is_blocking_handshake_enabled() const;

	// Advances the handshake, reads incoming records and notices a closed connection.
	virtual void poll() = 0;
	virtual Error accept_stream(Ref<StreamPeer> p_base, Ref<CryptoKey> p_key, Ref<X509Certificate> p_cert, Ref<X509Certificate> p_ca_chain = Ref<X509Certificate>()) = 0;
	// Certificates are validated unless the caller opts out, and validation needs the host name
	// they must match: without one any valid certificate would pass.
	Error connect_to_stream(Ref<StreamPeer> p_base, bool p_validate_certs = true, const String &p_for_hostname = String(), Ref<X509Certificate> p_valid_cert = Ref<X509Certificate>());
	virtual Status get_status() const = 0;
	// The wrapped stream.
	virtual Ref<StreamPeer> get_stream() const = 0;
	virtual void disconnect_from_stream() = 0;

	StreamPeerSSL() {}
};

VARIANT_ENUM_CAST(StreamPeerSSL::Status);
