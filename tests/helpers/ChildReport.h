// Runs a drawing in a child process and hands its report back as plain bytes through a pipe. The GL
// driver keeps allocations until process exit, which the sanitizer build would report as leaks of
// the test binary: the child leaves with _exit, and the test process never opens a context.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

namespace testhelp {

// `draw()` in a child; its report, or one whose `stage` says the child failed: -1 no pipe, -2 or -3
// no whole report came back (the child crashed).
template <class Report, class Draw>
Report ReportFromChild(Draw draw) {
    static_assert(std::is_trivially_copyable_v<Report>, "the report crosses a pipe as bytes");
    int fds[2];
    Report report{};
    if (pipe(fds) != 0) return report.stage = -1, report;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Report drawn = draw();
        [[maybe_unused]] ssize_t written = write(fds[1], &drawn, sizeof drawn);
        _exit(0);
    }
    close(fds[1]);
    report.stage = -2;
    if (read(fds[0], &report, sizeof report) != static_cast<ssize_t>(sizeof report)) report.stage = -3;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return report;
}

}  // namespace testhelp
