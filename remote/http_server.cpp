/*
 * Serves the HTTP remote with libmicrohttpd. One polling thread takes the requests, HttpApi
 * decides the answers, and quiet event streams and posted commands wait as suspended connections.
 * Access collects a request and passes it to FirstCall and Finish, which answer it, open a stream
 * or post a command; Completed releases what the request held. State changes and command replies
 * may come from other threads and resume the connection. Core's mutex guards the state text and
 * the sets; a stream's or command's own lock is taken inside it when both are held. A helper
 * thread keeps the deadlines and tends the streams.
 */
#include "remote/http_server.h"

#include "remote/device_tokens.h"
#include "remote/http_api.h"
#include "scenario/file_bytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Tells the browser to wait 2000 ms before it connects again after a lost stream.
const char* const STREAM_START = "retry: 2000\n\n";
// In an event stream a line that begins with a colon is a comment, which the client ignores.
const char* const KEEP_ALIVE = ": keep-alive\n\n";

std::string StateEvent(const std::string& stateJson)
{
    // The JSON must be a single line, since a line break would end the data field. The blank line
    // completes the event.
    return "event: state\ndata: " + stateJson + "\n\n";
}

// What is known of a connection, for the count and the request deadline.
struct ConnectionRecord
{
    // Used by the helper thread to shut down a late client; -1 when the descriptor is not known,
    // and then the deadline check passes over it.
    int fd = -1;
    // The request under way began (the connection opened, or the request
    // before it was answered).
    Clock::time_point begun;
    // Its request has come whole: the deadline no longer applies.
    bool requestHere = false;
};

// An open event stream; the reader runs on the server's thread, the
// writers on any.
struct EventStream
{
    // Guards the fields below, which the reader, StateChanged, the helper thread and Stop share.
    std::mutex mutex;
    // Null once the request has completed, so that nobody resumes a connection that is gone.
    MHD_Connection* connection = nullptr;
    // Compared with the paired devices, to end the stream when its device is removed.
    std::string tokenHash;
    // Bytes committed to the stream, the first of them maybe half sent.
    std::string pending;
    // The newest state not yet begun: a slow reader gets the latest state,
    // not every one in between.
    std::string latestState;
    // Sent after everything else, then the stream ends.
    std::string last;
    // No new state is taken any more; the reader sends what is left and then ends the stream.
    bool ending = false;
    // True from the reader's suspension to the next Wake, so that each suspension is resumed once.
    bool suspended = false;
    Clock::time_point lastWrite;

    // Wakes the reader when it waits; with the lock held.
    void Wake()
    {
        if (suspended && connection) {
            suspended = false;
            MHD_resume_connection(connection);
        }
    }
};

// A command posted into the session, waiting for its reply.
struct WaitingCommand
{
    std::mutex mutex;
    MHD_Connection* connection = nullptr;
    // Whoever sets this first settles the command: the reply, Stop or Completed. The others see it
    // and leave the connection alone, so it is not resumed twice.
    bool answered = false;
    // The server stops: no answer will come.
    bool cancelled = false;
    // Filled before the connection is resumed, and read by Access after that.
    HttpResponse response;
};

// One request, from its headers to its answer.
struct RequestRecord
{
    // READING lasts from the headers to the end of the body, WAITING while a command is with the
    // session, and ANSWERED from the moment a response is queued. Only the server's thread changes
    // it.
    enum class Stage
    {
        READING,
        WAITING,
        ANSWERED,
    };
    Stage stage = Stage::READING;
    HttpRequest request;
    std::shared_ptr<WaitingCommand> waiting;
    std::shared_ptr<EventStream> stream;
};

std::string HeaderValue(MHD_Connection* connection, const char* name)
{
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value ? value : "";
}

MHD_Result Queue(MHD_Connection* connection, const HttpResponse& answer)
{
    // The body is copied, because the answer may be gone before libmicrohttpd has sent it.
    MHD_Response* response = MHD_create_response_from_buffer(
        answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    // MHD_NO makes libmicrohttpd close the connection.
    if (!response)
        return MHD_NO;
    if (!answer.contentType.empty())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
    for (const auto& header : answer.headers)
        MHD_add_response_header(response, header.first.c_str(), header.second.c_str());
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned int>(answer.status), response);
    // Gives up this function's reference only; the queued response keeps its own until it has been
    // sent.
    MHD_destroy_response(response);
    return queued;
}

void IgnoreLog(void*, const char*, va_list)
{
}

} // namespace

class HttpServer::Core
{
public:
    Core(const HttpServerOptions& serverOptions, PairedDevices& paired, PairingCodes& codes,
         Poster posting, const std::string& state)
        : options(serverOptions), devices(paired), pairing(codes), poster(std::move(posting)),
          stateJson(state)
    {
    }

    bool Start(std::string& error);
    void Stop();

    void StateChanged(const std::string& state)
    {
        // Built once, before the lock, and copied to each stream.
        const std::string event = StateEvent(state);
        std::lock_guard<std::mutex> lock(mutex);
        // Changed under the same lock as the streams, so a stream that opens later starts from
        // this state.
        stateJson = state;
        for (const std::shared_ptr<EventStream>& stream : streams) {
            std::lock_guard<std::mutex> streamLock(stream->mutex);
            if (stream->ending)
                continue;
            stream->latestState = event;
            stream->Wake();
        }
    }

    int OpenStreams()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(streams.size());
    }
    int OpenConnections() const { return connectionCount.load(); }

    // A copy that must live as long as the daemon: the certificate and key handed to libmicrohttpd
    // are pointers into it.
    HttpServerOptions options;
    // Where it listens, once it does (a port of 0 is chosen then).
    NetworkAddress listening;
    // Null until Start knows the real port.
    std::unique_ptr<HttpOrigin> origin;

private:
    static MHD_Result Access(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char* version, const char* uploadData,
                             size_t* uploadSize, void** requestContext);
    static void Completed(void* cls, MHD_Connection* connection, void** requestContext,
                          MHD_RequestTerminationCode code);
    static void Connected(void* cls, MHD_Connection* connection, void** socketContext,
                          MHD_ConnectionNotificationCode code);
    static ssize_t ReadStream(void* cls, uint64_t position, char* buffer, size_t max);
    static void StreamGone(void* cls);

    MHD_Result FirstCall(MHD_Connection* connection, const char* url, const char* method,
                         RequestRecord& record);
    MHD_Result Finish(MHD_Connection* connection, RequestRecord& record);
    MHD_Result OpenStream(MHD_Connection* connection, RequestRecord& record,
                          const PairedDevice& device);
    MHD_Result PostCommand(MHD_Connection* connection, RequestRecord& record,
                           const RunCommand& command);
    void RequestHere(MHD_Connection* connection, bool here);

    // The helper thread: deadlines, removed devices, keep-alive comments,
    // last-seen times.
    void Look();
    void LookOnce(Clock::time_point now);

    // These two belong to the caller and must outlive the core.
    PairedDevices& devices;
    PairingCodes& pairing;
    // Made in Start, as it refers to the origin made there.
    std::unique_ptr<HttpApi> api;
    Poster poster;

    // Null when nothing is running, which is how Stop knows there is nothing to stop.
    MHD_Daemon* daemon = nullptr;
    int listenFd = -1;

    // Guards the members from here to `stopping`, except the count, which is atomic so that it can
    // be read without the lock.
    std::mutex mutex;
    std::string stateJson;
    std::set<std::shared_ptr<EventStream>> streams;
    std::set<std::shared_ptr<WaitingCommand>> waiting;
    std::set<ConnectionRecord*> connections;
    std::atomic<int> connectionCount{0};
    // Once set, no new stream or command joins the sets.
    bool stopping = false;

    // Guards lookStop alone, so that waiting for the next round does not hold up requests.
    std::mutex lookMutex;
    std::condition_variable lookWake;
    bool lookStop = false;
    std::thread looker;
    // The device change count at the helper's last round; only that thread uses it.
    std::uint64_t devicesSeen = 0;
    Clock::time_point lastSeenWritten;
};

// --- Start and stop ---------------------------------------------------------

bool HttpServer::Core::Start(std::string& error)
{
    const NetworkAddress& bind = options.bind;
    // SOCK_CLOEXEC keeps a program started by this process from inheriting the listening socket.
    listenFd = ::socket(bind.Family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0) {
        error =
            std::string("The HTTP remote cannot make its socket: ") + std::strerror(errno) + ".";
        return false;
    }
    // Lets the server take its port again at once after a restart, while old connections are still
    // in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // An IPv6 socket takes IPv6 connections only, whatever the system's default is.
    if (bind.Family() == AF_INET6)
        ::setsockopt(listenFd, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
    if (::bind(listenFd, bind.Socket(), bind.length) != 0 || ::listen(listenFd, 64) != 0) {
        // Kept at once, because close may overwrite errno.
        const int reason = errno;
        ::close(listenFd);
        listenFd = -1;
        if (reason == EADDRINUSE)
            error = "The HTTP port " + std::to_string(bind.Port()) + " on " + bind.Host() +
                    " is in use by another program.";
        else if (reason == EADDRNOTAVAIL)
            error = "The HTTP remote cannot listen on " + bind.Host() +
                    ": no network interface of this computer has that address.";
        else
            error = "The HTTP remote cannot listen on " + bind.Text() + ": " +
                    std::strerror(reason) + ".";
        return false;
    }
    // Asks the socket where it really listens: for port 0 the system has just chosen one, and the
    // Host and Origin checks must compare with that port.
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    listening = NetworkAddress::From(reinterpret_cast<sockaddr*>(&bound), boundLength);
    origin = std::make_unique<HttpOrigin>(listening, !options.certificate.empty());
    api = std::make_unique<HttpApi>(*origin, devices, pairing, options.connectionLimit);

    // Suspending must be allowed here, or the streams and waiting commands could not park their
    // connections.
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL |
                         MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (bind.Family() == AF_INET6)
        flags |= MHD_USE_IPv6;
    // The timeout is in whole seconds and at least 1: a deadline of 500 ms would round down to 0,
    // which libmicrohttpd takes as no timeout at all.
    std::vector<MHD_OptionItem> items = {
        {MHD_OPTION_LISTEN_SOCKET, listenFd, nullptr},
        // The requests past the limit are answered 503 by HttpApi; these
        // few more are for those answers.
        {MHD_OPTION_CONNECTION_LIMIT, options.connectionLimit + 8, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT,
         static_cast<intptr_t>(std::max<long long>(
             1, std::chrono::duration_cast<std::chrono::seconds>(options.requestDeadline).count())),
         nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, 32 * 1024, nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Completed), this},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Connected), this},
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&IgnoreLog), nullptr},
    };
    // A certificate is what selects HTTPS. The items hold plain pointers, so they must point into
    // the core's own options and not into a temporary.
    if (!options.certificate.empty()) {
        flags |= MHD_USE_TLS;
        items.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(options.key.c_str())});
        items.push_back(
            {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(options.certificate.c_str())});
    }
    items.push_back({MHD_OPTION_END, 0, nullptr});
    // The port argument is 0 because the socket in the items is already bound and listening.
    daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &Access, this, MHD_OPTION_ARRAY,
                              items.data(), MHD_OPTION_END);
    if (!daemon) {
        ::close(listenFd);
        listenFd = -1;
        error = options.certificate.empty()
                    ? "The HTTP server cannot start."
                    : "The HTTPS server cannot start: the certificate or its key is not valid, "
                      "or they do not belong together.";
        return false;
    }
    // Set before the thread starts, since the thread reads it without a lock.
    lastSeenWritten = Clock::now();
    // Started last, so that a failed start leaves no thread to join.
    looker = std::thread([this] { Look(); });
    return true;
}

// Works in a fixed order: the helper thread ends, the suspended connections are resumed, the
// daemon stops, and the last-seen times are saved.
void HttpServer::Core::Stop()
{
    {
        std::lock_guard<std::mutex> lock(lookMutex);
        lookStop = true;
    }
    lookWake.notify_all();
    if (looker.joinable())
        looker.join();
    // Start failed or Stop has already run, so there is nothing more to do.
    if (!daemon)
        return;
    // Every suspended connection must be resumed before the server stops.
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set in the same locked section that goes through the sets, so that no stream or command
        // can slip in after it.
        stopping = true;
        for (const std::shared_ptr<EventStream>& stream : streams) {
            std::lock_guard<std::mutex> streamLock(stream->mutex);
            stream->ending = true;
            stream->Wake();
        }
        for (const std::shared_ptr<WaitingCommand>& command : waiting) {
            std::lock_guard<std::mutex> commandLock(command->mutex);
            command->cancelled = true;
            if (!command->answered && command->connection) {
                // A reply that comes later sees this and does not resume the connection again.
                command->answered = true;
                MHD_resume_connection(command->connection);
            }
        }
    }
    // Called without the mutex: it waits for the server's thread, whose callbacks Completed and
    // Connected take that mutex.
    MHD_stop_daemon(daemon);
    daemon = nullptr;
    ::close(listenFd);
    listenFd = -1;
    // Saved last, when no further request can be served.
    devices.KeepLastSeen();
}

// --- Connections --------------------------------------------------------------

void HttpServer::Core::Connected(void* cls, MHD_Connection* connection, void** socketContext,
                                 MHD_ConnectionNotificationCode code)
{
    Core& core = *static_cast<Core*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        // Owned by the connection through its socket context, and deleted when the connection
        // closes.
        auto* record = new ConnectionRecord;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        record->fd = info ? info->connect_fd : -1;
        record->begun = Clock::now();
        *socketContext = record;
        std::lock_guard<std::mutex> lock(core.mutex);
        core.connections.insert(record);
        ++core.connectionCount;
        return;
    }
    auto* record = static_cast<ConnectionRecord*>(*socketContext);
    if (!record)
        return;
    {
        // The socket is closed after this returns: no shutdown of the
        // helper thread can reach another connection's socket.
        std::lock_guard<std::mutex> lock(core.mutex);
        // Taken out of the set before it is deleted, so the helper thread cannot meet a freed
        // record.
        core.connections.erase(record);
        --core.connectionCount;
    }
    delete record;
    *socketContext = nullptr;
}

void HttpServer::Core::RequestHere(MHD_Connection* connection, bool here)
{
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (!info || !info->socket_context)
        return;
    auto* record = static_cast<ConnectionRecord*>(info->socket_context);
    std::lock_guard<std::mutex> lock(mutex);
    record->requestHere = here;
    // Restarts the clock. This counts when `here` is false, for the next request on a kept
    // connection; while the request is here, the deadline is not looked at.
    record->begun = Clock::now();
}

// --- Requests -----------------------------------------------------------------

MHD_Result HttpServer::Core::Access(void* cls, MHD_Connection* connection, const char* url,
                                    const char* method, const char*, const char* uploadData,
                                    size_t* uploadSize, void** requestContext)
{
    Core& core = *static_cast<Core*>(cls);
    // libmicrohttpd calls Access several times for one request. The first call brings only the
    // headers, and the record made here carries the request through the later ones until Completed
    // deletes it.
    if (!*requestContext) {
        auto* record = new RequestRecord;
        *requestContext = record;
        return core.FirstCall(connection, url, method, *record);
    }
    RequestRecord& record = *static_cast<RequestRecord*>(*requestContext);
    switch (record.stage) {
    case RequestRecord::Stage::READING:
        if (*uploadSize > 0) {
            std::string& body = record.request.body;
            // Keeps at most one byte over the limit, enough to notice the excess. With 1000 bytes
            // held and 500 more coming, the room is 25, so the body grows to 1025 and is marked
            // too large; after that the room is 0 and further data is dropped.
            const std::size_t room =
                HttpApi::BODY_LIMIT + 1 - std::min(body.size(), HttpApi::BODY_LIMIT + 1);
            body.append(uploadData, std::min(*uploadSize, room));
            if (body.size() > HttpApi::BODY_LIMIT)
                record.request.bodyTooLarge = true;
            *uploadSize = 0;
            // The size set to zero says that the whole chunk was taken, dropped bytes included, so
            // the body is read to its end before the answer.
            return MHD_YES;
        }
        // A call without data after the headers means that the body has ended.
        return core.Finish(connection, record);
    // Reached when the reply or Stop has resumed the connection.
    case RequestRecord::Stage::WAITING: {
        record.stage = RequestRecord::Stage::ANSWERED;
        std::shared_ptr<WaitingCommand> command = record.waiting;
        {
            std::lock_guard<std::mutex> lock(core.mutex);
            core.waiting.erase(command);
        }
        std::lock_guard<std::mutex> lock(command->mutex);
        // The connection is running again, so nobody may resume it through this command.
        command->connection = nullptr;
        // A command that had its answer before the stop still gets it; only one without an answer
        // is told that the remote is going off.
        if (command->cancelled && command->response.body.empty())
            return Queue(connection,
                         HttpApi::Error(503, "stopping", "The remote is being switched off."));
        return Queue(connection, command->response);
    }
    case RequestRecord::Stage::ANSWERED:
        break;
    }
    return MHD_YES;
}

MHD_Result HttpServer::Core::FirstCall(MHD_Connection* connection, const char* url,
                                       const char* method, RequestRecord& record)
{
    HttpRequest& request = record.request;
    request.method = method ? method : "";
    request.path = url ? url : "";
    request.host = HeaderValue(connection, MHD_HTTP_HEADER_HOST);
    const char* originHeader =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ORIGIN);
    // Kept apart from the value, so that an empty Origin header can be told from none.
    request.hasOrigin = originHeader != nullptr;
    request.origin = originHeader ? originHeader : "";
    request.contentType = HeaderValue(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
    request.cookie = HeaderValue(connection, MHD_HTTP_HEADER_COOKIE);
    request.authorization = HeaderValue(connection, MHD_HTTP_HEADER_AUTHORIZATION);
    request.fetchSite = HeaderValue(connection, "Sec-Fetch-Site");
    const std::string length = HeaderValue(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (!length.empty()) {
        // strtoll sets errno on overflow but does not clear it on success.
        errno = 0;
        char* end = nullptr;
        const long long parsed = std::strtoll(length.c_str(), &end, 10);
        // A length such as "12x", or one too big for the type, becomes 1025, one over the limit,
        // instead of passing as a small number.
        request.contentLength =
            (errno == 0 && end && *end == '\0') ? parsed : HttpApi::BODY_LIMIT + 1;
    }
    // This connection is already counted, as Connected ran before its first request.
    request.connections = connectionCount.load();
    // Judged on the headers alone, so a refusal goes out before any body is stored.
    const HttpAction action = api->Begin(request);
    if (action.kind == HttpAction::Kind::RESPOND) {
        record.stage = RequestRecord::Stage::ANSWERED;
        RequestHere(connection, true);
        return Queue(connection, action.response);
    }
    // Nothing is queued yet: libmicrohttpd calls Access again with the body, or without data if
    // there is none.
    return MHD_YES;
}

MHD_Result HttpServer::Core::Finish(MHD_Connection* connection, RequestRecord& record)
{
    // The client has done its part, so time spent waiting for the session does not count against
    // its deadline.
    RequestHere(connection, true);
    std::string state;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Copied, so that HttpApi works without holding the lock.
        state = stateJson;
    }
    const HttpAction action = api->Finish(record.request, state);
    switch (action.kind) {
    case HttpAction::Kind::EVENTS:
        return OpenStream(connection, record, action.device);
    case HttpAction::Kind::POST:
        return PostCommand(connection, record, action.command);
    case HttpAction::Kind::RESPOND:
    case HttpAction::Kind::READ_BODY:
        break;
    }
    record.stage = RequestRecord::Stage::ANSWERED;
    return Queue(connection, action.response);
}

MHD_Result HttpServer::Core::PostCommand(MHD_Connection* connection, RequestRecord& record,
                                         const RunCommand& command)
{
    auto waitingCommand = std::make_shared<WaitingCommand>();
    waitingCommand->connection = connection;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Tested and inserted under one lock, so that a command cannot join the set after Stop has
        // gone through it.
        if (stopping || static_cast<int>(waiting.size()) >= options.commandsInFlight) {
            record.stage = RequestRecord::Stage::ANSWERED;
            HttpResponse busy = HttpApi::Error(
                503, "busy", "Too many commands are waiting; this one was not taken.");
            // Asks the client to wait one second before it tries again.
            busy.headers.emplace_back("Retry-After", "1");
            return Queue(connection, busy);
        }
        waiting.insert(waitingCommand);
    }
    // Set before the connection is suspended. If Access found READING after the resume, Finish
    // would run again and post the command twice.
    record.stage = RequestRecord::Stage::WAITING;
    record.waiting = waitingCommand;
    // Waits for the session's reply without holding up the other
    // connections; the reply resumes it.
    MHD_suspend_connection(connection);
    // A weak reference, because the session may hold the reply longer than the request lives; the
    // request's record and the set own the command.
    std::weak_ptr<WaitingCommand> weak = waitingCommand;
    // The reply may come at once or on another thread, which is why the connection is suspended
    // before this call.
    poster(command, [weak](const CommandResult& result, const std::string& state) {
        const std::shared_ptr<WaitingCommand> command = weak.lock();
        if (!command)
            return;
        std::lock_guard<std::mutex> lock(command->mutex);
        // Stop or Completed has settled this command, so the late reply is dropped.
        if (command->answered)
            return;
        command->response = HttpApi::CommandAnswer(result, state);
        command->answered = true;
        if (command->connection)
            MHD_resume_connection(command->connection);
    });
    return MHD_YES;
}

MHD_Result HttpServer::Core::OpenStream(MHD_Connection* connection, RequestRecord& record,
                                        const PairedDevice& device)
{
    auto stream = std::make_shared<EventStream>();
    stream->connection = connection;
    stream->tokenHash = device.tokenHash;
    stream->lastWrite = Clock::now();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) {
            record.stage = RequestRecord::Stage::ANSWERED;
            return Queue(connection,
                         HttpApi::Error(503, "stopping", "The remote is being switched off."));
        }
        // The first event is the current state. It is taken in the same locked section that adds
        // the stream, so no state change can fall between the two and be missed.
        stream->pending = STREAM_START + StateEvent(stateJson);
        streams.insert(stream);
    }
    record.stage = RequestRecord::Stage::ANSWERED;
    // Lets Completed find the stream and take it out of the set.
    record.stream = stream;
    // The reader's context is a reference of its own, let go when the
    // response goes.
    auto* held = new std::shared_ptr<EventStream>(stream);
    // The size is unknown, as the stream has no fixed end. ReadStream fills blocks of up to 4096
    // bytes, and StreamGone frees the context.
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &ReadStream, held, &StreamGone);
    if (!response) {
        // Without a response nothing will call StreamGone, so the reference is freed here.
        delete held;
        return MHD_NO;
    }
    HttpResponse headers;
    HttpApi::AddSecurityHeaders(headers, true);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream");
    // Asks a reverse proxy that knows this header not to hold events back in a buffer.
    MHD_add_response_header(response, "X-Accel-Buffering", "no");
    for (const auto& header : headers.headers)
        MHD_add_response_header(response, header.first.c_str(), header.second.c_str());
    // A stream is not held to the request deadline or to the idle timeout:
    // it waits suspended between events.
    MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, 0u);
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

ssize_t HttpServer::Core::ReadStream(void* cls, uint64_t, char* buffer, size_t max)
{
    EventStream& stream = **static_cast<std::shared_ptr<EventStream>*>(cls);
    std::lock_guard<std::mutex> lock(stream.mutex);
    // A new state begins only when the last event has gone out whole, so events are never mixed.
    if (stream.pending.empty() && !stream.latestState.empty())
        stream.pending.swap(stream.latestState);
    // The farewell comes after any state still waiting, and swapping empties it, so it is sent
    // once.
    if (stream.pending.empty() && stream.ending && !stream.last.empty())
        stream.pending.swap(stream.last);
    if (!stream.pending.empty()) {
        // A long event takes several calls: 10000 bytes into a buffer of 4096 go out as 4096, 4096
        // and 1808.
        const std::size_t count = std::min(max, stream.pending.size());
        std::memcpy(buffer, stream.pending.data(), count);
        stream.pending.erase(0, count);
        stream.lastWrite = Clock::now();
        return static_cast<ssize_t>(count);
    }
    if (stream.ending || !stream.connection)
        return MHD_CONTENT_READER_END_OF_STREAM;
    // Nothing to send: the connection waits until there is.
    stream.suspended = true;
    // Done under the stream's lock, together with the check that nothing is waiting. A writer
    // therefore comes either before the check or after the suspension, and its event is not left
    // lying.
    MHD_suspend_connection(stream.connection);
    // Zero means no data for now, not the end; the reader is called again after the resume.
    return 0;
}

void HttpServer::Core::StreamGone(void* cls)
{
    // Frees this reference only; the stream itself lives on while the set or the request's record
    // holds it.
    delete static_cast<std::shared_ptr<EventStream>*>(cls);
}

void HttpServer::Core::Completed(void* cls, MHD_Connection* connection, void** requestContext,
                                 MHD_RequestTerminationCode)
{
    Core& core = *static_cast<Core*>(cls);
    auto* record = static_cast<RequestRecord*>(*requestContext);
    if (record) {
        if (record->stream) {
            {
                // Cleared under the stream's lock, so that a Wake afterwards does not touch the
                // finished connection.
                std::lock_guard<std::mutex> lock(record->stream->mutex);
                record->stream->connection = nullptr;
                record->stream->ending = true;
            }
            // Taken after the stream's lock is released, not inside it: StateChanged takes the two
            // the other way round, and nesting them here could deadlock.
            std::lock_guard<std::mutex> lock(core.mutex);
            core.streams.erase(record->stream);
        }
        if (record->waiting) {
            {
                std::lock_guard<std::mutex> lock(record->waiting->mutex);
                record->waiting->connection = nullptr;
                // Makes a reply that is still to come return without doing anything.
                record->waiting->answered = true;
            }
            std::lock_guard<std::mutex> lock(core.mutex);
            core.waiting.erase(record->waiting);
        }
        delete record;
        *requestContext = nullptr;
    }
    // The next request on the connection has the deadline anew.
    core.RequestHere(connection, false);
}

// --- The helper thread --------------------------------------------------------

void HttpServer::Core::Look()
{
    std::unique_lock<std::mutex> lock(lookMutex);
    while (!lookStop) {
        // Ends after the interval or as soon as Stop notifies. A chance early wake-up only brings
        // a round forward.
        lookWake.wait_for(lock, options.lookEvery);
        if (lookStop)
            break;
        // Released during the round, so that Stop can set lookStop meanwhile.
        lock.unlock();
        LookOnce(Clock::now());
        lock.lock();
    }
}

void HttpServer::Core::LookOnce(Clock::time_point now)
{
    devices.Refresh();
    // Read before the list of devices, so a change that comes between the two is noticed at the
    // next round at the latest.
    const std::uint64_t changes = devices.Changes();
    std::set<std::string> known;
    const bool devicesChanged = changes != devicesSeen;
    // The hashes are gathered only after a change; in other rounds the set stays empty and must
    // not be consulted.
    if (devicesChanged) {
        devicesSeen = changes;
        for (const PairedDevice& device : devices.Devices())
            known.insert(device.tokenHash);
    }
    std::lock_guard<std::mutex> lock(mutex);
    for (ConnectionRecord* record : connections) {
        // A client that has not sent its whole request in time is dropped;
        // shutdown leaves the descriptor to the server, which closes it.
        if (!record->requestHere && record->fd >= 0 &&
            now - record->begun > options.requestDeadline) {
            ::shutdown(record->fd, SHUT_RDWR);
            // Keeps the next rounds from shutting the same socket down again while the server is
            // closing it.
            record->requestHere = true;
        }
    }
    for (const std::shared_ptr<EventStream>& stream : streams) {
        std::lock_guard<std::mutex> streamLock(stream->mutex);
        if (stream->ending)
            continue;
        // The change must be tested first: with the empty set of a quiet round, each stream would
        // look removed.
        if (devicesChanged && !known.count(stream->tokenHash)) {
            // A state not yet begun is dropped, but pending is left alone, because part of it may
            // already be sent and a cut event would spoil the message that follows.
            stream->latestState.clear();
            stream->last =
                "event: removed\ndata: " +
                HttpApi::Error(401, "not_paired", "This device was removed; pair it again.").body +
                "\n\n";
            stream->ending = true;
            stream->Wake();
            continue;
        }
        // Only a stream with nothing to send needs the comment, which keeps a quiet connection
        // from looking dead.
        if (stream->pending.empty() && stream->latestState.empty() &&
            now - stream->lastWrite >= options.keepAliveComment) {
            stream->pending = KEEP_ALIVE;
            // Counts from now even if the reader has not run yet, so the next comment is a full
            // interval away.
            stream->lastWrite = now;
            stream->Wake();
        }
    }
    // Saved at an interval of its own, not at each round.
    if (now - lastSeenWritten >= options.lastSeenEvery) {
        lastSeenWritten = now;
        devices.KeepLastSeen();
    }
}

// --- HttpServer ---------------------------------------------------------------

bool HttpOptionsFrom(long port, const std::string& bind, const std::string& certificateFile,
                     const std::string& keyFile, HttpServerOptions& options, std::string& error)
{
    // Tested while still a long, before the cast to int could change the value.
    if (port < 1 || port > 65535) {
        error = "The HTTP port must be from 1 to 65535, not " + std::to_string(port) + ".";
        return false;
    }
    if (!NetworkAddress::Parse(bind, static_cast<int>(port), options.bind)) {
        error = "The HTTP remote's address \"" + bind +
                "\" is no numeric address (such as 127.0.0.1, 0.0.0.0 or ::1) and not localhost.";
        return false;
    }
    // Options used before may hold an old certificate, and an empty one is what means plain HTTP.
    options.certificate.clear();
    options.key.clear();
    if (certificateFile.empty() && keyFile.empty())
        return true;
    if (certificateFile.empty() || keyFile.empty()) {
        error = "HTTPS needs both https_cert and https_key: a certificate and its key.";
        return false;
    }
    // The tuples hold references, so each file is read straight into its field of the options.
    for (const auto& [file, text, what] :
         {std::tuple<const std::string&, std::string&, const char*>{
              certificateFile, options.certificate, "certificate"},
          std::tuple<const std::string&, std::string&, const char*>{keyFile, options.key, "key"}}) {
        // An empty file counts as a failure; an empty certificate would otherwise make the server
        // start without TLS.
        if (ReadFileBytes(file, &text) != FileReadResult::Read || text.empty()) {
            error = std::string("The HTTPS ") + what + " " + file + " cannot be read.";
            return false;
        }
    }
    return true;
}

HttpServer::HttpServer(std::shared_ptr<Core> made) : core(std::move(made))
{
}

std::unique_ptr<HttpServer> HttpServer::Start(const HttpServerOptions& options,
                                              PairedDevices& devices, PairingCodes& pairing,
                                              Poster poster, const std::string& stateJson,
                                              std::string& error)
{
    auto core = std::make_shared<Core>(options, devices, pairing, std::move(poster), stateJson);
    // The error text is already set, and the core goes with the shared pointer.
    if (!core->Start(error))
        return nullptr;
    return std::unique_ptr<HttpServer>(new HttpServer(std::move(core)));
}

HttpServer::~HttpServer()
{
    // The daemon and the helper thread use the core through a plain pointer, so both must have
    // ended before it is destroyed.
    core->Stop();
}

void HttpServer::StateChanged(const std::string& stateJson)
{
    core->StateChanged(stateJson);
}

const HttpOrigin& HttpServer::Origin() const
{
    // Valid only as long as this server lives.
    return *core->origin;
}

std::string HttpServer::BaseUrl() const
{
    return core->origin->BaseUrl();
}

std::string HttpServer::Listening() const
{
    // Shows the port really in use, also when port 0 was asked for.
    return core->listening.Text();
}

int HttpServer::OpenStreams() const
{
    return core->OpenStreams();
}

int HttpServer::OpenConnections() const
{
    return core->OpenConnections();
}
