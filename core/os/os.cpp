#include "core/os/os.h"

#include "core/string/ustring.h"

#include <chrono>
#include <thread>

OS *OS::singleton = nullptr;

OS::OS() {
	singleton = this;
}

OS::~OS() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

// Portable defaults; the platform's OS replaces them with its own system calls.
int OS::get_processor_count() const {
	return int(std::thread::hardware_concurrency());
}

void OS::delay_usec(uint64_t p_usec) const {
	std::this_thread::sleep_for(std::chrono::microseconds(p_usec));
}

bool OS::has_feature(const String &p_feature) {
	return false;
}

String OS::make_safe_dir_name(const String &p_dir_name, bool p_allow_dir_separator) {
	static const char *const invalid_chars[] = { ":", "*", "?", "\"", "<", ">", "|" };
	String safe_dir_name = p_dir_name.replace("\\", "/").strip_edges();
	for (const char *c : invalid_chars) {
		safe_dir_name = safe_dir_name.replace(c, "-");
	}
	return safe_dir_name.replace(p_allow_dir_separator ? ".." : "/", "-");
}
