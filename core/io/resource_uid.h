#pragma once

// The registry of resource UIDs: 64-bit numbers that name resource files independently of their
// paths, with their "uid://" text form (base 34: "a" to "y", then "0" to "8").
//
// Invariant: every UID in unique_ids is non-negative, and each maps to the UTF-8 bytes of one
// path. INVALID_ID (-1) stands for the absence of a UID everywhere in the resource system. The
// map and the random source are touched only under the registry's recursive lock.

#include "core/object/class_db.h"
#include "core/os/mutex.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

class ResourceUID : public Object {
	QZCLASS(ResourceUID, Object);

public:
	typedef int64_t ID;
	enum {
		INVALID_ID = -1,
	};

	// Name of the project's identifier cache inside the project data directory.
	static const char *CACHE_FILE;

private:
	struct Cache {
		CharString cs;
		// Entries loaded from or written to the cache file; kept for the tools that save it.
		bool saved_to_cache = false;
	};

	void *crypto = nullptr; // The seeded random generator, owned.
	Mutex mutex;
	HashMap<ID, Cache> unique_ids;
	// Entries the cache file held when it was last read or written.
	uint32_t cache_entries = 0;
	bool changed = false;

	static ResourceUID *singleton;

	Error _get_random_bytes(uint8_t *r_buffer, int p_count);

protected:
	static void _bind_methods();

public:
	static ResourceUID *get_singleton() { return singleton; }

	// Pure conversions; no lock.
	String id_to_text(ID p_id) const;
	ID text_to_id(const String &p_text) const;

	// A fresh non-negative UID that is not registered yet (not entered either), or INVALID_ID
	// when the random source fails.
	ID create_id();
	bool has_id(ID p_id) const;
	void add_id(ID p_id, const String &p_path);
	void set_id(ID p_id, const String &p_path);
	String get_id_path(ID p_id) const;
	void remove_id(ID p_id);

	// Whether the registry changed since the cache file was last read.
	bool has_changed() const { return changed; }

	// Reads the identifier cache file into an emptied registry. A file that is not there is not
	// an error; a short or oversized entry stops the reading with ERR_FILE_CORRUPT.
	Error load_from_cache();
	Error load_from_file(const String &p_path);

	void clear();

	ResourceUID();
	~ResourceUID();
};
