/* Stands in for the boards: opens a pseudo-terminal, prints the name of its
 * slave side (the "serial port" the program opens), then appends every byte
 * that arrives to the file given as the argument until it is terminated.
 * Usage: pty_capture OUTPUT_FILE */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return 1;
    const char* slave = ptsname(master);
    if (!slave)
        return 1;
    /* Keeping the slave open ourselves means the master never reads end of
     * file between the program's opens and closes. */
    int keep = open(slave, O_RDWR | O_NOCTTY);
    if (keep < 0)
        return 1;
    int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (out < 0)
        return 1;
    printf("%s\n", slave);
    fflush(stdout);

    unsigned char buffer[4096];
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (write(out, buffer, (size_t)n) != n)
            break;
    }
    return 0;
}
