/*
 * Speaks to a router over one blocking TCP connection. It is opened by join, or by connectTo or
 * adopt where no challenge is exchanged, and then used through writeAll and the two readers.
 * readLine and countLines share `buffer`, which keeps what was received beyond the last line
 * returned, so changing from one to the other loses nothing.
 */
#include "router/routerclient.h"

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

RouterClient::~RouterClient()
{
    if (fd >= 0)
        ::close(fd);
}

bool RouterClient::connectTo(quint16 port)
{
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // Sends short lines at once; otherwise the kernel may hold them back for an acknowledgement
    // and spoil the round trips.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

bool RouterClient::join(quint16 port, const std::string &name)
{
    if (!connectTo(port) || readLine().empty())
        return false;
    // rfind from position 0 tests only the start of the answer.
    return writeAll(name + " k\n") && readLine().rfind("Ok:auth", 0) == 0;
}

bool RouterClient::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

std::string RouterClient::readLine()
{
    for (;;) {
        const size_t end = buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return line;
        }
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::string();
        buffer.append(chunk, size_t(n));
    }
}

bool RouterClient::countLines(long lines, std::atomic<long> *counted)
{
    // Lines that came in together with an earlier answer count first.
    long seen = long(std::count(buffer.begin(), buffer.end(), '\n'));
    buffer.clear();
    // Each reader thread has its own chunk, kept off its stack.
    static thread_local char chunk[256 * 1024];
    while (seen < lines) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        seen += long(std::count(chunk, chunk + n, '\n'));
        // Pairs with the acquire load in the sender's loop, which paces itself by this count.
        counted->store(seen, std::memory_order_release);
    }
    return true;
}
