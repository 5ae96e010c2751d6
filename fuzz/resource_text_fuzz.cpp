// The text scene and resource loader over any file: the restricted load and the full load never
// crash, and whatever loads is saved again and loads back.

#include "fuzz/fuzz_env.h"

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/object/message_queue.h"
#include "drivers/unix/os_unix.h"
#include "scene/register_scene_types.h"
#include "scene/resources/packed_scene.h"
#include "scene/resources/resource_format_text.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// "res://" is a temporary directory of this process.
std::string fuzz_root;

void remove_root() {
	std::error_code ec;
	std::filesystem::remove_all(fuzz_root, ec);
}

void write_file(const std::string &p_name, const uint8_t *p_data, size_t p_size) {
	std::ofstream out(fuzz_root + "/" + p_name, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(p_data), std::streamsize(p_size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	new OS_Unix;
	fuzz_start_core();
	memnew(MessageQueue);
	register_scene_types();
	std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_fuzz_text_XXXXXX").string();
	if (mkdtemp(pattern.data()) == nullptr) {
		abort();
	}
	fuzz_root = pattern;
	atexit(remove_root);
	// A scene the inputs can instance.
	const char sub[] = "[qz_scene format=3]\n\n[node name=\"Sub\" type=\"Node2D\"]\n\n[node name=\"Child\" type=\"Node\" parent=\".\"]\n";
	write_file("sub.tscn", reinterpret_cast<const uint8_t *>(sub), sizeof(sub) - 1);
	FileAccess::set_path_root_funcs([]() { return String::from_utf8(fuzz_root.c_str()); }, nullptr);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	write_file("in.tres", p_data, p_size);
	ResourceFormatLoaderText::load_restricted("res://in.tres");

	Ref<Resource> loaded = ResourceLoader::load("res://in.tres", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	if (loaded.is_null()) {
		return 0;
	}
	// A name no input can know beforehand, or the copy could be made to refer to itself.
	static uint64_t round = 0;
	const String out = "res://out_" + itos(int64_t(++round)) + (Object::cast_to<PackedScene>(loaded.ptr()) ? ".tscn" : ".tres");
	FUZZ_CHECK(ResourceSaver::save(out, loaded) == OK);
	loaded.unref();
	Ref<Resource> again = ResourceLoader::load(out, "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	FUZZ_CHECK(again.is_valid());
	std::error_code ec;
	std::filesystem::remove(fuzz_root + "/" + out.trim_prefix("res://").utf8().get_data(), ec);
	return 0;
}
