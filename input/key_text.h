#pragma once
// Keys as readKey returns them, compared without regard to case: only the
// letters A to Z change; a two-character key (code 0 and a key code) has its
// key code changed too when that code is a letter's.
#include <string>

namespace glorpak {

inline std::string upperCase(std::string key) {
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

inline std::string lowerCase(std::string key) {
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace glorpak
