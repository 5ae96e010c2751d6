#include "core/string/translation_server.h"

#include "core/config/project_settings.h"
#include "core/os/memory.h"
#include "core/string/translation_po.h"

#include "translation_test_env.h"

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

	Ref<Translation> french;
	french.instantiate();
	french->set_locale("fr");
	french->add_message("Hello", "Bonjour");
	server.add_translation(french);
	server.set_locale("fr-FR");
	EXPECT_EQ(u8(server.get_locale()), "fr_FR");
	EXPECT_EQ(u8(server.translate("Hello")), "Bonjour");
	EXPECT_EQ(u8(server.translate("Goodbye")), "Goodbye");
}

// Byte-size units are interface text.
TEST(TranslationServer, HumanizedSizesTranslateTheirUnit) {
	TranslationServer server;
	Ref<Translation> french;
	french.instantiate();
	french->set_locale("fr");
	french->add_message("KiB", "Kio");
	server.add_translation(french);
	server.set_locale("fr");
	EXPECT_EQ(u8(String::humanize_size(1536)), "1.50 Kio");
	EXPECT_EQ(u8(String::humanize_size(10)), "10 B");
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

static Ref<Translation> make_translation(const char *p_locale, std::initializer_list<std::pair<const char *, const char *>> p_messages) {
	Ref<Translation> t;
	t.instantiate();
	t->set_locale(p_locale);
	for (const auto &m : p_messages) {
		t->add_message(String::from_utf8(m.first), String::from_utf8(m.second));
	}
	return t;
}

// Among equal scores the later member answers; an exact locale (score 10) wins whatever the
// order; a member that lacks the message is passed over.
TEST(TranslationServer, BestTranslation) {
	TranslationServer server;
	Ref<Translation> fr = make_translation("fr", { { "yes", "oui" }, { "car", "voiture" } });
	Ref<Translation> fr_ca = make_translation("fr_CA", { { "yes", "ouais" } });
	Ref<Translation> de = make_translation("de", { { "yes", "ja" } });
	server.add_translation(fr);
	server.add_translation(fr_ca);
	server.add_translation(de);

	const struct {
		const char *locale;
		const char *message;
		const char *expected;
		Translation *object;
	} cases[] = {
		{ "fr_FR", "yes", "ouais", fr_ca.ptr() },
		{ "fr", "yes", "oui", fr.ptr() },
		{ "fr_CA", "yes", "ouais", fr_ca.ptr() },
		{ "fr_FR", "car", "voiture", fr_ca.ptr() },
		{ "de_AT", "yes", "ja", de.ptr() },
		{ "it", "yes", "yes", nullptr },
	};
	for (const auto &c : cases) {
		server.set_locale(c.locale);
		EXPECT_EQ(u8(server.translate(c.message)), c.expected) << c.locale << " " << c.message;
		EXPECT_EQ(server.get_translation_object(c.locale).ptr(), c.object) << c.locale;
	}

	// Objects translate through the server unless told not to.
	server.set_locale("fr");
	Object *obj = memnew(Object);
	EXPECT_EQ(u8(obj->tr("car")), "voiture");
	EXPECT_EQ(u8(obj->tr_n("car", "cars", 2)), u8(server.translate_plural("car", "cars", 2)));
	obj->set_message_translation(false);
	EXPECT_EQ(u8(obj->tr("car")), "car");
	EXPECT_EQ(u8(obj->tr_n("car", "cars", 2)), "cars");
	memdelete(obj);

	// Removal moves the last member into the gap.
	server.remove_translation(fr);
	Array locales = server.get_loaded_locales();
	ASSERT_EQ(locales.size(), 2);
	EXPECT_EQ(u8(locales[0]), "de");
	EXPECT_EQ(u8(locales[1]), "fr_CA");
	server.add_translation(make_translation("de", {}));
	EXPECT_EQ(server.get_loaded_locales().size(), 3);
	server.clear();
	EXPECT_EQ(server.get_loaded_locales().size(), 0);
}

TEST(TranslationServer, Plurals) {
	TranslationServer server;
	for (int n : { 0, 1, 2 }) {
		EXPECT_EQ(u8(server.translate_plural("apple", "apples", n)), n == 1 ? "apple" : "apples");
	}
	Ref<TranslationPO> po;
	po.instantiate();
	po->set_locale("ru");
	po->set_plural_rule("Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);");
	Vector<String> forms;
	forms.push_back(String::from_utf8("яблоко"));
	forms.push_back(String::from_utf8("яблока"));
	forms.push_back(String::from_utf8("яблок"));
	po->add_plural_message("apple", forms);
	po->add_message("apple", String::from_utf8("яблоко"), "fruit");
	server.add_translation(po);
	server.set_locale("ru_RU");
	const struct {
		int n;
		const char *expected;
	} cases[] = { { 1, "яблоко" }, { 3, "яблока" }, { 5, "яблок" }, { 21, "яблоко" }, { 111, "яблок" } };
	for (const auto &c : cases) {
		EXPECT_EQ(u8(server.translate_plural("apple", "apples", c.n)), c.expected) << c.n;
	}
	EXPECT_EQ(u8(server.translate("apple", "fruit")), "яблоко");
	EXPECT_EQ(u8(TranslationServer::translate_interface_text("apple", "fruit")), "яблоко");
}

// The project settings give the fallback and the pseudolocalization options.
class TranslationServerSettings : public testing::Test {
protected:
	ProjectSettings *settings = nullptr;

	void SetUp() override { settings = memnew(ProjectSettings); }
	void TearDown() override { memdelete(settings); }
};

TEST_F(TranslationServerSettings, SetupAndFallback) {
	settings->set_setting("internationalization/locale/test", " de_DE ");
	TranslationServer server;
	server.setup();
	EXPECT_EQ(u8(server.get_locale()), "de_DE");
	EXPECT_FALSE(server.is_pseudolocalization_enabled());
	EXPECT_EQ(u8(settings->get_setting("internationalization/pseudolocalization/prefix")), "[");

	// The default fallback "en" answers what the current locale lacks.
	server.add_translation(make_translation("en", { { "MENU_OPEN", "Open" }, { "MENU_SAVE", "Save" } }));
	server.add_translation(make_translation("de", { { "MENU_OPEN", "Öffnen" } }));
	EXPECT_EQ(u8(server.translate("MENU_OPEN")), "Öffnen");
	EXPECT_EQ(u8(server.translate("MENU_SAVE")), "Save");

	// A fallback of one character is never consulted.
	settings->set_setting("internationalization/locale/fallback", "e");
	server.setup();
	EXPECT_EQ(u8(server.translate("MENU_SAVE")), "MENU_SAVE");
}

TEST_F(TranslationServerSettings, Pseudolocalization) {
	TranslationServer server;
	server.setup();
	const char *base = "internationalization/pseudolocalization/";
	const struct {
		bool accents, vowels, bidi, override_, skip;
		float ratio;
		const char *message;
		const char *expected;
	} cases[] = {
		{ true, false, false, false, true, 0, "abc", "[áḅć]" },
		{ true, false, false, false, true, 0, "Hi %s!", "[Ĥí %s!]" },
		{ true, false, false, false, false, 0, "dh", "[d\u0301h\u0300]" },
		{ false, true, false, false, true, 0, "Use %o", "[UUsee %o]" },
		{ false, false, false, true, true, 0, "%sabcdef", "[%s******]" },
		{ false, false, false, true, false, 0, "%sab", "[****]" },
		{ false, false, false, true, true, 0, "ab%", "[***]" },
		{ false, false, true, false, true, 0, "a\nb %d", "[\u202ea\u202c\n\u202eb \u202c%d\u202e\u202c]" },
		{ false, false, false, false, true, 0.3f, "abcdefghij", "[__abcdefghij__]" },
		{ false, false, false, false, true, -1.0f, "abc", "[abc]" },
		{ false, true, false, true, true, 1.0f, "ab", "[_**_]" },
	};
	for (const auto &c : cases) {
		settings->set_setting(String(base) + "replace_with_accents", c.accents);
		settings->set_setting(String(base) + "double_vowels", c.vowels);
		settings->set_setting(String(base) + "fake_bidi", c.bidi);
		settings->set_setting(String(base) + "override", c.override_);
		settings->set_setting(String(base) + "skip_placeholders", c.skip);
		settings->set_setting(String(base) + "expansion_ratio", c.ratio);
		server.reload_pseudolocalization();
		String expected = String::from_utf8(c.expected).c_unescape();
		EXPECT_EQ(u8(server.pseudolocalize(c.message)), u8(expected)) << c.message;
	}

	// Only translate applies it, and only while enabled.
	EXPECT_EQ(u8(server.translate("abc")), "abc");
	server.set_pseudolocalization_enabled(true);
	EXPECT_EQ(u8(server.translate("ab")), "[_**_]");
	EXPECT_EQ(u8(server.translate_plural("ab", "abs", 2)), "abs");
}

TEST(TranslationServer, NullMembersAreReported) {
	TranslationServer server;
	server.add_translation(Ref<Translation>());
	ReportCapture capture;
	EXPECT_EQ(u8(server.translate("Hello")), "Hello");
	EXPECT_TRUE(server.get_translation_object("en").is_null());
	EXPECT_EQ(server.get_loaded_locales().size(), 0);
	expect_reports(capture, {
									{ "Condition \"t.is_null()\" is true. Returning: p_message", "", ERR_REPORT_ERROR },
									{ "Condition \"t.is_null()\" is true. Returning: nullptr", "", ERR_REPORT_ERROR },
									{ "Condition \"t.is_null()\" is true. Returning: Array()", "", ERR_REPORT_ERROR },
							});
	EXPECT_EQ(capture.reports[0].function, "_get_message_from_translations");
	EXPECT_EQ(capture.reports[1].function, "get_translation_object");
	EXPECT_EQ(capture.reports[2].function, "get_loaded_locales");
	EXPECT_EQ(capture.reports[0].file, "core/string/translation_server.cpp");
}

TEST(TranslationServer, FormatPlaceholderAt) {
	EXPECT_TRUE(TranslationServer::is_format_placeholder_at("%s", 0));
	EXPECT_FALSE(TranslationServer::is_format_placeholder_at("%s", 1));

	const char *accepted = "Xcdfosx";
	const char *refused = "iuegS%D ";
	for (const char *letter = accepted; *letter; letter++) {
		const String text = String("a%") + String::chr(*letter);
		EXPECT_TRUE(TranslationServer::is_format_placeholder_at(text, 1)) << *letter;
		EXPECT_FALSE(TranslationServer::is_format_placeholder_at(text, 0)) << *letter;
	}
	for (const char *letter = refused; *letter; letter++) {
		EXPECT_FALSE(TranslationServer::is_format_placeholder_at(String("%") + String::chr(*letter), 0)) << *letter;
	}

	// Positions at and past the end, a trailing "%" and the empty text are all "no".
	for (int32_t position : { 0, 1, 2, 5, 1000 }) {
		EXPECT_FALSE(TranslationServer::is_format_placeholder_at("%", position)) << position;
		EXPECT_FALSE(TranslationServer::is_format_placeholder_at(String(), position)) << position;
		EXPECT_FALSE(TranslationServer::is_format_placeholder_at("x%", position + 1)) << position;
	}
}
