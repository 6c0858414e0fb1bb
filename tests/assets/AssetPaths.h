// The show's load lists made absolute, so that tests can load them from any working folder.
#pragma once

#include <string>
#include <vector>

namespace assets {

// A load list ("file", "name", ..., nullptr) whose files are turned into paths under the data folder;
// the names stay the list's own texts.
class DataList {
  public:
    explicit DataList(const char* const* list) {
        for (size_t i = 0; list[i]; i += 2) {
            files_.push_back(std::string(SHOW_DATA_DIR) + "/" + list[i]);
            names_.push_back(list[i + 1]);
        }
        for (size_t i = 0; i < files_.size(); ++i) {
            entries_.push_back(files_[i].c_str());
            entries_.push_back(names_[i]);
        }
        entries_.push_back(nullptr);
    }
    const char* const* list() const { return entries_.data(); }
    const std::vector<std::string>& files() const { return files_; }
    const std::vector<const char*>& names() const { return names_; }

  private:
    std::vector<std::string> files_;
    std::vector<const char*> names_;
    std::vector<const char*> entries_;
};

}  // namespace assets
