// Preloaded by bench/window_cost/run into the bare window and the game alike: when the first
// frame is presented it writes the monotonic clock, in seconds, to $GEMFALL_FIRST_PRESENT_FILE,
// so start-up is timed to the frame on screen rather than to the end of the process.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*real)(SDL_Renderer*);
  static int stamped;
  if (!real) {
    void* sym = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    memcpy(&real, &sym, sizeof real);  // ISO C has no cast from object to function pointer
  }
  if (real) real(renderer);
  if (stamped) return;
  stamped = 1;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* path = getenv("GEMFALL_FIRST_PRESENT_FILE");
  FILE* f = path ? fopen(path, "w") : NULL;
  if (!f) return;
  fprintf(f, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
  fclose(f);
}
