#include "core/string/string_name.h"

#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/os/mutex.h"
#include "core/templates/sort_array.h"
#include "core/templates/vector.h"

#include <cstdarg>
#include <cstdio>

typedef BinaryMutex NameTableMutex;
typedef MutexLock<NameTableMutex> NameTableLock;

// Guards the bucket heads and chain links; held while a name is looked up or unlinked.
static NameTableMutex name_table_mutex;

StringName::_Data *StringName::_table[STRING_TABLE_LEN];
bool StringName::configured = false;
bool StringName::debug_stringname = false;

// djb2 over Latin-1 bytes: the same value String::hash gives for the String made from them.
static uint32_t _hash_text(const char *p_text) {
	uint32_t hash = 5381;
	for (const unsigned char *c = reinterpret_cast<const unsigned char *>(p_text); *c; c++) {
		hash = hash * 33u + *c;
	}
	return hash;
}

static uint32_t _hash_text(const String &p_text) {
	return p_text.hash();
}

static bool _text_equals(const char *p_entry_cname, const String &p_entry_name, const char *p_text) {
	return p_entry_cname ? strcmp(p_entry_cname, p_text) == 0 : p_entry_name == p_text;
}

static bool _text_equals(const char *p_entry_cname, const String &p_entry_name, const String &p_text) {
	return p_entry_cname ? p_text == p_entry_cname : p_entry_name == p_text;
}

bool StringName::_ref_if_alive(std::atomic<uint32_t> &p_count) {
	uint32_t count = p_count.load(std::memory_order_acquire);
	do {
		if (count == 0) {
			return false;
		}
	} while (!p_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire));
	return true;
}

// Start-up calls this on the main thread before any name is made.
void StringName::setup() {
	if (unlikely(configured)) {
		// Debugger tools match this report by its line, so it stays fixed whatever the file looks like.
		print_error_report("setup", "core/string/string_name.cpp", 56, "Condition \"configured\" is true.", "", false, ERR_REPORT_ERROR);
		return;
	}
	for (int i = 0; i < STRING_TABLE_LEN; i++) {
		_table[i] = nullptr;
	}
	configured = true;
}

template <typename T>
void StringName::_intern(const T &p_text, uint32_t p_hash, const char *p_static_text, bool p_static) {
	const uint32_t idx = p_hash & STRING_TABLE_MASK;

	NameTableLock lock(name_table_mutex);
	for (_Data *d = _table[idx]; d; d = d->next) {
		if (d->hash != p_hash || !_text_equals(d->cname, d->name, p_text)) {
			continue;
		}
		if (!_ref_if_alive(d->refcount)) {
			// Its last name is being released: a fresh entry takes over the text.
			break;
		}
		if (p_static) {
			d->static_count.fetch_add(1, std::memory_order_relaxed);
		}
		if (unlikely(debug_stringname)) {
			d->debug_references++;
		}
		_data = d;
		return;
	}

	_Data *d = memnew(_Data);
	// Callers have no error path; a name that silently stayed empty would break equality.
	CRASH_COND_MSG(!d, "Out of memory");
	d->refcount.store(1, std::memory_order_relaxed);
	d->static_count.store(p_static ? 1 : 0, std::memory_order_relaxed);
	if (p_static_text) {
		d->cname = p_static_text;
	} else {
		d->name = String(p_text);
	}
	d->idx = idx;
	d->hash = p_hash;
	d->next = _table[idx];
	if (unlikely(debug_stringname)) {
		// Kept alive until cleanup so that the ranking lists it.
		_ref_if_alive(d->refcount);
		d->static_count.fetch_add(1, std::memory_order_relaxed);
	}
	if (d->next) {
		d->next->prev = d;
	}
	_table[idx] = d;
	_data = d;
}

StringName::StringName(const String &p_name) {
	ERR_FAIL_COND(!configured);
	if (p_name.is_empty()) {
		return;
	}
	_intern(p_name, _hash_text(p_name), nullptr, false);
}

StringName::StringName(const char *p_name) {
	ERR_FAIL_COND(!configured);
	if (!p_name || !p_name[0]) {
		return;
	}
	_intern(p_name, _hash_text(p_name), nullptr, false);
}

StringName::StringName(const StaticNameText &p_static_string, bool p_static) {
	ERR_FAIL_COND(!configured);
	ERR_FAIL_COND(!p_static_string.ptr || !p_static_string.ptr[0]);
	_intern(p_static_string.ptr, _hash_text(p_static_string.ptr), p_static_string.ptr, p_static);
}

StringName::StringName(const char *p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (!p_name || !p_name[0]) {
		return;
	}
	_intern(p_name, _hash_text(p_name), p_name, p_static);
}

void StringName::_share(const StringName &p_name) {
	if (p_name._data && _ref_if_alive(p_name._data->refcount)) {
		_data = p_name._data;
	}
}

StringName::StringName(const StringName &p_name) {
	ERR_FAIL_COND(!configured);
	_share(p_name);
}

StringName &StringName::operator=(const StringName &p_name) {
	if (_data == p_name._data) {
		return *this;
	}
	ERR_FAIL_COND_V(!configured, *this);
	unref();
	_share(p_name);
	return *this;
}

void StringName::unref() {
	ERR_FAIL_COND(!configured);
	if (_data && _data->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		_release_last();
	}
	_data = nullptr;
}

void StringName::_release_last() {
	_Data *d = _data;
	bool static_leak = false;
	bool bad_head = false;
	String text;
	{
		NameTableLock lock(name_table_mutex);
		if (d->static_count.load(std::memory_order_relaxed) != 0) {
			static_leak = true;
			text = d->get_name();
		}
		if (d->prev) {
			d->prev->next = d->next;
		} else if (_table[d->idx] == d) {
			_table[d->idx] = d->next;
		} else {
			// Not reachable from its bucket: moving the head would drop the real chain.
			bad_head = true;
		}
		if (d->next) {
			d->next->prev = d->prev;
		}
		memdelete(d);
	}
	// Reports run the error handlers under the global lock; never call them while holding the
	// table's lock, which a handler making a name would need.
	if (static_leak) {
		ERR_PRINT("BUG: Unreferenced static string to 0: " + text);
	}
	if (bad_head) {
		ERR_PRINT("BUG!");
	}
}

bool StringName::operator==(const String &p_name) const {
	if (!_data) {
		return p_name.is_empty();
	}
	return _text_equals(_data->cname, _data->name, p_name);
}

bool StringName::operator==(const char *p_name) const {
	if (!_data) {
		return !p_name || !p_name[0];
	}
	if (!p_name) {
		return false;
	}
	return _text_equals(_data->cname, _data->name, p_name);
}

// Code point at p_index of an entry's text, 0 past its end.
static _FORCE_INLINE_ uint32_t _char_at(const char *p_cname, const char32_t *p_name, int p_index) {
	return p_cname ? uint32_t(static_cast<unsigned char>(p_cname[p_index])) : uint32_t(p_name[p_index]);
}

bool StringName::AlphCompare::compare(const StringName &l, const StringName &r) {
	const char *lc = l._data ? l._data->cname : nullptr;
	const char *rc = r._data ? r._data->cname : nullptr;
	// An empty String still reads as one terminating 0, so the empty name is the empty text.
	static const char32_t empty[1] = { 0 };
	const char32_t *ln = (l._data && !lc) ? l._data->name.get_data() : empty;
	const char32_t *rn = (r._data && !rc) ? r._data->name.get_data() : empty;
	for (int i = 0;; i++) {
		uint32_t a = _char_at(lc, ln, i);
		uint32_t b = _char_at(rc, rn, i);
		if (a != b) {
			return a < b;
		}
		if (a == 0) {
			return false;
		}
	}
}

static String _fmt(const char *p_format, ...) __attribute__((format(printf, 1, 2)));
static String _fmt(const char *p_format, ...) {
	char buffer[256];
	va_list args;
	va_start(args, p_format);
	vsnprintf(buffer, sizeof(buffer), p_format, args);
	va_end(args);
	return String(buffer);
}

void StringName::cleanup() {
	struct DebugReferencesDescending {
		bool operator()(const _Data *a, const _Data *b) const { return a->debug_references > b->debug_references; }
	};

	// Lines are gathered under the lock and printed after it: print handlers take the global
	// lock and may make names.
	Vector<String> lines;
	{
		NameTableLock lock(name_table_mutex);
		if (debug_stringname) {
			Vector<_Data *> data;
			for (int i = 0; i < STRING_TABLE_LEN; i++) {
				for (_Data *d = _table[i]; d; d = d->next) {
					data.push_back(d);
				}
			}
			lines.push_back("\nStringName reference ranking (from most to least referenced):\n");
			data.sort_custom<DebugReferencesDescending>();
			int never = 0;
			int rarely = 0;
			for (int i = 0; i < data.size(); i++) {
				const _Data *d = data[i];
				lines.push_back(_fmt("%d: ", i + 1) + d->get_name() + _fmt(" - %u", d->debug_references));
				if (d->debug_references == 0) {
					never++;
				} else if (d->debug_references < 5) {
					rarely++;
				}
			}
			const int total = data.size();
			const float never_pct = total ? float(never) / float(total) * 100.0f : 0.0f;
			const float rarely_pct = total ? float(rarely) / float(total) * 100.0f : 0.0f;
			lines.push_back(_fmt("\nOut of %d StringNames, %d StringNames were never referenced during this run (0 times) (%.2f%%).", total, never, double(never_pct)));
			lines.push_back(_fmt("Out of %d StringNames, %d StringNames were rarely referenced during this run (1-4 times) (%.2f%%).", total, rarely, double(rarely_pct)));
		}

		const bool verbose = is_print_verbose_enabled();
		int lost_strings = 0;
		for (int i = 0; i < STRING_TABLE_LEN; i++) {
			while (_table[i]) {
				_Data *d = _table[i];
				if (d->refcount.load(std::memory_order_relaxed) != d->static_count.load(std::memory_order_relaxed)) {
					lost_strings++;
					if (verbose) {
						lines.push_back("Orphan StringName: " + d->get_name());
					}
				}
				_table[i] = d->next;
				memdelete(d);
			}
		}
		if (lost_strings && verbose) {
			lines.push_back(_fmt("StringName: %d unclaimed string names at exit.", lost_strings));
		}
		configured = false;
	}
	for (const String &line : lines) {
		print_line(line);
	}
}

bool StringName::validate() {
	NameTableLock lock(name_table_mutex);
	for (int i = 0; i < STRING_TABLE_LEN; i++) {
		const _Data *prev = nullptr;
		for (const _Data *d = _table[i]; d; prev = d, d = d->next) {
			if (d->prev != prev || d->idx != uint32_t(i) || (d->hash & STRING_TABLE_MASK) != d->idx) {
				return false;
			}
			if (!d->cname && d->name.is_empty()) {
				return false;
			}
		}
	}
	return true;
}

StaticStringName::~StaticStringName() {
	if (StringName::configured && name._data) {
		name._data->static_count.fetch_sub(1, std::memory_order_relaxed);
	}
}

StringName _scs_create(const char *p_chr, bool p_static) {
	return (p_chr && p_chr[0]) ? StringName(StaticNameText(p_chr), p_static) : StringName();
}
