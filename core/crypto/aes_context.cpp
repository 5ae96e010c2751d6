#include "core/crypto/aes_context.h"

#include "core/object/class_db.h"

Error AESContext::start(Mode p_mode, const PackedByteArray &p_key, const PackedByteArray &p_iv) {
	ERR_FAIL_COND_V_MSG(mode != MODE_MAX, ERR_ALREADY_IN_USE, "AESContext already started. Call 'finish' before starting a new one.");
	ERR_FAIL_COND_V_MSG(p_mode < 0 || p_mode >= MODE_MAX, ERR_INVALID_PARAMETER, "Invalid mode requested.");
	// Counted in bytes first so that a huge array cannot wrap the bit count.
	const int64_t key_bits = int64_t(p_key.size()) * 8;
	ERR_FAIL_COND_V_MSG(key_bits != 128 && key_bits != 256, ERR_INVALID_PARAMETER, "AES key must be either 16 or 32 bytes");
	if (p_mode == MODE_CBC_ENCRYPT || p_mode == MODE_CBC_DECRYPT) {
		ERR_FAIL_COND_V_MSG(p_iv.size() != 16, ERR_INVALID_PARAMETER, "The initialization vector (IV) must be exactly 16 bytes.");
		// Shared until the first update writes it, which gives iv a block of its own.
		iv = p_iv;
	}
	// Both lengths are valid for the library, so its answer carries nothing new.
	if (p_mode % 2 == 0) {
		ctx.set_encode_key(p_key.ptr(), size_t(key_bits));
	} else {
		ctx.set_decode_key(p_key.ptr(), size_t(key_bits));
	}
	mode = p_mode;
	return OK;
}

PackedByteArray AESContext::update(const PackedByteArray &p_src) {
	ERR_FAIL_COND_V_MSG(mode < 0 || mode >= MODE_MAX, PackedByteArray(), "AESContext not started. Call 'start' before calling 'update'.");
	const int len = p_src.size();
	ERR_FAIL_COND_V_MSG(len % 16, PackedByteArray(), "The number of bytes to be encrypted must be multiple of 16. Add padding if needed");
	PackedByteArray out;
	out.resize(len);
	const uint8_t *src = p_src.ptr();
	uint8_t *dst = out.ptrw();
	Error err = OK;
	switch (mode) {
		case MODE_ECB_ENCRYPT:
		case MODE_ECB_DECRYPT:
			for (int i = 0; i < len && err == OK; i += 16) {
				err = mode == MODE_ECB_ENCRYPT ? ctx.encrypt_ecb(src + i, dst + i) : ctx.decrypt_ecb(src + i, dst + i);
			}
			break;
		case MODE_CBC_ENCRYPT:
			err = ctx.encrypt_cbc(size_t(len), iv.ptrw(), src, dst);
			break;
		case MODE_CBC_DECRYPT:
			err = ctx.decrypt_cbc(size_t(len), iv.ptrw(), src, dst);
			break;
		case MODE_MAX:
			break;
	}
	ERR_FAIL_COND_V(err != OK, PackedByteArray());
	return out;
}

PackedByteArray AESContext::get_iv_state() {
	ERR_FAIL_COND_V_MSG(mode != MODE_CBC_ENCRYPT && mode != MODE_CBC_DECRYPT, PackedByteArray(), "Calling 'get_iv_state' only makes sense when the context is started in CBC mode.");
	// Copy-on-write: the next update writes a block of its own, so this copy keeps its bytes.
	return iv;
}

void AESContext::finish() {
	mode = MODE_MAX;
	// The round keys stay in memory otherwise, long after the caller is done with the key.
	ctx.clear();
	if (iv.size() > 0) {
		iv.clear();
	}
}

void AESContext::_bind_methods() {
	ClassDB::bind_method(D_METHOD("start", "mode", "key", "iv"), &AESContext::start, DEFVAL(PackedByteArray()));
	ClassDB::bind_method(D_METHOD("update", "src"), &AESContext::update);
	ClassDB::bind_method(D_METHOD("get_iv_state"), &AESContext::get_iv_state);
	ClassDB::bind_method(D_METHOD("finish"), &AESContext::finish);

	ClassDB::bind_integer_constant(get_class_static(), "Mode", "MODE_ECB_ENCRYPT", MODE_ECB_ENCRYPT);
	ClassDB::bind_integer_constant(get_class_static(), "Mode", "MODE_ECB_DECRYPT", MODE_ECB_DECRYPT);
	ClassDB::bind_integer_constant(get_class_static(), "Mode", "MODE_CBC_ENCRYPT", MODE_CBC_ENCRYPT);
	ClassDB::bind_integer_constant(get_class_static(), "Mode", "MODE_CBC_DECRYPT", MODE_CBC_DECRYPT);
	ClassDB::bind_integer_constant(get_class_static(), "Mode", "MODE_MAX", MODE_MAX);
}
