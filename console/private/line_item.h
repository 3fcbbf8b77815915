#pragma once
// Inside the console: the one item of a typed line, as inputLine returns it.

#include <optional>
#include <string>

namespace console {

// Leading blanks and tabs skipped; a leading double quote takes the text up to the next one
// (or the line's end), else the text up to the first comma, trailing blanks removed.
// Nothing when anything but blanks follows the item (a comma and more, or text after the
// closing quote).
std::optional<std::string> parseInputItem(const std::string& line);

}  // namespace console
