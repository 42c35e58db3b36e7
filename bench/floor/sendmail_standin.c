/* The transfer agent the send benchmark hands its messages to: reads its
 * whole standard input and exits 0, as sendmail does once it has queued a
 * message. */
#include <unistd.h>

int main(void) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(0, buffer, sizeof buffer);
    if (n > 0) continue;
    if (n == 0) return 0;
    return 1;
  }
}
