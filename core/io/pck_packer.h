#pragma once

// Writes resource packs that PackedSourcePCK mounts. pck_start writes the fixed header,
// add_file records each source and reserves its place, flush writes the directory and copies
// every file's data. add_file and flush pad each file alike, so every recorded offset is exactly
// where its data lands after the file base.

#include "core/io/file_access.h"
#include "core/object/ref_counted.h"

class PCKPacker : public RefCounted {
	QZCLASS(PCKPacker, RefCounted);

	struct File {
		String path;
		String src_path;
		uint64_t ofs = 0;
		uint64_t size = 0;
		bool encrypted = false;
		uint8_t md5[16] = {};
	};

	Ref<FileAccess> file;
	int32_t alignment = 0;
	uint64_t ofs = 0;

	Vector<uint8_t> key;
	bool enc_dir = false;

	Vector<File> files;

	void _pad(uint64_t p_position);

protected:
	static void _bind_methods();

public:
	// An empty p_key means the build's pack key (PackedData::get_pack_key), so that the key never
	// shows as a default value.
	Error pck_start(const String &p_pck_name, int p_alignment = 32, const String &p_key = String(), bool p_encrypt_directory = false);
	Error add_file(const String &p_pck_path, const String &p_source_path, bool p_encrypt = false);
	Error flush(bool p_verbose = false);

	PCKPacker() {}
	~PCKPacker();
};
