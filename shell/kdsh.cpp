/* kdsh.cpp — the host shell's command line.
 *
 *   kdsh FILE [ARGS]   runs a script file (ARGS in the cell argv)
 *   kdsh -e CODE       runs code
 *   kdsh               runs standard input; at a terminal, a session with
 *                      a prompt that runs each statement as it is entered
 *
 * A name the script does not define is looked up as a function file
 * <name>.m in the folder of FILE, then in each folder of KDSH_PATH
 * (colon-separated).
 *
 * Exit status 0 when the code ends normally, 1 after an uncaught error or
 * when the output could not be written, or the status given to exit.
 * The shell runs on a thread of its own with a large stack, so that the
 * recursion limit, not the stack, is what stops deep recursion.
 */
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lang/kdlang.h"
#include "ut.h"

namespace {

struct Job {
    int argc;
    char **argv;
    int status = 1;
};

void usage() {
    std::fputs("usage: kdsh [FILE [ARGS...] | -e CODE]\n", stderr);
}

int run(int argc, char **argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        usage();
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "-e") == 0 && argc != 3) {
        usage();
        return 1;
    }
    if (kdlang::startHost() != 0) return 1;
    int status;
    {
        kdlang::Shell shell;
        if (argc >= 2 && std::strcmp(argv[1], "-e") == 0) {
            status = shell.runCode(argv[2]);
        } else if (argc >= 2 && std::strcmp(argv[1], "-") != 0) {
            std::vector<std::string> args(argv + 2, argv + argc);
            status = shell.runFile(argv[1], args);
        } else if (isatty(STDIN_FILENO)) {
            status = shell.runInteractive(stdin);
        } else {
            status = shell.runStream(stdin);
        }
        /* callbacks run during shut-down still find the shell */
        kdlang::stopHost();
    }
    /* Output that never arrived (a full disk, a closed stdout) is a failure. */
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        int e = errno;
        std::fprintf(stderr, "error: could not write the output%s%s\n", e ? ": " : "", e ? std::strerror(e) : "");
        return status ? status : 1;
    }
    return status;
}

void *runJob(void *p) {
    auto *job = static_cast<Job *>(p);
    job->status = run(job->argc, job->argv);
    return nullptr;
}

/* The first Ctrl-C interrupts the script; a second one, while the first is
 * still unhandled, ends the shell. */
void onInterrupt(int) {
    if (utIsInterruptPending()) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    utSetInterruptPending(true);
}

}  // namespace

int main(int argc, char **argv) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onInterrupt;
    sigaction(SIGINT, &sa, nullptr);

    Job job{argc, argv};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    /* deep enough for thousands of nested calls; kept under 64 MiB, past
     * which the address sanitizer cannot unwind errors reliably */
    pthread_attr_setstacksize(&attr, size_t(56) << 20);
    pthread_t thread;
    if (pthread_create(&thread, &attr, runJob, &job) != 0) {
        /* no thread to be had: run on this one, with the stack it has */
        pthread_attr_destroy(&attr);
        return run(argc, argv);
    }
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
    return job.status;
}
