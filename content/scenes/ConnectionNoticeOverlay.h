#pragma once

namespace Content {

// A bar across the top of the screen, above every scene and kept across scene loads, that tells
// the player why the connection to the server ended or cannot be made. Built once at start-up.
void BuildConnectionNoticeOverlay();

}  // namespace Content
