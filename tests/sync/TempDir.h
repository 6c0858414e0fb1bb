// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>

class TempDir {
  public:
    TempDir() {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() / ("show_sync_" + std::to_string(random()));
        std::filesystem::create_directories(root_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name = "") const { return (root_ / name).string(); }

  private:
    std::filesystem::path root_;
};
