#pragma once

// AES-128/256 in ECB or CBC mode for scripts, over whole 16-byte blocks (the caller pads).
// Invariant: mode is MODE_MAX exactly while idle; iv holds the 16-byte chaining value while a
// CBC mode runs and is empty while idle. The key schedule stays until the next start or the end
// of the object, which wipes it.

#include "core/crypto/crypto_core.h"
#include "core/object/ref_counted.h"
#include "core/variant/type_info.h"

class AESContext : public RefCounted {
	QZCLASS(AESContext, RefCounted);

public:
	// Even modes encrypt, odd modes decrypt. A fixed width keeps any value a script passes well
	// defined; start refuses the ones outside 0 to 3.
	enum Mode : int32_t {
		MODE_ECB_ENCRYPT,
		MODE_ECB_DECRYPT,
		MODE_CBC_ENCRYPT,
		MODE_CBC_DECRYPT,
		MODE_MAX
	};

private:
	Mode mode = MODE_MAX;
	CryptoCore::AESContext ctx;
	PackedByteArray iv;

protected:
	static void _bind_methods();

public:
	// Keys of 16 or 32 bytes; the CBC modes need a 16-byte iv, the ECB modes ignore it.
	Error start(Mode p_mode, const PackedByteArray &p_key, const PackedByteArray &p_iv = PackedByteArray());
	// A whole number of blocks in, as many bytes out; empty on failure.
	PackedByteArray update(const PackedByteArray &p_src);
	// A copy of the chaining value: the iv after start, the last ciphertext block afterwards.
	PackedByteArray get_iv_state();
	// Back to idle; harmless when idle.
	void finish();

	AESContext() {}
};

VARIANT_ENUM_CAST(AESContext::Mode);
