#include "core/io/file_access_zip.h"

#include "core/os/memory.h"

#include <unzip.h>

static_assert(sizeof(ZipHandle) == sizeof(unzFile), "ZipHandle stands for the unzip library's handle");

// ---------------------------------------------------------------------------------------------
// The unzip library reads archives through these callbacks, so every archive is an engine file.

namespace {

struct ZipStream {
	Ref<FileAccess> f;
};

voidpf ozmar_open(voidpf p_opaque, const void *p_fname, int p_mode) {
	if (p_mode & ZLIB_FILEFUNC_MODE_WRITE) {
		return nullptr;
	}
	Ref<FileAccess> f = FileAccess::open(String::from_utf8(static_cast<const char *>(p_fname)), FileAccess::READ);
	ERR_FAIL_COND_V(f.is_null(), nullptr);
	ZipStream *stream = memnew(ZipStream);
	stream->f = f;
	return stream;
}

// The count actually read: the library tells a truncated archive from a short read by it.
uLong ozmar_read(voidpf p_opaque, voidpf p_stream, void *p_buf, uLong p_size) {
	ZipStream *stream = static_cast<ZipStream *>(p_stream);
	const uint64_t read = stream->f->get_buffer(static_cast<uint8_t *>(p_buf), p_size);
	return read > p_size ? 0 : uLong(read);
}

uLong ozmar_write(voidpf p_opaque, voidpf p_stream, const void *p_buf, uLong p_size) {
	return 0;
}

ZPOS64_T ozmar_tell(voidpf p_opaque, voidpf p_stream) {
	return static_cast<ZipStream *>(p_stream)->f->get_position();
}

long ozmar_seek(voidpf p_opaque, voidpf p_stream, ZPOS64_T p_offset, int p_origin) {
	Ref<FileAccess> &f = static_cast<ZipStream *>(p_stream)->f;
	// Offsets are added in unsigned arithmetic: a negative offset from the end arrives wrapped.
	uint64_t target = p_offset;
	switch (p_origin) {
		case ZLIB_FILEFUNC_SEEK_CUR:
			target = f->get_position() + p_offset;
			break;
		case ZLIB_FILEFUNC_SEEK_END:
			target = f->get_length() + p_offset;
			break;
		default:
			break;
	}
	// A place outside the archive means its directory lies: the library fails the read.
	if (target > f->get_length()) {
		return -1;
	}
	f->seek(target);
	return 0;
}

int ozmar_close(voidpf p_opaque, voidpf p_stream) {
	memdelete(static_cast<ZipStream *>(p_stream));
	return 0;
}

int ozmar_testerror(voidpf p_opaque, voidpf p_stream) {
	return static_cast<ZipStream *>(p_stream)->f->get_error() != OK ? 1 : 0;
}

zlib_filefunc64_def engine_file_funcs() {
	zlib_filefunc64_def io = {};
	io.zopen64_file = ozmar_open;
	io.zread_file = ozmar_read;
	io.zwrite_file = ozmar_write;
	io.ztell64_file = ozmar_tell;
	io.zseek64_file = ozmar_seek;
	io.zclose_file = ozmar_close;
	io.zerror_file = ozmar_testerror;
	io.opaque = nullptr;
	return io;
}

unzFile open_archive(const String &p_path) {
	zlib_filefunc64_def io = engine_file_funcs();
	return unzOpen2_64(p_path.utf8().get_data(), &io);
}

// The current entry's name, whatever its length.
int current_entry_name(unzFile p_zfile, String &r_name) {
	unz_file_info64 info;
	int err = unzGetCurrentFileInfo64(p_zfile, &info, nullptr, 0, nullptr, 0, nullptr, 0);
	if (err != UNZ_OK) {
		return err;
	}
	// The zip format stores a name's length in 16 bits, so this stays small.
	const uLong size = info.size_filename;
	Vector<char> name;
	name.resize(int(size) + 1);
	err = unzGetCurrentFileInfo64(p_zfile, &info, name.ptrw(), size + 1, nullptr, 0, nullptr, 0);
	if (err != UNZ_OK) {
		return err;
	}
	name.write[int(size)] = '\0';
	r_name = String::from_utf8(name.ptr(), int(size));
	return UNZ_OK;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The archive index.

ZipArchive *ZipArchive::instance = nullptr;

ZipArchive *ZipArchive::get_singleton() {
	if (instance == nullptr) {
		instance = memnew(ZipArchive);
	}
	return instance;
}

ZipArchive::ZipArchive() {
	instance = this;
}

ZipArchive::~ZipArchive() {
	for (int i = 0; i < packages.size(); i++) {
		unzClose(packages[i].zfile);
	}
	packages.clear();
	if (instance == this) {
		instance = nullptr;
	}
}

bool ZipArchive::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	ERR_FAIL_NULL_V(PackedData::get_singleton(), false);
	ERR_FAIL_COND_V_MSG(p_offset != 0, false, "Invalid PCK data. Note that loading files with a non-zero offset isn't supported with ZIP archives.");

	const String ext = p_path.get_extension();
	if (ext.nocasecmp_to("zip") != 0 && ext.nocasecmp_to("pcz") != 0) {
		return false;
	}

	unzFile zfile = open_archive(p_path);
	ERR_FAIL_COND_V(!zfile, false);

	unz_global_info64 gi;
	int err = unzGetGlobalInfo64(zfile, &gi);
	if (err != UNZ_OK) {
		unzClose(zfile);
		ERR_FAIL_V(false);
	}

	Package pkg;
	pkg.filename = p_path;
	pkg.zfile = zfile;
	packages.push_back(pkg);
	const int pkg_num = packages.size() - 1;

	static const uint8_t no_md5[16] = {};
	for (uint64_t i = 0; i < gi.number_entry; i++) {
		if (i > 0) {
			// The entry count comes from the archive: a directory that ends early stops here.
			err = unzGoToNextFile(zfile);
			ERR_BREAK(err != UNZ_OK);
		}

		String name;
		err = current_entry_name(zfile, name);
		ERR_CONTINUE(err != UNZ_OK);

		unz64_file_pos pos;
		err = unzGetFilePos64(zfile, &pos);
		ERR_CONTINUE(err != UNZ_OK);

		const String fname = String("res://") + name;
		// Served from the same archive as PackedData serves it: the first, unless replacing.
		if (p_replace_files || !files.has(fname)) {
			File f;
			f.package = pkg_num;
			f.dir_offset = pos.pos_in_zip_directory;
			f.dir_index = pos.num_of_file;
			files[fname] = f;
		}

		// Offset 1: PackedData takes offset 0 for an absent entry; size and digest are unused.
		PackedData::get_singleton()->add_path(p_path, fname, 1, 0, no_md5, this, p_replace_files, false);
	}

	return true;
}

ZipHandle ZipArchive::get_file_handle(const String &p_file) const {
	ERR_FAIL_COND_V_MSG(!file_exists(p_file), nullptr, "File '" + p_file + " doesn't exist.");

	const File &file = *files.value_pointer(p_file);
	const String &filename = packages[file.package].filename;

	unzFile pkg = open_archive(filename);
	ERR_FAIL_COND_V_MSG(!pkg, nullptr, "Cannot open file '" + filename + "'.");

	unz64_file_pos pos;
	pos.pos_in_zip_directory = file.dir_offset;
	pos.num_of_file = file.dir_index;
	if (unzGoToFilePos64(pkg, &pos) != UNZ_OK || unzOpenCurrentFile(pkg) != UNZ_OK) {
		unzClose(pkg);
		ERR_FAIL_V(nullptr);
	}
	return pkg;
}

void ZipArchive::close_handle(ZipHandle p_file) const {
	ERR_FAIL_COND_MSG(!p_file, "Cannot close a file if none is open.");
	unzCloseCurrentFile(p_file);
	unzClose(p_file);
}

Ref<FileAccess> ZipArchive::get_file(const String &p_path, PackedData::PackedFile *p_file) {
	return memnew(FileAccessZip(p_path, *p_file));
}

// ---------------------------------------------------------------------------------------------
// One open entry.

void FileAccessZip::_close() {
	if (!zfile) {
		return;
	}
	ZipArchive *arch = ZipArchive::instance;
	ERR_FAIL_COND(!arch);
	arch->close_handle(zfile);
	zfile = nullptr;
}

Error FileAccessZip::_open(const String &p_path, int p_mode_flags) {
	_close();

	ERR_FAIL_COND_V(p_mode_flags & FileAccess::WRITE, FAILED);
	ZipArchive *arch = ZipArchive::instance;
	ERR_FAIL_COND_V(!arch, FAILED);
	zfile = arch->get_file_handle(p_path);
	ERR_FAIL_COND_V(!zfile, FAILED);

	unz_file_info64 info;
	const int err = unzGetCurrentFileInfo64(zfile, &info, nullptr, 0, nullptr, 0, nullptr, 0);
	ERR_FAIL_COND_V(err != UNZ_OK, FAILED);
	uncompressed_size = info.uncompressed_size;
	at_eof = false;
	corrupt = false;
	return OK;
}

void FileAccessZip::seek(uint64_t p_position) {
	ERR_FAIL_COND(!zfile);
	const uint64_t target = MIN(p_position, uncompressed_size);

	if (target < uint64_t(unztell64(zfile))) {
		// Deflated data has no way back: decode again from the entry's start.
		unzCloseCurrentFile(zfile);
		if (unzOpenCurrentFile(zfile) != UNZ_OK) {
			corrupt = true;
			return;
		}
	}

	uint8_t skip[4096];
	while (uint64_t(unztell64(zfile)) < target) {
		const uint64_t want = MIN(uint64_t(sizeof(skip)), target - uint64_t(unztell64(zfile)));
		const int read = unzReadCurrentFile(zfile, skip, unsigned(want));
		if (read <= 0) {
			corrupt = corrupt || read < 0;
			break;
		}
	}
}

void FileAccessZip::seek_end(int64_t p_position) {
	ERR_FAIL_COND(!zfile);
	seek(uncompressed_size + uint64_t(p_position));
}

uint64_t FileAccessZip::get_position() const {
	if (!zfile) {
		return 0;
	}
	return unztell64(zfile);
}

uint64_t FileAccessZip::get_length() const {
	if (!zfile) {
		return 0;
	}
	return uncompressed_size;
}

bool FileAccessZip::eof_reached() const {
	if (!zfile) {
		return true;
	}
	return at_eof;
}

uint8_t FileAccessZip::get_8() const {
	uint8_t ret = 0;
	if (get_buffer(&ret, 1) != 1) {
		return 0;
	}
	return ret;
}

uint64_t FileAccessZip::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	ERR_FAIL_COND_V(!zfile, -1);

	at_eof = unzeof(zfile) != 0;
	if (at_eof || corrupt) {
		return 0;
	}

	// The library takes 32-bit counts: larger reads go in pieces.
	constexpr uint64_t PIECE = 1u << 30;
	uint64_t total = 0;
	while (total < p_length) {
		const uint64_t want = MIN(PIECE, p_length - total);
		const int read = unzReadCurrentFile(zfile, p_dst + total, unsigned(want));
		if (read < 0) {
			corrupt = true;
			ERR_FAIL_COND_V(read < 0, total);
		}
		total += uint64_t(read);
		if (uint64_t(read) < want) {
			at_eof = true;
			break;
		}
	}
	return total;
}

Error FileAccessZip::get_error() const {
	if (!zfile) {
		return ERR_UNCONFIGURED;
	}
	if (corrupt) {
		return ERR_FILE_CORRUPT;
	}
	if (eof_reached()) {
		return ERR_FILE_EOF;
	}
	return OK;
}

void FileAccessZip::flush() {
	ERR_FAIL();
}

void FileAccessZip::store_8(uint8_t p_dest) {
	ERR_FAIL();
}

FileAccessZip::FileAccessZip(const String &p_path, const PackedData::PackedFile &p_file) {
	_open(p_path, FileAccess::READ);
}

FileAccessZip::~FileAccessZip() {
	_close();
}
