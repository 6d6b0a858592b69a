/*
 * Turns one JSON text into a tree of Json nodes by recursive descent. A JsonReader keeps a
 * reference to the text and a cursor i_ that every helper moves forward. parse makes a reader for
 * one call, reads one value and then insists on the end of the text. value() looks at the first
 * non-blank character: it recurses for objects and arrays and passes strings to string(). Each
 * error throws with the cursor offset, so the message points at the failing byte.
 */
#pragma once
// A small JSON reader for the tests: enough to check that a state dump is
// well-formed and to look its fields up.
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glorpak::testing {

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    double number = 0;
    bool boolean = false;
    std::u32string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // Both a node that is not an object and a missing name throw, so a lookup never gives back a
    // default.
    const Json& operator[](const std::string& name) const {
        const auto it = members.find(name);
        if (type != Type::Object || it == members.end()) throw std::out_of_range("no member " + name);
        return it->second;
    }
    // at() throws on a bad index, and on any node that is not an array, because items is then
    // empty.
    const Json& operator[](std::size_t i) const { return items.at(i); }
    bool has(const std::string& name) const { return members.count(name) != 0; }
};

class JsonReader {
public:
    // Throws std::runtime_error on anything that is not one JSON value.
    static Json parse(const std::string& s) {
        JsonReader r(s);
        Json v = r.value();
        r.blanks();
        // A second value after the first is rejected: for "1 2" the cursor stops at 2 and parse
        // fails.
        if (r.i_ != s.size()) r.fail("text after the value");
        return v;
    }

private:
    // s_ is only a reference, so the text must outlive the reader; parse keeps it alive for the
    // whole call.
    explicit JsonReader(const std::string& s) : s_(s) {}

    [[noreturn]] void fail(const std::string& why) {
        throw std::runtime_error("JSON at " + std::to_string(i_) + ": " + why);
    }
    void blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    bool take(char c) {
        blanks();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("expected ") + c);
    }
    Json value() {
        blanks();
        if (i_ >= s_.size()) fail("unexpected end");
        const char c = s_[i_];
        Json v;
        if (c == '{') {
            ++i_;
            v.type = Json::Type::Object;
            if (take('}')) return v;
            do {
                blanks();
                Json key = string();
                expect(':');
                std::string k(key.text.begin(), key.text.end());
                // A key that appears twice is an error instead of having the later value win.
                if (v.members.count(k)) fail("member " + k + " twice");
                v.members[k] = value();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++i_;
            v.type = Json::Type::Array;
            if (take(']')) return v;
            do v.items.push_back(value());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            v = string();
        } else if (s_.compare(i_, 4, "null") == 0) {
            i_ += 4;
        } else if (s_.compare(i_, 4, "true") == 0 || s_.compare(i_, 5, "false") == 0) {
            v.type = Json::Type::Bool;
            v.boolean = s_[i_] == 't';
            i_ += v.boolean ? 4 : 5;
        } else {
            const char* start = s_.c_str() + i_;
            char* end = nullptr;
            v.type = Json::Type::Number;
            // strtod sets the length read: for "-1.5e2," the number is -150 and the cursor moves 6
            // bytes to the comma.
            v.number = std::strtod(start, &end);
            if (end == start) fail("not a value");
            i_ += static_cast<std::size_t>(end - start);
        }
        return v;
    }
    Json string() {
        if (i_ >= s_.size() || s_[i_] != '"') fail("expected a string");
        ++i_;
        Json v;
        v.type = Json::Type::String;
        for (;;) {
            if (i_ >= s_.size()) fail("unterminated string");
            const char c = s_[i_++];
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20) fail("raw control character in a string");
            if (c != '\\') {
                v.text += static_cast<char32_t>(static_cast<unsigned char>(c));
                continue;
            }
            const char e = s_.at(i_++);
            switch (e) {
                case '"': case '\\': case '/': v.text += static_cast<char32_t>(e); break;
                case 'n': v.text += U'\n'; break;
                case 't': v.text += U'\t'; break;
                case 'r': v.text += U'\r'; break;
                case 'b': v.text += U'\b'; break;
                case 'f': v.text += U'\f'; break;
                case 'u': {
                    if (i_ + 4 > s_.size()) fail("short \\u escape");
                    v.text += static_cast<char32_t>(std::stoul(s_.substr(i_, 4), nullptr, 16));
                    i_ += 4;
                    break;
                }
                default: fail("bad escape");
            }
        }
        return v;
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

}  // namespace glorpak::testing
