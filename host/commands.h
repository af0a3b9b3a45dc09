// Entry points of the kestralon sub-commands. Each takes the arguments after its name and returns
// the process exit status: 0 success, 1 nothing found, 2 bad input or usage.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kDetectUsage =
    "detect --image PATH... [--precise] [--repeat N] [-j N]\n"
    "         (PATH a picture or a folder of pictures; several give one JSON line per picture)";
inline constexpr const char* kMeasureUsage =
    "measure --image PATH... [--markers FILE|DIR|PATTERN] [--fov DEG] [-j N]\n"
    "         (markers: one file for all, DIR/<picture name>.json, or a pattern where {} is the name;\n"
    "          eyes not given are placed by the face analysis)";

inline constexpr const char* kWindowUsage =
    "window [--scene NAME] [--frames N] [--screenshot PATH] [--scale S]\n"
    "         [--camera-device N | --camera-video FILE | --camera-folder DIR | --camera-synthetic]";
inline constexpr const char* kRunUsage =
    "run --scene NAME --frames N [--input FILE] [--screenshot PATH] [--dump-ui PATH] [--data DIR]\n"
    "         [--auto-capture] [--camera-folder DIR | --camera-video FILE | --camera-synthetic]";

// The usage error for an argument the command took no option from: an option the usage shows
// with a value ("--frames N"), given last without one, or an argument the command does not know.
inline std::string ArgumentError(std::string_view usage, const std::string& arg) {
  for (std::size_t at = usage.find(arg + ' '); !arg.empty() && arg[0] == '-' && at != std::string_view::npos;
       at = usage.find(arg + ' ', at + 1)) {
    const bool wholeOption = at == 0 || usage[at - 1] == ' ' || usage[at - 1] == '[' || usage[at - 1] == '|';
    const std::size_t value = at + arg.size() + 1;
    if (!wholeOption || value >= usage.size() || !std::isupper(static_cast<unsigned char>(usage[value]))) continue;
    std::string_view name = usage.substr(value, usage.find_first_of(" ]\n", value) - value);
    if (name.size() > 3 && name.substr(name.size() - 3) == "...") name.remove_suffix(3);
    return arg + " needs a value (" + std::string(name) + ")";
  }
  return "unexpected argument '" + arg + "'";
}

int RunDetectCommand(const std::vector<std::string>& args);
int RunMeasureCommand(const std::vector<std::string>& args);
int RunWindowCommand(const std::vector<std::string>& args);
int RunRunCommand(const std::vector<std::string>& args);
