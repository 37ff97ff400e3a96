// An X server that goes at a moment the test chooses. It stands in for a
// private X server as a display of its own: every connection made to it is
// passed on to the real server, and the requests the clients send are read
// as they go by. When the chosen request comes, it goes as a stopped server
// does: that request is not passed on, every connection is closed and no new
// one is taken (optionally after a last error about the request, as a dying
// server may answer a drawable it just freed). So a test can end the server
// inside the graphics check, in the middle of the GL set-up or at the first
// frame after a pause, every time, where stopping a real server lands where
// the timer happens to.
#pragma once

#include "tests/desktop/app/private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app_test {

// Which request ends the server: the first with that major opcode (and
// minor opcode, when not -1) after `skip` such requests went through. With
// `errorCode` set, the client that sent it gets an error of that code about
// it before its connection closes.
struct XCutMoment {
    // In place of a major opcode: a client connecting (after `skip` others
    // did) is the moment.
    static constexpr int kConnection = 256;
    int major = -1;
    int minor = -1;
    int skip = 0;
    int errorCode = -1;
};

class XServerCut {
public:
    explicit XServerCut(const PrivateXServer& real) : real_(real.Name()) {
        if (real_.empty() || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        // A display number no server uses: its lock file is ours while we
        // listen, as a server's would be.
        for (int number = 4000 + getpid() % 2000, tries = 0; tries < 200; ++number, ++tries) {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const int fd = open(lock.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) continue;
            close(fd);
            listener_ = Listen(number);
            if (listener_ >= 0) {
                lockFile_ = lock;
                name_ = ":" + std::to_string(number);
                break;
            }
            unlink(lock.c_str());
        }
        if (listener_ >= 0) thread_ = std::thread([this] { Run(); });
    }
    ~XServerCut() {
        stopping_ = true;
        Wake();
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
        for (auto& link : links_)
            CloseLink(link);
        if (!lockFile_.empty()) unlink(lockFile_.c_str());
        for (int fd : wake_)
            if (fd >= 0) close(fd);
    }
    XServerCut(const XServerCut&) = delete;
    XServerCut& operator=(const XServerCut&) = delete;

    // ":<number>"; empty when it could not stand in.
    const std::string& Name() const { return name_; }

    // From now on, the server goes at that request.
    void CutAt(const XCutMoment& moment) {
        std::lock_guard lock(mutex_);
        moment_ = moment;
        matched_ = 0;
    }
    // Whether it went.
    bool HasCut() const { return cut_.load(); }
    // How many requests of that opcode (any minor with -1) passed so far.
    int Seen(int major, int minor = -1) const {
        std::lock_guard lock(mutex_);
        int count = 0;
        for (const auto& [opcode, n] : seen_)
            if (opcode.first == major && (minor < 0 || opcode.second == minor)) count += n;
        return count;
    }

private:
    // One client's connection and ours to the real server for it.
    struct Link {
        int client = -1;
        int server = -1;
        bool setUp = false;                    // the client's set-up request went through
        bool answered = false;                 // the server's answer to it went through
        uint32_t sequence = 0;                 // of the last request passed on
        std::string fromClient;                // bytes not yet a whole request
        std::string fromServer;                // bytes not yet a whole reply, event or error
        std::vector<int> clientFds, serverFds; // descriptors on their way
    };

    static sockaddr_un Address(int number, bool abstract, socklen_t& size) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        // The abstract name is the path behind a zero byte: Linux's local
        // X connections try it first.
        const size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        size =
            socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        return address;
    }
    static int Listen(int number) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t size = 0;
        const sockaddr_un address = Address(number, true, size);
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
            listen(fd, 16) != 0) {
            if (fd >= 0) close(fd);
            return -1;
        }
        return fd;
    }
    int ConnectReal() const {
        const int number = std::stoi(real_.substr(1));
        for (const bool abstract : {true, false}) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            socklen_t size = 0;
            const sockaddr_un address = Address(number, abstract, size);
            if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0)
                return fd;
            if (fd >= 0) close(fd);
        }
        return -1;
    }

    void Wake() {
        const char byte = 1;
        if (wake_[1] >= 0) [[maybe_unused]]
            ssize_t ignored = write(wake_[1], &byte, 1);
    }
    static void CloseLink(Link& link) {
        for (int* fd : {&link.client, &link.server}) {
            if (*fd >= 0) {
                shutdown(*fd, SHUT_RDWR);
                close(*fd);
            }
            *fd = -1;
        }
        for (auto* fds : {&link.clientFds, &link.serverFds})
            for (int fd : *fds)
                close(fd);
        link.clientFds.clear();
        link.serverFds.clear();
    }

    // Reads what came on `from`, with the descriptors passed along; false
    // once it closed.
    static bool Receive(int from, std::string& bytes, std::vector<int>& fds) {
        char buffer[65536];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
        iovec io{buffer, sizeof buffer};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(from, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const int* passed = reinterpret_cast<const int*>(CMSG_DATA(c));
            fds.insert(fds.end(), passed, passed + count);
        }
        bytes.append(buffer, size_t(n));
        return true;
    }
    // Writes all of `bytes` to `to`, the waiting descriptors with the first
    // part; false when it cannot.
    static bool Send(int to, const char* bytes, size_t size, std::vector<int>& fds) {
        while (size > 0) {
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
            iovec io{const_cast<char*>(bytes), size};
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            if (!fds.empty() && fds.size() <= 16) {
                message.msg_control = control;
                message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
                cmsghdr* c = CMSG_FIRSTHDR(&message);
                c->cmsg_level = SOL_SOCKET;
                c->cmsg_type = SCM_RIGHTS;
                c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
                std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
            }
            const ssize_t n = sendmsg(to, &message, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd out{to, POLLOUT, 0};
                poll(&out, 1, 1000);
                continue;
            }
            if (n <= 0) return false;
            for (int fd : fds)
                close(fd);
            fds.clear();
            bytes += n;
            size -= size_t(n);
        }
        return true;
    }

    // The length of the whole request (or set-up request) at the front of
    // `bytes`, 0 while it is not all there. Little-endian clients only,
    // as Xlib on this machine is.
    static size_t WholeRequest(const std::string& bytes, bool setUp) {
        const auto u16 = [&](size_t at) {
            return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8;
        };
        size_t size = 0;
        if (!setUp) {
            if (bytes.size() < 12) return 0;
            size = 12 + (u16(6) + 3) / 4 * 4 + (u16(8) + 3) / 4 * 4;
        } else {
            if (bytes.size() < 4) return 0;
            size = u16(2) * 4;
            if (size == 0) { // the big-requests form: 32-bit length after the header
                if (bytes.size() < 8) return 0;
                size = (u16(4) | u16(6) << 16) * 4;
                if (size < 8) size = 8; // a broken length: passed on for the server to refuse
            }
        }
        return bytes.size() >= size ? size : 0;
    }

    // The length of the whole answer to the set-up, reply, event or error at
    // the front of `bytes`, 0 while it is not all there: an error of ours
    // must come between two of them.
    static size_t WholeAnswer(const std::string& bytes, bool answered) {
        const auto u32 = [&](size_t at) {
            return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8 |
                   size_t(uint8_t(bytes[at + 2])) << 16 | size_t(uint8_t(bytes[at + 3])) << 24;
        };
        size_t size = 0;
        if (!answered) {
            if (bytes.size() < 8) return 0;
            size = 8 + (size_t(uint8_t(bytes[6])) | size_t(uint8_t(bytes[7])) << 8) * 4;
        } else {
            if (bytes.size() < 32) return 0;
            const int type = uint8_t(bytes[0]) & 0x7F;
            constexpr int kReply = 1, kGenericEvent = 35;
            size = 32 + (type == kReply || type == kGenericEvent ? u32(4) * 4 : 0);
        }
        return bytes.size() >= size ? size : 0;
    }

    // Passes on the whole answers the server sent; false when the client
    // is gone.
    static bool PassAnswers(Link& link) {
        while (size_t size = WholeAnswer(link.fromServer, link.answered)) {
            if (!Send(link.client, link.fromServer.data(), size, link.serverFds)) return false;
            link.fromServer.erase(0, size);
            link.answered = true;
        }
        return true;
    }

    // Whether this request is the moment (counting it when it matches).
    bool IsTheMoment(int major, int minor) {
        std::lock_guard lock(mutex_);
        ++seen_[{major, minor}];
        if (moment_.major != major || (moment_.minor >= 0 && moment_.minor != minor)) return false;
        return matched_++ >= moment_.skip;
    }

    // The server goes at the request `at` sent (or at the connection `at`
    // is, not set up yet). It is marked gone before any client can see it
    // go: a client that meets the closed connection may end at once, and a
    // test that sees it end must then hear that the server went, even when
    // this thread gets the processor back only after the client ended.
    void GoAway(Link& at, int major, int minor) {
        int errorCode = -1;
        {
            std::lock_guard lock(mutex_);
            errorCode = moment_.errorCode;
            moment_ = XCutMoment{};
        }
        cut_ = true;
        if (errorCode >= 0 && at.setUp && at.client >= 0) {
            unsigned char error[32] = {};
            const uint32_t sequence = at.sequence + 1;
            error[1] = uint8_t(errorCode);
            error[2] = uint8_t(sequence);
            error[3] = uint8_t(sequence >> 8);
            error[8] = uint8_t(minor);
            error[9] = uint8_t(minor >> 8);
            error[10] = uint8_t(major);
            std::vector<int> none;
            Send(at.client, reinterpret_cast<const char*>(error), sizeof error, none);
        }
        CloseLink(at);
        for (auto& link : links_)
            CloseLink(link);
        close(listener_);
        listener_ = -1;
    }

    // Passes on the whole requests `link` sent; false when the server went.
    bool PassRequests(Link& link) {
        while (size_t size = WholeRequest(link.fromClient, link.setUp)) {
            if (link.setUp) {
                const int major = uint8_t(link.fromClient[0]);
                const int minor = uint8_t(link.fromClient[1]);
                if (IsTheMoment(major, minor)) {
                    GoAway(link, major, minor);
                    return false;
                }
                ++link.sequence;
            }
            if (!Send(link.server, link.fromClient.data(), size, link.clientFds)) return true;
            link.fromClient.erase(0, size);
            link.setUp = true;
        }
        return true;
    }

    void Run() {
        while (!stopping_) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
            if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
            for (const auto& link : links_) {
                fds.push_back({link.client, POLLIN, 0});
                fds.push_back({link.server, POLLIN, 0});
            }
            if (poll(fds.data(), nfds_t(fds.size()), 1000) <= 0) continue;
            char drain[64];
            while (read(wake_[0], drain, sizeof drain) > 0) {
            }
            if (listener_ >= 0 && (fds[1].revents & POLLIN)) {
                const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0 && IsTheMoment(XCutMoment::kConnection, 0)) {
                    Link refused;
                    refused.client = client;
                    GoAway(refused, 0, 0);
                    continue;
                }
                const int server = client >= 0 ? ConnectReal() : -1;
                if (server >= 0) {
                    links_.push_back({});
                    links_.back().client = client;
                    links_.back().server = server;
                } else if (client >= 0) {
                    close(client);
                }
                continue; // the links changed: poll again
            }
            for (auto& link : links_) {
                if (link.client < 0) continue;
                if (!Receive(link.client, link.fromClient, link.clientFds) ||
                    !Receive(link.server, link.fromServer, link.serverFds) || !PassAnswers(link)) {
                    CloseLink(link);
                    continue;
                }
                if (!PassRequests(link)) break; // it went: every link is closed
            }
            std::erase_if(links_, [](const Link& link) { return link.client < 0; });
        }
    }

    std::string real_;
    std::string name_;
    std::string lockFile_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cut_{false};
    std::vector<Link> links_; // the thread's own
    mutable std::mutex mutex_;
    XCutMoment moment_;
    int matched_ = 0;
    std::map<std::pair<int, int>, int> seen_;
};

} // namespace app_test
