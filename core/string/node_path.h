#pragma once

// A path to a node, and optionally to a property of it: names separated by "/" (absolute when
// it starts with "/"), then sub-names each introduced by ":".
//
// Invariant: the empty path has no record; a record, once shared, never changes except for
// its lazy caches (the two joined names and the hash), which always hold either nothing or
// the one value every thread would compute. Only simplify() rewrites a record, and only one
// that no other path shares. The caches are published with atomic stores, so paths sharing a
// record may be read from several threads at once.

#include "core/string/string_name.h"
#include "core/templates/vector.h"

#include <atomic>

class NodePath {
	struct Data {
		std::atomic<uint32_t> refcount{ 1 };
		Vector<StringName> path;
		Vector<StringName> subpath;
		// Built on first request; the first published value wins and later ones are dropped.
		std::atomic<StringName *> concatenated_path{ nullptr };
		std::atomic<StringName *> concatenated_subpath{ nullptr };
		bool absolute = false;
		bool has_slashes = false;
		std::atomic<bool> hash_cache_valid{ false };
		std::atomic<uint32_t> hash_cache{ 0 };

		~Data();
		void reset_caches();
	};

	Data *data = nullptr;

	void _share(const NodePath &p_path);
	void unref();
	uint32_t _compute_hash() const;
	static StringName _join(const Vector<StringName> &p_names, const char *p_separator);
	static const StringName &_cached(std::atomic<StringName *> &p_cache, const Vector<StringName> &p_names, const char *p_separator);

public:
	bool is_absolute() const { return data && data->absolute; }
	int get_name_count() const { return data ? data->path.size() : 0; }
	StringName get_name(int p_idx) const;
	int get_subname_count() const { return data ? data->subpath.size() : 0; }
	StringName get_subname(int p_idx) const;

	// Names joined by "/" (no leading "/"), sub-names joined by ":"; cached in the record.
	StringName get_concatenated_names() const;
	StringName get_concatenated_subnames() const;

	// The relative path from this absolute path to another absolute one.
	NodePath rel_path_to(const NodePath &p_np) const;
	// The whole path as sub-names of a path with no names: "a/b:c" becomes ":a/b:c".
	NodePath get_as_property_path() const;

	// Hash of the names, ignoring their order; equality tells such paths apart.
	uint32_t hash() const {
		if (!data) {
			return 0;
		}
		if (likely(data->hash_cache_valid.load(std::memory_order_acquire))) {
			return data->hash_cache.load(std::memory_order_relaxed);
		}
		return _compute_hash();
	}

	operator String() const;
	bool is_empty() const { return data == nullptr; }

	bool operator==(const NodePath &p_path) const;
	bool operator!=(const NodePath &p_path) const { return !(*this == p_path); }
	NodePath &operator=(const NodePath &p_path);

	// Removes "." names and "name/.." pairs; a path sharing its record takes its own first.
	void simplify();
	NodePath simplified() const;

	NodePath(const Vector<StringName> &p_path, bool p_absolute);
	NodePath(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute);
	NodePath(const NodePath &p_path);
	NodePath(const String &p_path);
	NodePath() {}
	~NodePath() { unref(); }
};
