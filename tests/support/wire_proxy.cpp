/*
 * Relays TCP connections between loopback clients and one server, counting bytes and turns on the
 * way. The constructor opens the listening socket and starts one thread, whose poll loop owns the
 * connected socket pairs. Callers read the atomic counters while that thread writes them, and the
 * destructor stops it through a pipe. ConnectThroughRelay puts such a relay between the program
 * and its database.
 */
#include "wire_proxy.h"

#include "foundation/data_module.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {
// Loops because send may take only part of the data; a size of 0 succeeds without sending.
bool sendAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer show up as an error here, where SIGPIPE would end the
        // whole test process.
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

int connectTo(const QString& host, int port)
{
    addrinfo hints{};
    // Restricted to IPv4 to match the AF_INET socket below; only the first address found is tried.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    // Without TCP_NODELAY the kernel may hold back small messages, and the relay would add delays
    // of its own.
    if (fd >= 0) {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return fd;
}

struct Pair {
    int client = -1;
    int server = -1;
    // Starts false, so the first bytes from a client count as a turn: client, client, server,
    // client gives 2.
    bool clientSpokeLast = false;
};
}  // namespace

WireProxy::WireProxy(const QString& host, int port) : m_host(host), m_serverPort(port)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back for port().
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe(m_wake) != 0) {
        if (m_listen >= 0)
            ::close(m_listen);
        // Makes listening() return false; no thread has been started at this point.
        m_listen = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
}

WireProxy::~WireProxy()
{
    if (m_thread.joinable()) {
        const char stop = 0;
        (void)!::write(m_wake[1], &stop, 1);
        // The thread must be finished before its descriptors are closed below.
        m_thread.join();
    }
    for (int fd : {m_listen, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

void WireProxy::reset()
{
    m_turns = 0;
    m_fromServer = 0;
    m_toServer = 0;
}

void WireProxy::run()
{
    std::vector<Pair> pairs;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({m_wake[0], POLLIN, 0});
        fds.push_back({m_listen, POLLIN, 0});
        for (const Pair& p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
            continue;
        // The byte stays in the pipe unread, since the loop ends here for good.
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0) {
                const int server = connectTo(m_host, m_serverPort);
                if (server < 0) {
                    ::close(client);
                } else {
                    const int on = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    pairs.push_back({client, server, false});
                }
            }
        }
        std::vector<size_t> ended;
        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair& p = pairs[i];
            const short fromClient = fds[2 + 2 * i].revents;
            const short fromServer = fds[3 + 2 * i].revents;
            bool open = true;
            // The server's side goes first, so an answer and the next request found in one round
            // still count as a turn. Testing for any event also catches a hangup, which recv then
            // reports as 0 or an error.
            if (fromServer) {
                const ssize_t n = ::recv(p.server, buffer.data(), buffer.size(), 0);
                open = n > 0 && sendAll(p.client, buffer.data(), n);
                if (n > 0) {
                    m_fromServer += n;
                    p.clientSpokeLast = false;
                }
            }
            if (open && fromClient) {
                const ssize_t n = ::recv(p.client, buffer.data(), buffer.size(), 0);
                open = n > 0 && sendAll(p.server, buffer.data(), n);
                if (n > 0) {
                    m_toServer += n;
                    if (!p.clientSpokeLast)
                        ++m_turns;
                    p.clientSpokeLast = true;
                }
            }
            if (!open)
                ended.push_back(i);
        }
        // Erased from the back so the remaining indexes stay valid: with 0 and 2 ended, 2 goes
        // before 0.
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            ::close(pairs[*it].client);
            ::close(pairs[*it].server);
            pairs.erase(pairs.begin() + std::ptrdiff_t(*it));
        }
    }
    for (const Pair& p : pairs) {
        ::close(p.client);
        ::close(p.server);
    }
}

// The caller must keep the returned relay alive as long as the database connection runs through
// it.
std::unique_ptr<WireProxy> ConnectThroughRelay(const QString& connectionString, QString* err)
{
    ConnectionSpec relayed = ConnectionSpec::fromString(connectionString);
    auto proxy = std::make_unique<WireProxy>(relayed.host, relayed.port);
    if (!proxy->listening()) {
        *err = QStringLiteral("the relay does not listen");
        return nullptr;
    }
    relayed.host = QStringLiteral("127.0.0.1");
    relayed.port = proxy->port();
    // The old connection is given up before the new one is tried, so a failure below leaves the
    // program disconnected.
    DM->Disconnect();
    if (!DM->Connect(relayed.toString(), 10, err))
        return nullptr;
    return proxy;
}
