// LogSink: where an engine component writes its diagnostic lines. The caller passes one in (the
// host wires it to its own log); an empty sink discards the lines. Nothing depends on them.
#pragma once

#include <functional>
#include <string>

using LogSink = std::function<void(const std::string& line)>;
