// The holder through which the adapter, the window and the device are made and released.
#pragma once

#include <functional>
#include <string>

#include "core/FrameTimer.h"
#include "platform/device/Adapter.h"
#include "platform/device/Resource.h"

namespace gfx {

// Makes the adapter for the chosen back end (the OpenGL one, windowed or headless, for the program; the
// recording one for tests). Returns one reference, or null with `error` saying why.
using AdapterFactory = std::function<platform::device::Adapter*(std::string* error)>;

// Owned by the entry point for the whole run. Building it starts the frame timer and makes the adapter
// (gfx::adapter); createWindowAndDevice opens the window and makes the device (gfx::device) with its
// depth-stencil surface; release gives everything back. Failures are shown as notices.
class GraphicsDevice {
  public:
    explicit GraphicsDevice(const AdapterFactory& makeAdapter,
                            core::TickSource now = core::monotonicNanoseconds);
    ~GraphicsDevice();

    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Opens the window of the screen size in DisplaySettings and makes the device on it: a back buffer of
    // the screen size without multisampling, and a separate depth-stencil surface of the same size bound
    // to it. False after any failure, which has then been shown; what was made stays until release. The
    // program cannot go on without a device: it then writes "au", releases the holder and ends with -1.
    // Without an adapter nothing is tried (its failure was shown when the holder was built).
    bool createWindowAndDevice();

    // Releases the depth-stencil surface, the device and the adapter, each only if present. Safe to call
    // again and at any stage; the destructor calls it.
    void release();

    // The frame-end report: counts the frame, prints the frame rate every hundredth one.
    void endFrame();

    platform::device::Surface* depthStencil() const { return depthStencil_; }
    core::FrameTimer& frameTimer() { return frameTimer_; }

  private:
    core::FrameTimer frameTimer_;
    platform::device::Surface* depthStencil_ = nullptr;
};

}  // namespace gfx
