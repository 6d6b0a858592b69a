#pragma once
// The sixteen text colours of the PC, by their usual names. On the text
// screen a paper above 7 shows as the colour 8 below it.
namespace glorpak::textColors {

constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6;
constexpr int kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11;
constexpr int kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;

}  // namespace glorpak::textColors
