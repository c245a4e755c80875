#pragma once

// What a stress test binary needs around its seeds: numbers from the
// environment and a scratch directory for the seeds' input files.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace varnel::stress {

// The value of environment variable `name`, or `fallback` if unset or empty.
inline std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v == nullptr || *v == '\0' ? fallback : std::strtoull(v, nullptr, 10);
}

// A new directory under the system's temporary folder, its name `prefix`
// and a random part; made by this call alone (the making fails on a name
// that exists). Returned as UTF-8 text.
inline std::string MakeScratchDirectory(const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (prefix + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(path)) {
      const std::u8string utf8 = path.u8string();
      return std::string(utf8.begin(), utf8.end());
    }
  }
  throw std::runtime_error("no scratch directory could be made");
}

class TempDir {
 public:
  TempDir() : path_(MakeScratchDirectory("varnel-stress-")) {}
  ~TempDir() { std::filesystem::remove_all(std::filesystem::u8path(path_)); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace varnel::stress
