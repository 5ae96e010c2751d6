#include <cstdio>
#include <cstring>

// Program entry. Until the start-up sequence exists it only answers "--help".
int main(int argc, char *argv[]) {
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "/?") == 0) {
			printf("Ozmar Engine\n");
			printf("\nUsage: %s [options] [path to scene or 'project.ozmar' file]\n\n", argv[0]);
			return 0;
		}
	}
	fprintf(stderr, "ERROR: Only --help is available in this build.\n");
	return 255;
}
