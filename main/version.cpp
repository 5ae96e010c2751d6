#include "main/version.h"

#include "core/string/ustring.h"

String full_version_string() {
	String hash = OZMAR_VERSION_HASH;
	if (!hash.is_empty()) {
		hash = "." + hash.left(9);
	}
	return String(OZMAR_VERSION_FULL_CONFIG) + hash;
}

String version_banner() {
	return String(OZMAR_VERSION_NAME) + " v" + full_version_string() + " - " + OZMAR_VERSION_WEBSITE;
}
