#pragma once
// An X server of the test's own (Xvfb) for the tests that look at the real
// window from outside. It never resets (see below), so a program started on it
// is not turned away while the test's own X tools come and go.
//
// The display number is chosen with care. X clients on Linux try the
// abstract socket "@/tmp/.X11-unix/X<n>" before the socket file, and abstract
// sockets belong to the network, not to the file system: an X server of
// another container on the same machine can answer on a number whose lock and
// socket files we cannot see. Letting Xvfb pick the lowest free number (its
// -displayfd) then hands our window to somebody else's server. So a number is
// taken only when nobody answers on it before our Xvfb starts, and the screen
// is used only once it answers with the size we gave it.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace glorpak::testing {

// Whether a program of that name is on the PATH.
inline bool commandOnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// What a shell command prints on its standard output.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
        ::pclose(p);
    }
    return out;
}

class VirtualScreen {
  public:
    VirtualScreen(int width, int height) : width_(width), height_(height) {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!commandOnPath(tool)) {
                problem_ = std::string(tool) + " is not installed (tools/setup.sh installs it)";
                return;
            }
        }
        log_ = (std::filesystem::temp_directory_path() /
                ("glorpak-xvfb-" + std::to_string(::getpid()) + ".log"))
                   .string();
        // Numbers well above those people and CI images usually take, spread
        // by process so that test programs running side by side rarely meet.
        const int offset = static_cast<int>(::getpid() % 700);
        // A server that starts but never answers is tried on three numbers at most.
        for (int k = 0; k < 40 && display_.empty() && started_ < 3; ++k)
            tryNumber(200 + (offset + k * 17) % 700);
        if (display_.empty() && problem_.empty()) problem_ = "no free display number answered";
    }
    ~VirtualScreen() {
        stop();
        if (!log_.empty()) std::filesystem::remove(log_);
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // The value for DISPLAY; empty when no screen could be started.
    const std::string& display() const { return display_; }
    // Why there is no screen, with what Xvfb said last.
    const std::string& problem() const { return problem_; }

  private:
    // The screen size as an X client on `display` sees it; empty when none answers.
    static std::string geometry(const std::string& display) {
        std::string out = commandOutput("DISPLAY=" + display +
                                        " timeout 5 xdotool getdisplaygeometry 2>/dev/null");
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    // Whether some server listens on the abstract socket of display `n`.
    static bool abstractSocketTaken(int n) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        const bool taken = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        ::close(fd);
        return taken;
    }

    void tryNumber(int n) {
        const std::string display = ":" + std::to_string(n);
        struct stat info {};
        if (::stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &info) == 0 ||
            ::stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &info) == 0 ||
            abstractSocketTaken(n))
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int err = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int out = ::open("/dev/null", O_WRONLY);
            ::dup2(out, 1);
            ::dup2(err, 2);
            const std::string screen =
                std::to_string(width_) + "x" + std::to_string(height_) + "x24";
            // -noreset: by default the server starts afresh whenever its last
            // client leaves (our probe, an xdotool call), and a program that
            // connects at that moment is turned away.
            ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                     "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ < 0) {
            problem_ = "could not start Xvfb";
            return;
        }
        ++started_;
        const std::string wanted = std::to_string(width_) + " " + std::to_string(height_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            const std::string seen = geometry(display);
            // An Xvfb of another test program that took the same number at the
            // same moment answers with the same size, while ours, refused the
            // lock, has ended: the screen is ours only if our server still runs.
            if (seen == wanted && ::waitpid(pid_, &status, WNOHANG) == 0) {
                display_ = display;
                return;
            }
            if (!seen.empty()) break;  // somebody else's server after all
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream in(log_);
        problem_ = "Xvfb on " + display + " did not answer; it said: " +
                   std::string((std::istreambuf_iterator<char>(in)), {});
        stop();
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 250; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    int width_;
    int height_;
    pid_t pid_ = -1;
    int started_ = 0;
    std::string log_;
    std::string display_;
    std::string problem_;
};

}  // namespace glorpak::testing
