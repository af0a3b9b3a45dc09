// Entry points of the kestralon sub-commands. Each takes the arguments after its name and returns
// the process exit status: 0 success, 1 nothing found, 2 bad input or usage.
#pragma once

#include <string>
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

int RunDetectCommand(const std::vector<std::string>& args);
int RunMeasureCommand(const std::vector<std::string>& args);
int RunWindowCommand(const std::vector<std::string>& args);
int RunRunCommand(const std::vector<std::string>& args);
