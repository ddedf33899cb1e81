// The floor for kavix-server: a plain epoll relay of the same lines, with
// nothing a router could leave out. It takes any answer to its challenge,
// routes "FROM>TO ..." to the connection named TO (up to its first "."),
// takes "flgon X" at System and fans out "FROM>System _EvBODY" as
// "FROM>NODE _BODY" once per watching connection, and writes each
// connection once per round. No limits, no logging, no access rules.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// State of one connection, reached by plain pointers from epoll, byName, watchers and round.
// Closing sets fd to -1 and keeps the object, so that a pointer left in `round` or in events
// already fetched can still be tested.
struct Conn
{
    int fd = -1;
    std::string name;
    bool named = false;
    // Holds the start of a line whose line feed has not come yet.
    std::string in;
    // Bytes before `sent` are already with the kernel; the rest waits for flush.
    std::string out;
    size_t sent = 0;
    // True while the connection is in `round`, which keeps it from being entered twice.
    bool queued = false;
    // False while epoll is asked to report when the socket takes data again.
    bool writable = true;
};

std::unordered_map<std::string, Conn *> byName;
std::unordered_map<std::string, std::vector<Conn *>> watchers;
std::vector<Conn *> round;
int epollFd = -1;
// Number of the current publish. `marks` keeps the last number that reached each watcher, so
// repeats are skipped without a set to clear each time.
unsigned long walk = 0;
std::unordered_map<Conn *, unsigned long> marks;

// "src.a" gives "src", and a name without a dot is its own node. The result points into the
// argument.
std::string_view nodeOf(std::string_view name)
{
    const size_t dot = name.find('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// Copies the parts at once, so they may point into a receive buffer that changes later. Nothing is
// sent here; the event loop flushes at the end of its round.
void queue(Conn *c, std::initializer_list<std::string_view> parts)
{
    for (const std::string_view part : parts)
        c->out.append(part);
    c->out.push_back('\n');
    if (!c->queued) {
        c->queued = true;
        round.push_back(c);
    }
}

void closeConn(Conn *c)
{
    // A newer connection may have taken the same name, and then the entry is no longer this one's
    // to erase.
    if (c->named && byName[c->name] == c)
        byName.erase(c->name);
    // Subscriptions become null entries, which publish skips.
    for (auto &w : watchers)
        for (auto &p : w.second)
            if (p == c)
                p = nullptr;
    epoll_ctl(epollFd, EPOLL_CTL_DEL, c->fd, nullptr);
    close(c->fd);
    c->fd = -1;
}

// Sends until `out` is empty or the kernel takes no more. In the second case the rest stays and
// EPOLLOUT is switched on, so that the event loop comes back here.
void flush(Conn *c)
{
    while (c->fd >= 0 && c->sent < c->out.size()) {
        const ssize_t n =
            send(c->fd, c->out.data() + c->sent, c->out.size() - c->sent, MSG_NOSIGNAL);
        if (n > 0) {
            c->sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            epoll_event ev{EPOLLIN | EPOLLOUT, {c}};
            epoll_ctl(epollFd, EPOLL_CTL_MOD, c->fd, &ev);
            c->writable = false;
            return;
        }
        closeConn(c);
        return;
    }
    c->out.clear();
    c->sent = 0;
    // EPOLLOUT is dropped once all is sent; epoll would otherwise report the idle socket on every
    // wait.
    if (!c->writable) {
        epoll_event ev{EPOLLIN, {c}};
        epoll_ctl(epollFd, EPOLL_CTL_MOD, c->fd, &ev);
        c->writable = true;
    }
}

void publish(std::string_view from, std::string_view body)
{
    // Raised before use, so the 0 that `marks` gives a new watcher does not match the first
    // publish, which is 1.
    ++walk;
    const std::string_view node = nodeOf(from);
    // An event from "src.a" goes to the watchers of "src.a" and then of "src"; a connection that
    // watches both gets it once. Without a dot the two names are equal and the loop stops after
    // the first.
    for (const std::string_view watched : {from, node}) {
        const auto found = watchers.find(std::string(watched));
        if (found != watchers.end())
            for (Conn *w : found->second)
                if (w && marks[w] != walk) {
                    marks[w] = walk;
                    queue(w, {from, ">", w->name, " ", body});
                }
        if (watched == node)
            break;
    }
}

void handleLine(Conn *c, std::string_view line)
{
    // The first line answers the challenge: "src k" names the connection "src". The rest is not
    // looked at, and RouterClient::join waits for this "Ok:auth".
    if (!c->named) {
        c->name = std::string(line.substr(0, line.find(' ')));
        c->named = true;
        byName[c->name] = c;
        queue(c, {"Ok:auth ", c->name});
        return;
    }
    const size_t gt = line.find('>');
    const size_t blank = line.find(' ');
    if (gt == std::string_view::npos || blank == std::string_view::npos || blank < gt)
        return;
    const std::string_view from = line.substr(0, gt);
    const std::string_view to = line.substr(gt + 1, blank - gt - 1);
    const std::string_view body = line.substr(blank + 1);
    if (nodeOf(to) == "System") {
        if (body.substr(0, 6) == "flgon ") {
            watchers[std::string(body.substr(6))].push_back(c);
            queue(c, {"System>", from, " @flgon ", body.substr(6)});
        } else if (body.substr(0, 4) == "_Ev_") {
            // Drops "_Ev": "_Ev_ChangedValue 12.5" goes out as "_ChangedValue 12.5".
            publish(from, body.substr(3));
        } else if (body.substr(0, 1) == "_") {
            publish(from, body);
        }
        return;
    }
    // The line is passed on whole, sender included; one for an unknown name is dropped.
    const auto target = byName.find(std::string(nodeOf(to)));
    if (target != byName.end())
        queue(target->second, {line});
}

void receive(Conn *c)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = recv(c->fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closeConn(c);
            return;
        }
        // Nothing to read or an interrupted call: epoll reports the socket again if data is there.
        if (n < 0)
            return;
        c->in.append(buffer, size_t(n));
        size_t start = 0;
        // The lines are views into `in`, which handleLine leaves alone; the handled part is erased
        // once, after the loop.
        for (size_t end; (end = c->in.find('\n', start)) != std::string::npos; start = end + 1)
            handleLine(c, std::string_view(c->in).substr(start, end - start));
        c->in.erase(0, start);
        // A read that did not fill the buffer has most likely emptied the socket, which saves
        // another call; epoll reports whatever comes later.
        if (size_t(n) < sizeof buffer)
            return;
    }
}

} // namespace

int main()
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        listen(listener, 128) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        std::perror("bench-relay");
        return 1;
    }
    // The benchmark waits for this port. Output to a pipe is held back until flushed, so without
    // the flush it would wait in vain.
    std::printf("listening on 127.0.0.1:%u\n", unsigned(ntohs(address.sin_port)));
    std::fflush(stdout);
    epollFd = epoll_create1(0);
    // The null pointer marks the listener, as each connection carries its Conn.
    epoll_event ev{EPOLLIN, {nullptr}};
    epoll_ctl(epollFd, EPOLL_CTL_ADD, listener, &ev);
    epoll_event events[64];
    for (;;) {
        const int count = epoll_wait(epollFd, events, 64, -1);
        for (int i = 0; i < count; ++i) {
            auto *c = static_cast<Conn *>(events[i].data.ptr);
            if (!c) {
                // Takes all waiting connections; the listener does not block, so the loop ends
                // when none is left.
                for (int fd; (fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
                    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    auto *n = new Conn;
                    n->fd = fd;
                    epoll_event e{EPOLLIN, {n}};
                    epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &e);
                    // The challenge, which RouterClient::join reads before it sends its name.
                    queue(n, {"0"});
                }
            } else if (c->fd >= 0) {
                if (events[i].events & EPOLLOUT)
                    flush(c);
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                    receive(c);
            }
        }
        // Runs after all events of the batch, so that many lines for one receiver leave in one
        // send. flush adds nothing to `round`, so the loop may walk it directly.
        for (Conn *c : round) {
            c->queued = false;
            flush(c);
        }
        round.clear();
    }
}
