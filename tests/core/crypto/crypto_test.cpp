#include "core/crypto/crypto.h"

#include "tests/core/crypto/crypto_fakes.h"
#include "tests/core/crypto/crypto_test_utils.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

TEST(Crypto, Hello) {
	FakeModule module;
	Ref<Crypto> crypto = Ref<Crypto>(Crypto::create());
	ASSERT_TRUE(crypto.is_valid());
	EXPECT_EQ(to_hex(crypto->hmac_digest(HashingContext::HASH_SHA256, text_bytes("k"), text_bytes("msg"))), "6b6d7367");
	EXPECT_TRUE(crypto->constant_time_compare(text_bytes("same"), text_bytes("same")));
}

TEST(Crypto, ConstantTimeCompare) {
	Ref<FakeCrypto> crypto;
	crypto.instantiate();
	const struct {
		const char *trusted;
		const char *received;
		bool equal;
	} cases[] = {
		{ "", "", true },
		{ "00", "", false },
		{ "", "00", false },
		{ "010203", "01020304", false },
		{ "0102030405", "0102030406", false },
		{ "ff02030405", "0102030405", false },
		{ "0102030405", "0102030405", true },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(crypto->constant_time_compare(hex_bytes(c.trusted), hex_bytes(c.received)), c.equal) << c.trusted << " / " << c.received;
	}
}

TEST(Crypto, HmacDigest) {
	ReportCapture capture;
	Ref<FakeCrypto> crypto;
	crypto.instantiate();

	// No module: the factory and the digest both report.
	EXPECT_TRUE(crypto->hmac_digest(HashingContext::HASH_SHA256, text_bytes("k"), text_bytes("m")).is_empty());
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].function, "create");
	EXPECT_EQ(capture.reports[0].file, "core/crypto/crypto.cpp");
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: nullptr");
	EXPECT_EQ(capture.reports[0].message, "HMACContext is not available when the mbedtls module is disabled.");
	EXPECT_EQ(capture.reports[1].function, "hmac_digest");
	EXPECT_EQ(capture.reports[1].error, "Condition \"ctx.is_null()\" is true. Returning: PackedByteArray()");
	EXPECT_EQ(capture.reports[1].message, "HMAC is not available without mbedtls module.");

	FakeModule module;
	const struct {
		HashingContext::HashType type;
		const char *key;
		const char *msg;
		int updates; // Calls of update the digest made: none after a refused start.
		const char *digest;
	} cases[] = {
		{ HashingContext::HASH_SHA1, "k", "m", 1, "6b6d" },
		{ HashingContext::HASH_SHA256, "key", "msg", 1, "6b65796d7367" },
		{ HashingContext::HASH_MD5, "k", "m", 0, "" },
		{ HashingContext::HASH_SHA256, "", "m", 0, "" },
		{ HashingContext::HASH_SHA256, "k", "", 1, "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(c.key) + "/" + c.msg + " type " + std::to_string(c.type));
		capture.clear();
		FakeHMAC::updates = 0;
		EXPECT_EQ(to_hex(crypto->hmac_digest(c.type, text_bytes(c.key), text_bytes(c.msg))), c.digest);
		EXPECT_EQ(FakeHMAC::updates, c.updates);
		if (*c.digest == 0) {
			EXPECT_EQ(capture.last_error(), "Condition \"err != OK\" is true. Returning: PackedByteArray()");
			EXPECT_EQ(capture.reports.back().function, "hmac_digest");
		} else {
			EXPECT_EQ(capture.count(), 0u);
		}
	}
}

TEST(Crypto, Factories) {
	ReportCapture capture;
	EXPECT_EQ(CryptoKey::create(), nullptr);
	EXPECT_EQ(X509Certificate::create(), nullptr);
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(Crypto::create(), nullptr);
	EXPECT_EQ(capture.reports.back().message, "Crypto is not available when the mbedtls module is disabled.");
	EXPECT_EQ(capture.reports.back().function, "create");

	// By name through the class database: the module's object, or nothing.
	ClassDB::register_custom_instance_class<X509Certificate>();
	ClassDB::register_custom_instance_class<CryptoKey>();
	ClassDB::register_custom_instance_class<HMACContext>();
	ClassDB::register_custom_instance_class<Crypto>();
	capture.clear();
	EXPECT_EQ(ClassDB::instantiate("X509Certificate"), nullptr);
	EXPECT_EQ(ClassDB::instantiate("CryptoKey"), nullptr);
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(ClassDB::instantiate("HMACContext"), nullptr);
	EXPECT_EQ(capture.reports.back().message, "HMACContext is not available when the mbedtls module is disabled.");
	EXPECT_EQ(ClassDB::instantiate("Crypto"), nullptr);
	EXPECT_EQ(capture.reports.back().message, "Crypto is not available when the mbedtls module is disabled.");

	FakeModule module;
	const char *implementations[][2] = { { "X509Certificate", "FakeCertificate" }, { "CryptoKey", "FakeKey" }, { "HMACContext", "FakeHMAC" }, { "Crypto", "FakeCrypto" } };
	for (const auto &c : implementations) {
		Object *obj = ClassDB::instantiate(c[0]);
		ASSERT_NE(obj, nullptr) << c[0];
		Ref<RefCounted> hold(Object::cast_to<RefCounted>(obj));
		EXPECT_EQ(obj->get_class(), c[1]);
	}
}

TEST(Crypto, Bindings) {
	ClassDB::register_custom_instance_class<X509Certificate>();
	ClassDB::register_custom_instance_class<CryptoKey>();
	ClassDB::register_custom_instance_class<HMACContext>();
	ClassDB::register_custom_instance_class<Crypto>();
	expect_methods("CryptoKey", {
										{ "save", { "path", "public_only" }, 1 },
										{ "load", { "path", "public_only" }, 1 },
										{ "is_public_only", {}, 0, true },
										{ "save_to_string", { "public_only" }, 1 },
										{ "load_from_string", { "string_key", "public_only" }, 1 },
								});
	expect_methods("X509Certificate", { { "save", { "path" } }, { "load", { "path" } } });
	EXPECT_EQ(ClassDB::get_method("X509Certificate", "load_from_memory"), nullptr);
	expect_methods("HMACContext", { { "start", { "hash_type", "key" } }, { "update", { "data" } }, { "finish", {} } });
	expect_methods("Crypto", {
									 { "generate_random_bytes", { "size" } },
									 { "generate_rsa", { "size" } },
									 { "generate_self_signed_certificate", { "key", "issuer_name", "not_before", "not_after" }, 3 },
									 { "sign", { "hash_type", "hash", "key" } },
									 { "verify", { "hash_type", "hash", "signature", "key" } },
									 { "encrypt", { "key", "plaintext" } },
									 { "decrypt", { "key", "ciphertext" } },
									 { "hmac_digest", { "hash_type", "key", "msg" } },
									 { "constant_time_compare", { "trusted", "received" } },
							 });

	// Calls by name reach the implementation, with the defaults filled in.
	FakeModule module;
	Ref<FakeCrypto> crypto = Ref<FakeCrypto>(Object::cast_to<FakeCrypto>(ClassDB::instantiate("Crypto")));
	ASSERT_TRUE(crypto.is_valid());
	Ref<CryptoKey> key = Ref<CryptoKey>(Object::cast_to<CryptoKey>(crypto->call("generate_rsa", 2048)));
	ASSERT_TRUE(key.is_valid());
	const Variant cert = crypto->call("generate_self_signed_certificate", Variant(key.ptr()));
	EXPECT_NE(Object::cast_to<X509Certificate>(cert), nullptr);
	EXPECT_EQ(crypto->last_key, key);
	EXPECT_EQ(crypto->last_issuer, "CN=myserver,O=myorganisation,C=IT");
	EXPECT_EQ(crypto->last_not_before, "20140101000000");
	EXPECT_EQ(crypto->last_not_after, "20340101000000");
	EXPECT_EQ(PackedByteArray(crypto->call("generate_random_bytes", 5)).size(), 5);
	EXPECT_EQ(to_hex(crypto->call("hmac_digest", HashingContext::HASH_SHA1, text_bytes("a"), text_bytes("b"))), "6162");
	EXPECT_FALSE(bool(crypto->call("constant_time_compare", text_bytes("abc"), text_bytes("abcd"))));

	// A key loaded by name with only a path holds its private half.
	ReportCapture capture;
	key->call("load", "res://missing.key");
	EXPECT_FALSE(bool(key->call("is_public_only")));
	key->call("load_from_string", "text", true);
	EXPECT_TRUE(key->is_public_only());
}

// The loader and saver of key and certificate files.

TEST(CryptoFormats, LoaderTables) {
	Ref<ResourceFormatLoaderCrypto> loader;
	loader.instantiate();
	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 3);
	EXPECT_EQ(extensions[0], "crt");
	EXPECT_EQ(extensions[1], "key");
	EXPECT_EQ(extensions[2], "pub");

	for (const char *type : { "X509Certificate", "CryptoKey" }) {
		EXPECT_TRUE(loader->handles_type(type)) << type;
	}
	for (const char *type : { "Resource", "CryptoKeyMbedTLS", "cryptokey", "" }) {
		EXPECT_FALSE(loader->handles_type(type)) << type;
	}

	const char *types[][2] = {
		{ "res://a.crt", "X509Certificate" },
		{ "res://a.CRT", "X509Certificate" },
		{ "res://a.Key", "CryptoKey" },
		{ "res://a.pub", "CryptoKey" },
		{ "res://a.pem", "" },
		{ "res://a", "" },
		{ "res://dir.key/a", "" },
	};
	for (const auto &t : types) {
		EXPECT_EQ(loader->get_resource_type(t[0]), t[1]) << t[0];
	}
}

TEST(CryptoFormats, Load) {
	ReportCapture capture;
	Ref<ResourceFormatLoaderCrypto> loader;
	loader.instantiate();

	// No module: nothing, for every extension, and no report.
	for (const char *path : { "res://a.crt", "res://a.key", "res://a.pub", "res://a.pem" }) {
		EXPECT_TRUE(loader->load(path).is_null()) << path;
	}
	EXPECT_EQ(capture.count(), 0u);

	FakeModule module;
	Error err = ERR_BUG;
	Ref<FakeCertificate> cert = loader->load("res://server.crt", "", &err);
	ASSERT_TRUE(cert.is_valid());
	EXPECT_EQ(cert->loaded_path, "res://server.crt");
	// The loader never writes the error out-parameter.
	EXPECT_EQ(err, ERR_BUG);

	// A key read from its file; one whose file cannot be read is no key at all.
	Ref<FakeKey> key = loader->load("res://server.key");
	ASSERT_TRUE(key.is_valid());
	EXPECT_EQ(key->loaded_path, "res://server.key");
	EXPECT_FALSE(key->is_public_only());
	EXPECT_TRUE(loader->load("res://missing.key", "", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CANT_OPEN);
	EXPECT_EQ(capture.reports.back().message, "Cannot open key file 'res://missing.key'.");

	Ref<FakeKey> pub = loader->load("res://client.PUB");
	ASSERT_TRUE(pub.is_valid());
	EXPECT_TRUE(pub->is_public_only());

	EXPECT_TRUE(loader->load("res://a.pem").is_null());
}

TEST(CryptoFormats, Save) {
	ReportCapture capture;
	FakeModule module;
	Ref<ResourceFormatSaverCrypto> saver;
	saver.instantiate();
	Ref<FakeKey> pair = Ref<FakeKey>(Object::cast_to<FakeKey>(CryptoKey::create()));
	Ref<FakeKey> public_key = Ref<FakeKey>(Object::cast_to<FakeKey>(CryptoKey::create()));
	public_key->load_from_string("", true);
	Ref<FakeCertificate> cert = Ref<FakeCertificate>(Object::cast_to<FakeCertificate>(X509Certificate::create()));
	Ref<Resource> other;
	other.instantiate();

	const struct {
		Ref<Resource> resource;
		bool recognized;
		const char *extensions;
	} cases[] = {
		{ pair, true, "key pub " },
		{ public_key, true, "pub " },
		{ cert, true, "crt " },
		{ other, false, "" },
		{ Ref<Resource>(), false, "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.extensions);
		EXPECT_EQ(saver->recognize(c.resource), c.recognized);
		List<String> extensions;
		saver->get_recognized_extensions(c.resource, &extensions);
		std::string listed;
		for (const String &e : extensions) {
			listed += std::string(e.utf8().get_data()) + " ";
		}
		EXPECT_EQ(listed, c.extensions);
	}

	// A key pair keeps only its public half under a pub name, whatever its case.
	const struct {
		const char *path;
		bool public_only;
	} key_paths[] = { { "res://a.key", false }, { "res://a.pub", true }, { "res://a.PUB", true }, { "res://pub", false } };
	for (const auto &k : key_paths) {
		EXPECT_EQ(saver->save(k.path, pair), OK) << k.path;
		EXPECT_EQ(FakeKey::saved_path, k.path);
		EXPECT_EQ(FakeKey::saved_public_only, k.public_only) << k.path;
	}
	EXPECT_EQ(saver->save("res://a.crt", cert), OK);
	EXPECT_EQ(FakeCertificate::saved_path, "res://a.crt");
	EXPECT_EQ(capture.count(), 0u);

	EXPECT_EQ(saver->save("res://a.res", other), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports.back().function, "save");
	EXPECT_EQ(capture.reports.back().file, "core/crypto/crypto.cpp");

	// The key's own failure passes through, with the saver's report.
	FakeKey::save_answer = ERR_FILE_CANT_WRITE;
	EXPECT_EQ(saver->save("res://locked.key", pair), ERR_FILE_CANT_WRITE);
	FakeKey::save_answer = OK;
	EXPECT_EQ(capture.last_error(), "Condition \"err != OK\" is true. Returning: err");
	EXPECT_EQ(capture.reports.back().message, "Cannot save Crypto resource to file 'res://locked.key'.");
}
