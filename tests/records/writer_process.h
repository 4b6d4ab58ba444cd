#pragma once
// Runs results_writer as a child process and collects its acknowledgements: the
// numbers of the answers whose save_result has returned.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pelmora {

class WriterProcess {
public:
    // `env` is added to this process's environment for the writer.
    WriterProcess(const std::string& dir, const std::string& prefix, long long first,
                  long long count, const std::vector<std::string>& env = {})
        : first_(first) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<std::string> args = {RESULTS_WRITER, dir, prefix, std::to_string(first),
                                         std::to_string(count)};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_text = env;
        for (char** e = environ; *e; ++e)
            env_text.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env_text)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, RESULTS_WRITER, &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~WriterProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            reap();
        }
        if (fd_ >= 0)
            ::close(fd_);
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // Collects acknowledgements until `timeout` has passed or the writer has closed
    // its output. Returns false once the output is closed.
    bool collect_for(std::chrono::nanoseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (open_) {
            const auto left = until - std::chrono::steady_clock::now();
            if (left <= std::chrono::nanoseconds::zero())
                break;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            pollfd p{fd_, POLLIN, 0};
            const int r = ::ppoll(&p, 1, &ts, nullptr);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            read_some();
        }
        return open_;
    }

    // Kills the writer at this moment and collects what it acknowledged before.
    void kill_now() {
        ::kill(pid_, SIGKILL);
        reap();
        drain();
    }

    // Waits for the writer to end; returns its exit code, or -1 when it did not exit.
    int wait() {
        drain();
        const int status = reap();
        killed_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Whether wait() found the writer killed.
    bool was_killed() const { return killed_; }

    // How many answers were acknowledged, and whether they came in order.
    long long acknowledged() const { return static_cast<long long>(acks_.size()); }
    bool acks_in_order() const {
        for (std::size_t i = 0; i < acks_.size(); ++i)
            if (acks_[i] != first_ + static_cast<long long>(i))
                return false;
        return true;
    }

private:
    void read_some() {
        char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            return;
        if (n <= 0) {
            open_ = false;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                acks_.push_back(std::stoll(line_));
                line_.clear();
            } else {
                line_ += buf[i];
            }
        }
    }
    void drain() {
        while (open_)
            read_some();
    }
    int reap() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool open_ = true;
    bool killed_ = false;
    long long first_;
    std::string line_;
    std::vector<long long> acks_;
};

} // namespace pelmora
