#include "core/string/node_path.h"

NodePath::Data::~Data() {
	reset_caches();
}

void NodePath::Data::reset_caches() {
	StringName *names = concatenated_path.exchange(nullptr, std::memory_order_acq_rel);
	if (names) {
		memdelete(names);
	}
	StringName *subnames = concatenated_subpath.exchange(nullptr, std::memory_order_acq_rel);
	if (subnames) {
		memdelete(subnames);
	}
	hash_cache_valid.store(false, std::memory_order_release);
}

void NodePath::_share(const NodePath &p_path) {
	if (!p_path.data) {
		return;
	}
	// A record whose count already reached zero is being freed: stay empty instead.
	std::atomic<uint32_t> &rc = p_path.data->refcount;
	uint32_t count = rc.load(std::memory_order_acquire);
	do {
		if (count == 0) {
			return;
		}
	} while (!rc.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire));
	data = p_path.data;
}

void NodePath::unref() {
	if (data && data->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		memdelete(data);
	}
	data = nullptr;
}

uint32_t NodePath::_compute_hash() const {
	uint32_t h = data->absolute ? 1 : 0;
	for (const StringName &name : data->path) {
		if (!name.is_empty()) {
			h = h ^ name.hash();
		}
	}
	for (const StringName &name : data->subpath) {
		if (!name.is_empty()) {
			h = h ^ name.hash();
		}
	}
	// Every thread computes the same value, so racing writers agree.
	data->hash_cache.store(h, std::memory_order_relaxed);
	data->hash_cache_valid.store(true, std::memory_order_release);
	return h;
}

StringName NodePath::get_name(int p_idx) const {
	ERR_FAIL_COND_V(!data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->path.size(), StringName());
	return data->path[p_idx];
}

StringName NodePath::get_subname(int p_idx) const {
	ERR_FAIL_COND_V(!data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->subpath.size(), StringName());
	return data->subpath[p_idx];
}

StringName NodePath::_join(const Vector<StringName> &p_names, const char *p_separator) {
	String joined;
	for (int i = 0; i < p_names.size(); i++) {
		if (i > 0) {
			joined += p_separator;
		}
		joined += String(p_names[i]);
	}
	return joined;
}

const StringName &NodePath::_cached(std::atomic<StringName *> &p_cache, const Vector<StringName> &p_names, const char *p_separator) {
	StringName *cached = p_cache.load(std::memory_order_acquire);
	if (cached) {
		return *cached;
	}
	StringName *made = memnew(StringName(_join(p_names, p_separator)));
	CRASH_COND_MSG(!made, "Out of memory");
	if (p_cache.compare_exchange_strong(cached, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
		return *made;
	}
	// Another thread published first; its value is the same name.
	memdelete(made);
	return *cached;
}

StringName NodePath::get_concatenated_names() const {
	ERR_FAIL_COND_V(!data, StringName());
	return _cached(data->concatenated_path, data->path, "/");
}

StringName NodePath::get_concatenated_subnames() const {
	ERR_FAIL_COND_V(!data, StringName());
	return _cached(data->concatenated_subpath, data->subpath, ":");
}

NodePath NodePath::rel_path_to(const NodePath &p_np) const {
	ERR_FAIL_COND_V(!is_absolute(), NodePath());
	ERR_FAIL_COND_V(!p_np.is_absolute(), NodePath());

	Vector<StringName> src_dirs = data->path;
	Vector<StringName> dst_dirs = p_np.data->path;

	int common = 0;
	while (common < src_dirs.size() && common < dst_dirs.size() && src_dirs[common] == dst_dirs[common]) {
		common++;
	}

	Vector<StringName> relpath;
	relpath.resize(src_dirs.size() + dst_dirs.size() + 1);
	StringName *w = relpath.ptrw();
	int used = 0;
	const StringName up("..");
	for (int i = common; i < src_dirs.size(); i++) {
		w[used++] = up;
	}
	for (int i = common; i < dst_dirs.size(); i++) {
		w[used++] = dst_dirs[i];
	}
	if (used == 0) {
		w[used++] = ".";
	}
	relpath.resize(used);
	return NodePath(relpath, p_np.data->subpath, false);
}

NodePath NodePath::get_as_property_path() const {
	if (!data) {
		return NodePath();
	}
	if (data->path.is_empty()) {
		return *this;
	}
	Vector<StringName> new_path;
	new_path.push_back(_join(data->path, "/"));
	new_path.append_array(data->subpath);
	return NodePath(Vector<StringName>(), new_path, false);
}

NodePath::operator String() const {
	if (!data) {
		return String();
	}
	String ret;
	if (data->absolute) {
		ret = "/";
	}
	for (int i = 0; i < data->path.size(); i++) {
		if (i > 0) {
			ret += "/";
		}
		ret += String(data->path[i]);
	}
	for (int i = 0; i < data->subpath.size(); i++) {
		ret += ":";
		ret += String(data->subpath[i]);
	}
	return ret;
}

bool NodePath::operator==(const NodePath &p_path) const {
	if (data == p_path.data) {
		return true;
	}
	if (!data || !p_path.data) {
		return false;
	}
	return data->absolute == p_path.data->absolute && data->path == p_path.data->path && data->subpath == p_path.data->subpath;
}

NodePath &NodePath::operator=(const NodePath &p_path) {
	if (this == &p_path) {
		return *this;
	}
	unref();
	_share(p_path);
	return *this;
}

void NodePath::simplify() {
	if (!data) {
		return;
	}
	if (data->refcount.load(std::memory_order_acquire) > 1) {
		Data *own = memnew(Data);
		CRASH_COND_MSG(!own, "Out of memory");
		own->path = data->path;
		own->subpath = data->subpath;
		own->absolute = data->absolute;
		own->has_slashes = data->has_slashes;
		unref();
		data = own;
	}

	Vector<StringName> &path = data->path;
	for (int i = 0; i < path.size(); i++) {
		if (path.size() == 1) {
			break;
		}
		if (path[i] == ".") {
			path.remove_at(i);
			i--;
		} else if (i > 0 && path[i] == ".." && path[i - 1] != "." && path[i - 1] != "..") {
			path.remove_at(i - 1);
			path.remove_at(i - 1);
			i -= 2;
			if (path.is_empty()) {
				path.push_back(".");
				break;
			}
		}
	}
	data->reset_caches();
}

NodePath NodePath::simplified() const {
	NodePath np = *this;
	np.simplify();
	return np;
}

NodePath::NodePath(const Vector<StringName> &p_path, bool p_absolute) {
	if (p_path.is_empty()) {
		return;
	}
	data = memnew(Data);
	CRASH_COND_MSG(!data, "Out of memory");
	data->path = p_path;
	data->absolute = p_absolute;
	data->has_slashes = true;
}

NodePath::NodePath(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute) {
	if (p_path.is_empty() && p_subpath.is_empty()) {
		return;
	}
	data = memnew(Data);
	CRASH_COND_MSG(!data, "Out of memory");
	data->path = p_path;
	data->subpath = p_subpath;
	data->absolute = p_absolute;
	data->has_slashes = true;
}

NodePath::NodePath(const NodePath &p_path) {
	_share(p_path);
}

NodePath::NodePath(const String &p_path) {
	const int len = p_path.length();
	if (len == 0) {
		return;
	}
	const char32_t *text = p_path.get_data();
	const bool absolute = text[0] == '/';

	int names_end = len;
	for (int i = 0; i < len; i++) {
		if (text[i] == ':') {
			names_end = i;
			break;
		}
	}

	Vector<StringName> subpath;
	if (names_end < len) {
		int from = names_end + 1;
		for (int i = from; i <= len; i++) {
			if (i < len && text[i] != ':') {
				continue;
			}
			if (i == from) {
				if (i == len) {
					break; // A trailing ":" is allowed.
				}
				ERR_FAIL_MSG("Invalid NodePath '" + p_path + "'.");
			}
			subpath.push_back(StringName(String(text + from, i - from)));
			from = i + 1;
		}
	}

	// First walk: count the names so the vector is sized once.
	const int start = absolute ? 1 : 0;
	int count = 0;
	bool has_slashes = false;
	bool in_name = false;
	for (int i = start; i < names_end; i++) {
		if (text[i] == '/') {
			has_slashes = true;
			in_name = false;
		} else if (!in_name) {
			in_name = true;
			count++;
		}
	}

	if (count == 0 && !absolute && subpath.is_empty()) {
		return;
	}

	data = memnew(Data);
	CRASH_COND_MSG(!data, "Out of memory");
	data->absolute = absolute;
	data->has_slashes = has_slashes;
	data->subpath = subpath;
	if (count == 0) {
		return;
	}

	data->path.resize(count);
	StringName *w = data->path.ptrw();
	int n = 0;
	int from = -1;
	for (int i = start; i <= names_end; i++) {
		if (i == names_end || text[i] == '/') {
			if (from >= 0) {
				w[n++] = StringName(String(text + from, i - from));
				from = -1;
			}
		} else if (from < 0) {
			from = i;
		}
	}
}
