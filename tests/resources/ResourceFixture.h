// A recording device installed as the graphics device, recorded notices and a scratch folder, for the
// resource tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gfx/DeviceGlobals.h"
#include "platform/device/recording/RecordingDevice.h"
#include "platform/notice/Notice.h"

class ResourceFixture : public testing::Test {
  protected:
    ResourceFixture() {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() / ("show_resources_" + std::to_string(random()));
        std::filesystem::create_directories(root_);
        device_ = platform::device::createRecordingDevice();
        gfx::device = device_;
    }
    ~ResourceFixture() override {
        gfx::device = nullptr;
        device_->release();  // objects still held keep the device alive
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    platform::device::RecordingDevice& device() { return *device_; }
    platform::device::CallLog& log() { return device_->log(); }

    // A path in the scratch folder; the file is written when bytes or text are given.
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

    // "caption|text" of every notice so far, for compact expectations.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& n : notices.notices) out.push_back(n.caption + "|" + n.text);
        return out;
    }

    platform::ScopedNoticeRecorder notices;

  private:
    std::filesystem::path root_;
    platform::device::RecordingDevice* device_;
};
