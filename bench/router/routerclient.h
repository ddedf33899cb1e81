#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include <QtGlobal>

// A node on a plain blocking socket, for driving a router as fast as the
// kernel lets: big writes, big reads, no event loop.
class RouterClient
{
public:
    RouterClient() = default;
    RouterClient(const RouterClient &) = delete;
    RouterClient &operator=(const RouterClient &) = delete;
    ~RouterClient();

    bool connectTo(quint16 port);
    // Takes over an accepted connection.
    void adopt(int descriptor) { fd = descriptor; }
    // Connects and answers the challenge with the one key "k".
    bool join(quint16 port, const std::string &name);
    bool writeAll(std::string_view bytes);
    // The next line without its line feed; empty when the connection ends.
    std::string readLine();
    // Counts line feeds as they come until `lines` have come; false if it ends first.
    bool countLines(long lines, std::atomic<long> *counted);

private:
    int fd = -1;
    std::string buffer;
};
