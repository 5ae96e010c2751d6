#pragma once

// The script-facing cryptography: keys, certificate chains, keyed hashes and the Crypto gateway.
// The core holds only the interfaces; the TLS module installs the implementations through the
// creation hooks (each null until it does, and null again after it shuts down). Crypto itself
// does what needs no key material: the one-shot HMAC and the constant-time comparison.
// Key material never reaches a report or a log.

#include "core/crypto/hashing_context.h"
#include "core/io/resource.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/object/ref_counted.h"

// A key pair, or only its public half.
class CryptoKey : public Resource {
	QZCLASS(CryptoKey, Resource);

protected:
	static void _bind_methods();
	static CryptoKey *(*_create)();

public:
	// Null while no implementation is installed.
	static CryptoKey *create();

	virtual Error load(const String &p_path, bool p_public_only = false) = 0;
	virtual Error save(const String &p_path, bool p_public_only = false) = 0;
	virtual String save_to_string(bool p_public_only = false) = 0;
	virtual Error load_from_string(const String &p_string_key, bool p_public_only = false) = 0;
	virtual bool is_public_only() const = 0;

	CryptoKey() {}
};

// A chain of certificates.
class X509Certificate : public Resource {
	QZCLASS(X509Certificate, Resource);

protected:
	static void _bind_methods();
	static X509Certificate *(*_create)();

public:
	// Null while no implementation is installed.
	static X509Certificate *create();

	virtual Error load(const String &p_path) = 0;
	// For engine code (built-in certificate bundles); not offered to scripts.
	virtual Error load_from_memory(const uint8_t *p_buffer, int p_len) = 0;
	virtual Error save(const String &p_path) = 0;

	X509Certificate() {}
};

// A streaming keyed hash: start, updates, finish; finish always returns it to idle.
class HMACContext : public RefCounted {
	QZCLASS(HMACContext, RefCounted);

protected:
	static void _bind_methods();
	static HMACContext *(*_create)();

public:
	// Null, with a report, while no implementation is installed.
	static HMACContext *create();

	virtual Error start(HashingContext::HashType p_hash_type, const PackedByteArray &p_key) = 0;
	virtual Error update(const PackedByteArray &p_data) = 0;
	virtual PackedByteArray finish() = 0;

	HMACContext() {}
};

class Crypto : public RefCounted {
	QZCLASS(Crypto, RefCounted);

protected:
	static void _bind_methods();
	static Crypto *(*_create)();

public:
	// Null, with a report, while no implementation is installed.
	static Crypto *create();

	virtual PackedByteArray generate_random_bytes(int p_bytes) = 0;
	virtual Ref<CryptoKey> generate_rsa(int p_bytes) = 0;
	// Validity dates are "YYYYMMDDhhmmss"; the issuer is a list of attribute=value pairs.
	virtual Ref<X509Certificate> generate_self_signed_certificate(const Ref<CryptoKey> &p_key, const String &p_issuer_name, const String &p_not_before, const String &p_not_after) = 0;
	virtual PackedByteArray sign(HashingContext::HashType p_hash_type, const PackedByteArray &p_hash, const Ref<CryptoKey> &p_key) = 0;
	virtual bool verify(HashingContext::HashType p_hash_type, const PackedByteArray &p_hash, const PackedByteArray &p_signature, const Ref<CryptoKey> &p_key) = 0;
	virtual PackedByteArray encrypt(const Ref<CryptoKey> &p_key, const PackedByteArray &p_plaintext) = 0;
	virtual PackedByteArray decrypt(const Ref<CryptoKey> &p_key, const PackedByteArray &p_ciphertext) = 0;

	// Empty, with a report, when no HMAC implementation is installed or it refuses the input.
	PackedByteArray hmac_digest(HashingContext::HashType p_hash_type, const PackedByteArray &p_key, const PackedByteArray &p_msg);
	// Time depends only on the lengths, never on where the arrays differ.
	bool constant_time_compare(const PackedByteArray &p_trusted, const PackedByteArray &p_received);

	Crypto() {}
};

// Loads "crt" files as certificates, "key" files as key pairs and "pub" files as public keys,
// through the installed implementation; null without one.
class ResourceFormatLoaderCrypto : public ResourceFormatLoader {
	QZCLASS(ResourceFormatLoaderCrypto, ResourceFormatLoader);

public:
	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	virtual void get_recognized_extensions(List<String> *p_extensions) const override;
	virtual bool handles_type(const String &p_type) const override;
	virtual String get_resource_type(const String &p_path) const override;
};

// Saves certificates and keys through their own save; a key pair saved under "pub" keeps only
// its public half.
class ResourceFormatSaverCrypto : public ResourceFormatSaver {
	QZCLASS(ResourceFormatSaverCrypto, ResourceFormatSaver);

public:
	virtual Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0) override;
	virtual void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
	virtual bool recognize(const Ref<Resource> &p_resource) const override;
};
