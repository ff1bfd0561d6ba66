#include "link/output_queue.h"

#include <sys/ioctl.h>

namespace {

OutputQueueQuery& CurrentQuery()
{
    static OutputQueueQuery query = KernelQueuedOutputBytes;
    return query;
}

} // namespace

int QueuedOutputBytes(int fd)
{
    return CurrentQuery()(fd);
}

int KernelQueuedOutputBytes(int fd)
{
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0)
        return -1;
    if (queued > 0)
        return queued;
    // TIOCOUTQ counts the driver's buffer, not the UART's FIFO and shift
    // register, which hold the last bytes for a while yet at a low rate.
    // Drivers without a line status (pseudo-terminals, some adapters) refuse
    // the request: their count is all there is.
    unsigned lineStatus = 0;
    if (ioctl(fd, TIOCSERGETLSR, &lineStatus) == 0 && (lineStatus & TIOCSER_TEMT) == 0)
        return 1;
    return 0;
}

OutputQueueQuery SetOutputQueueQuery(OutputQueueQuery query)
{
    OutputQueueQuery previous = CurrentQuery();
    CurrentQuery() = query ? std::move(query) : OutputQueueQuery(KernelQueuedOutputBytes);
    return previous;
}
