// Many pictures in one run of `detect` or `measure`: the --image arguments expanded to picture
// files, the pictures spread over worker threads, one result a line on stdout in the order the
// pictures were given, progress on stderr when it is a terminal. The command gives the work for
// one picture; this file owns the threads and the output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The outcome of one picture.
struct PictureOutcome {
  enum Status { kFound = 0, kNotFound = 1, kUnreadable = 2 };
  Status status = kUnreadable;
  nlohmann::ordered_json report;  // printed on stdout
  std::string error;              // one line for stderr, without the command's name; empty for none
};

struct PictureBatch {
  std::vector<std::string> pictures;  // files in the order given, a folder's pictures in name order
  bool single = false;                // one --image naming a file: the output stays one pretty JSON document
  int jobs = 0;                       // workers; 0 for the machine's cores

  // Takes "--image PATH" or "-j N" at args[i] (advancing i); false when args[i] is neither.
  // A bad value sets `error`.
  bool TakeArgument(const std::vector<std::string>& args, std::size_t& i, std::string& error);
  // Expands the folders among the given paths; false with `error` set when a folder cannot be
  // listed or nothing was given.
  bool Expand(std::string& error);

  // Runs `work` for every picture, prints the reports and errors, and returns the exit status:
  // 2 when a picture could not be read, else 1 when one was not found, else 0.
  int Run(const char* command, const std::function<PictureOutcome(const std::string& path)>& work) const;

 private:
  std::vector<std::string> given_;
};

// The message every command gives for a picture it cannot read.
std::string CannotReadPicture(const std::string& path, const std::string& reason);
