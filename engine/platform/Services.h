#pragma once
// Small operating-system services the game calls: clipboard, web addresses, sharing.
#include <string>

#include "engine/core/Event.h"

namespace Engine {

class Clipboard {
 public:
  // The system clipboard when a window is open; a process-local buffer when headless.
  static std::string Get();
  static void Set(const std::string& text);
};

namespace Platform {

// Opens a web address in the system browser (only http, https and mailto). Headless runs only
// record it. Returns false for a refused address.
bool OpenURL(const std::string& url);
const std::string& lastOpenedURL();

// Desktop share: copies the text to the clipboard and shows a notice ("<title>: copied").
void Share(const std::string& text, const std::string& title);
// Raised with the notice text; the UI shows it as a short toast.
extern Event<const std::string&> noticeShown;
const std::string& lastNotice();

void ResetServices();

}  // namespace Platform
}  // namespace Engine
