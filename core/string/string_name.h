#pragma once

// Interned names: every text is stored once in a process-wide table and shared by each name
// that spells it, so equality and hashing never look at the text.
//
// Invariant: the table has 65,536 buckets chosen by the low 16 bits of the text's djb2 hash;
// each bucket is a doubly linked chain (head has no previous entry) and every entry of a
// chain has that bucket as its index. For a given text at most one entry with a non-zero
// reference count is linked; an entry whose count has fallen to zero is never shared again
// and is unlinked by the thread that released it. The empty text never gets an entry: the
// empty name is a null pointer. An entry's static reference count never exceeds its
// reference count while names still hold it. The table's mutex guards the bucket heads, the
// chain links, entry creation and unlinking; reference counts are atomic and change without
// it.

#include "core/string/ustring.h"

#include <atomic>

// Constant text handed to the static constructor; it must outlive every name made from it.
struct StaticNameText {
	const char *ptr = nullptr;
	StaticNameText() {}
	StaticNameText(const char *p_ptr)
		: ptr(p_ptr) {}
};

class StringName {
	friend struct StringNameInspector;
	friend class StaticStringName;

	enum {
		STRING_TABLE_BITS = 16,
		STRING_TABLE_LEN = 1 << STRING_TABLE_BITS,
		STRING_TABLE_MASK = STRING_TABLE_LEN - 1,
	};

	struct _Data {
		std::atomic<uint32_t> refcount{ 0 };
		std::atomic<uint32_t> static_count{ 0 };
		const char *cname = nullptr;   // Not owned; set only for entries made from static text.
		String name;				   // Empty for entries that have static text.
		uint32_t debug_references = 0; // Changed only under the table lock.
		uint32_t idx = 0;
		uint32_t hash = 0;
		_Data *prev = nullptr;
		_Data *next = nullptr;

		String get_name() const { return cname ? String(cname) : name; }
	};

	static _Data *_table[STRING_TABLE_LEN];
	static bool configured;
	static bool debug_stringname;

	_Data *_data = nullptr;

	// Raises a count unless it is zero (an entry being released); false when refused.
	static bool _ref_if_alive(std::atomic<uint32_t> &p_count);
	void _share(const StringName &p_name);
	void _release_last();
	template <typename T>
	void _intern(const T &p_text, uint32_t p_hash, const char *p_static_text, bool p_static);

public:
	// Sorts names by their text, code point by code point; a prefix sorts first.
	struct AlphCompare {
		static bool compare(const StringName &l, const StringName &r);
		_FORCE_INLINE_ bool operator()(const StringName &l, const StringName &r) const { return compare(l, r); }
	};

	// Identity comparisons: same entry, or entry address order (stable, not alphabetical).
	_FORCE_INLINE_ bool operator==(const StringName &p_name) const { return _data == p_name._data; }
	_FORCE_INLINE_ bool operator!=(const StringName &p_name) const { return _data != p_name._data; }
	_FORCE_INLINE_ bool operator<(const StringName &p_name) const { return uintptr_t(_data) < uintptr_t(p_name._data); }

	// Text comparisons; the empty name equals the empty text.
	bool operator==(const String &p_name) const;
	bool operator==(const char *p_name) const;
	bool operator!=(const String &p_name) const { return !(*this == p_name); }
	bool operator!=(const char *p_name) const { return !(*this == p_name); }

	// The cached djb2 hash of the text; 0 for the empty name.
	_FORCE_INLINE_ uint32_t hash() const { return _data ? _data->hash : 0; }
	bool is_empty() const { return !_data || (!_data->cname && _data->name.is_empty()); }

	operator String() const { return _data ? _data->get_name() : String(); }

	// Drops this name's reference; the entry is unlinked and freed when it was the last.
	void unref();

	StringName &operator=(const StringName &p_name);
	StringName(const StringName &p_name);
	StringName(const String &p_name);
	// Latin-1 text, copied into the entry.
	StringName(const char *p_name);
	// Constant text kept by pointer; p_static marks a name that lives until cleanup.
	StringName(const StaticNameText &p_static_string, bool p_static = false);
	StringName(const char *p_name, bool p_static);
	StringName() {}
	_FORCE_INLINE_ ~StringName() {
		if (likely(configured) && _data) {
			unref();
		}
	}

	static void setup();
	// Frees every entry; names still alive afterwards do nothing when destroyed.
	static void cleanup();
	// With the flag on, every entry survives until cleanup, which prints a usage ranking.
	static void set_debug_stringnames(bool p_enabled) { debug_stringname = p_enabled; }
	// Walks every chain and checks links, bucket indexes and counts; for tests and debugging.
	static bool validate();
};

StringName _scs_create(const char *p_chr, bool p_static = false);

// What SNAME keeps in a function-local static: a name made once from constant text, holding a
// static reference that lasts until cleanup. Destroyed while the table is still up (static
// objects end before a cleanup that a static destructor runs, or without any cleanup at exit), it
// gives that static reference back first: the entry is then freed quietly, and the report stays
// for names released more often than they were taken.
class StaticStringName {
	StringName name;

public:
	explicit StaticStringName(const char *p_text) :
			name(_scs_create(p_text, true)) {}
	~StaticStringName();
	const StringName &get() const { return name; }
};

// A function-local static name made once from constant text; looking it up again costs nothing.
#define SNAME(m_arg) ([]() -> const StringName & { static const StaticStringName sname(m_arg); return sname.get(); })()
