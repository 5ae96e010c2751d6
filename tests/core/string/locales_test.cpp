#include "core/string/locales.h"

#include "core/string/translation_server.h"
#include "tests/core/string/string_test_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

static bool all_of_range(const char *p_text, char p_first, char p_last) {
	for (const char *c = p_text; *c; c++) {
		if (*c < p_first || *c > p_last) {
			return false;
		}
	}
	return true;
}

static bool is_ascii(const char *p_text) {
	for (const char *c = p_text; *c; c++) {
		if ((unsigned char)*c >= 0x80) {
			return false;
		}
	}
	return true;
}

TEST(Locales, Hello) {
	TranslationServer server;
	EXPECT_EQ(u8(server.get_language_name("aa")), "Afar");
	EXPECT_EQ(u8(server.get_script_name("Latn")), "Latin");
	EXPECT_EQ(u8(server.get_country_name("GB")), "United Kingdom");
}

// The rows themselves: code shapes, no repeats beyond the three known ones, names present.
TEST(Locales, RowsAreWellFormed) {
	std::set<std::string> languages;
	std::set<std::string> repeated;
	for (const LocaleCodeName &row : locale_language_rows) {
		const size_t len = strlen(row.code);
		EXPECT_TRUE((len == 2 || len == 3) && all_of_range(row.code, 'a', 'z')) << row.code;
		EXPECT_GT(strlen(row.name), 0u) << row.code;
		if (!languages.insert(row.code).second) {
			repeated.insert(row.code);
		}
	}
	EXPECT_EQ(repeated, (std::set<std::string>{ "csb", "lag", "nan" }));

	std::set<std::string> scripts;
	for (const LocaleNameCode &row : locale_script_name_rows) {
		EXPECT_TRUE(strlen(row.code) == 4 && row.code[0] >= 'A' && row.code[0] <= 'Z' && all_of_range(row.code + 1, 'a', 'z')) << row.code;
		EXPECT_GT(strlen(row.name), 0u) << row.code;
		EXPECT_TRUE(scripts.insert(row.code).second) << row.code;
	}

	std::set<std::string> countries;
	for (const LocaleCodeName &row : locale_country_rows) {
		EXPECT_TRUE(strlen(row.code) == 2 && all_of_range(row.code, 'A', 'Z')) << row.code;
		EXPECT_GT(strlen(row.name), 0u) << row.code;
		EXPECT_TRUE(countries.insert(row.code).second) << row.code;
	}

	// Every code the other tables lead to is one the name tables know.
	for (const LocaleScriptRow &row : locale_script_rows) {
		EXPECT_TRUE(languages.count(row.language)) << row.language;
		EXPECT_TRUE(scripts.count(row.script)) << row.script;
		EXPECT_TRUE(row.preferred_country[0] == '\0' || countries.count(row.preferred_country)) << row.language;
	}
	for (const LocaleCodePair &row : locale_language_rename_rows) {
		EXPECT_FALSE(languages.count(row.from)) << row.from;
		EXPECT_TRUE(languages.count(row.to)) << row.to;
	}
	for (const LocaleCodePair &row : locale_country_rename_rows) {
		EXPECT_FALSE(countries.count(row.from)) << row.from;
		EXPECT_TRUE(countries.count(row.to)) << row.to;
	}
	for (const LocaleCodePair &row : locale_variant_rows) {
		EXPECT_TRUE(languages.count(row.to)) << row.from;
	}
}

TEST(Locales, OnlyEightLanguageNamesLeaveAscii) {
	std::set<std::string> non_ascii;
	for (const LocaleCodeName &row : locale_language_rows) {
		if (!is_ascii(row.name)) {
			non_ascii.insert(row.code);
		}
	}
	EXPECT_EQ(non_ascii, (std::set<std::string>{ "gwi", "mgo", "mi", "miq", "nb", "pro", "vo", "vro" }));
}

TEST(Locales, RepeatedLanguagesKeepTheirFirstPosition) {
	TranslationServer server;
	const Vector<String> languages = server.get_all_languages();
	ASSERT_EQ(languages.size(), 615);
	static const struct {
		const char *before;
		const char *code;
		const char *after;
	} neighbours[] = {
		{ "ckb", "csb", "cmn" },
		{ "ky", "lag", "la" },
		{ "nah", "nan", "nap" },
	};
	for (const auto &n : neighbours) {
		const int at = languages.find(n.code);
		ASSERT_GT(at, 0) << n.code;
		EXPECT_EQ(u8(languages[at - 1]), n.before);
		EXPECT_EQ(u8(languages[at + 1]), n.after);
	}
	EXPECT_EQ(u8(server.get_language_name("csb")), "Kashubian");
	EXPECT_EQ(u8(server.get_language_name("lag")), "Langi");
	EXPECT_EQ(u8(server.get_language_name("nan")), "Min Nan Chinese");
}

TEST(Locales, NamesDecodeFromUtf8) {
	static const struct {
		const char *code;
		std::u32string name;
	} languages[] = {
		{ "nb", U"Norwegian Bokm\u00e5l" },
		{ "vo", U"Volap\u00fck" },
		{ "gwi", U"Gwich\u02bcin" },
		{ "mi", U"M\u0101ori" },
	};
	TranslationServer server;
	for (const auto &l : languages) {
		EXPECT_EQ(units(server.get_language_name(l.code)), l.name) << l.code;
	}
	EXPECT_EQ(units(server.get_script_name("Nshu")), U"N\u00fcshu");
	EXPECT_EQ(units(server.get_country_name("AX")), U"\u00c5land Islands");
	EXPECT_EQ(units(server.get_country_name("CW")), U"Cura\u00e7ao");
}

TEST(Locales, TellingRows) {
	static const char *const languages[][2] = {
		{ "aa", "Afar" },
		{ "ca", "Catalan" },
		{ "de", "German" },
		{ "en", "English" },
		{ "es", "Spanish" },
		{ "fr", "French" },
		{ "he", "Hebrew" },
		{ "id", "Indonesian" },
		{ "ja", "Japanese" },
		{ "pt", "Portuguese" },
		{ "sr", "Serbian" },
		{ "zh", "Chinese" },
		{ "cmn", "Mandarin Chinese" },
		{ "yue", "Yue Chinese" },
		{ "sh", "Serbo-Croatian" },
		{ "gd", "Scottish Gaelic" },
		{ "zza", "Zaza" },
	};
	static const char *const scripts[][2] = {
		{ "Adlm", "Adlam" },
		{ "Aghb", "Caucasian Albanian" },
		{ "Arab", "Arabic" },
		{ "Cyrl", "Cyrillic" },
		{ "Deva", "Devanagari" },
		{ "Guru", "Gurmukhi" },
		{ "Hant", "Traditional" },
		{ "Tfng", "Tifinagh" },
		{ "Vaii", "Vai" },
		{ "Java", "Javanese" },
		{ "Mymr", "Myanmar (Burmese)" },
	};
	static const char *const countries[][2] = {
		{ "AC", "Ascension Island" },
		{ "AN", "Netherlands Antilles" },
		{ "CN", "China" },
		{ "CP", "Clipperton Island" },
		{ "EU", "European Union" },
		{ "EZ", "Eurozone" },
		{ "FX", "France, Metropolitan" },
		{ "TW", "Taiwan" },
		{ "UM", "U.S. Outlying Islands" },
		{ "XK", "Kosovo" },
		{ "GD", "Grenada" },
		{ "CQ", "Island of Sark" },
	};
	TranslationServer server;
	for (const auto &row : languages) {
		EXPECT_EQ(u8(server.get_language_name(row[0])), row[1]);
	}
	for (const auto &row : scripts) {
		EXPECT_EQ(u8(server.get_script_name(row[0])), row[1]);
	}
	for (const auto &row : countries) {
		EXPECT_EQ(u8(server.get_country_name(row[0])), row[1]);
	}
	// The country list keeps its one break of alphabetical order.
	const Vector<String> all = server.get_all_countries();
	const int cr = all.find("CR");
	ASSERT_GE(cr, 0);
	EXPECT_EQ(u8(all[cr + 1]), "CQ");
}

TEST(Locales, SecondServerRefillsWithoutDuplicates) {
	TranslationServer first;
	const Vector<String> languages = first.get_all_languages();
	{
		TranslationServer second;
		EXPECT_EQ(second.get_all_languages(), languages);
		EXPECT_EQ(second.get_all_scripts().size(), 189);
		EXPECT_EQ(second.get_all_countries().size(), 261);
		// The rename, variant and script tables refilled too: standardizing still gives one
		// answer.
		EXPECT_EQ(u8(second.standardize_locale("iw_UK@valencia")), "he_GB");
		EXPECT_EQ(u8(second.standardize_locale("ca@valencia")), "ca_valencia");
		EXPECT_EQ(u8(second.standardize_locale("zh_MO")), "zh_Hant_MO");
	}
}
