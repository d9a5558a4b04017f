/*
 * Forks a child that runs the given function and sends the returned string through a pipe, while
 * the parent collects it until the stream ends or the deadline passes. Only then does the parent
 * wait for the child and turn its exit status into a result. Reading comes before waiting because
 * a child with more output than the pipe can hold would block and never exit.
 */
#include "Isolation.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

namespace corpus {
namespace {

// A pipe may accept only part of the text, so writing resumes from what was taken. An interrupted
// call is retried; any other error abandons the rest.
void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

}  // namespace

IsolatedResult runIsolated(const std::function<std::string()>& work, int timeoutSeconds) {
    IsolatedResult result;
    int fds[2];
    if (pipe(fds) != 0) {
        result.failure = std::string("pipe failed: ") + std::strerror(errno);
        return result;
    }
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        result.failure = std::string("fork failed: ") + std::strerror(errno);
        return result;
    }
    if (child == 0) {
        close(fds[0]);
        std::string out;
        int code = 0;
        try {
            out = work();
        } catch (const std::exception& e) {
            // The message travels as ordinary output, and code 3 makes the parent report it as the
            // failure.
            out = std::string("uncaught exception: ") + e.what();
            code = 3;
        }
        writeAll(fds[1], out);
        close(fds[1]);
        // Leaves without running exit handlers or flushing stdio buffers inherited from the
        // parent, which would otherwise be written twice.
        _exit(code);
    }
    // The parent must drop its copy of the write end, or read would never see the end of the
    // stream.
    close(fds[1]);

    using Clock = std::chrono::steady_clock;
    // One deadline covers all the reading, so a child that keeps trickling output gains no extra
    // time.
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline is checked above
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child closed its end
        result.output.append(buffer, size_t(n));
    }
    close(fds[0]);
    // Without the kill, the wait below would last as long as the hung child.
    if (timedOut) kill(child, SIGKILL);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested first because a child killed for its timeout also counts as signalled and would be
    // reported as a crash.
    if (timedOut) {
        result.failure = "timed out after " + std::to_string(timeoutSeconds) + " s";
    } else if (WIFSIGNALED(status)) {
        result.failure = "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        result.failure = result.output.empty()
                             ? "exited with code " + std::to_string(WEXITSTATUS(status))
                             : result.output;
    } else {
        result.finished = true;
    }
    return result;
}

}  // namespace corpus
