// A pseudo terminal for the tests of the POSIX backend: the backend writes
// to the slave side, the test reads what it wrote and types at the master.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class Pty {
  public:
    Pty(int rows = 24, int columns = 80) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        resize(rows, columns);
    }
    ~Pty() {
        ::close(slave_);
        ::close(master_);
    }
    int slave() const { return slave_; }
    void resize(int rows, int columns) {
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // Everything the backend wrote since the last call.
    std::string output() {
        std::string s;
        char buf[65536];
        struct pollfd pfd = {master_, POLLIN, 0};
        while (poll(&pfd, 1, 20) > 0) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<size_t>(n));
        }
        return s;
    }
    void type(const std::string& bytes) {
        [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
    }

  private:
    int master_ = -1, slave_ = -1;
};
