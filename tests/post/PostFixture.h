// The post-processing globals made by InitFilters on a recording device, with recorded notices, and a
// readable trace of what a filter did: targets bound, scenes, clears, render states and effect draws.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/RenderTexture.h"
#include "platform/notice/Notice.h"
#include "post/FilterGlobals.h"
#include "post/FilterSetup.h"
#include "tests/gfx/RecordingGraphics.h"

namespace posttest {

using platform::device::RecordingDevice;

// Runs the test from the data folder, where the effect paths of the filter list are relative.
struct ScopedDataFolder {
    ScopedDataFolder() {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer)) saved = buffer;
        EXPECT_EQ(chdir(SHOW_DATA_DIR), 0);
    }
    ~ScopedDataFolder() {
        if (!saved.empty() && chdir(saved.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << saved;
    }
    std::string saved;
};

// A 1024 x 768 screen showing a 1024 x 576 band (letterbox offset 96), 4x multisampling.
class PostFixture : public testing::Test {
  protected:
    explicit PostFixture(uint32_t screenWidth = 1024, uint32_t screenHeight = 768,
                         uint32_t renderHeight = 576)
        : settings(gfxtest::settingsFor(screenWidth, screenHeight, true, platform::device::Multisample4,
                                        renderHeight)) {}

    void SetUp() override { ASSERT_TRUE(graphics.holder.createWindowAndDevice()); }
    void TearDown() override { post::ReleaseFilters(); }

    platform::device::CallLog& log() { return graphics.log(); }
    RecordingDevice* device() { return graphics.device(); }

    // "caption|text" of every notice so far.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& n : notices.notices) out.push_back(n.caption + "|" + n.text);
        return out;
    }

    // Names for the objects of the post globals and of the filter effects' programs, read after
    // InitFilters from its log.
    void learnNames() {
        names_.clear();
        names_["backBuffer"] = "back buffer";
        names_["null"] = "null";
        struct Target {
            const char* name;
            gfx::RenderTexture* target;
        };
        for (Target t : {Target{"SceneTarget", &post::SceneTarget}, Target{"FullTarget", &post::FullTarget},
                         Target{"HalfTargetA", &post::HalfTargetA}, Target{"HalfTargetB", &post::HalfTargetB},
                         Target{"QuarterTarget", &post::QuarterTarget}}) {
            names_[RecordingDevice::nameOf(t.target->texture)] = t.name;
            names_[RecordingDevice::nameOf(t.target->multisampleSurface)] = t.name;
        }
        struct Grid {
            const char* name;
            post::ScreenGrid* grid;
        };
        for (Grid g : {Grid{"OutputGrid", &post::OutputGrid}, Grid{"TargetGrid", &post::TargetGrid},
                       Grid{"EdgeStrip", &post::EdgeStrip}})
            names_[RecordingDevice::nameOf(g.grid->vertexBuffer)] = g.name;
        // "createProgram DefaultFilters/Guassian.fx pass 0 -> program2"
        const std::map<std::string, std::string> effects = {
            {"DefaultFilters/DefaultFilter.fx", "DefaultFilter"},
            {"DefaultFilters/Guassian.fx", "Guassian"},
            {"DefaultFilters/NearestEdge.fx", "NearestEgde"},
            {"DefaultFilters/BlurFilter.fx", "Blur"},
            {"DefaultFilters/color.fx", "color"}};
        for (const std::string& entry : log().entriesOf("createProgram")) {
            std::istringstream words(entry);
            std::string call, path, passWord, pass, arrow, program;
            words >> call >> path >> passWord >> pass >> arrow >> program;
            auto it = effects.find(path);
            names_[program] = (it == effects.end() ? path : it->second) + " " + pass;
        }
    }

    std::string name(const std::string& object) const {
        auto it = names_.find(object);
        return it == names_.end() ? object : it->second;
    }

    // The log from `from` on, condensed: "target X", "scene", "end scene", "resolve X", clears and
    // render states as logged, and one line per effect draw:
    //   "<effect> <pass>: <parameters in the order set> -> <grid>", textures named by their target.
    std::vector<std::string> trace(size_t from = 0) const {
        std::vector<std::string> out;
        std::vector<std::string> parameters;  // "radius=2", "tex0", ...
        std::map<std::string, std::string> units;
        std::string program, stream;
        const auto& entries = graphics.adapter->log().entries();
        for (size_t i = from; i < entries.size(); ++i) {
            std::istringstream in(entries[i]);
            std::string call, a, b;
            in >> call >> a >> b;
            std::string rest;
            std::getline(in, rest);
            if (call == "setRenderTarget") {
                out.push_back("target " + name(b));
            } else if (call == "beginScene") {
                out.push_back("scene");
            } else if (call == "endScene") {
                out.push_back("end scene");
            } else if (call == "stretchRect") {
                out.push_back("resolve " + name(a));
            } else if (call == "clear" || call == "setRenderState") {
                out.push_back(entries[i]);
            } else if (call == "Effect::setMatrix" || call == "Effect::setTexture") {
                parameters.push_back(a);
            } else if (call == "Effect::setFloat" || call == "Effect::setFloatArray") {
                parameters.push_back(a + "=" + b + rest);
            } else if (call == "setProgram") {
                program = name(a);
            } else if (call == "setTexture") {
                units[a] = name(b);
            } else if (call == "setStreamSource") {
                stream = name(b);
            } else if (call == "drawIndexedPrimitive") {
                std::string line = program + ":";
                for (const std::string& p : parameters) {
                    line += " " + p;
                    if (p == "tex0") line += "=" + units["0"];
                    if (p == "tex1") line += "=" + units["1"];
                }
                out.push_back(line + " -> " + stream);
            } else if (call == "Effect::end") {
                parameters.clear();
            }
        }
        return out;
    }

    gfxtest::ScopedSettings settings;
    ScopedDataFolder dataFolder;
    platform::ScopedNoticeRecorder notices;
    gfxtest::RecordingGraphics graphics;

  private:
    std::map<std::string, std::string> names_;
};

}  // namespace posttest
