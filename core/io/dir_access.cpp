#include "core/io/dir_access.h"

DirAccess::CreateFunc DirAccess::create_func[ACCESS_MAX] = {};

// ---------------------------------------------------------------------------------------------
// Creation and paths.

void DirAccess::set_create_func(AccessType p_access, CreateFunc p_func) {
	ERR_FAIL_INDEX(p_access, ACCESS_MAX);
	create_func[p_access] = p_func;
}

Ref<DirAccess> DirAccess::create(AccessType p_access) {
	ERR_FAIL_INDEX_V(p_access, ACCESS_MAX, Ref<DirAccess>());
	if (!create_func[p_access]) {
		return Ref<DirAccess>();
	}
	Ref<DirAccess> da = create_func[p_access]();
	if (da.is_valid()) {
		da->access_kind = p_access;
		if (p_access == ACCESS_RESOURCES) {
			da->change_dir("res://");
		} else if (p_access == ACCESS_USERDATA) {
			da->change_dir("user://");
		}
	}
	return da;
}

Ref<DirAccess> DirAccess::create_by_path(const String &p_path) {
	if (p_path.begins_with("res://")) {
		return create(ACCESS_RESOURCES);
	}
	if (p_path.begins_with("user://")) {
		return create(ACCESS_USERDATA);
	}
	return create(ACCESS_FILESYSTEM);
}

Ref<DirAccess> DirAccess::open(const String &p_path, Error *r_error) {
	Ref<DirAccess> da = create_by_path(p_path);
	ERR_FAIL_COND_V_MSG(da.is_null(), nullptr, "Cannot create DirAccess for path '" + p_path + "'.");

	const Error err = da->change_dir(p_path);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return Ref<DirAccess>();
	}
	return da;
}

bool DirAccess::exists(const String &p_dir) {
	Ref<DirAccess> da = create_by_path(p_dir);
	return da.is_valid() && da->change_dir(p_dir) == OK;
}

String DirAccess::resolve_path(const String &p_path) const {
	if (access_kind == ACCESS_RESOURCES) {
		if (FileAccess::has_resource_root() && p_path.begins_with("res://")) {
			const String resource_path = FileAccess::get_resource_root();
			if (!resource_path.is_empty()) {
				return p_path.replace_first("res:/", resource_path);
			}
			return p_path.replace_first("res://", "");
		}
	} else if (access_kind == ACCESS_USERDATA) {
		if (p_path.begins_with("user://")) {
			const String data_dir = FileAccess::get_user_root();
			if (!data_dir.is_empty()) {
				return p_path.replace_first("user:/", data_dir);
			}
			return p_path.replace_first("user://", "");
		}
	}
	return p_path;
}

String DirAccess::get_root_path() const {
	switch (access_kind) {
		case ACCESS_RESOURCES:
			return FileAccess::get_resource_root();
		case ACCESS_USERDATA:
			return FileAccess::get_user_root();
		default:
			return String();
	}
}

// ---------------------------------------------------------------------------------------------
// Defaults built on the directory class's own operations.

int DirAccess::get_current_drive() {
	const String path = get_current_dir(true).to_lower();
	const int count = get_drive_count();
	for (int i = 0; i < count; i++) {
		if (path.begins_with(get_drive(i).to_lower())) {
			return i;
		}
	}
	return 0;
}

Error DirAccess::make_dir_recursive(String p_dir) {
	if (p_dir.length() < 1) {
		return OK;
	}

	String full_dir = p_dir.is_relative_path() ? get_current_dir(true).plus_file(p_dir) : p_dir;
	full_dir = full_dir.replace("\\", "/");

	// The part of the path that is never created.
	String base;
	if (full_dir.begins_with("res://")) {
		base = "res://";
	} else if (full_dir.begins_with("user://")) {
		base = "user://";
	} else if (full_dir.begins_with("//")) {
		// A network share: "//host/share/".
		int pos = full_dir.find("/", 2);
		ERR_FAIL_COND_V(pos < 0, ERR_INVALID_PARAMETER);
		pos = full_dir.find("/", pos + 1);
		ERR_FAIL_COND_V(pos < 0, ERR_INVALID_PARAMETER);
		base = full_dir.substr(0, pos + 1);
	} else if (full_dir.begins_with("/")) {
		base = "/";
	} else if (full_dir.contains(":/")) {
		base = full_dir.substr(0, full_dir.find(":/") + 2);
	} else {
		ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}

	full_dir = full_dir.replace_first(base, "").simplify_path();
	const Vector<String> subdirs = full_dir.split("/", false);

	String curpath = base;
	for (int i = 0; i < subdirs.size(); i++) {
		curpath = curpath.plus_file(subdirs[i]);
		const Error err = make_dir(curpath);
		if (err != OK && err != ERR_ALREADY_EXISTS) {
			ERR_FAIL_V_MSG(err, "Could not create directory: " + curpath);
		}
	}
	return OK;
}

Error DirAccess::remove_contents_recursive() {
	Vector<String> dirs;
	Vector<String> files;
	list_dir_begin();
	for (String n = get_next(); !n.is_empty(); n = get_next()) {
		if (n == "." || n == "..") {
			continue;
		}
		// A link is removed itself: following it would empty a directory outside this tree.
		if (current_is_dir() && !is_symlink(get_current_dir(true).plus_file(n))) {
			dirs.push_back(n);
		} else {
			files.push_back(n);
		}
	}
	list_dir_end();

	for (int i = 0; i < dirs.size(); i++) {
		Error err = change_dir(dirs[i]);
		if (err != OK) {
			return err;
		}
		err = remove_contents_recursive();
		if (err != OK) {
			change_dir("..");
			return err;
		}
		err = change_dir("..");
		if (err != OK) {
			return err;
		}
		err = remove(get_current_dir(true).plus_file(dirs[i]));
		if (err != OK) {
			return err;
		}
	}

	for (int i = 0; i < files.size(); i++) {
		const Error err = remove(get_current_dir(true).plus_file(files[i]));
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

Error DirAccess::copy(String p_from, String p_to, int p_chmod_flags) {
	Error err;
	Ref<FileAccess> fsrc = FileAccess::open(p_from, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Failed to open " + p_from);
	// Written beside the destination and moved over it at the close: a destination that refuses
	// bytes keeps its old content, and a file copied onto itself keeps its bytes.
	Ref<FileAccess> fdst = FileAccess::open_for_save(p_to, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Failed to open " + p_to);

	err = _copy_contents(fsrc.ptr(), fdst.ptr());
	// The destination first: its close tells whether everything written arrived, and moves it
	// into place only then.
	const Error close_err = fdst->close();
	if (err == OK) {
		err = close_err;
	}
	fdst.unref();
	fsrc.unref();

	if (err == OK && p_chmod_flags != -1) {
		err = FileAccess::set_unix_permissions(p_to, p_chmod_flags);
		// A destination without permissions (inside a pack) still got its bytes.
		if (err == ERR_UNAVAILABLE) {
			err = OK;
		}
	}
	return err;
}

Error DirAccess::_copy_contents(FileAccess *from, FileAccess *to) {
	from->seek_end(0);
	uint64_t size = from->get_position();
	from->seek(0);

	// Moved in blocks rather than byte by byte; a source that ends early gives its error
	// (ERR_FILE_EOF), a destination that refuses bytes gives ERR_FILE_CANT_WRITE.
	constexpr uint64_t BLOCK = 65536;
	Vector<uint8_t> buffer;
	ERR_FAIL_COND_V(buffer.resize(int(BLOCK)) != OK, ERR_OUT_OF_MEMORY);
	uint8_t *bytes = buffer.ptrw();
	while (size > 0) {
		if (from->get_error() != OK) {
			return from->get_error();
		}
		if (to->get_error() != OK) {
			return to->get_error();
		}
		const uint64_t want = size < BLOCK ? size : BLOCK;
		uint64_t got = from->get_buffer(bytes, want);
		if (got > want) {
			got = 0;
		}
		to->store_buffer(bytes, got);
		size -= got;
		if (got < want) {
			return from->get_error() != OK ? from->get_error() : ERR_FILE_EOF;
		}
	}
	return to->get_error();
}
