#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Testing {

/// A program that a test starts, with its standard output and error caught in files of the given folder. One that is
/// still running when its owner goes is killed.
class ChildProcess {
public:
    /// The first argument is the program, looked up on the PATH. The environment gains the given variables; an empty
    /// value removes one. Throws when the program cannot be started.
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 const std::map<std::string, std::string>& environment = {});
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess();

    /// Its exit status, or 128 + the signal that ended it. Kills it after the time-out, and answers -1.
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    void Signal(int signal) const;

    /// Waits until its standard output holds the text; false when it ends or the time runs out first.
    bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(60));

    /// What it has written so far.
    std::string output() const;
    std::string errors() const;

private:
    bool Reap(int options);

    pid_t m_pid = 0;
    int m_status = -1;
    std::filesystem::path m_output;
    std::filesystem::path m_errors;
};

}  // namespace Testing
