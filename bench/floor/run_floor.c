// The least work a gateway run over queued keyword requests must do: the
// floor that bench/gateway_run_bench.cc runs as a process beside orvikgw.
//
//   run_floor GATEWAY_DIR D=HOST_DIR
//
// The queue is OUT's files without an extension, in name order, at most 99.
// Each message is read for its sender, its subject (the keywords) and its
// attachment. The index, PUBLIC/LIBRARY.DAT, is read once and its lines
// scanned once for every keyword of the run (the last match wins). For each
// request the library file is copied into IPARCEL and the answer written into
// IN, each under a temporary name and with one call where it fits; the log
// entries are appended to PUBLIC/LIBRARY.LOG with one write, and a journal of
// the final names is written. Then the whole run is made durable at one
// point (one syncfs per file system), every file is renamed to its final
// unique name without replacing anything, the names are synced again, and
// the requests (with their OPARCEL attachments) and the journal are deleted.
//
// The index's paths are on drive D and spelled as on disk: the case-blind
// lookup is measured by its own benchmark. The answer's fixed lines are
// constants; the gateway reads them from its settings at start-up, which the
// start-up case measures. Exit 0 when every request was answered, 1 when a
// call failed, 2 when a keyword is not in the index.
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

enum { kMaxQueue = 99, kNameSize = 16, kFieldSize = 256, kFreeReserve = 1 << 20 };

typedef struct {
  char* bytes;
  size_t size;
  size_t capacity;
} Buffer;

typedef struct {
  char name[kNameSize];        // in OUT
  char attachment[kNameSize];  // in OPARCEL; empty when none
  char from[kFieldSize];
} Message;

// One keyword of one message, and the index line found for it.
typedef struct {
  int message;
  char keyword[kFieldSize];
  const char* line;  // into the index's bytes; NULL until found
  size_t lineLength;
} Request;

// A file written under a temporary name, to be renamed at the commit.
typedef struct {
  int directory;  // descriptor of IN or IPARCEL
  char temporary[kNameSize + 8];
  char final[kNameSize];
} Pending;

static void Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("run_floor: ", stderr);
  vfprintf(stderr, format, args);
  fprintf(stderr, ": %s\n", strerror(errno));
  va_end(args);
  exit(1);
}

static void* Grow(void* block, size_t count, size_t size) {
  void* grown = realloc(block, count * size);
  if (grown == NULL) Fail("out of memory");
  return grown;
}

static void Append(Buffer* buffer, const char* bytes, size_t size) {
  if (buffer->size + size > buffer->capacity) {
    buffer->capacity = 2 * (buffer->size + size);
    buffer->bytes = Grow(buffer->bytes, buffer->capacity, 1);
  }
  memcpy(buffer->bytes + buffer->size, bytes, size);
  buffer->size += size;
}

static void AppendText(Buffer* buffer, const char* text) { Append(buffer, text, strlen(text)); }

static int OpenDirectory(int at, const char* path) {
  const int fd = openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("%s", path);
  return fd;
}

// The whole file, with one read where the kernel allows it.
static Buffer ReadWhole(int at, const char* name) {
  Buffer buffer = {0};
  const int fd = openat(at, name, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) Fail("%s", name);
  buffer.capacity = (size_t)st.st_size + 1;
  buffer.bytes = Grow(NULL, buffer.capacity, 1);
  for (;;) {
    const ssize_t got = read(fd, buffer.bytes + buffer.size, buffer.capacity - buffer.size);
    if (got < 0) Fail("%s", name);
    if (got == 0) break;
    buffer.size += (size_t)got;
    if (buffer.size == buffer.capacity) {
      buffer.capacity *= 2;
      buffer.bytes = Grow(buffer.bytes, buffer.capacity, 1);
    }
  }
  close(fd);
  return buffer;
}

static void WriteAll(int fd, const char* bytes, size_t size, const char* name) {
  while (size > 0) {
    const ssize_t put = write(fd, bytes, size);
    if (put < 0) Fail("%s", name);
    bytes += put;
    size -= (size_t)put;
  }
}

static int CompareNames(const void* a, const void* b) { return strcmp(a, b); }

// OUT's files without an extension, sorted, at most kMaxQueue.
static size_t ScanQueue(int out, Message** messages) {
  DIR* dir = fdopendir(dup(out));
  if (dir == NULL) Fail("OUT");
  char(*names)[kNameSize] = NULL;
  size_t count = 0;
  for (struct dirent* entry; (entry = readdir(dir)) != NULL;) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (strchr(entry->d_name, '.') != NULL || strlen(entry->d_name) >= kNameSize) continue;
    names = Grow(names, count + 1, sizeof *names);
    strcpy(names[count++], entry->d_name);
  }
  closedir(dir);
  qsort(names, count, sizeof *names, CompareNames);
  if (count > kMaxQueue) count = kMaxQueue;
  *messages = Grow(NULL, count + 1, sizeof **messages);
  for (size_t i = 0; i < count; ++i) {
    memset(&(*messages)[i], 0, sizeof **messages);
    strcpy((*messages)[i].name, names[i]);
  }
  free(names);
  return count;
}

// Copies a header field's value (blanks trimmed) into `value`.
static void TakeField(const char* start, const char* end, char* value, size_t size) {
  while (start < end && (*start == ' ' || *start == '\t')) ++start;
  while (end > start && (end[-1] == ' ' || end[-1] == '\t')) --end;
  size_t length = (size_t)(end - start);
  if (length >= size) length = size - 1;
  memcpy(value, start, length);
  value[length] = '\0';
}

static int StartsCaseBlind(const char* line, size_t length, const char* field) {
  const size_t fieldLength = strlen(field);
  return length >= fieldLength && strncasecmp(line, field, fieldLength) == 0;
}

// Reads the header for sender, attachment and subject; each word of the
// subject becomes a request, upper-cased.
static void ReadMessage(int out, Message* message, int number, Request** requests,
                        size_t* requestCount) {
  Buffer text = ReadWhole(out, message->name);
  char subject[kFieldSize] = "";
  const char* end = text.bytes + text.size;
  for (const char* line = text.bytes; line < end;) {
    const char* lineEnd = memchr(line, '\n', (size_t)(end - line));
    if (lineEnd == NULL) lineEnd = end;
    const char* next = lineEnd < end ? lineEnd + 1 : end;
    if (lineEnd > line && lineEnd[-1] == '\r') --lineEnd;
    const size_t length = (size_t)(lineEnd - line);
    if (length == 0) break;
    if (StartsCaseBlind(line, length, "From:")) {
      TakeField(line + 5, lineEnd, message->from, sizeof message->from);
    } else if (StartsCaseBlind(line, length, "Subject:")) {
      TakeField(line + 8, lineEnd, subject, sizeof subject);
    } else if (StartsCaseBlind(line, length, "Attachment:")) {
      TakeField(line + 11, lineEnd, message->attachment, sizeof message->attachment);
    }
    line = next;
  }
  free(text.bytes);
  for (char* word = strtok(subject, " \t"); word != NULL; word = strtok(NULL, " \t")) {
    *requests = Grow(*requests, *requestCount + 1, sizeof **requests);
    Request* request = &(*requests)[(*requestCount)++];
    memset(request, 0, sizeof *request);
    request->message = number;
    for (size_t i = 0; word[i] != '\0'; ++i) {
      request->keyword[i] = (word[i] >= 'a' && word[i] <= 'z') ? (char)(word[i] - 32) : word[i];
    }
  }
}

static uint64_t HashUpper(const char* bytes, size_t length) {
  uint64_t hash = 14695981039346656037u;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = (unsigned char)bytes[i];
    if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 32);
    hash = (hash ^ c) * 1099511628211u;
  }
  return hash;
}

// One pass over the index: each line's keyword (up to the first '|') is
// looked up among the run's keywords in an open-addressed table.
static void FindKeywordLines(const Buffer* index, Request* requests, size_t requestCount) {
  size_t slots = 16;
  while (slots < 4 * requestCount) slots *= 2;
  Request** table = calloc(slots, sizeof *table);
  if (table == NULL) Fail("out of memory");
  for (size_t i = 0; i < requestCount; ++i) {
    const size_t length = strlen(requests[i].keyword);
    size_t slot = HashUpper(requests[i].keyword, length) & (slots - 1);
    while (table[slot] != NULL && strcmp(table[slot]->keyword, requests[i].keyword) != 0) {
      slot = (slot + 1) & (slots - 1);
    }
    // Requests for the same keyword share the first one's slot; the others
    // copy its line afterwards.
    if (table[slot] == NULL) table[slot] = &requests[i];
  }
  const char* end = index->bytes + index->size;
  for (const char* line = index->bytes; line < end;) {
    const char* lineEnd = memchr(line, '\n', (size_t)(end - line));
    if (lineEnd == NULL) lineEnd = end;
    const char* bar = memchr(line, '|', (size_t)(lineEnd - line));
    if (bar != NULL && *line != ';') {
      const size_t length = (size_t)(bar - line);
      for (size_t slot = HashUpper(line, length) & (slots - 1); table[slot] != NULL;
           slot = (slot + 1) & (slots - 1)) {
        Request* want = table[slot];
        if (strlen(want->keyword) == length && strncasecmp(want->keyword, line, length) == 0) {
          want->line = line;
          want->lineLength = (size_t)(lineEnd - line);
          if (want->lineLength > 0 && line[want->lineLength - 1] == '\r') --want->lineLength;
          break;
        }
      }
    }
    line = lineEnd < end ? lineEnd + 1 : end;
  }
  for (size_t i = 0; i < requestCount; ++i) {
    if (requests[i].line != NULL) continue;
    for (size_t j = 0; j < i; ++j) {
      if (strcmp(requests[j].keyword, requests[i].keyword) == 0) {
        requests[i].line = requests[j].line;
        requests[i].lineLength = requests[j].lineLength;
        break;
      }
    }
  }
  free(table);
}

static uint64_t randomState;

static void UniqueName(char* name) {
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < 8; ++i) {
    randomState ^= randomState << 13;
    randomState ^= randomState >> 7;
    randomState ^= randomState << 17;
    name[i] = kChars[randomState % 36];
  }
  name[8] = '\0';
}

static void NewPending(Pending* pending, int directory, int sequence) {
  pending->directory = directory;
  snprintf(pending->temporary, sizeof pending->temporary, "~floor%d.tmp", sequence);
  UniqueName(pending->final);
}

static int CreateTemporary(const Pending* pending) {
  const int fd =
      openat(pending->directory, pending->temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Fail("%s", pending->temporary);
  return fd;
}

// The library file into IPARCEL, by the kernel where it can.
static void CopyFile(const char* source, const Pending* pending) {
  const int in = open(source, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0) Fail("%s", source);
  const int out = CreateTemporary(pending);
  off_t left = st.st_size;
  while (left > 0) {
    const ssize_t moved = copy_file_range(in, NULL, out, NULL, (size_t)left, 0);
    if (moved <= 0) break;
    left -= moved;
  }
  if (left > 0) {
    // Some file systems cannot copy in the kernel: copy the rest by hand.
    static char block[128 * 1024];
    for (ssize_t got; (got = read(in, block, sizeof block)) != 0;) {
      if (got < 0) Fail("%s", source);
      WriteAll(out, block, (size_t)got, pending->temporary);
    }
  }
  close(in);
  if (close(out) != 0) Fail("%s", pending->temporary);
}

// Field number `field` of the request's index line (from 0, '|' between).
static void LineField(const Request* request, int field, const char** start, size_t* length) {
  const char* at = request->line;
  const char* end = request->line + request->lineLength;
  for (; field > 0 && at < end; --field) {
    const char* bar = memchr(at, '|', (size_t)(end - at));
    at = bar == NULL ? end : bar + 1;
  }
  const char* bar = memchr(at, '|', (size_t)(end - at));
  *start = at;
  *length = (size_t)((bar == NULL ? end : bar) - at);
}

// The host path of a DOS path on the mapped drive.
static void HostPath(const char* dos, size_t length, char drive, const char* root, char* host,
                     size_t size) {
  if (length < 3 || dos[1] != ':' || (dos[0] | 32) != (drive | 32)) {
    errno = ENOENT;
    Fail("%.*s", (int)length, dos);
  }
  const int written = snprintf(host, size, "%s/%.*s", root, (int)(length - 3), dos + 3);
  if (written < 0 || (size_t)written >= size) Fail("path too long");
  for (char* c = host + strlen(root); *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
}

static const char* BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash == NULL ? path : slash + 1;
}

static void WriteAnswer(const Message* message, const Request* request, const Pending* parcel,
                        const char* fileName, const Pending* pending) {
  const char *description, *keyword;
  size_t descriptionLength, keywordLength;
  LineField(request, 0, &keyword, &keywordLength);
  LineField(request, 1, &description, &descriptionLength);
  char answer[4 * kFieldSize + 512];
  const int length =
      snprintf(answer, sizeof answer,
               "SMF-70\r\nFrom: LIBRARY @ HQ (Orvikon)\r\nTo: %s\r\nMCB-Options: NNNODDD\r\n"
               "Importance: Low\r\nAttachment: %s\r\nAttachment-Name: %s\r\n"
               "Subject: %.*s: %.*s\r\n\r\nAttached: %s\r\n\r\n",
               message->from, parcel->final, fileName, (int)keywordLength, keyword,
               (int)descriptionLength, description, fileName);
  const int fd = CreateTemporary(pending);
  WriteAll(fd, answer, (size_t)length, pending->temporary);
  if (close(fd) != 0) Fail("%s", pending->temporary);
}

static void AppendLogEntry(Buffer* log, const Message* message, const Request* request,
                           const char* dosPath, size_t dosPathLength, const char* fileName) {
  const char *description, *keyword;
  size_t descriptionLength, keywordLength;
  LineField(request, 0, &keyword, &keywordLength);
  LineField(request, 1, &description, &descriptionLength);
  char entry[6 * kFieldSize + 512];
  const int length = snprintf(
      entry, sizeof entry,
      "-------------------------------------------------------------------------\r\n"
      "   Date & Time: 12-21-1994 at 16:20:05\r\n  Message From: %s\r\n       Send To: %s\r\n"
      "   Msg Subject: %s\r\n       Request: %.*s\r\n   New Subject: %.*s: %.*s\r\n"
      "          File: %s\r\n        Status: OK \r\n        Option: COPY\r\n",
      message->from, message->from, request->keyword, (int)dosPathLength, dosPath,
      (int)keywordLength, keyword, (int)descriptionLength, description, fileName);
  Append(log, entry, (size_t)length);
}

static void AppendToFile(int at, const char* name, const Buffer* bytes) {
  const int fd = openat(at, name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) Fail("%s", name);
  WriteAll(fd, bytes->bytes, bytes->size, name);
  if (close(fd) != 0) Fail("%s", name);
}

// One syncfs for each file system among the descriptors.
static void SyncFileSystems(const int* fds, size_t count) {
  dev_t synced[8];
  size_t syncedCount = 0;
  for (size_t i = 0; i < count; ++i) {
    struct stat st;
    if (fstat(fds[i], &st) != 0) Fail("fstat");
    size_t j = 0;
    while (j < syncedCount && synced[j] != st.st_dev) ++j;
    if (j < syncedCount) continue;
    if (syncfs(fds[i]) != 0) Fail("syncfs");
    synced[syncedCount++] = st.st_dev;
  }
}

// A name already taken fails the run: the journal and the answers name it.
static void Publish(const Pending* pending) {
  if (renameat2(pending->directory, pending->temporary, pending->directory, pending->final,
                RENAME_NOREPLACE) != 0) {
    Fail("%s", pending->final);
  }
}

int main(int argc, char** argv) {
  if (argc != 3 || strlen(argv[2]) < 3 || argv[2][1] != '=') {
    fprintf(stderr, "usage: run_floor GATEWAY_DIR D=HOST_DIR\n");
    return 1;
  }
  const char drive = argv[2][0];
  const char* root = argv[2] + 2;
  if (getrandom(&randomState, sizeof randomState, 0) != sizeof randomState) Fail("getrandom");
  randomState |= 1;

  const int gateway = OpenDirectory(AT_FDCWD, argv[1]);
  const int out = OpenDirectory(gateway, "OUT");
  const int in = OpenDirectory(gateway, "IN");
  const int inParcel = OpenDirectory(gateway, "IPARCEL");
  const int outParcel = OpenDirectory(gateway, "OPARCEL");
  const int publicDir = OpenDirectory(gateway, "PUBLIC");
  struct statvfs space;
  if (fstatvfs(in, &space) != 0) Fail("IN");
  if ((uint64_t)space.f_bavail * space.f_frsize < kFreeReserve) {
    fprintf(stderr, "run_floor: no room in IN\n");
    return 1;
  }

  Message* messages = NULL;
  const size_t messageCount = ScanQueue(out, &messages);
  if (messageCount == 0) return 0;
  Request* requests = NULL;
  size_t requestCount = 0;
  for (size_t i = 0; i < messageCount; ++i) {
    ReadMessage(out, &messages[i], (int)i, &requests, &requestCount);
  }
  Buffer index = ReadWhole(publicDir, "LIBRARY.DAT");
  FindKeywordLines(&index, requests, requestCount);

  Pending* pending = Grow(NULL, 2 * requestCount + 1, sizeof *pending);
  size_t pendingCount = 0;
  Buffer log = {0};
  Buffer journal = {0};
  for (size_t i = 0; i < requestCount; ++i) {
    const Request* request = &requests[i];
    if (request->line == NULL) {
      fprintf(stderr, "run_floor: %s is not in the index\n", request->keyword);
      return 2;
    }
    const char* dosPath;
    size_t dosPathLength;
    LineField(request, 2, &dosPath, &dosPathLength);
    char source[4096];
    HostPath(dosPath, dosPathLength, drive, root, source, sizeof source);
    Pending* parcel = &pending[pendingCount];
    NewPending(parcel, inParcel, (int)pendingCount++);
    CopyFile(source, parcel);
    Pending* answer = &pending[pendingCount];
    NewPending(answer, in, (int)pendingCount++);
    const Message* message = &messages[request->message];
    WriteAnswer(message, request, parcel, BaseName(source), answer);
    AppendLogEntry(&log, message, request, dosPath, dosPathLength, BaseName(source));
  }
  AppendToFile(publicDir, "LIBRARY.LOG", &log);
  for (size_t i = 0; i < pendingCount; ++i) {
    AppendText(&journal, pending[i].directory == in ? "IN " : "IPARCEL ");
    AppendText(&journal, pending[i].temporary);
    AppendText(&journal, " ");
    AppendText(&journal, pending[i].final);
    AppendText(&journal, "\r\n");
  }
  for (size_t i = 0; i < messageCount; ++i) {
    AppendText(&journal, "OUT ");
    AppendText(&journal, messages[i].name);
    AppendText(&journal, "\r\n");
  }
  AppendToFile(publicDir, "~FLOOR.JNL", &journal);

  const int written[] = {in, inParcel, publicDir};
  SyncFileSystems(written, 3);
  for (size_t i = 0; i < pendingCount; ++i) Publish(&pending[i]);
  const int renamed[] = {in, inParcel};
  SyncFileSystems(renamed, 2);
  for (size_t i = 0; i < messageCount; ++i) {
    if (unlinkat(out, messages[i].name, 0) != 0) Fail("%s", messages[i].name);
    if (messages[i].attachment[0] != '\0' && unlinkat(outParcel, messages[i].attachment, 0) != 0 &&
        errno != ENOENT) {
      Fail("%s", messages[i].attachment);
    }
  }
  if (unlinkat(publicDir, "~FLOOR.JNL", 0) != 0) Fail("~FLOOR.JNL");
  return 0;
}
