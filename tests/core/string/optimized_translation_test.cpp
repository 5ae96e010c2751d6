#include "core/string/optimized_translation.h"
#include "core/variant/array.h"

#include "translation_test_env.h"

#include <algorithm>
#include <cstring>
#include <vector>

static uint32_t hash_of(uint32_t p_seed, const char *p_text) {
	return OptimizedTranslation::hash(p_seed, p_text, int(strlen(p_text)));
}

// A one-message table: every source whose hash class is 0 lands in the single bucket.
struct SingleMessageTable {
	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;

	SingleMessageTable(const char *p_src, const std::vector<uint8_t> &p_stored, int32_t p_uncomp_size, uint32_t p_seed = 0) {
		hash_table.push_back(0);
		bucket_table.push_back(1);
		bucket_table.push_back(int32_t(p_seed));
		bucket_table.push_back(int32_t(hash_of(p_seed, p_src)));
		bucket_table.push_back(0);
		bucket_table.push_back(int32_t(p_stored.size()));
		bucket_table.push_back(p_uncomp_size);
		for (uint8_t b : p_stored) {
			strings.push_back(b);
		}
	}

	Ref<OptimizedTranslation> make() const {
		Ref<OptimizedTranslation> t;
		t.instantiate();
		t->set("hash_table", hash_table);
		t->set("bucket_table", bucket_table);
		t->set("strings", strings);
		return t;
	}
};

TEST(OptimizedTranslation, Hello) {
	const char *text = "Bonjour";
	SingleMessageTable table("Hello", std::vector<uint8_t>(text, text + 7), 7);
	Ref<OptimizedTranslation> t = table.make();
	EXPECT_EQ(tr_u8(t->get_message("Hello")), "Bonjour");
	EXPECT_EQ(tr_u8(t->get_plural_message("Hello", "Hellos", 5, "ctx")), "Bonjour");
	Ref<OptimizedTranslation> empty;
	empty.instantiate();
	EXPECT_EQ(empty->get_message("Hello"), StringName());
}

TEST(OptimizedTranslation, Hash) {
	EXPECT_EQ(hash_of(0, "abc"), 0x4B3C77EDu);
	EXPECT_EQ(hash_of(0, ""), 0x01000193u);
	EXPECT_EQ(hash_of(0, "\xC3\xA9"), 0x2BE69537u);
	EXPECT_EQ(hash_of(0x01000193, "abc"), hash_of(0, "abc"));
	EXPECT_NE(hash_of(7, "abc"), hash_of(0, "abc"));
}

TEST(OptimizedTranslation, SmazDecoding) {
	const struct {
		std::vector<uint8_t> stored;
		int32_t uncomp_size;
		const char *expected;
	} cases[] = {
		{ { 1, 0, 4 }, 5, "the a" },
		{ { 254, 0x41 }, 1, "A" },
		{ { 255, 2, 'x', 'y', 'z' }, 3, "xyz" },
		{ { 255, 2, 'x', 'y', 'z', 1 }, 4, "xyz" }, // "the" would not fit: decoding stops.
		{ { 7, 0 }, 7, "and " },					// Room left over stays zero and ends the text.
		{ { 252 }, 3, "men" },
		{ { 2, 2 }, 3, "ee" },
		{ { 1, 2, 3 }, 3, "\x01\x02\x03" }, // Equal sizes: the bytes are the text.
	};
	for (const auto &c : cases) {
		SingleMessageTable table("src", c.stored, c.uncomp_size);
		ReportCapture capture;
		EXPECT_EQ(tr_u8(table.make()->get_message("src")), c.expected);
		EXPECT_EQ(capture.count(), 0u);
	}
}

// Two sources are told apart only by their keys: a key shared in a bucket is one message.
TEST(OptimizedTranslation, KeysAndClasses) {
	const char *text = "yes";
	SingleMessageTable table("a", std::vector<uint8_t>(text, text + 3), 3);
	Ref<OptimizedTranslation> t = table.make();
	EXPECT_EQ(t->get_message("b"), StringName());
	table.bucket_table.set(2, int32_t(hash_of(0, "b")));
	EXPECT_EQ(tr_u8(table.make()->get_message("b")), "yes");

	table.hash_table.set(0, -1);
	EXPECT_EQ(table.make()->get_message("b"), StringName());
	table.hash_table.set(0, 0);
	table.bucket_table.set(0, 0);
	EXPECT_EQ(table.make()->get_message("b"), StringName());
}

// Encodes greedily with the codebook the decoder itself expands, as a catalogue compiler would.
struct SmazEncoder {
	std::vector<std::string> codebook;

	SmazEncoder() {
		for (int c = 0; c < 254; c++) {
			uint8_t code = uint8_t(c);
			uint8_t out[8] = {};
			int n = OptimizedTranslation::smaz_decompress(&code, 1, out, 8);
			codebook.emplace_back(reinterpret_cast<const char *>(out), n);
		}
	}

	std::vector<uint8_t> encode(const std::string &p_text) const {
		std::vector<uint8_t> out;
		std::string literal;
		auto flush = [&]() {
			while (!literal.empty()) {
				size_t n = std::min<size_t>(literal.size(), 256);
				if (n == 1) {
					out.push_back(254);
				} else {
					out.push_back(255);
					out.push_back(uint8_t(n - 1));
				}
				out.insert(out.end(), literal.begin(), literal.begin() + n);
				literal.erase(0, n);
			}
		};
		size_t i = 0;
		while (i < p_text.size()) {
			int best = -1;
			size_t best_len = 0;
			for (int c = 0; c < 254; c++) {
				const std::string &e = codebook[c];
				if (e.size() > best_len && p_text.compare(i, e.size(), e) == 0) {
					best = c;
					best_len = e.size();
				}
			}
			if (best < 0) {
				literal += p_text[i++];
				continue;
			}
			flush();
			out.push_back(uint8_t(best));
			i += best_len;
		}
		flush();
		return out;
	}
};

// Builds the three tables for a translation: a class per message on average, and for each
// bucket the first seed that keeps its keys apart.
static void build_tables(const Ref<Translation> &p_from, Vector<int32_t> &r_hash_table, Vector<int32_t> &r_bucket_table, Vector<uint8_t> &r_strings) {
	SmazEncoder encoder;
	List<StringName> sources;
	p_from->append_message_names(&sources);
	const uint32_t size = uint32_t(sources.size());
	std::vector<std::vector<std::string>> classes(size);
	for (const StringName &src : sources) {
		CharString u = String(src).utf8();
		classes[OptimizedTranslation::hash(0, u.get_data(), u.length()) % size].push_back(u.get_data());
	}
	r_hash_table.clear();
	r_bucket_table.clear();
	r_strings.clear();
	for (uint32_t i = 0; i < size; i++) {
		const std::vector<std::string> &members = classes[i];
		if (members.empty()) {
			r_hash_table.push_back(-1);
			continue;
		}
		r_hash_table.push_back(r_bucket_table.size());
		uint32_t seed = 0;
		std::vector<uint32_t> keys;
		for (bool unique = false; !unique; seed++) {
			keys.clear();
			unique = true;
			for (const std::string &m : members) {
				uint32_t key = OptimizedTranslation::hash(seed, m.data(), int(m.size()));
				unique = unique && std::find(keys.begin(), keys.end(), key) == keys.end();
				keys.push_back(key);
			}
			if (unique) {
				break;
			}
		}
		r_bucket_table.push_back(int32_t(members.size()));
		r_bucket_table.push_back(int32_t(seed));
		for (size_t j = 0; j < members.size(); j++) {
			CharString xlated = String(p_from->get_message(String::from_utf8(members[j].c_str()))).utf8();
			std::string text(xlated.get_data(), xlated.length());
			std::vector<uint8_t> stored = encoder.encode(text);
			if (stored.size() >= text.size()) {
				stored.assign(text.begin(), text.end()); // Equal sizes mean plain text.
			}
			r_bucket_table.push_back(int32_t(keys[j]));
			r_bucket_table.push_back(r_strings.size());
			r_bucket_table.push_back(int32_t(stored.size()));
			r_bucket_table.push_back(int32_t(text.size()));
			for (uint8_t b : stored) {
				r_strings.push_back(b);
			}
		}
	}
}

static const char *const catalogue[][2] = {
	{ "Open", "Ouvrir" },
	{ "Save", "Enregistrer" },
	{ "Save As...", "Enregistrer sous..." },
	{ "Quit", "Quitter" },
	{ "Are you sure you want to quit?", "Êtes-vous sûr de vouloir quitter ?" },
	{ "The file has been changed on disk.", "Le fichier a été modifié sur le disque." },
	{ "Reload", "Recharger" },
	{ "Settings", "Paramètres" },
	{ "Language", "Langue" },
	{ "This operation cannot be undone.", "Cette opération est irréversible." },
	{ "Loading the scene, please wait.", "Chargement de la scène, veuillez patienter." },
	{ "Error", "Erreur" },
	{ "Warning", "Avertissement" },
	{ "the", "le" },
	{ "A", "Un" },
	{ "and", "et" },
	{ "Copy", "Copier" },
	{ "Paste", "Coller" },
	{ "Undo", "Annuler" },
	{ "Redo", "Rétablir" },
	{ "Find in the whole project", "Rechercher dans tout le projet" },
	{ "Nothing was found.", "Aucun résultat." },
	{ "Connection to the server was lost.", "La connexion au serveur a été perdue." },
	{ "Größe", "Taille" },
	{ "日本語", "japonais" },
	{ "Empty", "" },
};

TEST(OptimizedTranslation, RealCatalogueAnswersAsThePlainOne) {
	Ref<Translation> plain;
	plain.instantiate();
	for (const auto &entry : catalogue) {
		plain->add_message(String::from_utf8(entry[0]), String::from_utf8(entry[1]));
	}
	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;
	build_tables(plain, hash_table, bucket_table, strings);

	Ref<OptimizedTranslation> optimized;
	optimized.instantiate();
	optimized->set("hash_table", hash_table);
	optimized->set("bucket_table", bucket_table);
	optimized->set("strings", strings);

	ReportCapture capture;
	for (const auto &entry : catalogue) {
		String src = String::from_utf8(entry[0]);
		EXPECT_EQ(tr_u8(optimized->get_message(src)), tr_u8(plain->get_message(src))) << entry[0];
	}
	const char *absent[] = { "open", "Save As", "", "Quit ", "Paramètres" };
	for (const char *src : absent) {
		EXPECT_EQ(optimized->get_message(String::from_utf8(src)), StringName()) << src;
	}
	EXPECT_EQ(capture.count(), 0u);

	// The catalogue exercises both stored forms.
	int compressed = 0;
	int64_t raw_total = 0;
	for (int p = 0; p < hash_table.size(); p++) {
		if (hash_table[p] < 0) {
			continue;
		}
		int32_t k = bucket_table[hash_table[p]];
		for (int j = 0; j < k; j++) {
			const int32_t *e = bucket_table.ptr() + hash_table[p] + 2 + j * 4;
			compressed += e[2] != e[3];
			raw_total += e[3];
		}
	}
	EXPECT_GT(compressed, 0);
	EXPECT_LT(strings.size(), raw_total);
}

// Properties convert what they are given; "load_from" builds nothing.
TEST(OptimizedTranslation, Properties) {
	Ref<OptimizedTranslation> t;
	t.instantiate();
	Array numbers;
	numbers.push_back(-1);
	numbers.push_back(2);
	bool valid = false;
	t->set("hash_table", numbers, &valid);
	EXPECT_TRUE(valid);
	Vector<int32_t> read = t->get("hash_table");
	ASSERT_EQ(read.size(), 2);
	EXPECT_EQ(read[1], 2);

	Ref<Translation> source;
	source.instantiate();
	source->add_message("a", "b");
	t->set("load_from", Variant(source.ptr()), &valid);
	EXPECT_TRUE(valid);
	Vector<int32_t> after = t->get("hash_table");
	EXPECT_EQ(after, read);
	EXPECT_EQ(Vector<uint8_t>(t->get("strings")).size(), 0);
	t->get("load_from", &valid);
	EXPECT_FALSE(valid);

	List<PropertyInfo> properties;
	t->get_property_list(&properties);
	std::vector<std::string> names;
	for (const PropertyInfo &p : properties) {
		names.push_back(tr_u8(p.name) + ":" + std::to_string(p.usage));
	}
	const std::vector<std::string> expected = { "Translation:128", "messages:524290", "locale:6", "OptimizedTranslation:128", "hash_table:6", "bucket_table:6", "strings:6", "load_from:4" };
	auto at = std::search(names.begin(), names.end(), expected.begin(), expected.end());
	EXPECT_NE(at, names.end());
}

// Stored tables come from files: every bad index, count, offset or size is an absent message,
// read nowhere outside the arrays.
TEST(OptimizedTranslation, CorruptTablesAreRefused) {
	const char *text = "Bonjour";
	const std::vector<uint8_t> plain(text, text + 7);
	const struct {
		int word; // -1: the hash table's entry; else a bucket word.
		int32_t value;
		const char *error;
	} cases[] = {
		{ -1, 6, "Condition \"bucket < 0 || int64_t(bucket) + 2 > bucket_words\" is true. Returning: StringName()" },
		{ -1, 5, "Condition \"bucket < 0 || int64_t(bucket) + 2 > bucket_words\" is true. Returning: StringName()" },
		{ -1, -7, "Condition \"bucket < 0 || int64_t(bucket) + 2 > bucket_words\" is true. Returning: StringName()" },
		{ 0, 2, "Condition \"int64_t(bucket) + 2 + int64_t(count) * 4 > bucket_words\" is true. Returning: StringName()" },
		{ 0, INT32_MAX, "Condition \"int64_t(bucket) + 2 + int64_t(count) * 4 > bucket_words\" is true. Returning: StringName()" },
		{ 3, 1, "Condition \"offset < 0 || comp_size < 0 || uncomp_size < 0 || int64_t(offset) + comp_size > strings.size()\" is true. Returning: StringName()" },
		{ 3, -1, "Condition \"offset < 0 || comp_size < 0 || uncomp_size < 0 || int64_t(offset) + comp_size > strings.size()\" is true. Returning: StringName()" },
		{ 3, INT32_MAX, "Condition \"offset < 0 || comp_size < 0 || uncomp_size < 0 || int64_t(offset) + comp_size > strings.size()\" is true. Returning: StringName()" },
		{ 4, 8, "Condition \"offset < 0 || comp_size < 0 || uncomp_size < 0 || int64_t(offset) + comp_size > strings.size()\" is true. Returning: StringName()" },
		{ 4, -3, "Condition \"offset < 0 || comp_size < 0 || uncomp_size < 0 || int64_t(offset) + comp_size > strings.size()\" is true. Returning: StringName()" },
		{ 5, -7, "Condition \"offset < 0 || comp_size < 0 || uncomp_size < 0 || int64_t(offset) + comp_size > strings.size()\" is true. Returning: StringName()" },
	};
	for (const auto &c : cases) {
		SingleMessageTable table("Hello", plain, 7);
		if (c.word < 0) {
			table.hash_table.set(0, c.value);
		} else {
			table.bucket_table.set(c.word, c.value);
		}
		ReportCapture capture;
		EXPECT_EQ(table.make()->get_message("Hello"), StringName()) << c.word << " = " << c.value;
		ASSERT_EQ(capture.count(), 1u) << c.word << " = " << c.value;
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].function, "get_message");
		EXPECT_EQ(capture.reports[0].file, "core/string/optimized_translation.cpp");
	}

	// Compressed input that ends inside a literal step.
	const std::vector<std::vector<uint8_t>> truncated = { { 254 }, { 1, 255 }, { 255, 5, 'a', 'b' } };
	for (const std::vector<uint8_t> &stored : truncated) {
		SingleMessageTable table("Hello", stored, 20);
		ReportCapture capture;
		EXPECT_EQ(table.make()->get_message("Hello"), StringName());
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"written < 0\" is true. Returning: StringName()");
	}

	// A stated size far beyond what the input can produce costs no more than the input allows.
	SingleMessageTable huge("Hello", { 1, 0, 4 }, INT32_MAX);
	EXPECT_EQ(tr_u8(huge.make()->get_message("Hello")), "the a");
}
