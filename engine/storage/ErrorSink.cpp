/*
 * Holds one process-wide error callback and sends each message to it, or to stderr while none is
 * set.
 */
#include "engine/storage/ErrorSink.h"

#include <cstdio>

namespace Engine::Storage {

namespace {
ErrorSink& Sink() {
  static ErrorSink sink;
  return sink;
}
}  // namespace

void SetErrorSink(ErrorSink sink) {
  Sink() = std::move(sink);
}

void ReportError(const std::string& message) {
  if (Sink()) {
    Sink()(message);
  } else {
    std::fprintf(stderr, "storage: %s\n", message.c_str());
  }
}

}  // namespace Engine::Storage
