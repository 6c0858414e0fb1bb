// The scenes on the recording device: the filter set-up and the asset manifest run on a data folder of
// stand-in files, and a readable trace of what a scene asked of the device.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "math/Camera.h"
#include "resources/AssetLists.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/AssetManifest.h"
#include "scenes/PointSprites.h"
#include "tests/post/PostFixture.h"
#include "tests/scenes/SceneFiles.h"

namespace scenetest {

using Lines = std::vector<std::string>;
using platform::device::RecordingDevice;
using ::testing::ElementsAreArray;

inline Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Three floats as the effect log writes them ("%g" each).
inline std::string floats3(float x, float y, float z) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", x, y, z);
    return text;
}

// The trace lines of SetBlendMode and SetCullAndDepth.
inline Lines blend(int src, int dest) {
    return {"AlphaBlendEnable 1", "BlendOp 1", "SrcBlend " + std::to_string(src),
            "DestBlend " + std::to_string(dest)};
}
const Lines noBlend = {"AlphaBlendEnable 0"};
inline Lines cullAndDepth(int cull, int depth) {
    return {"CullMode " + std::to_string(cull), "ZEnable " + std::to_string(depth)};
}

// A render texture's begin and end.
inline Lines beginTarget(const std::string& target) {
    return {"target " + target, "scene"};
}
inline Lines endTarget(const std::string& target) {
    return {"end scene", "target back buffer", "resolve " + target};
}

// One effect pass: the line of the pass with its parameters, what it draws, its end.
inline Lines pass(const std::string& effectPass, const std::string& parameters, const Lines& draws) {
    return Lines{effectPass + ": " + parameters} + draws + Lines{"end pass"};
}

// Entry by entry, within a tolerance relative to the entry's size.
inline testing::AssertionResult matrixNear(const float* actual, const math::Matrix& expected) {
    for (int k = 0; k < 16; ++k) {
        const float want = expected.data()[k];
        if (!(std::fabs(actual[k] - want) <= 2e-5f * (1.0f + std::fabs(want))))
            return testing::AssertionFailure()
                   << "entry " << k << " is " << actual[k] << ", expected " << want;
    }
    return testing::AssertionSuccess();
}
inline testing::AssertionResult matrixNear(const math::Matrix& actual, const math::Matrix& expected) {
    return matrixNear(actual.data(), expected);
}
inline testing::AssertionResult matrixNear(const std::vector<float>& actual, const math::Matrix& expected) {
    if (actual.size() != 16) return testing::AssertionFailure() << actual.size() << " floats, not 16";
    return matrixNear(actual.data(), expected);
}

inline math::Matrix identityMatrix() {
    math::Matrix m;
    return math::identity(m);
}

// A 1024 x 768 screen with a 1024 x 576 band, the filter set-up and LoadAssets run on stand-in files.
// The camera starts from the values the frame loop would set, with `up` at its initial (0, -1, 0).
class SceneFixture : public posttest::PostFixture {
  protected:
    void SetUp() override {
        PostFixture::SetUp();
        files.writeMeshes();
        files.writeTextures();
        files.writeEffects();
        ASSERT_EQ(chdir(files.path().c_str()), 0);
        post::InitFilters();
        scenes::LoadAssets();
        ASSERT_THAT(shown(), ElementsAreArray(Lines{}));
        learnSceneNames();
        math::camera.set(100, 20, 0, 0, 0, 0, 1.0f);
        math::camera.up = {0, -1, 0};
        log().clear();
    }
    void TearDown() override {
        resources::SceneEffects.release();
        resources::SceneEffects.select(nullptr);
        resources::textureStack.release();
        resources::meshProxy.release();
        scenes::SceneParticles.release();
        math::camera.up = {0, -1, 0};
        PostFixture::TearDown();
    }

    // The log from `from` on, condensed to what a scene's order of calls is about:
    //   "target X", "scene", "end scene", "resolve X"   render textures bound, scenes, resolves
    //   "clear colour C, depth D, stencil S"           only the parts the flags clear
    //   "CullMode 3", "StencilRef 0", ...               render states by name
    //   "<effect> <pass>: <parameters as set>"          a begun pass; floats with their values, matrices
    //                                                   by name, tex0 with what is bound on unit 0
    //   "upload X", "draw X", "end pass"                a mesh, grid or the particles
    Lines sceneTrace(size_t from = 0) const {
        static const std::map<std::string, std::string> states = {
            {"7", "ZEnable"},           {"14", "ZWriteEnable"},
            {"19", "SrcBlend"},         {"20", "DestBlend"},
            {"22", "CullMode"},         {"23", "ZFunc"},
            {"27", "AlphaBlendEnable"}, {"52", "StencilEnable"},
            {"53", "StencilFail"},      {"54", "StencilZFail"},
            {"55", "StencilPass"},      {"56", "StencilFunc"},
            {"57", "StencilRef"},       {"58", "StencilMask"},
            {"59", "StencilWriteMask"}, {"168", "ColorWriteEnable"},
            {"171", "BlendOp"}};
        Lines out;
        Lines parameters;  // set since the last pass ended
        std::string effectPass, unit0, stream;
        bool begun = false, pending = false;  // a pass was begun; its line is not written yet
        auto joined = [&](std::string line) {
            for (const std::string& p : parameters) line += " " + (p == "tex0" ? "tex0=" + unit0 : p);
            return line;
        };
        auto flush = [&] {
            if (pending) out.push_back(joined(effectPass + ":"));
            pending = false;
        };
        const auto& entries = graphics.adapter->log().entries();
        for (size_t i = from; i < entries.size(); ++i) {
            std::istringstream in(entries[i]);
            std::vector<std::string> w;
            for (std::string word; in >> word;) w.push_back(word);
            const std::string& call = w[0];
            const std::string undeclared =
                entries[i].find("-> not declared") != std::string::npos ? " (not declared)" : "";
            if (call == "setRenderTarget") {
                out.push_back("target " + name(w[2]));
            } else if (call == "beginScene") {
                out.push_back("scene");
            } else if (call == "endScene") {
                out.push_back("end scene");
            } else if (call == "stretchRect") {
                out.push_back("resolve " + name(w[1]));
            } else if (call == "clear") {
                const unsigned long flags = std::stoul(w[1]);
                std::string line = "clear";
                const char* separator = " ";
                if (flags & 1) line += separator + ("colour " + w[2]), separator = ", ";
                if (flags & 2) line += separator + ("depth " + w[3]), separator = ", ";
                if (flags & 4) line += separator + ("stencil " + w[4]);
                out.push_back(line);
            } else if (call == "setRenderState") {
                out.push_back((states.count(w[1]) ? states.at(w[1]) : "state " + w[1]) + " " + w[2]);
            } else if (call == "Effect::setMatrix" || call == "Effect::setTexture") {
                parameters.push_back(w[1] + undeclared);
            } else if (call == "Effect::setFloat" || call == "Effect::setFloatArray") {
                std::string values;
                for (size_t v = 2; v < w.size() && w[v] != "->"; ++v) values += (v > 2 ? " " : "") + w[v];
                parameters.push_back(w[1] + "=" + values + undeclared);
            } else if (call == "Effect::beginPass") {
                begun = pending = true;
                effectPass = "pass " + w[1];
                unit0 = "nothing";
            } else if (call == "setProgram" && pending) {
                effectPass = name(w[1]);
            } else if (call == "setTexture" && w[1] == "0") {
                unit0 = name(w[2]);
            } else if (call == "setStreamSource") {
                stream = name(w[2]);
            } else if (call == "lock" && names_.count(w[1]) && w.back() == "8192") {
                flush();
                out.push_back("upload " + name(w[1]));
            } else if (call == "drawIndexedPrimitive") {
                flush();
                out.push_back("draw " + stream);
            } else if (call == "Effect::endPass") {
                if (!begun && !parameters.empty()) out.push_back(joined("no pass:"));
                flush();
                out.push_back("end pass");
                parameters.clear();
                begun = false;
            }
        }
        if (!begun && !parameters.empty()) out.push_back(joined("no pass:"));
        flush();
        return out;
    }

    // The last value set on a parameter of a scene effect.
    static std::vector<float> parameter(const char* effect, const char* name) {
        platform::effect::Effect* found = resources::SceneEffects.find(effect);
        return found ? found->floats(name) : std::vector<float>{};
    }

    // Every matrix set on a parameter of that name, in the order set, from the log.
    std::vector<math::Matrix> matricesSet(const std::string& name) const {
        std::vector<math::Matrix> out;
        for (const std::string& entry : graphics.adapter->log().entriesOf("Effect::setMatrix")) {
            std::istringstream in(entry);
            std::string call, parameter;
            in >> call >> parameter;
            if (parameter != name) continue;
            math::Matrix m;
            for (int k = 0; k < 16; ++k) in >> m.m[k / 4][k % 4];
            out.push_back(m);
        }
        return out;
    }

    SceneDataFolder files;

  private:
    // Names for the targets, grids, meshes, textures, particles and effect passes, read after loading.
    void learnSceneNames() {
        names_.clear();
        names_["backBuffer"] = "back buffer";
        struct Target {
            const char* name;
            gfx::RenderTexture* target;
        };
        for (Target t : {Target{"SceneTarget", &post::SceneTarget}, Target{"FullTarget", &post::FullTarget},
                         Target{"HalfTargetA", &post::HalfTargetA}, Target{"HalfTargetB", &post::HalfTargetB},
                         Target{"QuarterTarget", &post::QuarterTarget}}) {
            names_[RecordingDevice::nameOf(t.target->texture)] = t.name;
            names_[RecordingDevice::nameOf(t.target->surface)] = t.name;
            names_[RecordingDevice::nameOf(t.target->multisampleSurface)] = t.name;
        }
        struct Grid {
            const char* name;
            post::ScreenGrid* grid;
        };
        for (Grid g : {Grid{"OutputGrid", &post::OutputGrid}, Grid{"WaveGrid", &post::WaveGrid},
                       Grid{"BumpGrid", &post::BumpGrid}, Grid{"BackdropGrid", &post::BackdropGrid}})
            names_[RecordingDevice::nameOf(g.grid->vertexBuffer)] = g.name;
        names_[RecordingDevice::nameOf(scenes::SceneParticles.vertexBuffer)] = "particles";
        for (size_t i = 0; i < resources::meshProxy.size(); ++i)
            names_[RecordingDevice::nameOf(resources::meshProxy.objectAt(i)->vertexBuffer)] =
                resources::meshProxy.nameAt(i);
        for (size_t i = 0; i < resources::textureStack.size(); ++i)
            names_[RecordingDevice::nameOf(resources::textureStack.objectAt(i))] =
                resources::textureStack.nameAt(i);
        // "createProgram brumvale/shaders/killer.fx pass 1 -> program9"
        std::map<std::string, std::string> effects;
        for (const char* const* entry = resources::kEffectList; entry[0]; entry += 2)
            effects[entry[0]] = entry[1];
        for (const std::string& entry : log().entriesOf("createProgram")) {
            std::istringstream words(entry);
            std::string call, path, passWord, pass, arrow, program;
            words >> call >> path >> passWord >> pass >> arrow >> program;
            if (effects.count(path)) names_[program] = effects[path] + " " + pass;
        }
        // A missing object (a target without a multisample surface) is logged as "null": keep that name.
        names_["null"] = "null";
    }

    std::string name(const std::string& object) const {
        auto it = names_.find(object);
        return it == names_.end() ? object : it->second;
    }

    std::map<std::string, std::string> names_;
};

}  // namespace scenetest
