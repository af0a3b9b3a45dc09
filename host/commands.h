// Entry points of the kestralon sub-commands. Each takes the arguments after its name and returns
// the process exit status: 0 success, 1 nothing found, 2 bad input or usage.
#pragma once

#include <string>
#include <vector>

int RunDetectCommand(const std::vector<std::string>& args);
int RunMeasureCommand(const std::vector<std::string>& args);
int RunWindowCommand(const std::vector<std::string>& args);
int RunRunCommand(const std::vector<std::string>& args);
