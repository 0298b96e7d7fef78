#pragma once
// The platform layer: SDL start-up, the window and its GL context, the event pump.
// Headless runs open nothing; every service below still answers.
#include <string>

struct SDL_Window;
union SDL_Event;

namespace Engine {

struct PlatformOptions {
  bool headless = true;
  int width = 1280;  // --size WxH: the window's size, or the screen size when headless
  int height = 720;
  bool fullscreen = false;
  bool pacing = true;          // pace frames to Application::targetFrameRate (off with --fast)
  std::string title;           // the window's title: the application's name, set by the application
  std::string screenshotFile;  // --screenshot FILE
  int screenshotFrame = 1;     // --screenshot-frame N (1 = the first frame)
  std::string inputScript;     // --input-script FILE
};

namespace Platform {

// Parses one of the platform's flags at argv[i]. Returns how many arguments it used:
// 0 when the flag is not a platform flag, -1 when its value is bad (logged).
int ParseFlag(PlatformOptions& options, int argc, char** argv, int i);
// Help lines for the flags above.
const char* FlagsHelp();

// Starts SDL, opens the window with a GL 3.3 core context (8-bit stencil) unless headless,
// and registers the event pump at FramePhase::PollEvents and pacing at EndOfFrame.
// Falls back to headless (logged) when no window can be opened.
bool Initialize(const PlatformOptions& options);
void Shutdown();
bool initialized();
bool headless();  // true when no window is open
const PlatformOptions& options();

// Drains the SDL queue: window events, quit, then every registered handler in order.
void PollEvents();

using EventHandler = void (*)(const SDL_Event& event, void* user);
void AddEventHandler(EventHandler handler, void* user);
void RemoveEventHandler(EventHandler handler, void* user);

SDL_Window* window();
void* glContext();
void* GetProcAddress(const char* name);
void SwapWindow();
std::string glVersion();  // as the driver reports it; empty when headless

}  // namespace Platform
}  // namespace Engine
