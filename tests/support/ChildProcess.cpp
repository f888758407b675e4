/*
 * Starts a program with its output and errors going to two files, then follows it by polling.
 * Wait, WaitForOutput and the destructor all collect the process through Reap, which keeps its
 * exit status in m_status; a negative value there means that it has not been collected yet. The
 * files are read afresh on each request, so they can be looked at during the run and after it.
 */
#include "support/ChildProcess.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Testing {
namespace {

using namespace std::chrono_literals;

// Changed names are left out of the first pass, so none appears twice: PATH=/bin and A=1 with A
// changed to 2 give PATH=/bin and A=2.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!changes.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty()) variables.push_back(name + "=" + value);
    }
    return variables;
}

// The pointers lead into the given strings, which must stay alive and unchanged while they are
// used; the closing null marks the end of the list.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::ostringstream content;
    content << std::ifstream(file, std::ios::binary).rdbuf();
    return content.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                           const std::map<std::string, std::string>& environment) {
    // The count is shared by all the programs this process starts, so no two share a file: if the
    // second is /bin/cat, it writes cat-2.out and cat-2.err.
    static std::atomic<int> s_count = 0;
    const std::string name =
        std::filesystem::path(arguments.at(0)).filename().string() + "-" + std::to_string(++s_count);
    m_output = folder / (name + ".out");
    m_errors = folder / (name + ".err");

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> variables = EnvironmentWith(environment);
    const int error = posix_spawnp(&m_pid, arguments[0].c_str(), &files, nullptr, PointersTo(argumentTexts).data(),
                                   PointersTo(variables).data());
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns the error number instead of setting errno.
    if (error != 0) throw std::runtime_error(arguments[0] + ": " + std::strerror(error));
}

ChildProcess::~ChildProcess() {
    if (Reap(WNOHANG)) return;
    kill(m_pid, SIGKILL);
    // Waits without WNOHANG, so that the killed process does not stay behind as a zombie.
    Reap(0);
}

bool ChildProcess::Reap(int options) {
    // A process can be collected only once, so later calls answer from the stored status.
    if (m_status >= 0) return true;
    int status = 0;
    if (waitpid(m_pid, &status, options) != m_pid) return false;
    // An exit with 3 gives 3, and an end by SIGKILL, signal 9, gives 137.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!Reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            Reap(0);
            return -1;
        }
        std::this_thread::sleep_for(5ms);
    }
    return m_status;
}

void ChildProcess::Signal(int signal) const {
    // Once collected, the process no longer owns its pid, which the system may give to another.
    if (m_status < 0) kill(m_pid, signal);
}

bool ChildProcess::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output().find(text) == std::string::npos) {
        // The text may have arrived between the search above and the end of the process, so the
        // file is read once more.
        if (Reap(WNOHANG) || std::chrono::steady_clock::now() > deadline)
            return output().find(text) != std::string::npos;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string ChildProcess::output() const {
    return ReadWhole(m_output);
}

std::string ChildProcess::errors() const {
    return ReadWhole(m_errors);
}

}  // namespace Testing
