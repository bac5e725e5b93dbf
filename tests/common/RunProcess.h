// Runs a program with arguments (no shell) and collects its exit code and
// standard error.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

struct TProcessResult {
    int ExitCode = -1; // -1 when it did not exit normally
    int Signal = 0;
    std::string StdErr;
    std::string StdOut;
};

// The current environment with `env` entries ("NAME=value") added; an
// entry "NAME=" without value removes NAME.
inline std::vector<std::string> Environment(const std::vector<std::string> &env)
{
    std::vector<std::string> vars;
    for (char **e = environ; *e; ++e) {
        const std::string v = *e;
        bool overridden = false;
        for (const std::string &o : env)
            if (v.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0)
                overridden = true;
        if (!overridden)
            vars.push_back(v);
    }
    for (const std::string &o : env)
        if (o.back() != '=')
            vars.push_back(o);
    return vars;
}

inline std::vector<char *> Pointers(const std::vector<std::string> &strings)
{
    std::vector<char *> p;
    for (const auto &s : strings)
        p.push_back(const_cast<char *>(s.c_str()));
    p.push_back(nullptr);
    return p;
}

// Starts the program with its output appended to `output` (discarded by
// default); the caller waits for it. With `ownGroup` it leads a process
// group of its own, which then stands for a terminal's foreground job
// (kill(-pid, SIGINT) is Ctrl+C). -1 when it could not start.
inline pid_t StartProcess(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                          bool ownGroup = false, const std::string &output = "/dev/null")
{
    const std::vector<std::string> vars = Environment(env);
    std::vector<char *> argv = Pointers(args), envp = Pointers(vars);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The full name of a program on the PATH (RunProcess starts no shell);
// empty when there is none.
inline std::string FindProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0, end; start <= folders.size(); start = end + 1) {
        end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    }
    return {};
}

inline TProcessResult RunProcess(const std::vector<std::string> &args, const std::vector<std::string> &env = {})
{
    const std::vector<std::string> vars = Environment(env);
    std::vector<char *> argv = Pointers(args), envp = Pointers(vars);
    int err[2], out[2];
    if (pipe(err) != 0 || pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    close(out[1]);
    TProcessResult result;
    if (spawned != 0) {
        close(err[0]);
        close(out[0]);
        return result;
    }
    // Read both pipes without blocking one on the other.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    char buf[4096];
    bool openOut = true, openErr = true;
    while (openOut || openErr) {
        bool any = false;
        for (auto [fd, open, text] :
             {std::tuple{out[0], &openOut, &result.StdOut}, std::tuple{err[0], &openErr, &result.StdErr}}) {
            if (!*open)
                continue;
            const ssize_t n = read(fd, buf, sizeof(buf));
            if (n > 0) {
                text->append(buf, size_t(n));
                any = true;
            } else if (n == 0) {
                *open = false;
            }
        }
        if (!any)
            usleep(2000);
    }
    close(err[0]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.Signal = WTERMSIG(status);
    return result;
}
