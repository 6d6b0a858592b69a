#pragma once
#include <string>
#include <string_view>

namespace glorpak {

class Pc;

// The program's own command line (the march-speed number); host options never reach it.
class CommandLine {
  public:
    explicit CommandLine(Pc& pc) : pc_(pc) {}
    void setArguments(std::string text) { arguments_ = std::move(text); }
    const std::string& arguments() const { return arguments_; }

    // The arguments as one text, leading blanks removed, letters a to z upper-cased.
    std::string commandLineText();

  private:
    Pc& pc_;
    std::string arguments_;
};

// The number at the start of text: leading blanks skipped, then an optional
// sign, digits, an optional decimal point and fraction and an optional
// exponent; 0 when the text does not begin with a number.
double numericValue(std::string_view text);

}  // namespace glorpak
