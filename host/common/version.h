#pragma once

namespace glorpak {

// The release's number ("1.0.1"), as --version, the manual page and the
// package give it. Recordings carry a behaviour version of their own
// (recording.h), which a release that changes no step leaves alone.
const char* releaseVersion();

}  // namespace glorpak
