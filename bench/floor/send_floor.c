/* The least work the bridge's sending side must do: the floor that
 * bench/bridge_send_bench.cc runs as a process beside the bridge.
 *
 *   send_floor OUT_DIR STANDIN
 *
 * For every file of OUT_DIR without an extension, in name order: read it
 * whole, start STANDIN with posix_spawn and those bytes on its standard
 * input through a pipe, wait for it, remove the file and make the removal
 * durable (fsync of the directory), as the bridge does after each hand-off. Exit 0 when
 * every hand-off exited 0, 1 when a call failed. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

static int CompareNames(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

static int HandOff(const char* standIn, const char* bytes, size_t size) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  char* argv[] = {(char*)standIn, NULL};
  pid_t pid;
  int error = posix_spawn(&pid, standIn, &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  if (error != 0) {
    close(ends[1]);
    return -1;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(ends[1], bytes + done, size - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  close(ends[1]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && done == size ? 0 : -1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: send_floor OUT_DIR STANDIN\n");
    return 1;
  }
  signal(SIGPIPE, SIG_IGN);
  const char* outDir = argv[1];
  DIR* dir = opendir(outDir);
  if (dir == NULL) return 1;
  size_t count = 0, room = 256;
  char** names = malloc(room * sizeof *names);
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    if (entry->d_name[0] == '.' || strchr(entry->d_name, '.') != NULL) continue;
    if (count == room) names = realloc(names, (room *= 2) * sizeof *names);
    names[count++] = strdup(entry->d_name);
  }
  closedir(dir);
  qsort(names, count, sizeof *names, CompareNames);
  const int dirFd = open(outDir, O_RDONLY | O_DIRECTORY);
  char* bytes = NULL;
  size_t bytesRoom = 0;
  for (size_t i = 0; i < count; ++i) {
    const int fd = openat(dirFd, names[i], O_RDONLY);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) return 1;
    if ((size_t)info.st_size > bytesRoom) bytes = realloc(bytes, bytesRoom = (size_t)info.st_size);
    size_t got = 0;
    while (got < (size_t)info.st_size) {
      ssize_t n = read(fd, bytes + got, (size_t)info.st_size - got);
      if (n <= 0) return 1;
      got += (size_t)n;
    }
    close(fd);
    if (HandOff(argv[2], bytes, got) != 0) return 1;
    if (unlinkat(dirFd, names[i], 0) != 0 || fsync(dirFd) != 0) return 1;
  }
  return 0;
}
