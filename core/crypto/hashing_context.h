#pragma once

// An incremental MD5, SHA-1 or SHA-256 digest for scripts: start, any number of updates, finish.
// Invariant: ctx is non-null exactly from a successful start to the next finish (or the end of
// the object), and then points at the digest state of `type`.

#include "core/object/ref_counted.h"
#include "core/variant/type_info.h"

class HashingContext : public RefCounted {
	QZCLASS(HashingContext, RefCounted);

public:
	// A fixed width keeps any value a script passes well defined; start refuses the unknown ones.
	enum HashType : int32_t {
		HASH_MD5,
		HASH_SHA1,
		HASH_SHA256
	};

private:
	void *ctx = nullptr;
	HashType type = HASH_MD5;

	void _create_ctx(HashType p_type);
	void _delete_ctx();

protected:
	static void _bind_methods();

public:
	// ERR_ALREADY_IN_USE while a digest runs; ERR_UNAVAILABLE for an unknown type.
	Error start(HashType p_type);
	// ERR_UNCONFIGURED before start; FAILED for an empty chunk.
	Error update(const PackedByteArray &p_chunk);
	// The digest (16, 20 or 32 bytes); the context is idle afterwards, also when it fails.
	PackedByteArray finish();

	HashingContext() {}
	~HashingContext();
};

VARIANT_ENUM_CAST(HashingContext::HashType);
