/*
 * Runs the renderer binary as a child process, with standard output on a pipe and standard error
 * on a pipe or a pseudo-terminal, and gathers both into result. The constructor forks and execs.
 * readSome polls both ends and appends whatever arrives; waitForError and finish are built on it.
 * finish reads to the end of both streams, reaps the child and fills in the exit code. A caller
 * constructs, may call waitForError and sendSignal, then calls finish.
 */
#include "RendererProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Reads errno for the message, so call it straight after the call that failed.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed: " + std::strerror(errno));
}

} // namespace

RendererProcess::RendererProcess(const std::vector<std::string>& arguments,
                                 const std::string& workingDirectory, Setup setup)
{
    int outPipe[2];
    int errEnds[2]; // [0] parent's end, [1] child's end
    // The close-on-exec ends vanish at exec, leaving the renderer only the dup2 copies, so a read
    // sees end of file once it exits.
    check(::pipe2(outPipe, O_CLOEXEC) == 0, "pipe");

    if (setup.errorOnTerminal)
    {
        // A terminal as standard error lets the renderer show progress.
        check(::openpty(&errEnds[0], &errEnds[1], nullptr, nullptr, nullptr) == 0, "openpty");
        ::fcntl(errEnds[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(errEnds[1], F_SETFD, FD_CLOEXEC);
    }
    else
        check(::pipe2(errEnds, O_CLOEXEC) == 0, "pipe");

    // Built before fork so that the child only dups, limits and execs.
    std::vector<char*> argv;
    std::string program = ZOR551_RENDER_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies(arguments);
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid = ::fork();
    check(pid >= 0, "fork");

    if (pid == 0)
    {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errEnds[1], STDERR_FILENO);
        // Only for root: dropping both capabilities makes file permissions apply to the renderer
        // after exec.
        if (setup.withoutFileAccessOverride && ::geteuid() == 0 &&
            (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0 ||
             ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH) != 0))
            ::_exit(setupFailed);
        if (setup.maximumFileSize > 0)
        {
            // Soft and hard limits are equal.
            const rlimit limit{(rlim_t)setup.maximumFileSize, (rlim_t)setup.maximumFileSize};
            ::signal(SIGXFSZ, SIG_IGN); // fail the write instead of ending the process
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(setupFailed);
        }
        // A failed chdir or execv ends the child with 127.
        if (::chdir(workingDirectory.c_str()) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    ::close(outPipe[1]);
    ::close(errEnds[1]);
    // The write ends were closed above; left open here, no read would see end of file.
    outFd = outPipe[0];
    errFd = errEnds[0];
}

RendererProcess::~RendererProcess()
{
    // Still positive only if finish never reaped the child.
    if (pid > 0)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (outFd >= 0)
        ::close(outFd);
    if (errFd >= 0)
        ::close(errFd);
}

bool RendererProcess::readSome()
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* targets[2] = {&result.out, &result.err};
    int* ends[2] = {&outFd, &errFd};

    // Both streams ended: this is what ends finish's loop.
    if (outFd < 0 && errFd < 0)
        return false;

    if (::poll(fds, 2, 10000) <= 0)
        throw std::runtime_error("the renderer produced no output for 10 s");

    for (int i = 0; i < 2; ++i)
    {
        // A terminal or pipe that hung up reports revents without POLLIN; read then returns 0 and
        // the end is closed.
        if (*ends[i] < 0 || fds[i].revents == 0)
            continue;

        char buffer[4096];
        const auto n = ::read(*ends[i], buffer, sizeof buffer);

        if (n > 0)
            targets[i]->append(buffer, (size_t)n);
        else
        {
            // End of a pipe, or EIO once no process holds the terminal's other side.
            ::close(*ends[i]);
            *ends[i] = -1;
        }
    }
    return true;
}

bool RendererProcess::waitForError(const std::string& text)
{
    while (result.err.find(text) == std::string::npos)
        if (!readSome())
            return false;
    return true;
}

void RendererProcess::sendSignal(int signalNumber)
{
    ::kill(pid, signalNumber);
}

RendererProcess::Result RendererProcess::finish()
{
    // Draining before waitpid keeps a child blocked on a full pipe from never exiting.
    while (readSome())
    {
    }

    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    // A child ended by a signal gives 128 plus its number, e.g. SIGINT (2) gives 130.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

RendererProcess::Result runRenderer(const std::vector<std::string>& arguments,
                                    const std::string& workingDirectory)
{
    return RendererProcess(arguments, workingDirectory, {}).finish();
}
