#include "core/string/translation_server.h"

#include "core/os/memory.h"

#include <gtest/gtest.h>

#include <string>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

TEST(TranslationServer, Hello) {
	TranslationServer server;
	EXPECT_EQ(TranslationServer::get_singleton(), &server);
	EXPECT_EQ(u8(server.standardize_locale("en-US")), "en_US");
	EXPECT_EQ(u8(server.get_locale_name("en-US")), "English, United States of America");
}

// The newest server is the published one; destroying it clears the pointer, destroying an
// older one does not.
TEST(TranslationServer, Singleton) {
	TranslationServer *older = memnew(TranslationServer);
	TranslationServer *newer = memnew(TranslationServer);
	EXPECT_EQ(TranslationServer::get_singleton(), newer);
	memdelete(older);
	EXPECT_EQ(TranslationServer::get_singleton(), newer);
	memdelete(newer);
	EXPECT_EQ(TranslationServer::get_singleton(), nullptr);
}

struct StandardizeCase {
	const char *locale;
	const char *expected;
};

TEST(TranslationServer, StandardizeLocale) {
	static const StandardizeCase cases[] = {
		// Separators and the plain forms.
		{ "en-US", "en_US" },
		{ "en_US", "en_US" },
		{ "en", "en" },
		{ "pt-BR", "pt_BR" },
		{ "", "" },
		// A lower-case country is not a country.
		{ "en_us", "en" },
		// Languages written in several scripts gain the script, and without a country the
		// script's preferred country.
		{ "zh", "zh_Hans_CN" },
		{ "zh_TW", "zh_Hant_TW" },
		{ "zh_HK", "zh_Hant_HK" },
		{ "zh_MO", "zh_Hant_MO" },
		{ "zh_SG", "zh_Hans_SG" },
		{ "zh_Hant", "zh_Hant_TW" },
		{ "zh_US", "zh_US" },
		{ "sr", "sr_Cyrl" },
		{ "sr_ME", "sr_Latn_ME" },
		{ "sr@latin", "sr_Latn" },
		{ "sr_RS@latin", "sr_Latn_RS" },
		{ "sr@Cyrillic", "sr_Cyrl" },
		{ "pa_PK", "pa_Arab_PK" },
		{ "pa", "pa_Arab_PK" },
		{ "pa_IN", "pa_Guru_IN" },
		{ "sd_IN", "sd_Deva_IN" },
		{ "uz_AF", "uz_Arab_AF" },
		{ "az", "az_Latn" },
		{ "az_IR", "az_Arab_IR" },
		{ "yue", "yue_Hans_CN" },
		{ "hi@devanagari", "hi_Deva" },
		// Renamed languages and countries.
		{ "iw", "he" },
		{ "iw_IL", "he_IL" },
		{ "in", "id" },
		{ "no", "nb" },
		{ "no_NO", "nb_NO" },
		{ "C", "en" },
		{ "en_UK", "en_GB" },
		{ "sq_KV", "sq_XK" },
		{ "sr_KV", "sr_Cyrl_XK" },
		// Variants belong to one language; a modifier loop stops at the first script name.
		{ "ca@valencia", "ca_valencia" },
		{ "ca_ES_valencia", "ca_ES_valencia" },
		{ "ca_ES_VALENCIA", "ca_ES_valencia" },
		{ "ca_Latn_ES_valencia", "ca_Latn_ES_valencia" },
		{ "es_ES@tradnl", "es_ES_tradnl" },
		{ "fr@valencia", "fr" },
		{ "ca@latin;valencia", "ca_Latn" },
		{ "ca@valencia;latin", "ca_Latn_valencia" },
		{ "en_US.UTF-8", "en" },
		// Unknown scripts are dropped.
		{ "en_Abcd_US", "en_US" },
		{ "en_Latn_US", "en_Latn_US" },
		{ "en@euro", "en" },
		{ "_US", "_US" },
	};
	TranslationServer server;
	for (const StandardizeCase &c : cases) {
		EXPECT_EQ(u8(server.standardize_locale(c.locale)), c.expected) << c.locale;
	}
}

struct CompareCase {
	const char *a;
	const char *b;
	int score;
};

TEST(TranslationServer, CompareLocales) {
	static const CompareCase cases[] = {
		{ "en_US", "en_US", 10 },
		{ "pt_BR", "pt-BR", 10 },
		{ "iw", "he", 10 },
		{ "zh", "zh_CN", 10 },
		{ "en_US", "en_GB", 1 },
		{ "en", "en_US", 1 },
		{ "en", "fr", 0 },
		{ "en_US", "fr_US", 0 },
		{ "zh_TW", "zh_HK", 2 },
		{ "zh", "zh_SG", 2 },
		{ "sr_RS", "sr_Latn_RS", 2 },
		{ "ca_ES_valencia", "ca_ES", 2 },
		{ "ca_ES_valencia", "ca@valencia", 2 },
		{ "", "", 10 },
		{ "", "en", 0 },
	};
	TranslationServer server;
	for (const CompareCase &c : cases) {
		EXPECT_EQ(server.compare_locales(c.a, c.b), c.score) << c.a << " / " << c.b;
		EXPECT_EQ(server.compare_locales(c.b, c.a), c.score) << c.b << " / " << c.a;
	}
}

TEST(TranslationServer, LocaleNames) {
	static const StandardizeCase cases[] = {
		{ "en", "English" },
		{ "fr_FR", "French, France" },
		{ "zh_TW", "Chinese (Traditional), Taiwan" },
		{ "zh", "Chinese (Simplified), China" },
		{ "sr@latin", "Serbian (Latin)" },
		{ "de_Latn_AT", "German (Latin), Austria" },
		{ "ca@valencia", "Catalan" },
		{ "fr_FX", "French, France, Metropolitan" },
		{ "en_UK", "English, United Kingdom" },
		{ "no", "Norwegian Bokmål" },
		{ "mi_NZ", "Māori, New Zealand" },
		{ "sv_AX", "Swedish, Åland Islands" },
		// Unknown codes name nothing.
		{ "xx", "" },
		{ "xx_YY", ", " },
		{ "", "" },
	};
	TranslationServer server;
	for (const StandardizeCase &c : cases) {
		EXPECT_EQ(u8(server.get_locale_name(c.locale)), c.expected) << c.locale;
	}
}

TEST(TranslationServer, NamesAndLists) {
	TranslationServer server;
	const Vector<String> languages = server.get_all_languages();
	const Vector<String> scripts = server.get_all_scripts();
	const Vector<String> countries = server.get_all_countries();
	ASSERT_EQ(languages.size(), 615);
	ASSERT_EQ(scripts.size(), 189);
	ASSERT_EQ(countries.size(), 261);
	EXPECT_EQ(u8(languages[0]), "aa");
	EXPECT_EQ(u8(languages[614]), "zza");
	EXPECT_EQ(u8(scripts[0]), "Adlm");
	EXPECT_EQ(u8(scripts[188]), "Zanb");
	EXPECT_EQ(u8(countries[0]), "AC");
	EXPECT_EQ(u8(countries[260]), "ZW");

	EXPECT_EQ(u8(server.get_language_name("cmn")), "Mandarin Chinese");
	EXPECT_EQ(u8(server.get_script_name("Hans")), "Simplified");
	EXPECT_EQ(u8(server.get_country_name("US")), "United States of America");

	// Missing codes, including the old codes only the rename tables know, name nothing and are
	// not added by the look-up.
	for (const char *code : { "xx", "iw", "", "EN", "en_US" }) {
		EXPECT_TRUE(server.get_language_name(code).is_empty()) << code;
	}
	for (const char *code : { "Zzzz", "latn", "" }) {
		EXPECT_TRUE(server.get_script_name(code).is_empty()) << code;
	}
	for (const char *code : { "UK", "BU", "us", "" }) {
		EXPECT_TRUE(server.get_country_name(code).is_empty()) << code;
	}
	EXPECT_EQ(server.get_all_languages().size(), 615);
	EXPECT_EQ(server.get_all_scripts().size(), 189);
	EXPECT_EQ(server.get_all_countries().size(), 261);
}
