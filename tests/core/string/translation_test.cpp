#include "core/string/translation.h"
#include "core/string/translation_po.h"
#include "core/variant/array.h"

#include "translation_test_env.h"

#include "core/object/fake_script_instance.h"

#include <fstream>
#include <sstream>

TEST(Translation, Hello) {
	TranslationServer server;
	Ref<Translation> t;
	t.instantiate();
	EXPECT_EQ(tr_u8(t->get_locale()), "en");
	EXPECT_EQ(t->get_message_count(), 0);
	EXPECT_EQ(t->get_message("Hello"), StringName());

	t->set_locale("fr-FR");
	t->add_message("Hello", "Bonjour");
	EXPECT_EQ(tr_u8(t->get_locale()), "fr_FR");
	EXPECT_EQ(tr_u8(t->get_message("Hello")), "Bonjour");
	EXPECT_EQ(t->get_message_count(), 1);
}

TEST(Translation, PlainMessagesIgnoreContextsAndPlurals) {
	Ref<Translation> t;
	t.instantiate();
	ReportCapture capture;
	t->add_message("file", "fichier", "menu");
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(tr_u8(t->get_message("file")), "fichier");
	EXPECT_EQ(tr_u8(t->get_message("file", "menu")), "fichier");
	EXPECT_EQ(tr_u8(t->get_plural_message("file", "files", 5)), "fichier");
	t->erase_message("file", "menu");
	EXPECT_EQ(t->get_message_count(), 0);

	expect_reports(capture, {
									{ "Translation class doesn't handle context. Using context in get_message() on a Translation instance is probably a mistake. \nUse a derived Translation class that handles context, such as TranslationPO class", "", ERR_REPORT_WARNING },
									{ "Translation class doesn't handle plural messages. Calling get_plural_message() on a Translation instance is probably a mistake. \nUse a derived Translation class that handles plurals, such as TranslationPO class", "", ERR_REPORT_WARNING },
									{ "Translation class doesn't handle context. Using context in erase_message() on a Translation instance is probably a mistake. \nUse a derived Translation class that handles context, such as TranslationPO class", "", ERR_REPORT_WARNING },
							});
	EXPECT_EQ(capture.reports[0].function, "get_message");
	EXPECT_EQ(capture.reports[0].file, "core/string/translation.cpp");
}

// A script answers first: text becomes a name, other values the empty name; a script without
// the method leaves the lookup to the class.
TEST(Translation, ScriptOverrides) {
	Ref<Translation> t;
	t.instantiate();
	t->add_message("a", "built-in");
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	t->replace_script_instance(script);
	EXPECT_EQ(tr_u8(t->get_message("a")), "built-in");

	std::vector<std::string> seen;
	script->methods["_get_message"] = [&](const Variant **p_args, int p_argcount) -> Variant {
		seen.push_back(std::to_string(p_argcount) + ":" + tr_u8(String(*p_args[0])) + "/" + tr_u8(String(*p_args[1])));
		return String("scripted ") + String(*p_args[0]);
	};
	script->methods["_get_plural_message"] = [&](const Variant **p_args, int p_argcount) -> Variant {
		seen.push_back(std::to_string(p_argcount) + ":" + tr_u8(String(*p_args[1])) + "/" + std::to_string(int(*p_args[2])));
		return 42;
	};
	ReportCapture capture;
	EXPECT_EQ(tr_u8(t->get_message("a", "ctx")), "scripted a");
	EXPECT_EQ(t->get_plural_message("a", "as", 3), StringName());
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(seen, (std::vector<std::string>{ "2:a/ctx", "4:as/3" }));
}

TEST(Translation, PluralAddition) {
	Ref<Translation> t;
	t.instantiate();
	ReportCapture capture;
	Vector<String> forms;
	t->add_plural_message("apple", forms);
	EXPECT_EQ(t->get_message_count(), 0);
	forms.push_back("pomme");
	forms.push_back("pommes");
	t->add_plural_message("apple", forms);
	EXPECT_EQ(tr_u8(t->get_message("apple")), "pomme");

	const char *warning = "Translation class doesn't handle plural messages. Calling add_plural_message() on a Translation instance is probably a mistake. \nUse a derived Translation class that handles plurals, such as TranslationPO class";
	expect_reports(capture, {
									{ warning, "", ERR_REPORT_WARNING },
									{ "Condition \"p_plural_xlated_texts.is_empty()\" is true.", "Parameter vector p_plural_xlated_texts passed in is empty.", ERR_REPORT_ERROR },
									{ warning, "", ERR_REPORT_WARNING },
							});
}

// The stored form reads back into an empty translation as the same messages in the same
// order; values that are not text become the empty name; existing messages stay.
TEST(Translation, StoredMessages) {
	Ref<Translation> t;
	t.instantiate();
	t->add_message("b", "B");
	t->add_message("a", "A");
	Dictionary stored = t->_get_messages();
	Array keys = stored.keys();
	ASSERT_EQ(keys.size(), 2);
	EXPECT_EQ(keys[0].get_type(), Variant::STRING);
	EXPECT_EQ(stored[keys[0]].get_type(), Variant::STRING_NAME);

	Ref<Translation> copy;
	copy.instantiate();
	copy->add_message("kept", "K");
	copy->add_message("a", "x");
	copy->_set_messages(stored);
	Dictionary odd;
	odd[String("seven")] = 7;
	copy->_set_messages(odd);
	Vector<String> list = copy->get_message_list();
	ASSERT_EQ(list.size(), 4);
	EXPECT_EQ(tr_u8(list[0]), "kept");
	EXPECT_EQ(tr_u8(list[1]), "a");
	EXPECT_EQ(tr_u8(list[2]), "b");
	EXPECT_EQ(tr_u8(copy->get_message("a")), "A");
	EXPECT_EQ(copy->get_message("seven"), StringName());
	EXPECT_EQ(copy->get_message_count(), 4);
}

static Ref<TranslationPO> make_po(const String &p_header) {
	Ref<TranslationPO> po;
	po.instantiate();
	po->set_plural_rule(p_header);
	return po;
}

TEST(TranslationPO, ContextsAndPlurals) {
	Ref<TranslationPO> po = make_po("Plural-Forms: nplurals=2; plural=(n != 1);");
	EXPECT_EQ(po->get_plural_forms(), 2);
	EXPECT_EQ(tr_u8(po->get_plural_rule()), "(n != 1)");

	po->add_message("Open", "Ouvrir");
	po->add_message("Open", "Ouvert", "state");
	Vector<String> forms;
	forms.push_back("%d fichier");
	forms.push_back("%d fichiers");
	po->add_plural_message("%d file", forms);

	const struct {
		const char *src;
		const char *context;
		int n; // -1: singular lookup.
		const char *expected;
	} cases[] = {
		{ "Open", "", -1, "Ouvrir" },
		{ "Open", "state", -1, "Ouvert" },
		{ "Open", "other", -1, "" },
		{ "Close", "", -1, "" },
		{ "%d file", "", 1, "%d fichier" },
		{ "%d file", "", 0, "%d fichiers" },
		{ "%d file", "", 5, "%d fichiers" },
		{ "%d file", "", 5, "%d fichiers" }, // From the cache.
		{ "%d file", "", 1, "%d fichier" },
		{ "%d file", "", -1, "%d fichier" },
		{ "%d file", "state", 2, "" },
	};
	ReportCapture capture;
	for (const auto &c : cases) {
		StringName got = c.n < 0 ? po->get_message(c.src, c.context) : po->get_plural_message(c.src, "", c.n, c.context);
		EXPECT_EQ(tr_u8(got), c.expected) << c.src << " / " << c.context << " / " << c.n;
	}
	EXPECT_EQ(capture.count(), 0u);

	EXPECT_EQ(po->get_message_count(), 3);
	Vector<String> list = po->get_message_list();
	ASSERT_EQ(list.size(), 2);
	EXPECT_EQ(tr_u8(list[0]), "Open");
	EXPECT_EQ(tr_u8(list[1]), "%d file");
}

// Every rule of the fixture, run through a catalogue, picks the form GNU gettext picks for
// n = 0..1000. Rules such as Russian's, whose branches hold parenthesised tests, are the ones
// a split at the first ":" gets wrong.
TEST(TranslationPO, PluralRulesOfRealCatalogues) {
	std::ifstream in(OZMAR_TEST_DATA "/string/plural_forms.txt");
	ASSERT_TRUE(in.good());
	std::string line;
	int rules = 0;
	while (std::getline(in, line)) {
		if (line.empty() || line[0] == '#') {
			continue;
		}
		std::istringstream fields(line);
		std::string locale, count, rule, expected;
		std::getline(fields, locale, '\t');
		std::getline(fields, count, '\t');
		std::getline(fields, rule, '\t');
		std::getline(fields, expected, '\t');

		Ref<TranslationPO> po = make_po(String(("Plural-Forms: nplurals=" + count + "; plural=" + rule + ";").c_str()));
		ASSERT_EQ(po->get_plural_forms(), std::stoi(count)) << locale;
		Vector<String> forms;
		for (int i = 0; i < po->get_plural_forms(); i++) {
			forms.push_back(String::num_int64(i));
		}
		po->add_plural_message("n", forms);
		std::string got;
		ReportCapture capture;
		for (int n = 0; n < int(expected.size()); n++) {
			got += tr_u8(po->get_plural_message("n", "", n));
		}
		EXPECT_EQ(got, expected) << locale << ": " << rule;
		// A single form is answered with the warning that the message has no plural forms.
		EXPECT_EQ(capture.count(), po->get_plural_forms() == 1 ? expected.size() : 0u) << locale;
		rules++;
	}
	EXPECT_GT(rules, 0);
}

TEST(TranslationPO, StoredMessages) {
	Ref<TranslationPO> po = make_po("Plural-Forms: nplurals=2; plural=n > 1;");
	po->add_message("a", "A");
	po->add_message("b", "B", "ctx");
	Vector<String> forms;
	forms.push_back("one");
	forms.push_back("many");
	po->add_plural_message("c", forms);

	Ref<TranslationPO> copy = make_po("Plural-Forms: nplurals=2; plural=n > 1;");
	copy->_set_messages(po->_get_messages());
	EXPECT_EQ(tr_u8(copy->get_message("a")), "A");
	EXPECT_EQ(tr_u8(copy->get_message("b", "ctx")), "B");
	EXPECT_EQ(tr_u8(copy->get_plural_message("c", "", 3)), "many");
	EXPECT_EQ(copy->get_message_count(), 3);

	// A context whose value is no dictionary is emptied; forms given as an Array are taken.
	Dictionary update;
	update[String("ctx")] = 5;
	Dictionary inner;
	Array texts;
	texts.push_back("uno");
	texts.push_back("muchos");
	inner[String("c")] = texts;
	update[String("")] = inner;
	copy->_set_messages(update);
	EXPECT_EQ(copy->get_message("b", "ctx"), StringName());
	EXPECT_EQ(copy->get_message("a"), StringName());
	EXPECT_EQ(tr_u8(copy->get_plural_message("c", "", 1)), "uno");
	EXPECT_EQ(copy->get_message_count(), 1);
}

// Erasing or replacing a message never lets the plural cache read past its list.
TEST(TranslationPO, CacheFollowsChanges) {
	Ref<TranslationPO> po = make_po("Plural-Forms: nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;");
	Vector<String> forms;
	forms.push_back("a");
	forms.push_back("b");
	forms.push_back("c");
	po->add_plural_message("x", forms);
	EXPECT_EQ(tr_u8(po->get_plural_message("x", "", 7)), "c");
	po->erase_message("x");
	EXPECT_EQ(po->get_plural_message("x", "", 7), StringName());
	po->erase_message("x", "no such context");

	ReportCapture capture;
	po->add_message("x", "single");
	EXPECT_EQ(tr_u8(po->get_plural_message("x", "", 7)), "single");
	expect_reports(capture, { { "Source string \"x\" doesn't have plural translations. Use singular translation API for such as tr(), TTR() to translate \"x\"", "", ERR_REPORT_WARNING } });
}

TEST(TranslationPO, Errors) {
	Ref<TranslationPO> po = make_po("Plural-Forms: nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;");
	po->set_locale("ru");
	ReportCapture capture;

	po->add_message("a", "A");
	po->add_message("a", "A2");
	EXPECT_EQ(tr_u8(po->get_message("a")), "A2");

	Vector<String> two;
	two.push_back("1");
	two.push_back("2");
	po->add_plural_message("b", two);
	EXPECT_EQ(po->get_message("b"), StringName());

	Vector<String> three = two;
	three.push_back("3");
	po->add_plural_message("c", three);
	po->add_plural_message("c", three);

	EXPECT_EQ(po->get_plural_message("c", "", -1), StringName());

	expect_reports(capture, {
									{ "Double translations for \"a\" under the same context \"\" for locale \"ru\".\nThere should only be one unique translation for a given string under the same context.", "", ERR_REPORT_WARNING },
									{ "Condition \"p_plural_xlated_texts.size() != plural_forms\" is true.", "Trying to add plural texts that don't match the required number of plural forms for locale \"ru\"", ERR_REPORT_ERROR },
									{ "Double translations for \"c\" under the same context \"\" for locale ru.\nThere should only be one unique translation for a given string under the same context.", "", ERR_REPORT_WARNING },
									{ "Condition \"p_n < 0\" is true. Returning: StringName()", "N passed into translation to get a plural message should not be negative. For negative numbers, use singular translation please. Search \"gettext PO Plural Forms\" online for the documentation on translating negative numbers.", ERR_REPORT_ERROR },
							});
	EXPECT_EQ(capture.reports[1].file, "core/string/translation_po.cpp");
}

// A rule that picks a form the message does not have is refused, not read past the list.
TEST(TranslationPO, RuleBeyondForms) {
	Ref<TranslationPO> po = make_po("Plural-Forms: nplurals=2; plural=n;");
	Vector<String> forms;
	forms.push_back("one");
	forms.push_back("other");
	po->add_plural_message("x", forms);
	ReportCapture capture;
	EXPECT_EQ(po->get_plural_message("x", "", 5), StringName());
	expect_reports(capture, { { "Condition \"plural_index < 0 || translation_map[p_context][p_src_text].size() < plural_index + 1\" is true. Returning: StringName()", "Plural index returned or number of plural translations is not valid. Please report this bug.", ERR_REPORT_ERROR } });
}

TEST(TranslationPO, MalformedHeaders) {
	const char *headers[] = {
		"Plural-Forms",
		"Plural-Forms: nplurals=2",
		"Plural-Forms: nplurals=0; plural=0;",
		"Plural-Forms: nplurals=2; plural;",
	};
	for (const char *header : headers) {
		Ref<TranslationPO> po;
		po.instantiate();
		ReportCapture capture;
		po->set_plural_rule(header);
		EXPECT_EQ(po->get_plural_forms(), 0) << header;
		ASSERT_EQ(capture.count(), 1u) << header;
		EXPECT_EQ(capture.reports[0].message, std::string("Invalid plural forms header \"") + header + "\".");
	}
}
