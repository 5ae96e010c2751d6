// Mangled sources of every kind must end in TK_EOF, never crash and free every node: a seeded
// mutation run over a few seed scripts, under the sanitizers of the test build. The libFuzzer
// harness beside this file runs the same checks for as long as one likes.

#include "tests/modules/qzscript/qzscript_fuzz_target.h"

#include "core/os/memory.h"
#include "tests/test_utils.h"

#include "tests/modules/qzscript/qzscript_core_test.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

static const char *seeds[] = {
	"extends Node\nclass_name Player, \"res://icon.png\"\n@export var speed: float = 4.0\nsignal hit(amount: int)\nenum State {IDLE, RUN = 2}\n",
	"func _ready():\n\tvar a := [1, 2.5, \"x\", &\"n\", ^\"p\"]\n\tfor i in range(3):\n\t\tif i % 2 == 0 and not a.is_empty():\n\t\t\tprint(i)\n\t\telif i:\n\t\t\tcontinue\n\t\telse:\n\t\t\tbreak\n",
	"func f(x):\n\tmatch x:\n\t\t[1, var y, ..]:\n\t\t\treturn y\n\t\t{\"k\": _, ..}:\n\t\t\tpass\n\t\t_:\n\t\t\treturn -x ** 2\n",
	"var hp: int = 3:\n\tset(value):\n\t\thp = clamp(value, 0, 10)\n\tget:\n\t\treturn hp\nvar l = func(a, b = 2): return a + b\n",
	"class Inner extends \"res://base.qz\".Base:\n\tconst K = {a = 1, b = 2}\n\tstatic func g() -> void:\n\t\tawait $Timer/%Node.timeout\n\t\tassert(x is Node, \"msg\")\n",
	"@tool\n@rpc(\"any_peer\", \"call_local\", 2)\nfunc r():\n\tvar s = \"\"\"multi\nline\"\"\" + '\\u00e9\\U01f600'\n\tvar n = 0x1F + 0b101 + 1_000 + .5e3\n",
};

static const char *fragments[] = { "(", ")", "[", "]", "{", "}", ":", "\n", "\n\t", "\t", "    ", "\\\n", "\"", "'", "\"\"\"", "func ", "var ", "match ", "@export ", "$", "%", "..", "->", " if ", " else ", "=", "==", "**", "not ", " in ", "0x", "1e", "_", "\r", "#", "&\"", "^\"", "\\u", "\\ud83d", "lambda", "yield", "await ", "super", "self", "class ", "enum {", "\xC3\xA9", "\xFF" };

static std::string mutate(std::mt19937 &r_random, std::string p_text) {
	const int steps = 1 + r_random() % 6;
	for (int i = 0; i < steps; i++) {
		const size_t at = p_text.empty() ? 0 : r_random() % (p_text.size() + 1);
		switch (r_random() % 5) {
			case 0: // Insert a fragment.
				p_text.insert(at, fragments[r_random() % (sizeof(fragments) / sizeof(fragments[0]))]);
				break;
			case 1: // Delete a span.
				if (at < p_text.size()) {
					p_text.erase(at, 1 + r_random() % 8);
				}
				break;
			case 2: // Duplicate a span.
				if (at < p_text.size()) {
					p_text.insert(at, p_text.substr(at, 1 + r_random() % 16));
				}
				break;
			case 3: // Replace a byte.
				if (at < p_text.size()) {
					p_text[at] = char(r_random() % 128);
				}
				break;
			default: // Cut the text short.
				p_text.resize(at);
				break;
		}
	}
	return p_text;
}

class QZScriptRobustnessTest : public QZScriptCoreTest {};

TEST_F(QZScriptRobustnessTest, MangledSourcesEndCleanly) {
	std::mt19937 random(7);
	// The process-wide tables are filled by the first parse; what is measured afterwards is the
	// parser's own memory.
	qzscript_fuzz_one(reinterpret_cast<const uint8_t *>(seeds[0]), strlen(seeds[0]));
	const uint64_t usage_before = Memory::get_static_usage();
	ReportCapture capture;
	for (int i = 0; i < 3000; i++) {
		const std::string text = mutate(random, seeds[random() % (sizeof(seeds) / sizeof(seeds[0]))]);
		capture.clear();
		ASSERT_TRUE(qzscript_fuzz_one(reinterpret_cast<const uint8_t *>(text.data()), text.size())) << text;
		// Internal consistency reports mean a parser defect, whatever the source.
		for (const CapturedReport &report : capture.reports) {
			ASSERT_EQ(report.message.find("arser bug"), std::string::npos) << report.message << "\n" << text;
		}
	}
	EXPECT_EQ(Memory::get_static_usage(), usage_before);
}
