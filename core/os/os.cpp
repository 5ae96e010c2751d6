#include "core/os/os.h"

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
