#include "platform/linuxbsd/os_linuxbsd.h"

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "main/main.h"

#include <clocale>
#include <cstdlib>
#include <unistd.h>

// The process entry: the OS layer, then the start-up stages, the run loop and the shut-down.
// Exit codes: 6 without memory for the working directory, 0 after "--help" or "--version",
// 255 when start-up fails, otherwise what the run stored in the OS layer.
int main(int argc, char *argv[]) {
	OS_LinuxBSD os;

	setlocale(LC_CTYPE, "");

	// The working directory is restored at exit: "--path" and a bare project file move it.
	char *cwd = (char *)malloc(4096);
	ERR_FAIL_COND_V(!cwd, ERR_OUT_OF_MEMORY);
	const bool have_cwd = getcwd(cwd, 4096) != nullptr;

	const Error err = Main::setup(argv[0], argc - 1, &argv[1]);
	if (err != OK) {
		free(cwd);
		return err == ERR_HELP ? 0 : 255;
	}

	if (Main::start()) {
		os.run();
	}
	Main::cleanup();

	if (have_cwd && chdir(cwd) != 0) {
		ERR_PRINT("Couldn't return to previous working directory.");
	}
	free(cwd);

	return os.get_exit_code();
}
