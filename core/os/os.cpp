#include "core/os/os.h"

OS *OS::singleton = nullptr;

OS::OS() {
	singleton = this;
}

OS::~OS() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
