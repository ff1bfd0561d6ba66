/*
 * Hands the kernel a baud rate as a plain number and judges success by the speed read back.
 */
#include "link/com_port_termios2.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool com_set_custom_speed(int fd, unsigned rate)
{
    if (rate == 0)
        return false;
    struct termios2 settings;
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    // Input and output speed have separate fields in c_cflag; BOTHER in both makes the kernel take
    // the numbers in c_ispeed and c_ospeed.
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = rate;
    settings.c_ospeed = rate;
    if (ioctl(fd, TCSETS2, &settings) != 0)
        return false;
    // The call succeeds when any part applied; only the read-back tells
    // whether the driver took the rate.
    const unsigned actual = com_custom_speed(fd);
    const unsigned difference = actual > rate ? actual - rate : rate - actual;
    // Multiplied rather than divided, in a wider type that cannot overflow: at 14400 a difference
    // of 288 passes and 289 fails.
    return actual != 0 && static_cast<unsigned long long>(difference) * 50 <= rate;
}

unsigned com_custom_speed(int fd)
{
    struct termios2 settings;
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return 0;
    return settings.c_ospeed;
}
