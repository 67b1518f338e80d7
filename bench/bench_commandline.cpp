#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The whole life of `lanternworks --version` and `lanternworks --help` as a shell sees it: spawn,
// load the program and its libraries, print, exit, reaped. No display is named, so a window could
// not open even if the program tried. The counter child_cpu_ms is the processor time the program
// itself used per run (user and system): on a busy machine the wall time also holds the time the
// program waited for a processor, which it would not on a quiet one.
static void runProgram(benchmark::State& state, const char* option)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(LW_PROGRAM), const_cast<char*>(option), nullptr};
    double childCpuMs = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, LW_PROGRAM, &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("the program could not be started");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        childCpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not exit with 0");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.counters["child_cpu_ms"] = state.iterations() ? childCpuMs / double(state.iterations()) : 0;
}

static void BM_Version(benchmark::State& state)
{
    runProgram(state, "--version");
}
static void BM_Help(benchmark::State& state)
{
    runProgram(state, "--help");
}
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
