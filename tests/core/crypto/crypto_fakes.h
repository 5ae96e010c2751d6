#pragma once

// Stand-ins for the TLS module: implementations that record what they were asked, and the
// switches that install and remove their creation hooks.

#include "core/crypto/crypto.h"
#include "core/io/dtls_server.h"
#include "core/io/packet_peer_dtls.h"
#include "core/io/stream_peer_tls.h"

#include <string>

class FakeKey : public CryptoKey {
	QZCLASS(FakeKey, CryptoKey);

public:
	static inline std::string saved_path;
	static inline bool saved_public_only = false;
	static inline Error save_answer = OK;

	String loaded_path;
	bool public_only = false;

	static CryptoKey *make() { return memnew(FakeKey); }
	static void install(bool p_on) { _create = p_on ? &make : nullptr; }

	Error load(const String &p_path, bool p_public_only) override {
		loaded_path = p_path;
		public_only = p_public_only;
		// As an implementation would: a missing file is reported.
		ERR_FAIL_COND_V_MSG(p_path.contains("missing"), ERR_FILE_CANT_OPEN, "Cannot open key file '" + p_path + "'.");
		return OK;
	}
	Error save(const String &p_path, bool p_public_only) override {
		saved_path = p_path.utf8().get_data();
		saved_public_only = p_public_only;
		return save_answer;
	}
	String save_to_string(bool) override { return String(); }
	Error load_from_string(const String &, bool p_public_only) override {
		public_only = p_public_only;
		return OK;
	}
	bool is_public_only() const override { return public_only; }
};

class FakeCertificate : public X509Certificate {
	QZCLASS(FakeCertificate, X509Certificate);

public:
	static inline std::string saved_path;
	String loaded_path;

	static X509Certificate *make() { return memnew(FakeCertificate); }
	static void install(bool p_on) { _create = p_on ? &make : nullptr; }

	Error load(const String &p_path) override {
		loaded_path = p_path;
		return OK;
	}
	Error load_from_memory(const uint8_t *, int) override { return OK; }
	Error save(const String &p_path) override {
		saved_path = p_path.utf8().get_data();
		return OK;
	}
};

// Accepts SHA-1 and SHA-256 with a non-empty key, and a non-empty message; its "digest" is the
// key followed by the data, so a test sees what went in.
class FakeHMAC : public HMACContext {
	QZCLASS(FakeHMAC, HMACContext);

	PackedByteArray collected;

public:
	static inline int starts = 0;
	static inline int updates = 0;

	static HMACContext *make() { return memnew(FakeHMAC); }
	static void install(bool p_on) { _create = p_on ? &make : nullptr; }

	Error start(HashingContext::HashType p_hash_type, const PackedByteArray &p_key) override {
		starts++;
		ERR_FAIL_COND_V(p_hash_type != HashingContext::HASH_SHA1 && p_hash_type != HashingContext::HASH_SHA256, ERR_INVALID_PARAMETER);
		ERR_FAIL_COND_V(p_key.is_empty(), ERR_INVALID_PARAMETER);
		collected = p_key;
		return OK;
	}
	Error update(const PackedByteArray &p_data) override {
		updates++;
		ERR_FAIL_COND_V(p_data.is_empty(), ERR_INVALID_PARAMETER);
		collected.append_array(p_data);
		return OK;
	}
	PackedByteArray finish() override { return collected; }
};

class FakeCrypto : public Crypto {
	QZCLASS(FakeCrypto, Crypto);

public:
	Ref<CryptoKey> last_key;
	String last_issuer, last_not_before, last_not_after;

	static Crypto *make() { return memnew(FakeCrypto); }
	static void install(bool p_on) { _create = p_on ? &make : nullptr; }

	PackedByteArray generate_random_bytes(int p_bytes) override {
		PackedByteArray out;
		out.resize(p_bytes);
		return out;
	}
	Ref<CryptoKey> generate_rsa(int) override { return Ref<CryptoKey>(FakeKey::make()); }
	Ref<X509Certificate> generate_self_signed_certificate(const Ref<CryptoKey> &p_key, const String &p_issuer_name, const String &p_not_before, const String &p_not_after) override {
		last_key = p_key;
		last_issuer = p_issuer_name;
		last_not_before = p_not_before;
		last_not_after = p_not_after;
		return Ref<X509Certificate>(FakeCertificate::make());
	}
	PackedByteArray sign(HashingContext::HashType, const PackedByteArray &, const Ref<CryptoKey> &) override { return PackedByteArray(); }
	bool verify(HashingContext::HashType, const PackedByteArray &, const PackedByteArray &, const Ref<CryptoKey> &) override { return false; }
	PackedByteArray encrypt(const Ref<CryptoKey> &, const PackedByteArray &) override { return PackedByteArray(); }
	PackedByteArray decrypt(const Ref<CryptoKey> &, const PackedByteArray &) override { return PackedByteArray(); }
};

class FakeStreamPeerSSL : public StreamPeerSSL {
	QZCLASS(FakeStreamPeerSSL, StreamPeerSSL);

public:
	Ref<StreamPeer> base;
	bool validate = true;
	String hostname = "unset";
	Ref<X509Certificate> trusted;
	Ref<X509Certificate> chain;
	Status status = STATUS_DISCONNECTED;

	static StreamPeerSSL *make() { return memnew(FakeStreamPeerSSL); }
	static void install(bool p_on) { _create = p_on ? &make : nullptr; }

	// Without a blocking handshake the connection needs two polls to come up.
	int steps_left = 0;
	void poll() override {
		if (status == STATUS_HANDSHAKING && --steps_left == 0) {
			status = STATUS_CONNECTED;
		}
	}
	Error accept_stream(Ref<StreamPeer> p_base, Ref<CryptoKey>, Ref<X509Certificate>, Ref<X509Certificate> p_chain) override {
		base = p_base;
		chain = p_chain;
		status = STATUS_CONNECTED;
		return OK;
	}
	Error _connect_to_stream(Ref<StreamPeer> p_base, bool p_validate, const String &p_host, Ref<X509Certificate> p_cert) override {
		base = p_base;
		validate = p_validate;
		hostname = p_host;
		trusted = p_cert;
		status = STATUS_HANDSHAKING;
		steps_left = 2;
		while (blocking_handshake && status == STATUS_HANDSHAKING) {
			poll();
		}
		return OK;
	}
	Status get_status() const override { return status; }
	Ref<StreamPeer> get_stream() const override { return base; }
	void disconnect_from_stream() override { status = STATUS_DISCONNECTED; }

	Error put_data(const uint8_t *, int) override { return OK; }
	Error put_partial_data(const uint8_t *, int, int &r_sent) override {
		r_sent = 0;
		return OK;
	}
	Error get_data(uint8_t *, int) override { return FAILED; }
	Error get_partial_data(uint8_t *, int, int &r_received) override {
		r_received = 0;
		return OK;
	}
	int get_available_bytes() const override { return 0; }
};

class FakePacketPeerDTLS : public PacketPeerDTLS {
	QZCLASS(FakePacketPeerDTLS, PacketPeerDTLS);

public:
	bool validate = false;
	String hostname = "unset";
	Ref<X509Certificate> trusted;
	Status status = STATUS_DISCONNECTED;

	static PacketPeerDTLS *make() { return memnew(FakePacketPeerDTLS); }
	static void install(bool p_on) { _create = p_on ? &make : nullptr; }

	void poll() override {}
	Error _connect_to_peer(Ref<PacketPeerUDP> p_base, bool p_validate, const String &p_host, Ref<X509Certificate> p_cert) override {
		ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);
		validate = p_validate;
		hostname = p_host;
		trusted = p_cert;
		status = STATUS_HANDSHAKING;
		return OK;
	}
	void disconnect_from_peer() override { status = STATUS_DISCONNECTED; }
	Status get_status() const override { return status; }

	int get_available_packet_count() const override { return 0; }
	Error get_packet(const uint8_t **, int &) override { return ERR_UNAVAILABLE; }
	Error put_packet(const uint8_t *, int) override { return OK; }
	int get_max_packet_size() const override { return 0; }
};

class FakeDTLSServer : public DTLSServer {
	QZCLASS(FakeDTLSServer, DTLSServer);

public:
	int setups = 0;
	Ref<X509Certificate> chain;

	static DTLSServer *make() { return memnew(FakeDTLSServer); }
	static void install(bool p_on) { _create = p_on ? &make : nullptr; }

	Error setup(Ref<CryptoKey>, Ref<X509Certificate>, Ref<X509Certificate> p_chain) override {
		setups++;
		chain = p_chain;
		return OK;
	}
	Ref<PacketPeerDTLS> take_connection(Ref<PacketPeerUDP>) override { return Ref<PacketPeerDTLS>(FakePacketPeerDTLS::make()); }
};

// Installs every hook for a scope.
struct FakeModule {
	FakeModule() { set(true); }
	~FakeModule() { set(false); }
	static void set(bool p_on) {
		FakeKey::install(p_on);
		FakeCertificate::install(p_on);
		FakeHMAC::install(p_on);
		FakeCrypto::install(p_on);
		FakeStreamPeerSSL::install(p_on);
		FakePacketPeerDTLS::install(p_on);
		FakeDTLSServer::install(p_on);
	}
};
