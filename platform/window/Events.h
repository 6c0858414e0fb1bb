// The window's input as the frame loop reads it: quit requests and key presses, drained once per frame.
#pragma once

namespace platform::window {

struct InputEvent {
    enum Kind { Quit, KeyDown, KeyUp, Other };
    Kind kind = Other;
    int key = 0;          // for key events: the key code; Escape is 27
    bool repeat = false;  // a key-down the system sends again while the key is held
};

constexpr int keyEscape = 27;
// The keys of the live mode.
constexpr int keySpace = 32;
constexpr int keyRight = 0x4000004F;
constexpr int keyLeft = 0x40000050;
constexpr int keyPageUp = 0x4000004B;
constexpr int keyPageDown = 0x4000004E;
constexpr int keyHome = 0x4000004A;

// Where the frame loop gets its events; tests feed their own.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // The next waiting event; false when the queue is empty.
    virtual bool poll(InputEvent* event) = 0;
};

// Events of the program's window. Ctrl-C and SIGTERM reach the frame loop through platform::quit, whose
// handlers are installed first so that SDL leaves the two signals alone.
class SdlEventSource : public EventSource {
  public:
    SdlEventSource();
    ~SdlEventSource() override;
    bool poll(InputEvent* event) override;

  private:
    bool started_ = false;
};

}  // namespace platform::window
