#pragma once

// Runs a program with one of its standard descriptors closed and watches, from outside,
// what that descriptor is open on while the program runs.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <system_error>
#include <thread>

namespace testsupport {

struct DescriptorWatch {
    int status = -1;          // as std::system returns it
    bool sawDevNull = false;  // the descriptor was seen open on /dev/null
    std::string lastSeen;     // what it was last seen open on ("" while closed)
};

// `launch(inner)` is the shell command that runs `inner` (itself, or under a wrapper such as
// xvfb-run). `inner` records its process id in `pidFile`, closes descriptor `fd` and then
// executes `program`, so the id is the program's. Until the program ends or `limit` passes,
// descriptor `fd` of that process is read from /proc.
template <typename Launch>
DescriptorWatch WatchClosedDescriptor(int fd, const std::string& program,
                                      const std::filesystem::path& pidFile, Launch launch,
                                      std::chrono::seconds limit) {
    const std::string inner = "sh -c 'echo $$ > \"" + pidFile.string() + "\"; exec " +
                              std::to_string(fd) + ">&-; exec " + program + "'";
    const std::string command = launch(inner);
    auto run = std::async(std::launch::async, [command] { return std::system(command.c_str()); });
    DescriptorWatch watch;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string pid;
    while (std::chrono::steady_clock::now() < deadline &&
           run.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (pid.empty()) {
            std::ifstream in(pidFile);
            std::getline(in, pid);
        }
        if (!pid.empty()) {
            std::error_code error;
            const std::filesystem::path target =
                std::filesystem::read_symlink("/proc/" + pid + "/fd/" + std::to_string(fd), error);
            watch.lastSeen = error ? "" : target.string();
            if (watch.lastSeen == "/dev/null") {
                watch.sawDevNull = true;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    watch.status = run.get();
    return watch;
}

inline int ExitCodeOf(int status) {
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
