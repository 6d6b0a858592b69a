/*
 * Reads the player's TOML settings into optional fields, keeping each problem as a "FILE:LINE:
 * message" while still using the rest of the file, and writes back only the volume. readSettings
 * checks the file's existence and size before parseSettings runs parseLeniently, then checks each
 * top-level key and hands the bindings table to readBindings. Errors and bindings are finally
 * sorted into the file's line order. applySettings fills only what the command line left unset.
 * saveVolumeSetting edits the text at offsets found from the parser's line and column positions,
 * and replaceFile swaps the new text in through a temporary file and a rename.
 */
#include "host/common/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/common/files.h"

namespace glorpak {

namespace {

// Syntax errors past this many are not looked for.
constexpr int kMostSyntaxErrors = 20;
// A settings file is a few lines; anything much larger is not one.
constexpr std::uintmax_t kLargestSettingsFile = 1 << 20;

// parseSettings reads the line number back out of this exact "path:line: " shape when it sorts the
// errors.
std::string at(const std::string& path, const toml::source_region& where,
               const std::string& message) {
    return path + ":" + std::to_string(where.begin.line) + ": " + message;
}

// The byte offset of the start of line `line` (1-based) in `text`.
std::size_t lineStart(const std::string& text, std::size_t line) {
    std::size_t offset = 0;
    for (std::size_t l = 1; l < line && offset != std::string::npos; ++l) {
        offset = text.find('\n', offset);
        if (offset != std::string::npos) ++offset;
    }
    return offset == std::string::npos ? text.size() : offset;
}

// The byte offset of (line, column), columns counting characters of UTF-8.
std::size_t offsetOf(const std::string& text, const toml::source_position& p) {
    // Each column step also skips UTF-8 continuation bytes (10xxxxxx). In the line "é=1", column 2
    // lands at byte 2, the '=', because 'é' takes two bytes.
    std::size_t offset = lineStart(text, p.line);
    for (std::size_t c = 1; c < p.column && offset < text.size(); ++c) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
            ++offset;
    }
    return offset;
}

// The document, the lines with syntax errors blanked out (each reported) so
// that the rest is still read.
std::optional<toml::table> parseLeniently(std::string text, const std::string& path,
                                          std::vector<std::string>& errors) {
    // Each failed parse erases the offending line's characters but keeps its newline, so later
    // lines keep their numbers and the reported lines match the player's file. After
    // kMostSyntaxErrors failures, nothing of the file is used.
    for (int tries = 0; tries < kMostSyntaxErrors; ++tries) {
        try {
            return toml::parse(std::string_view(text), std::string_view(path));
        } catch (const toml::parse_error& e) {
            errors.push_back(at(path, e.source(), std::string(e.description())));
            const std::size_t from = lineStart(text, e.source().begin.line);
            // On a last line without a newline, find gives npos and the min clamps it to the end
            // of the text.
            const std::size_t to = std::min(text.find('\n', from), text.size());
            // An error placed past the end leaves nothing to erase, and retrying would only meet
            // the same error again.
            if (from >= text.size()) return std::nullopt;
            text.erase(from, to - from);
        }
    }
    return std::nullopt;
}

template <typename T>
std::optional<T> valueOf(const toml::node& node, const std::string& path,
                         const std::string& message, std::vector<std::string>& errors) {
    // value_exact takes only the exact TOML type, so `fullscreen = 1` is reported rather than read
    // as true.
    if (auto v = node.value_exact<T>()) return v;
    errors.push_back(at(path, node.source(), message));
    return std::nullopt;
}

std::optional<int> wholeNumber(const toml::node& node, int low, int high, const std::string& path,
                               const std::string& name, std::vector<std::string>& errors) {
    // The 64-bit value is range-checked before it is narrowed to int. A float such as 4.0 fails
    // value_exact and is reported the same way as `scale = 20`.
    const auto v = node.value_exact<std::int64_t>();
    if (!v || *v < low || *v > high) {
        errors.push_back(at(path, node.source(),
                            name + " needs a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high)));
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

void readBindings(const toml::table& table, const std::string& path, Settings& s,
                  std::vector<std::string>& errors) {
    // An unknown control skips its whole key. Otherwise a single string or each item of an array
    // becomes its own Binding, and a bad item is reported and skipped while the rest still bind.
    for (auto&& [key, node] : table) {
        const std::string name(key.str());
        const Control* control = controlNamed(name);
        if (control == nullptr) {
            errors.push_back(
                at(path, key.source(),
                   "unknown control '" + name +
                       "' (left, right, fire, sound, quit, one_player, two_players, up, down, "
                       "choose, background, pause)"));
            continue;
        }
        std::vector<const toml::node*> inputs;
        if (const toml::array* list = node.as_array()) {
            for (const toml::node& item : *list) inputs.push_back(&item);
        } else {
            inputs.push_back(&node);
        }
        for (const toml::node* input : inputs) {
            const auto text = input->value_exact<std::string>();
            if (!text) {
                errors.push_back(at(path, input->source(),
                                    name + " needs a key or button name, or a list of them"));
                continue;
            }
            Binding b;
            b.control = control;
            // Kept so parseSettings can put the bindings into file order.
            b.line = static_cast<int>(input->source().begin.line);
            std::string error;
            if (!parseBindingInput(*text, b, error)) {
                errors.push_back(at(path, input->source(), error));
                continue;
            }
            s.bindings.push_back(b);
        }
    }
}

std::string errnoText() {
    return std::strerror(errno);
}

// Replaces the file at `path` with `text` whole: a new file beside it,
// flushed to the disk, then renamed over it (and the folder flushed).
bool replaceFile(const std::string& path, const std::string& text, mode_t mode,
                 std::string& error) {
    const std::filesystem::path target(path);
    std::string temp =
        (target.parent_path() / (target.filename().string() + ".new-XXXXXX")).string();
    // mkstemp fills in the XXXXXX of `temp` in place. The file lies in the target's folder, so the
    // rename stays within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write beside " + path + ": " + errnoText();
        return false;
    }
    // mkstemp creates the file private; this gives it the mode of the file it replaces.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // Interrupted writes are retried, and short writes go on from `written`.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + temp + ": " + errnoText();
    ::close(fd);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + errnoText();
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Flushes the folder so the rename itself reaches the disk; a failure here still returns true.
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

std::string defaultSettingsPath(const char* xdgConfigHome, const char* home) {
    // XDG_CONFIG_HOME counts only when absolute, while HOME only has to be non-empty. For example,
    // an empty XDG value with HOME "/home/p" gives "/home/p/.config/glorpak/settings.toml".
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return (std::filesystem::path(xdgConfigHome) / "glorpak" / "settings.toml").string();
    }
    if (home != nullptr && home[0] != '\0') {
        return (std::filesystem::path(home) / ".config" / "glorpak" / "settings.toml").string();
    }
    return {};
}

std::string defaultSettingsPath() {
    return defaultSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

SettingsRead parseSettings(std::string text, const std::string& path) {
    SettingsRead r;
    r.found = true;
    // `found` stays true even when no line could be parsed, with the errors saying why.
    const std::optional<toml::table> doc = parseLeniently(std::move(text), path, r.errors);
    if (!doc) return r;
    Settings& s = r.settings;
    for (auto&& [key, node] : *doc) {
        const std::string name(key.str());
        if (name == "scale") {
            s.scale = wholeNumber(node, 1, 16, path, name, r.errors);
        } else if (name == "volume") {
            s.volume = wholeNumber(node, 0, 100, path, name, r.errors);
        } else if (name == "fullscreen" || name == "aspect" || name == "scanlines" ||
                   name == "pause_on_focus_loss") {
            // A value of the wrong type leaves the field unset, because valueOf gives none.
            const auto v = valueOf<bool>(node, path, name + " needs true or false", r.errors);
            if (name == "fullscreen") s.fullscreen = v;
            if (name == "aspect") s.aspect = v;
            if (name == "scanlines") s.scanlines = v;
            if (name == "pause_on_focus_loss") s.pauseOnFocusLoss = v;
        } else if (name == "speaker") {
            const auto v =
                valueOf<std::string>(node, path, "speaker needs \"clean\" or \"pc\"", r.errors);
            if (v) {
                s.speaker = speakerModelNamed(*v);
                if (!s.speaker)
                    r.errors.push_back(at(path, node.source(),
                                          "speaker needs \"clean\" or \"pc\", not \"" + *v + "\""));
            }
        } else if (name == "bindings" && node.is_table()) {
            readBindings(*node.as_table(), path, s, r.errors);
        } else {
            r.errors.push_back(at(path, key.source(), "unknown setting '" + name + "'"));
        }
    }
    // The table is kept in key order; the player reads the errors in the file's.
    std::stable_sort(
        r.errors.begin(), r.errors.end(), [&path](const std::string& a, const std::string& b) {
            // Each error begins with the path and ':', so atoi reads the line that follows;
            // "/x/settings.toml:12: ..." sorts as 12. The stable sort keeps errors on one line in
            // the order they were found.
            return std::atoi(a.c_str() + path.size() + 1) < std::atoi(b.c_str() + path.size() + 1);
        });
    std::stable_sort(s.bindings.begin(), s.bindings.end(),
                     [](const Binding& a, const Binding& b) { return a.line < b.line; });
    return r;
}

SettingsRead readSettings(const std::string& path) {
    std::error_code ec;
    // An empty path, or one whose existence cannot be checked, counts as no file: `found` is false
    // and there are no errors.
    if (path.empty() || !std::filesystem::exists(path, ec)) return {};
    SettingsRead r;
    r.found = true;
    if (std::filesystem::is_regular_file(path, ec) &&
        std::filesystem::file_size(path, ec) > kLargestSettingsFile) {
        r.errors.push_back(path + ":1: too large to be a settings file; not read");
        return r;
    }
    std::string text, error;
    if (!readTextFile(path, text, error)) {
        r.errors.push_back(path + ":1: " + error);
        return r;
    }
    return parseSettings(std::move(text), path);
}

void applySettings(const Settings& s, RunOptions& o) {
    // Each value is taken from the settings only when the options left it open: none for volume
    // and speaker, 0 for scale, false for the three flags. A command-line flag that is already on
    // stays on. aspect = false turns on noAspect.
    if (!o.volume) o.volume = s.volume;
    if (!o.speaker) o.speaker = s.speaker;
    if (o.scale == 0 && s.scale) o.scale = *s.scale;
    if (!o.fullscreen && s.fullscreen) o.fullscreen = *s.fullscreen;
    if (!o.noAspect && s.aspect) o.noAspect = !*s.aspect;
    if (!o.scanlines && s.scanlines) o.scanlines = *s.scanlines;
    // pause_on_focus_loss and the bindings are taken from the settings whenever present, and the
    // bindings replace any already in the options.
    if (s.pauseOnFocusLoss) o.pauseOnFocusLoss = *s.pauseOnFocusLoss;
    o.bindings = s.bindings;
}

bool saveVolumeSetting(const std::string& path, int volume, std::string& error) {
    const std::string line = "volume = " + std::to_string(volume);
    std::error_code ec;
    // A link to the file (a dotfiles folder) stays a link: the file it names is replaced.
    std::string file = path;
    // canonical resolves the whole link chain, so the rename replaces the target and the link
    // itself survives. A dangling link fails here.
    if (std::filesystem::is_symlink(path, ec)) {
        const auto target = std::filesystem::canonical(path, ec);
        if (ec) {
            error = path + " links to a file that cannot be found";
            return false;
        }
        file = target.string();
    }
    mode_t mode = 0644;
    std::string text;
    if (std::filesystem::exists(file, ec)) {
        struct stat info {};
        // An existing file keeps its permission bits; if stat fails, the file gets 0644.
        if (::stat(file.c_str(), &info) == 0) mode = info.st_mode & 07777;
        if (!readTextFile(file, text, error)) return false;
        toml::table doc;
        // Unlike reading, any syntax error refuses the save, because offsets into a partly parsed
        // file could not be trusted.
        try {
            doc = toml::parse(std::string_view(text), std::string_view(file));
        } catch (const toml::parse_error& e) {
            error =
                at(file, e.source(), std::string(e.description())) + "; the file is left as it is";
            return false;
        }
        if (const toml::node* v = doc.get("volume"); v != nullptr && v->is_integer()) {
            // Only the integer's own span is replaced. With `volume = 70  # loud` and 35, the
            // result is `volume = 35  # loud`.
            const std::size_t from = offsetOf(text, v->source().begin);
            const std::size_t to = offsetOf(text, v->source().end);
            text.replace(from, to - from, std::to_string(volume));
        } else if (v != nullptr) {
            error = file + ":" + std::to_string(v->source().begin.line) +
                    ": volume is not a number; the file is left as it is";
            return false;
        } else {
            // A top-level key goes before the first table, else at the end.
            std::size_t firstTable = 0;
            // Lines are 1-based, so 0 means no table. Inline tables sit on their key's line and do
            // not count.
            for (auto&& [key, node] : doc) {
                if (node.is_table() && !node.as_table()->is_inline()) {
                    const std::size_t l = node.source().begin.line;
                    if (firstTable == 0 || l < firstTable) firstTable = l;
                }
            }
            if (firstTable != 0) {
                // The key goes at the start of that table header's line; placed after it, the key
                // would belong to the table.
                text.insert(lineStart(text, firstTable), line + "\n");
            } else {
                if (!text.empty() && text.back() != '\n') text += '\n';
                text += line + "\n";
            }
        }
    } else {
        if (!makeParentFolder(file, error)) return false;
        text = "# GLORPAK's settings (see docs/WINDOW.md); the game writes only the volume.\n" +
               line + "\n";
    }
    return replaceFile(file, text, mode, error);
}

}  // namespace glorpak
