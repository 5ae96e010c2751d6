#pragma once

// The operating-system layer of the Linux desktop: the XDG per-user directories, the user's
// named directories, processor and machine identity, the resource pack embedded in the
// executable, and opening URIs and message boxes through the desktop's command-line tools.
// Everything POSIX comes from OS_Unix.

#include "drivers/unix/os_unix.h"

class OS_LinuxBSD : public OS_Unix {
	MainLoop *main_loop = nullptr;
	bool force_quit = false;
	bool crash_handler_disabled = false;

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

	// Start-up and shut-down of the platform layer: the file access and the clock, the crash
	// handler for SIGSEGV, SIGFPE and SIGILL, and the main loop left at the end.
	virtual void initialize() override;
	virtual void finalize() override;
	virtual void disable_crash_handler() override;
	virtual bool is_disable_crash_handler() const override { return crash_handler_disabled; }

	virtual MainLoop *get_main_loop() const override { return main_loop; }
	virtual void set_main_loop(MainLoop *p_main_loop) override { main_loop = p_main_loop; }
	virtual void delete_main_loop() override;

	// The run loop: one frame per pass until a frame asks to stop or force_quit is set.
	void run();
	void set_force_quit(bool p_force_quit) { force_quit = p_force_quit; }
};
