/*
 * Test helpers for files on disk and for running the built program. ScratchFolder makes a unique
 * temporary folder on construction and deletes it with its contents on destruction. Tests write
 * inputs into it with write and read results back with readFile. runProgram forks, runs the binary
 * named by GLORPAK_BINARY inside that folder and returns its exit code and captured output.
 */
#pragma once
// A scratch folder per test, and running the real program.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace glorpak::testing {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glorpak-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the buffer is passed through data().
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(path_, ec);
    }
    // With copying deleted, only one object ever removes a given folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with `arguments` in `folder`, without a display.
inline ProgramResult runProgram(const std::vector<std::string>& arguments,
                                const ScratchFolder& folder) {
    const std::string outPath = folder.file(".stdout"), errPath = folder.file(".stderr");
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, any failure ends it with 127, which the parent reports as the exit code.
        if (chdir(folder.path().c_str()) != 0) _exit(127);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv;
        std::string binary = GLORPAK_BINARY;
        argv.push_back(binary.data());
        // execv wants mutable char pointers, so the arguments are copied into strings the child
        // owns.
        std::vector<std::string> copies(arguments);
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ProgramResult r;
    // A program killed by a signal reports 128 plus the signal number, as a shell does.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    // The capture files are deleted after reading, so the folder holds only what the program left
    // there.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return r;
}

}  // namespace glorpak::testing
