#include "platform/files/gif_recording.h"

#include <iostream>
#include <stdexcept>
#include <utility>

#include "services/services.h"

namespace scr {

GifRecording::GifRecording(OutputFile file, const GifLook& look, std::optional<int64_t> start_us,
                           std::string command, OnFailure on_failure)
    : path_(file.path()),
      command_(std::move(command)),
      messages_(&std::cerr),
      on_failure_(on_failure),
      writer_(std::move(file), look.pixels, look.lit_rgb),
      recorder_(writer_, start_us) {}

void GifRecording::time_passed(const Services& services, int64_t reached_us) {
  if (stopped()) return;
  try {
    recorder_.time_passed(services.display(), reached_us);
  } catch (const std::runtime_error& e) {
    report(e.what());
    // A recording asked for on the command line that cannot be kept fails the run, as a
    // snapshot that cannot be written does.
    if (on_failure_ == OnFailure::EndRun) throw ProgramExit{2, reached_us};
  }
}

void GifRecording::picture_shown(const Display::PageBits& picture, int64_t until_us) {
  if (stopped()) return;
  try {
    recorder_.time_passed(picture, until_us);
  } catch (const std::runtime_error& e) {
    // Nothing to end here: the run stands in a wait; the next time it passes ends it if need be.
    report(e.what());
  }
}

void GifRecording::run_ended(const Services& services, int64_t end_us, bool) {
  stop(services, end_us);
}

bool GifRecording::stop(const Services& services, int64_t end_us) {
  if (stopped()) return !failed_;
  try {
    recorder_.finish(services.display(), end_us);
  } catch (const std::runtime_error& e) {
    report(e.what());
    return false;
  }
  return true;
}

void GifRecording::report(const std::string& reason) {
  failed_ = true;
  *messages_ << command_ << ": recording failed: " << reason << '\n';
}

}  // namespace scr
