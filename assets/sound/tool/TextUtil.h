#pragma once

#include <string>
#include <vector>

namespace soundgen {

std::string StripComment(const std::string& line);
std::string Trim(const std::string& s);
// Whitespace-separated numbers; throws std::invalid_argument on anything else.
std::vector<double> ParseNumbers(const std::string& s);
std::string ReadFile(const std::string& path);

} // namespace soundgen
