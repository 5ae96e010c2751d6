#include "core/string/print_string.h"

#include "core/os/os.h"

#include <cstdio>

static PrintHandlerRecord *print_handler_list = nullptr;

bool _print_line_enabled = true;
bool _print_error_enabled = true;

void add_print_handler(PrintHandlerRecord *p_handler) {
	global_lock();
	// A record linked twice would point at itself and every walk would loop.
	PrintHandlerRecord *prev = nullptr;
	for (PrintHandlerRecord *l = print_handler_list; l; prev = l, l = l->next) {
		if (l == p_handler) {
			if (prev) {
				prev->next = l->next;
			} else {
				print_handler_list = l->next;
			}
			break;
		}
	}
	p_handler->next = print_handler_list;
	print_handler_list = p_handler;
	global_unlock();
}

void remove_print_handler(const PrintHandlerRecord *p_handler) {
	global_lock();
	PrintHandlerRecord *prev = nullptr;
	PrintHandlerRecord *l = print_handler_list;
	while (l) {
		if (l == p_handler) {
			if (prev) {
				prev->next = l->next;
			} else {
				print_handler_list = l->next;
			}
			break;
		}
		prev = l;
		l = l->next;
	}
	global_unlock();
	ERR_FAIL_COND(l == nullptr);
}

static void _call_print_handlers(const String &p_string, bool p_error, bool p_rich) {
	global_lock();
	for (PrintHandlerRecord *l = print_handler_list; l; l = l->next) {
		l->printfunc(l->userdata, p_string, p_error, p_rich);
	}
	global_unlock();
}

// Through the OS layer (its loggers) once it exists; straight to the stream before that.
static void _os_print(FILE *p_stream, const String &p_string, bool p_rich = false) {
	CharString utf8 = p_string.utf8();
	if (OS *os = OS::get_singleton()) {
		if (p_stream == stderr) {
			os->printerr("%s\n", utf8.get_data());
		} else if (p_rich) {
			os->print_rich("%s\n", utf8.get_data());
		} else {
			os->print("%s\n", utf8.get_data());
		}
		return;
	}
	fprintf(p_stream, "%s\n", utf8.get_data());
}

void print_line(const String &p_string) {
	if (!_print_line_enabled) {
		return;
	}
	_os_print(stdout, p_string);
	_call_print_handlers(p_string, false, false);
}

void print_error(const String &p_string) {
	if (!_print_error_enabled) {
		return;
	}
	_os_print(stderr, p_string);
	_call_print_handlers(p_string, true, false);
}

// Tags of print_rich and their terminal sequences, in replacement order: the style tags, then
// each colour column with its closing tag.
struct RichTag {
	const char *tag;
	const char *sequence;
};

static const RichTag rich_style_tags[] = {
	{ "[b]", "\x1b[1m" },
	{ "[/b]", "\x1b[22m" },
	{ "[i]", "\x1b[3m" },
	{ "[/i]", "\x1b[23m" },
	{ "[u]", "\x1b[4m" },
	{ "[/u]", "\x1b[24m" },
	{ "[s]", "\x1b[9m" },
	{ "[/s]", "\x1b[29m" },
	{ "[indent]", "    " },
	{ "[/indent]", "" },
	{ "[code]", "\x1b[2m" },
	{ "[/code]", "\x1b[22m" },
	{ "[url]", "" },
	{ "[/url]", "" },
	{ "[center]", "\n\t\t\t" },
	{ "[/center]", "" },
	{ "[right]", "\n\t\t\t\t\t\t" },
	{ "[/right]", "" },
};
static_assert(sizeof(rich_style_tags) / sizeof(rich_style_tags[0]) == 18, "nine style tags, each opened and closed");

// Foreground and background parameters of each colour; "[fgcolor=" sets both.
struct RichColor {
	const char *name;
	const char *fg;
	const char *bg;
};

static const RichColor rich_colors[] = {
	{ "black", "30", "40" },
	{ "red", "91", "101" },
	{ "green", "92", "102" },
	{ "lime", "92", "102" },
	{ "yellow", "93", "103" },
	{ "blue", "94", "104" },
	{ "magenta", "95", "105" },
	{ "pink", "38;5;218", "48;5;218" },
	{ "purple", "38;5;98", "48;5;98" },
	{ "cyan", "96", "106" },
	{ "white", "97", "107" },
	{ "orange", "38;5;208", "48;5;208" },
	{ "gray", "90", "100" },
};
static_assert(sizeof(rich_colors) / sizeof(rich_colors[0]) == 13, "the thirteen colour names of the markup");

// Replaces every occurrence of p_key, left to right, without rescanning replaced text.
static String _replace_all(const String &p_text, const String &p_key, const String &p_with) {
	const int key_len = p_key.length();
	const int len = p_text.length();
	const char32_t *src = p_text.get_data();
	const char32_t *key = p_key.get_data();
	String result;
	int copied = 0;
	for (int i = 0; i + key_len <= len;) {
		if (memcmp(src + i, key, sizeof(char32_t) * key_len) == 0) {
			result += String(src + copied, i - copied);
			result += p_with;
			i += key_len;
			copied = i;
		} else {
			i++;
		}
	}
	if (copied == 0) {
		return p_text;
	}
	result += String(src + copied, len - copied);
	return result;
}

static String _rich_to_terminal(const String &p_string) {
	// Every tag opens with "[" and no sequence brings one back in, so text without it is done.
	bool has_tag = false;
	for (const char32_t *c = p_string.get_data(); *c; c++) {
		if (*c == '[') {
			has_tag = true;
			break;
		}
	}
	if (!has_tag) {
		return p_string;
	}
	String text = p_string;
	for (const RichTag &t : rich_style_tags) {
		text = _replace_all(text, t.tag, t.sequence);
	}
	const String esc = String("\x1b[");
	static const char *const kinds[] = { "color", "bgcolor", "fgcolor" };
	static const char *const closers[] = { "39", "49", "39;49" };
	for (int kind = 0; kind < 3; kind++) {
		for (const RichColor &c : rich_colors) {
			String params = kind == 0 ? String(c.fg) : (kind == 1 ? String(c.bg) : String(c.fg) + ";" + String(c.bg));
			text = _replace_all(text, String("[") + kinds[kind] + "=" + c.name + "]", esc + params + "m");
		}
		text = _replace_all(text, String("[/") + kinds[kind] + "]", esc + closers[kind] + "m");
	}
	return text;
}

void print_rich(const String &p_string) {
	if (!_print_line_enabled) {
		return;
	}
	_os_print(stdout, _rich_to_terminal(p_string), true);
	_call_print_handlers(p_string, false, true);
}

bool is_print_verbose_enabled() {
	OS *os = OS::get_singleton();
	return os && os->is_stdout_verbose();
}

void print_verbose(const String &p_string) {
	if (is_print_verbose_enabled()) {
		print_line(p_string);
	}
}
