/*
 * Writes RGBA pixels, stored bottom row first, to a PNG file, and logs and returns false on a size
 * mismatch or a failed write.
 */
#include <stb_image_write.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"

namespace Engine {

bool WritePng(const std::string& path, const std::vector<Color32>& pixels, int width, int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    Debug::LogError("Screenshot: no pixels");
    return false;
  }
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
  // The flip flag is global to stb_image_write, so it is put back for other writers.
  stbi_flip_vertically_on_write(0);
  if (ok == 0) {
    Debug::LogError("Screenshot: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace Engine
