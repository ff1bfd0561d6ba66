#pragma once

#include <functional>

// What a serial device still has to put on the line: the bytes in the
// kernel's output queue, and one more while the UART's transmitter still
// shifts a byte out where the driver can tell. 0 when all has left; -1 when
// the device cannot say (it went away).
//
// The query goes through one function that tests replace: a
// pseudo-terminal's queue always reads empty, since its bytes go straight
// to the other side.
using OutputQueueQuery = std::function<int(int fd)>;

int QueuedOutputBytes(int fd);

// The kernel's answer (TIOCOUTQ, then the transmitter-empty bit of the line
// status register where the driver reports it).
int KernelQueuedOutputBytes(int fd);

// Replaces the query; an empty function restores KernelQueuedOutputBytes.
// Returns the function that was in place before.
OutputQueueQuery SetOutputQueueQuery(OutputQueueQuery query);
