#include "core/crypto/hashing_context.h"

#include "core/crypto/crypto_core.h"
#include "core/object/class_db.h"

// Digest length of each type, in HashType order.
static const int digest_size[] = { 16, 20, 32 };
static_assert(sizeof(digest_size) / sizeof(digest_size[0]) == HashingContext::HASH_SHA256 + 1, "one size per hash type");

Error HashingContext::start(HashType p_type) {
	ERR_FAIL_COND_V(ctx != nullptr, ERR_ALREADY_IN_USE);
	_create_ctx(p_type);
	ERR_FAIL_COND_V(ctx == nullptr, ERR_UNAVAILABLE);
	switch (type) {
		case HASH_MD5:
			return static_cast<CryptoCore::MD5Context *>(ctx)->start();
		case HASH_SHA1:
			return static_cast<CryptoCore::SHA1Context *>(ctx)->start();
		case HASH_SHA256:
			return static_cast<CryptoCore::SHA256Context *>(ctx)->start();
	}
	return ERR_UNAVAILABLE;
}

Error HashingContext::update(const PackedByteArray &p_chunk) {
	ERR_FAIL_COND_V(ctx == nullptr, ERR_UNCONFIGURED);
	const size_t len = size_t(p_chunk.size());
	ERR_FAIL_COND_V(len == 0, FAILED);
	const uint8_t *r = p_chunk.ptr();
	switch (type) {
		case HASH_MD5:
			return static_cast<CryptoCore::MD5Context *>(ctx)->update(r, len);
		case HASH_SHA1:
			return static_cast<CryptoCore::SHA1Context *>(ctx)->update(r, len);
		case HASH_SHA256:
			return static_cast<CryptoCore::SHA256Context *>(ctx)->update(r, len);
	}
	return ERR_UNAVAILABLE;
}

PackedByteArray HashingContext::finish() {
	ERR_FAIL_COND_V(ctx == nullptr, PackedByteArray());
	PackedByteArray out;
	out.resize(digest_size[type]);
	uint8_t *w = out.ptrw();
	Error err = FAILED;
	switch (type) {
		case HASH_MD5:
			err = static_cast<CryptoCore::MD5Context *>(ctx)->finish(w);
			break;
		case HASH_SHA1:
			err = static_cast<CryptoCore::SHA1Context *>(ctx)->finish(w);
			break;
		case HASH_SHA256:
			err = static_cast<CryptoCore::SHA256Context *>(ctx)->finish(w);
			break;
	}
	_delete_ctx();
	ERR_FAIL_COND_V(err != OK, PackedByteArray());
	return out;
}

void HashingContext::_create_ctx(HashType p_type) {
	type = p_type;
	switch (type) {
		case HASH_MD5:
			ctx = memnew(CryptoCore::MD5Context);
			break;
		case HASH_SHA1:
			ctx = memnew(CryptoCore::SHA1Context);
			break;
		case HASH_SHA256:
			ctx = memnew(CryptoCore::SHA256Context);
			break;
		default:
			ctx = nullptr;
	}
}

void HashingContext::_delete_ctx() {
	switch (type) {
		case HASH_MD5:
			memdelete(static_cast<CryptoCore::MD5Context *>(ctx));
			break;
		case HASH_SHA1:
			memdelete(static_cast<CryptoCore::SHA1Context *>(ctx));
			break;
		case HASH_SHA256:
			memdelete(static_cast<CryptoCore::SHA256Context *>(ctx));
			break;
	}
	ctx = nullptr;
}

void HashingContext::_bind_methods() {
	ClassDB::bind_method(D_METHOD("start", "type"), &HashingContext::start);
	ClassDB::bind_method(D_METHOD("update", "chunk"), &HashingContext::update);
	ClassDB::bind_method(D_METHOD("finish"), &HashingContext::finish);

	ClassDB::bind_integer_constant(get_class_static(), "HashType", "HASH_MD5", HASH_MD5);
	ClassDB::bind_integer_constant(get_class_static(), "HashType", "HASH_SHA1", HASH_SHA1);
	ClassDB::bind_integer_constant(get_class_static(), "HashType", "HASH_SHA256", HASH_SHA256);
}

HashingContext::~HashingContext() {
	if (ctx != nullptr) {
		_delete_ctx();
	}
}
