#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

struct HelperRun {
    int exitCode = -1;
    std::string output;
};

HelperRun RunTwoContexts() {
    HelperRun run;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Mesa leaks a few blocks per context at exit, from driver modules already unloaded when the
    // check runs (so no suppression can name them): leak checking stays off in the child.
    FILE* out =
        popen(("ASAN_OPTIONS=detect_leaks=0 " + std::string(SALVO_HELPER_DIR) + "/gl_two_contexts 2>&1").c_str(), "r");
    if (!out) return run;
    char line[512];
    while (std::fgets(line, sizeof line, out)) run.output += line;
    int status = pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Device copies belong to the context they were made in: a second window draws the same mesh and
// texture with copies of its own, closing one window leaves the other's copies and error checks
// alone, and a context made after all were closed gets everything uploaded again.
TEST(GlContextTest, EveryContextDrawsTheSameMeshWithItsOwnCopies) {
    const HelperRun run = RunTwoContexts();
    ASSERT_NE(run.exitCode, 3) << "no OpenGL window (EGL or Xvfb) available:\n" << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* check :
         {"first_draws_the_box", "second_draws_the_box", "second_logs_no_gl_error", "first_again_draws_the_box",
          "first_again_logs_no_gl_error", "meshes_out_of_view_are_not_drawn", "one_copy_per_context",
          "release_in_another_context_waits", "waiting_release_done_in_its_context",
          "closing_one_window_keeps_the_others_error_checks", "second_after_the_first_closed_draws_the_box",
          "closed_contexts_copy_dropped", "remade_context_draws_the_box", "remade_context_logs_no_gl_error",
          "remade_context_error_checks"})
        EXPECT_NE(run.output.find(std::string("ok ") + check + "\n"), std::string::npos) << "missing: " << check << "\n"
                                                                                         << run.output;
}

}  // namespace
}  // namespace engine
