#pragma once

// Line speeds that have no termios constant (14400, 28800, ...) go through
// the kernel's termios2 interface. It lives in a file of its own because
// <asm/termbits.h> cannot be included together with <termios.h>.

// Sets input and output speed of the open terminal `fd` to `rate` and reads it
// back; true when the device took the rate (within the kernel's 2 % tolerance).
bool com_set_custom_speed(int fd, unsigned rate);

// Output speed of the terminal `fd` in baud, 0 when it cannot be read.
unsigned com_custom_speed(int fd);
