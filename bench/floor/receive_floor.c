/* The floor of one received message: what cat does (standard input into a
   file) with the publishing the bridge does: a temporary name, fsync, a
   rename that never replaces, an fsync of the directory.
     receive_floor DIR */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  char temp[4096], name[4096], block[65536];
  snprintf(temp, sizeof temp, "%s/.floor-XXXXXX", argv[1]);
  int fd = mkstemp(temp);
  if (fd < 0) return 1;
  ssize_t got;
  while ((got = read(0, block, sizeof block)) > 0) {
    if (write(fd, block, (size_t)got) != got) return 1;
  }
  if (got < 0 || fsync(fd) != 0 || close(fd) != 0) return 1;
  snprintf(name, sizeof name, "%s/F%07X", argv[1], (unsigned)getpid() & 0xFFFFFFFu);
  if (renameat2(AT_FDCWD, temp, AT_FDCWD, name, RENAME_NOREPLACE) != 0) return 1;
  int dir = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (dir < 0 || fsync(dir) != 0) return 1;
  close(dir);
  return 0;
}
