// Runs the built kestralon program for host tests the way a user scripts it: a folder of its own
// per test (HOME and the XDG folders inside it, removed afterwards), the assets of the source
// tree, input scripts written from lines, and UI dumps read back as JSON.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

class AppRunner {
 public:
  explicit AppRunner(const std::string& name) {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("kestralon_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~AppRunner() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  AppRunner(const AppRunner&) = delete;
  AppRunner& operator=(const AppRunner&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // A path in the test's folder, quoted for the shell.
  std::string Quoted(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  // Writes the lines as the script `name` in the folder; returns its quoted path.
  std::string Script(const std::vector<std::string>& lines, const std::string& name = "script.jsonl") const {
    std::ofstream out(dir_ / name, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    return Quoted(name);
  }

  // Runs `kestralon ARGS` (after an optional `prefix` such as xvfb-run); the exit status, -1 when
  // it did not exit. Standard output and error are kept for output().
  int Run(const std::string& args, const std::string& prefix = "") const {
    const std::string d = dir_.string();
    const std::string env = "HOME='" + d + "' XDG_DATA_HOME='" + d + "/xdg-data' XDG_CACHE_HOME='" + d +
                            "/xdg-cache' XDG_CONFIG_HOME='" + d +
                            "/xdg-config' KESTRALON_ASSETS='" KESTRALON_SOURCE_DIR "/assets' ";
    const std::string cmd =
        env + prefix + " '" KESTRALON_BINARY "' " + args + " >'" + d + "/output.txt' 2>&1 </dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string output() const {
    std::ifstream in(dir_ / "output.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A JSON file of the folder (a UI dump); null when missing or not JSON.
  nlohmann::json Json(const std::string& name) const {
    std::ifstream in(dir_ / name);
    if (!in) return nullptr;
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    return doc.is_discarded() ? nlohmann::json(nullptr) : doc;
  }

  // The first element of a dump whose path is `path` or ends with "/" + `path`; null when none.
  static nlohmann::json Element(const nlohmann::json& dump, const std::string& path) {
    if (!dump.is_object() || !dump.contains("elements")) return nullptr;
    for (const nlohmann::json& e : dump["elements"]) {
      const std::string p = e.value("path", "");
      if (p == path || (p.size() > path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0 &&
                        p[p.size() - path.size() - 1] == '/'))
        return e;
    }
    return nullptr;
  }
  // The marker of a role ("right_eye", ...) in a dump; null when none.
  static nlohmann::json Marker(const nlohmann::json& dump, const std::string& role) {
    if (!dump.is_object() || !dump.contains("elements")) return nullptr;
    for (const nlohmann::json& e : dump["elements"])
      if (e.value("role", "") == role) return e;
    return nullptr;
  }

 private:
  std::filesystem::path dir_;
};
