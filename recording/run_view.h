// The time of what the person saw of a run, which recordings of the screen keep: program time
// while the run goes forward; while it goes back, the pictures shown one after another at the
// pace they were shown; nothing while the run catches up unseen to where it went back to. A run
// that never goes back has the view's time equal to program time.
#pragma once

#include <cstdint>
#include <functional>

#include "services/display.h"

namespace scr {

class RunView {
 public:
  using PictureListener = std::function<void(const Display::PageBits& picture, int64_t until_us)>;

  // Catching up unseen: recordings of the view hear nothing.
  bool hidden() const { return hidden_; }
  // The view's time of program time `program_us`.
  int64_t time_of(int64_t program_us) const { return program_us + offset_; }

  // The loop's side. The run catches up unseen from now on...
  void hide() { hidden_ = true; }
  // ... and is seen again from program time `program_us`, which is the view's `view_us`.
  void show_from(int64_t program_us, int64_t view_us) {
    offset_ = view_us - program_us;
    hidden_ = false;
  }
  // While going back: `picture` was shown until the view's time `until_us`.
  void shown(const Display::PageBits& picture, int64_t until_us) const {
    if (listener_) listener_(picture, until_us);
  }

  // Who records the pictures shown while going back (the recordings' watcher).
  void listen(PictureListener listener) { listener_ = std::move(listener); }

 private:
  bool hidden_ = false;
  int64_t offset_ = 0;
  PictureListener listener_;
};

}  // namespace scr
