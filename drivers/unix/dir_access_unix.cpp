#include "drivers/unix/dir_access_unix.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The process working directory is shared by every thread; change_dir borrows it under this.
struct GlobalLockScope {
	GlobalLockScope() { global_lock(); }
	~GlobalLockScope() { global_unlock(); }
};

// System paths are bytes: UTF-8 when they decode as such, else taken byte for byte.
String decode_system_path(const char *p_path) {
	String path;
	if (path.parse_utf8(p_path) != OK) {
		path = String(p_path);
	}
	return path;
}

// Whether p_path is p_root or lies below it, component by component ("/a/bc" is not in "/a/b").
bool is_inside(const String &p_path, const String &p_root) {
	if (!p_path.begins_with(p_root)) {
		return false;
	}
	return p_path.length() == p_root.length() || p_root.ends_with("/") || p_path[p_root.length()] == '/';
}

// Puts the working directory back if change_dir leaves early.
struct WorkingDirRestore {
	CharString dir;
	bool armed = false;
	~WorkingDirRestore() {
		if (armed) {
			(void)!chdir(dir.get_data());
		}
	}
};

} // namespace

DirAccessUnix::DirAccessUnix() {
	char real_current_dir_name[2048];
	ERR_FAIL_COND(getcwd(real_current_dir_name, 2048) == nullptr);
	current_dir = decode_system_path(real_current_dir_name);
	change_dir(current_dir);
}

DirAccessUnix::~DirAccessUnix() {
	list_dir_end();
}

String DirAccessUnix::_full_path(const String &p_path) const {
	const String path = p_path.is_relative_path() ? current_dir.plus_file(p_path) : p_path;
	return resolve_path(path);
}

String DirAccessUnix::decode_entry_name(const char *p_name) const {
	String name;
	name.parse_utf8(p_name);
	return name;
}

bool DirAccessUnix::is_hidden(const String &p_name) {
	return p_name != "." && p_name != ".." && p_name.begins_with(".");
}

// ---------------------------------------------------------------------------------------------
// Listing.

Error DirAccessUnix::list_dir_begin() {
	list_dir_end();
	dir_stream = opendir(current_dir.utf8().get_data());
	if (!dir_stream) {
		return ERR_CANT_OPEN;
	}
	return OK;
}

String DirAccessUnix::get_next() {
	if (!dir_stream) {
		return String();
	}
	dirent *entry = readdir(dir_stream);
	if (entry == nullptr) {
		list_dir_end();
		return String();
	}

	const String fname = decode_entry_name(entry->d_name);
	if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
		// Links are described by what they lead to; a dangling one is no directory.
		const String f = current_dir.plus_file(fname);
		struct stat st = {};
		entry_is_dir = stat(f.utf8().get_data(), &st) == 0 && S_ISDIR(st.st_mode);
	} else {
		entry_is_dir = entry->d_type == DT_DIR;
	}
	entry_is_hidden = is_hidden(fname);
	return fname;
}

void DirAccessUnix::list_dir_end() {
	if (dir_stream) {
		closedir(dir_stream);
	}
	dir_stream = nullptr;
	entry_is_dir = false;
}

// ---------------------------------------------------------------------------------------------
// Drives: "/", mounted devices, the home directory and the file manager's bookmarks.

Vector<String> DirAccessUnix::_build_drive_list() const {
	Vector<String> list;
	auto add = [&list](const String &p_drive) {
		if (list.find(p_drive) == -1) {
			list.push_back(p_drive);
		}
	};

	add("/");

	FILE *mtab = setmntent("/etc/mtab", "r");
	if (mtab) {
		struct mntent mnt;
		char strings[4096];
		while (getmntent_r(mtab, &mnt, strings, sizeof(strings))) {
			if (mnt.mnt_dir != nullptr && strncmp(mnt.mnt_fsname, "/dev", 4) == 0) {
				const char *dir = mnt.mnt_dir;
				if (strncmp(dir, "/media", 6) == 0 || strncmp(dir, "/mnt", 4) == 0 || strncmp(dir, "/home", 5) == 0 || strncmp(dir, "/run/media", 10) == 0) {
					add(decode_system_path(dir));
				}
			}
		}
		endmntent(mtab);
	}

	const char *home = getenv("HOME");
	if (home) {
		add(decode_system_path(home));

		char path[1024];
		const int written = snprintf(path, sizeof(path), "%s/.config/gtk-3.0/bookmarks", home);
		FILE *fd = written > 0 && written < int(sizeof(path)) ? fopen(path, "r") : nullptr;
		if (fd) {
			char line[1024];
			while (fgets(line, sizeof(line), fd)) {
				if (strncmp(line, "file://", 7) != 0) {
					continue;
				}
				// "file:///path/with%20escapes label": the path ends at the first space.
				String bookmark = decode_system_path(line + 7).strip_edges();
				for (int i = 0; i < bookmark.length(); i++) {
					if (bookmark[i] <= 32) {
						bookmark = bookmark.substr(0, i);
						break;
					}
				}
				if (!bookmark.is_empty()) {
					add(bookmark.uri_decode());
				}
			}
			fclose(fd);
		}
	}

	list.sort();
	return list;
}

int DirAccessUnix::get_drive_count() {
	return _build_drive_list().size();
}

String DirAccessUnix::get_drive(int p_drive) {
	const Vector<String> list = _build_drive_list();
	ERR_FAIL_INDEX_V(p_drive, list.size(), "");
	return list[p_drive];
}

int DirAccessUnix::get_current_drive() {
	const String path = get_current_dir(true).to_lower();
	const Vector<String> list = _build_drive_list();
	int drive = 0;
	int longest = 0;
	for (int i = 0; i < list.size(); i++) {
		const String d = list[i].to_lower();
		if (d.length() > longest && path.begins_with(d)) {
			drive = i;
			longest = d.length();
		}
	}
	return drive;
}

// ---------------------------------------------------------------------------------------------
// Navigation.

Error DirAccessUnix::change_dir(String p_dir) {
	GlobalLockScope lock;

	p_dir = resolve_path(p_dir);

	char real_current_dir_name[2048];
	ERR_FAIL_COND_V(getcwd(real_current_dir_name, 2048) == nullptr, ERR_BUG);
	const String prev_dir = decode_system_path(real_current_dir_name);

	String try_dir = p_dir.is_absolute_path() ? p_dir : current_dir.plus_file(p_dir).simplify_path();

	// The change is tried on the process itself, then undone.
	if (chdir(try_dir.utf8().get_data()) != 0) {
		return ERR_INVALID_PARAMETER;
	}
	WorkingDirRestore restore;
	restore.dir = prev_dir.utf8();
	restore.armed = true;

	// The resources and user-data kinds never leave their root; a way out is ignored.
	const String base = get_root_path();
	if (!base.is_empty() && !is_inside(try_dir, base)) {
		ERR_FAIL_COND_V(getcwd(real_current_dir_name, 2048) == nullptr, ERR_BUG);
		const String new_dir = decode_system_path(real_current_dir_name);
		if (!is_inside(new_dir, base)) {
			try_dir = current_dir;
		}
	}
	current_dir = try_dir;

	restore.armed = false;
	ERR_FAIL_COND_V(chdir(prev_dir.utf8().get_data()) != 0, ERR_BUG);
	return OK;
}

String DirAccessUnix::get_current_dir(bool p_include_drive) const {
	const String base = get_root_path();
	if (base.is_empty()) {
		return current_dir;
	}
	String rest = current_dir.replace_first(base, "");
	if (rest.begins_with("/")) {
		rest = rest.substr(1);
	}
	const char *prefix = access_kind == ACCESS_RESOURCES ? "res://" : (access_kind == ACCESS_USERDATA ? "user://" : "");
	return String(prefix) + rest;
}

Error DirAccessUnix::make_dir(String p_dir) {
	GlobalLockScope lock;

	p_dir = _full_path(p_dir);
	if (mkdir(p_dir.utf8().get_data(), 0775) == 0) {
		return OK;
	}
	return errno == EEXIST ? ERR_ALREADY_EXISTS : ERR_CANT_CREATE;
}

// ---------------------------------------------------------------------------------------------
// Questions.

bool DirAccessUnix::file_exists(String p_file) {
	GlobalLockScope lock;
	p_file = _full_path(p_file);
	struct stat st = {};
	return stat(p_file.utf8().get_data(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirAccessUnix::dir_exists(String p_dir) {
	GlobalLockScope lock;
	p_dir = _full_path(p_dir);
	struct stat st = {};
	return stat(p_dir.utf8().get_data(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DirAccessUnix::can_read(String p_path) {
	GlobalLockScope lock;
	p_path = _full_path(p_path);
	return access(p_path.utf8().get_data(), R_OK) == 0;
}

bool DirAccessUnix::can_write(String p_path) {
	GlobalLockScope lock;
	p_path = _full_path(p_path);
	return access(p_path.utf8().get_data(), W_OK) == 0;
}

uint64_t DirAccessUnix::get_space_left() {
	struct statvfs vfs = {};
	if (statvfs(current_dir.utf8().get_data(), &vfs) != 0) {
		return 0;
	}
	return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
}

uint64_t DirAccessUnix::get_modified_time(String p_file) {
	p_file = _full_path(p_file);
	struct stat st = {};
	if (stat(p_file.utf8().get_data(), &st) != 0) {
		ERR_FAIL_V(0);
	}
	return uint64_t(st.st_mtime);
}

// ---------------------------------------------------------------------------------------------
// Changing the tree.

Error DirAccessUnix::rename(String p_from, String p_to) {
	p_from = _full_path(p_from);
	p_to = _full_path(p_to);
	return ::rename(p_from.utf8().get_data(), p_to.utf8().get_data()) == 0 ? OK : FAILED;
}

Error DirAccessUnix::remove(String p_name) {
	p_name = _full_path(p_name);
	const CharString path = p_name.utf8();
	// A link is removed itself, never what it leads to, dangling or not.
	struct stat st = {};
	if (lstat(path.get_data(), &st) != 0) {
		return FAILED;
	}
	if (S_ISDIR(st.st_mode)) {
		return ::rmdir(path.get_data()) == 0 ? OK : FAILED;
	}
	return ::unlink(path.get_data()) == 0 ? OK : FAILED;
}

bool DirAccessUnix::is_symlink(String p_file) {
	p_file = _full_path(p_file);
	struct stat st = {};
	return lstat(p_file.utf8().get_data(), &st) == 0 && S_ISLNK(st.st_mode);
}

String DirAccessUnix::read_symlink(String p_file) {
	p_file = _full_path(p_file);
	char buf[257] = {};
	const ssize_t len = readlink(p_file.utf8().get_data(), buf, 256);
	if (len <= 0) {
		return String();
	}
	String link;
	link.parse_utf8(buf, int(len));
	return link;
}

// The link's content is p_source as given, so a relative source stays relative to the link.
Error DirAccessUnix::make_symlink(String p_source, String p_target) {
	if (p_target.is_relative_path()) {
		p_target = current_dir.plus_file(p_target);
	}
	p_source = resolve_path(p_source);
	p_target = resolve_path(p_target);
	return symlink(p_source.utf8().get_data(), p_target.utf8().get_data()) == 0 ? OK : FAILED;
}
