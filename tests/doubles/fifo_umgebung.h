#pragma once

// The other end of a FIFO the test made with mkfifo, in a thread of its
// own, as a shell pipeline or `<(...)` would hold it. Never hangs a test:
// when the code under test never opened the FIFO, the end is released on
// destruction.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace varnok::test {

inline bool macheFifo(const std::string& pfad)
{
    return ::mkfifo(pfad.c_str(), 0600) == 0;
}

// The other end stands for another process: its opens go straight to the
// kernel, past umockdev's preload, which holds a lock of the process while
// an open waits for the FIFO's other end.
inline int oeffneEnde(const std::string& pfad, int art)
{
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, pfad.c_str(), art));
}

// Writes `inhalt` (less than the 64 KiB a pipe buffers) into the FIFO, then
// closes it: the reader sees its end.
class FifoSchreiber {
public:
    FifoSchreiber(std::string pfad, std::string inhalt) : pfad_(std::move(pfad)), inhalt_(std::move(inhalt))
    {
        faden_ = std::thread([this] {
            const int fd = oeffneEnde(pfad_, O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            for (std::size_t pos = 0; pos < inhalt_.size();) {
                const ssize_t n = ::write(fd, inhalt_.data() + pos, inhalt_.size() - pos);
                if (n <= 0)
                    break;
                pos += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~FifoSchreiber()
    {
        // A reader of our own lets a writer still waiting in open() go on;
        // what it then writes fits the pipe's buffer.
        const int fd = oeffneEnde(pfad_, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        faden_.join();
        if (fd >= 0)
            ::close(fd);
    }
    FifoSchreiber(const FifoSchreiber&) = delete;
    FifoSchreiber& operator=(const FifoSchreiber&) = delete;

private:
    std::string pfad_;
    std::string inhalt_;
    std::thread faden_;
};

// Reads the FIFO to its end; gelesen() waits for that.
class FifoLeser {
public:
    explicit FifoLeser(std::string pfad) : pfad_(std::move(pfad))
    {
        faden_ = std::thread([this] {
            const int fd = oeffneEnde(pfad_, O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            char block[4096];
            ssize_t n;
            while ((n = ::read(fd, block, sizeof block)) > 0)
                inhalt_.append(block, static_cast<std::size_t>(n));
            ::close(fd);
        });
    }
    ~FifoLeser() { gelesen(); }
    FifoLeser(const FifoLeser&) = delete;
    FifoLeser& operator=(const FifoLeser&) = delete;

    const std::string& gelesen()
    {
        if (faden_.joinable()) {
            // A writer of our own lets a reader still waiting in open() see an end.
            const int fd = oeffneEnde(pfad_, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            faden_.join();
        }
        return inhalt_;
    }

private:
    std::string pfad_;
    std::string inhalt_;
    std::thread faden_;
};

}  // namespace varnok::test
