#include "core/io/file_access_pack.h"

#include "core/io/file_access_encrypted.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/hashfuncs.h"

#include <cstring>

#ifndef OZMAR_PACK_ENCRYPTION_KEY
#define OZMAR_PACK_ENCRYPTION_KEY "0000000000000000000000000000000000000000000000000000000000000000"
#endif
static_assert(sizeof(OZMAR_PACK_ENCRYPTION_KEY) == 65, "the pack key is 64 hexadecimal digits");

static_assert(PackedData::PACK_FORMAT_VERSION == 2 && PackedData::VERSION_MAJOR == 4 && PackedData::VERSION_MINOR == 0, "the version checks below spell the numbers out");

PackedData *PackedData::singleton = nullptr;

// ---------------------------------------------------------------------------------------------
// The registry.

PackedData::PathMD5::PathMD5(const Vector<uint8_t> &p_buf) {
	for (int i = 0; i < 8; i++) {
		a |= uint64_t(p_buf[i]) << (8 * i);
		b |= uint64_t(p_buf[8 + i]) << (8 * i);
	}
}

uint32_t PackedData::PathMD5::hash(const PathMD5 &p_key) {
	uint32_t h = hash_murmur3_one_32(uint32_t(p_key.a), 0x7F07C65);
	h = hash_murmur3_one_32(uint32_t(p_key.b), h);
	return hash_fmix32(h);
}

const Vector<uint8_t> &PackedData::get_pack_key() {
	static const Vector<uint8_t> key = [] {
		const char *hex = OZMAR_PACK_ENCRYPTION_KEY;
		Vector<uint8_t> bytes;
		bytes.resize(32);
		for (int i = 0; i < 32; i++) {
			uint8_t v = 0;
			for (int j = 0; j < 2; j++) {
				const char c = hex[2 * i + j];
				const uint8_t nibble = (c >= '0' && c <= '9') ? uint8_t(c - '0') : (c >= 'a' && c <= 'f') ? uint8_t(c - 'a' + 10)
																		   : (c >= 'A' && c <= 'F')		  ? uint8_t(c - 'A' + 10)
																										  : 0;
				v = uint8_t(v << 4) | nibble;
			}
			bytes.write[i] = v;
		}
		return bytes;
	}();
	return key;
}

PackedData::PackedData() {
	singleton = this;
	root = memnew(PackedDir);
}

void PackedData::_free_packed_dirs(PackedDir *p_dir) {
	for (auto &E : p_dir->subdirs) {
		_free_packed_dirs(E.value);
	}
	memdelete(p_dir);
}

PackedData::~PackedData() {
	for (int i = 0; i < sources.size(); i++) {
		memdelete(sources[i]);
	}
	_free_packed_dirs(root);
	if (singleton == this) {
		singleton = nullptr;
	}
}

void PackedData::add_pack_source(PackSource *p_source) {
	if (p_source != nullptr) {
		sources.push_back(p_source);
	}
}

bool PackedData::add_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	for (int i = 0; i < sources.size(); i++) {
		if (sources[i]->try_open_pack(p_path, p_replace_files, p_offset)) {
			return true;
		}
	}
	return false;
}

bool PackedData::mount_project_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	if (!singleton || singleton->disabled) {
		return false;
	}
	if (!singleton->add_pack(p_path, p_replace_files, p_offset)) {
		return false;
	}
	DirAccess::make_default<DirAccessPack>(DirAccess::ACCESS_RESOURCES);
	return true;
}

void PackedData::add_path(const String &p_pkg_path, const String &p_path, uint64_t p_ofs, uint64_t p_size, const uint8_t *p_md5, PackSource *p_src, bool p_replace_files, bool p_encrypted) {
	const PathMD5 pmd5(p_path.md5_buffer());
	const bool exists = files.has(pmd5);

	if (!exists || p_replace_files) {
		PackedFile pf;
		pf.encrypted = p_encrypted;
		pf.pack = p_pkg_path;
		pf.offset = p_ofs;
		pf.size = p_size;
		memcpy(pf.md5, p_md5, 16);
		pf.src = p_src;
		files[pmd5] = pf;
	}

	if (exists) {
		return;
	}

	// Enter the path into the tree: its directories, then the file name (none for "dir/").
	const String p = p_path.replace_first("res://", "");
	PackedDir *cd = root;
	if (p.find("/") != -1) {
		const Vector<String> ds = p.get_base_dir().split("/");
		for (int j = 0; j < ds.size(); j++) {
			PackedDir **child = cd->subdirs.value_pointer(ds[j]);
			if (child) {
				cd = *child;
			} else {
				PackedDir *pd = memnew(PackedDir);
				pd->name = ds[j];
				pd->parent = cd;
				cd->subdirs[pd->name] = pd;
				cd = pd;
			}
		}
	}
	const String filename = p_path.get_file();
	if (!filename.is_empty()) {
		cd->files.insert(filename);
	}
}

Ref<FileAccess> PackedData::try_open_path(const String &p_path) {
	const PathMD5 pmd5(p_path.md5_buffer());
	PackedFile *E = files.value_pointer(pmd5);
	if (!E || E->offset == 0) {
		return Ref<FileAccess>();
	}
	return E->src->get_file(p_path, E);
}

bool PackedData::has_path(const String &p_path) {
	return files.has(PathMD5(p_path.md5_buffer()));
}

bool PackedData::has_directory(const String &p_path) {
	Ref<DirAccessPack> da = memnew(DirAccessPack);
	return da->change_dir(p_path) == OK;
}

// ---------------------------------------------------------------------------------------------
// The "QZPC" source.

namespace {

// One directory entry, checked before anything is registered.
struct PackEntry {
	String path;
	uint64_t ofs = 0;
	uint64_t size = 0;
	uint8_t md5[16] = {};
	uint32_t flags = 0;
};

// A pack in the executable's "pck" section, whose start may lie up to 7 bytes before the magic
// (the linker aligns the section, the writer of the section may not).
bool find_section_pack(Ref<FileAccess> p_file, uint64_t &r_pack_start) {
	const uint64_t pck_off = OS::get_singleton() ? OS::get_singleton()->get_embedded_pck_offset() : 0;
	if (pck_off == 0) {
		return false;
	}
	for (uint64_t i = 0; i < 8; i++) {
		p_file->seek(pck_off + i);
		if (p_file->get_32() == PackedData::PACK_HEADER_MAGIC) {
			print_verbose("PCK header found in executable pck section, loading from offset 0x" + String::num_uint64(pck_off + i, 16));
			r_pack_start = pck_off + i;
			return true;
		}
	}
	return false;
}

// A pack appended to an executable: [pack of N bytes][N as 64 bits]["QZPC"]. On success the
// file stands just after the pack's magic and r_pack_start holds where the pack begins.
bool find_appended_pack(Ref<FileAccess> p_file, uint64_t &r_pack_start) {
	const uint64_t end = p_file->get_length();
	if (end < 12) {
		return false;
	}
	p_file->seek(end - 4);
	if (p_file->get_32() != PackedData::PACK_HEADER_MAGIC) {
		return false;
	}
	p_file->seek(end - 12);
	const uint64_t ds = p_file->get_64();
	if (ds > end - 12) {
		return false;
	}
	const uint64_t start = end - 12 - ds;
	p_file->seek(start);
	if (p_file->get_32() != PackedData::PACK_HEADER_MAGIC) {
		return false;
	}
	print_verbose("PCK header found at the end of executable, loading from offset 0x" + String::num_uint64(start, 16));
	r_pack_start = start;
	return true;
}

} // namespace

bool PackedSourcePCK::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return false;
	}

	uint64_t pck_start_pos = p_offset;
	f->seek(p_offset);
	if (f->get_32() != PackedData::PACK_HEADER_MAGIC) {
		if (p_offset != 0) {
			ERR_FAIL_V_MSG(false, "Loading self-contained executable with offset not supported.");
		}
		if (!find_section_pack(f, pck_start_pos) && !find_appended_pack(f, pck_start_pos)) {
			return false;
		}
	}

	const uint32_t version = f->get_32();
	const uint32_t ver_major = f->get_32();
	const uint32_t ver_minor = f->get_32();
	f->get_32(); // The patch version does not matter.

	ERR_FAIL_COND_V_MSG(version != 2, false, "Pack version unsupported: " + itos(version) + ".");
	ERR_FAIL_COND_V_MSG(ver_major > 4 || (ver_major == 4 && ver_minor > 0), false, "Pack created with a newer version of the engine: " + itos(ver_major) + "." + itos(ver_minor) + ".");

	const uint32_t pack_flags = f->get_32();
	const uint64_t file_base = f->get_64();
	for (int i = 0; i < 16; i++) {
		f->get_32();
	}
	const int32_t file_count = int32_t(f->get_32());
	ERR_FAIL_COND_V_MSG(f->eof_reached(), false, "Pack header of '" + p_path + "' is truncated.");

	Ref<FileAccess> dir_file = f;
	if (pack_flags & PackedData::PACK_DIR_ENCRYPTED) {
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		ERR_FAIL_COND_V_MSG(fae.is_null(), false, "Can't open encrypted pack directory.");
		const Error err = fae->open_and_parse(f, PackedData::get_pack_key(), FileAccessEncrypted::MODE_DECRYPT, false);
		ERR_FAIL_COND_V_MSG(err, false, "Can't open encrypted pack directory.");
		dir_file = fae;
	}

	// Every entry takes at least 36 bytes besides its path, so the count is bounded by what the
	// directory can hold; entries are read and checked whole before any is registered.
	const uint64_t pack_length = f->get_length();
	const uint64_t dir_left = dir_file->get_length() - dir_file->get_position();
	ERR_FAIL_COND_V_MSG(file_count > 0 && uint64_t(file_count) > dir_left / 40, false, "Pack directory of '" + p_path + "' is corrupt.");

	Vector<PackEntry> entries;
	for (int32_t i = 0; i < file_count; i++) {
		PackEntry e;
		const uint32_t sl = dir_file->get_32();
		const uint64_t left = dir_file->get_length() - dir_file->get_position();
		ERR_FAIL_COND_V_MSG(dir_file->eof_reached() || sl > left, false, "Pack directory of '" + p_path + "' is corrupt.");
		Vector<uint8_t> cs;
		cs.resize(int(sl) + 1);
		dir_file->get_buffer(cs.ptrw(), sl);
		cs.write[int(sl)] = 0;
		e.path.parse_utf8(reinterpret_cast<const char *>(cs.ptr()), int(strlen(reinterpret_cast<const char *>(cs.ptr()))));
		e.ofs = dir_file->get_64();
		e.size = dir_file->get_64();
		dir_file->get_buffer(e.md5, 16);
		e.flags = dir_file->get_32();
		ERR_FAIL_COND_V_MSG(dir_file->eof_reached(), false, "Pack directory of '" + p_path + "' is corrupt.");

		// The data must lie inside the pack file (an encrypted block is checked when opened).
		const uint64_t data_base = pck_start_pos + file_base;
		const bool inside = data_base <= pack_length && e.ofs <= pack_length - data_base && ((e.flags & PackedData::PACK_FILE_ENCRYPTED) || e.size <= pack_length - data_base - e.ofs);
		ERR_FAIL_COND_V_MSG(!inside, false, "Pack directory of '" + p_path + "' is corrupt.");
		// A pack serves the project's resources only: an entry must never stand in for a user
		// file or an absolute path.
		ERR_FAIL_COND_V_MSG(!e.path.begins_with("res://"), false, "Pack directory of '" + p_path + "' is corrupt.");
		entries.push_back(e);
	}

	for (int i = 0; i < entries.size(); i++) {
		const PackEntry &e = entries[i];
		PackedData::get_singleton()->add_path(p_path, e.path, e.ofs + pck_start_pos + file_base, e.size, e.md5, this, p_replace_files, (e.flags & PackedData::PACK_FILE_ENCRYPTED) != 0);
	}
	return true;
}

Ref<FileAccess> PackedSourcePCK::get_file(const String &p_path, PackedData::PackedFile *p_file) {
	return memnew(FileAccessPack(p_path, *p_file));
}

// ---------------------------------------------------------------------------------------------
// One packed file.

FileAccessPack::FileAccessPack(const String &p_path, const PackedData::PackedFile &p_file)
	: pf(p_file) {
	f = FileAccess::open(pf.pack, FileAccess::READ);
	ERR_FAIL_COND_MSG(f.is_null(), "Can't open pack-referenced file '" + String(pf.pack) + "'.");

	f->seek(pf.offset);
	off = pf.offset;

	if (pf.encrypted) {
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		if (fae.is_null()) {
			f.unref();
		}
		ERR_FAIL_COND_MSG(fae.is_null(), "Can't open encrypted pack-referenced file '" + String(pf.pack) + "'.");

		const Error err = fae->open_and_parse(f, PackedData::get_pack_key(), FileAccessEncrypted::MODE_DECRYPT, false);
		if (err) {
			f.unref();
		}
		ERR_FAIL_COND_MSG(err, "Can't open encrypted pack-referenced file '" + String(pf.pack) + "'.");
		f = fae;
		off = 0;
		// The block knows the plain length; a directory that says otherwise is not trusted.
		pf.size = f->get_length();
	}
	pos = 0;
	eof = false;
}

Error FileAccessPack::_open(const String &p_path, int p_mode_flags) {
	ERR_FAIL_V(ERR_UNAVAILABLE);
}

bool FileAccessPack::is_open() const {
	return f.is_valid() && f->is_open();
}

void FileAccessPack::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	eof = p_position > pf.size;
	f->seek(off + p_position);
	pos = p_position;
}

void FileAccessPack::seek_end(int64_t p_position) {
	seek(uint64_t(int64_t(pf.size) + p_position));
}

uint8_t FileAccessPack::get_8() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	if (pos >= pf.size) {
		eof = true;
		return 0;
	}
	pos++;
	return f->get_8();
}

uint64_t FileAccessPack::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(f.is_null(), -1, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);

	if (eof) {
		return 0;
	}

	uint64_t to_read = p_length;
	if (pos >= pf.size || to_read > pf.size - pos) {
		eof = true;
		to_read = pos >= pf.size ? 0 : pf.size - pos;
	}
	if (to_read == 0) {
		return 0;
	}
	// The position follows the bytes delivered, so it never passes the length.
	const uint64_t got = f->get_buffer(p_dst, to_read);
	if (got > to_read) {
		return 0;
	}
	pos += got;
	return got;
}

void FileAccessPack::set_big_endian(bool p_big_endian) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	FileAccess::set_big_endian(p_big_endian);
	f->set_big_endian(p_big_endian);
}

void FileAccessPack::flush() {
	ERR_FAIL();
}

void FileAccessPack::store_8(uint8_t p_dest) {
	ERR_FAIL();
}

void FileAccessPack::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL();
}

// ---------------------------------------------------------------------------------------------
// The directory tree.

DirAccessPack::DirAccessPack() {
	PackedData *pd = PackedData::get_singleton();
	current = pd ? pd->root : nullptr;
}

Error DirAccessPack::list_dir_begin() {
	list_dirs.clear();
	list_files.clear();
	ERR_FAIL_NULL_V(current, ERR_UNCONFIGURED);

	for (const auto &E : current->subdirs) {
		list_dirs.push_back(E.key);
	}
	for (const String &E : current->files) {
		list_files.push_back(E);
	}
	return OK;
}

String DirAccessPack::get_next() {
	if (list_dirs.size()) {
		cdir = true;
		const String d = list_dirs.front()->get();
		list_dirs.erase(list_dirs.front());
		return d;
	}
	if (list_files.size()) {
		cdir = false;
		const String f = list_files.front()->get();
		list_files.erase(list_files.front());
		return f;
	}
	return String();
}

void DirAccessPack::list_dir_end() {
	list_dirs.clear();
	list_files.clear();
}

PackedData::PackedDir *DirAccessPack::_find_dir(String p_dir) {
	if (current == nullptr) {
		return nullptr;
	}
	if (p_dir == "..") {
		return current->parent;
	}

	String nd = p_dir.replace("\\", "/");
	bool absolute = false;
	if (nd.begins_with("res://")) {
		nd = nd.replace_first("res://", "");
		absolute = true;
	}
	nd = nd.simplify_path();
	if (nd.is_empty()) {
		nd = ".";
	}
	if (nd.begins_with("/")) {
		nd = nd.replace_first("/", "");
		absolute = true;
	}

	const Vector<String> paths = nd.split("/");
	PackedData::PackedDir *pd = absolute ? PackedData::get_singleton()->root : current;
	for (int i = 0; i < paths.size(); i++) {
		const String &p = paths[i];
		if (p == ".") {
			continue;
		}
		if (p == "..") {
			if (pd->parent) {
				pd = pd->parent;
			}
			continue;
		}
		PackedData::PackedDir **child = pd->subdirs.value_pointer(p);
		if (!child) {
			return nullptr;
		}
		pd = *child;
	}
	return pd;
}

Error DirAccessPack::change_dir(String p_dir) {
	PackedData::PackedDir *pd = _find_dir(p_dir);
	if (!pd) {
		return ERR_INVALID_PARAMETER;
	}
	current = pd;
	return OK;
}

String DirAccessPack::get_current_dir(bool p_include_drive) const {
	String p;
	for (const PackedData::PackedDir *pd = current; pd && pd->parent; pd = pd->parent) {
		p = p.is_empty() ? pd->name : pd->name.plus_file(p);
	}
	return "res://" + p;
}

bool DirAccessPack::file_exists(String p_file) {
	PackedData::PackedDir *pd = _find_dir(p_file.get_base_dir());
	if (!pd) {
		return false;
	}
	return pd->files.has(p_file.get_file());
}

bool DirAccessPack::dir_exists(String p_dir) {
	return _find_dir(p_dir) != nullptr;
}
