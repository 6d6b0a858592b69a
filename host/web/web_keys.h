#pragma once
#include <string>

#include "platform/scan_codes.h"

namespace glorpak {

// The KeyboardEvent.code of the key at the same place on a keyboard.
const char* keyboardEventCode(PcKey key);

// The PC's keys as the page looks them up: "Escape=1,Digit1=2,...,ArrowUp=57416",
// each KeyboardEvent.code with its PcKey value (the make bytes read as one
// number: 0xE0 before the make code of an enhanced keyboard's key).
std::string keyboardEventCodes();

}  // namespace glorpak
