#pragma once

// The operating-system layer of the Linux desktop: the XDG per-user directories, the user's
// named directories, processor and machine identity, the resource pack embedded in the
// executable, and opening URIs and message boxes through the desktop's command-line tools.
// Everything POSIX comes from OS_Unix.

#include "drivers/unix/os_unix.h"

class OS_LinuxBSD : public OS_Unix {
protected:
	virtual bool has_platform_feature_tag(const String &p_feature) const override;

public:
	virtual String get_name() const override;

	// Both hand the work to well-known desktop tools, started with an argument vector, and wait
	// for them. shell_open answers OK when a tool opened the URI and ERR_FILE_NOT_FOUND when one
	// of the first three said the URI names nothing (exit code 2). alert shows a modal error box
	// with the first dialog program found on PATH, or prints the text when there is none.
	virtual Error shell_open(const String &p_uri) override;
	virtual void alert(const String &p_alert, const String &p_title = "ALERT!") override;

	// Per-user directories after the XDG Base Directory rules: the variable when it holds an
	// absolute path, else under HOME, else "." (configuration) or the configuration directory.
	// A relative or empty variable is warned about once per run.
	virtual String get_config_path() const override;
	virtual String get_data_path() const override;
	virtual String get_cache_path() const override;
	// As "xdg-user-dir" reports it; "." only when the tool could not be run.
	virtual String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const override;

	virtual String get_processor_name() const override;
	// The contents of /etc/machine-id, or "" when it cannot be read.
	virtual String get_unique_id() const override;
	// The offset of the executable's ELF section named "pck"; 0 when there is none.
	virtual uint64_t get_embedded_pck_offset() const override;
};
