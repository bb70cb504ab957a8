#include "platform/common/run_timeline.h"

#include <algorithm>
#include <utility>

#include "recording/frame_timing.h"
#include "services/services.h"

namespace scr {

RunTimeline::RunTimeline(LoopTimeline links, bool escape_quits)
    : history_(links.history),
      run_(std::move(links.run)),
      view_(links.view),
      escape_quits_(escape_quits) {}

void RunTimeline::go_back(int64_t at_us, int64_t unfinished_us) {
  const GoBackTo to = *asked_;
  asked_.reset();
  history_->go_back(to.moment_us, unfinished_us);
  kept_player_.emplace(*history_, escape_quits_);
  // The script goes on after the last kept key (each came where the run had got to).
  const std::size_t moments = history_->moments();
  script_from_us_ =
      std::max({script_from_us_, at_us, moments > 0 ? history_->at_us(moments - 1) : int64_t{0}});
  catch_up_to_us_ = to.moment_us;
  paused_once_there_ = to.paused;
  // The history has the keys up to the moment and the kept ones after it: the run must not add
  // them again while it plays them; and it is not seen until it is there.
  history_->set_recording(false);
  if (view_ != nullptr) {
    if (!to.rewound) resume_view_us_ = view_->time_of(at_us);
    view_->hide();
  }
}

void RunTimeline::start_at(int64_t moment_us) {
  catch_up_to_us_ = moment_us;
  if (view_ != nullptr) view_->hide();
}

TimedPlayer* RunTimeline::catch_up_player(TimedPlayer& script) {
  if (kept_player_) return &*kept_player_;
  return &script;
}

std::vector<Key> RunTimeline::caught_up(int64_t at_us) {
  kept_keys_played();
  if (view_ != nullptr) view_->show_from(at_us, resume_view_us_);
  return std::exchange(typed_, {});
}

int64_t RunTimeline::play(TimedPlayer& script, Services& services, int64_t from, int64_t until,
                          bool wake_on_key) {
  int64_t reached = from;
  if (from < script_from_us_) {
    TimedPlayer* const kept[] = {kept_player_ ? &*kept_player_ : nullptr};
    reached = play_together(kept, services, from, std::min(until, script_from_us_), wake_on_key);
    kept_keys_played();
    if (reached >= until || (wake_on_key && !services.keyboard().empty())) return reached;
  }
  TimedPlayer* const players[] = {kept_player_ ? &*kept_player_ : nullptr, &script};
  reached = play_together(players, services, reached, until, wake_on_key);
  kept_keys_played();
  return reached;
}

int64_t RunTimeline::next_due(const TimedPlayer& script) const {
  const int64_t ahead = kept_player_ ? kept_player_->next_due_us() : Platform::kForever;
  return std::min(ahead, std::max(script.next_due_us(), script_from_us_));
}

void RunTimeline::kept_keys_played() {
  if (kept_player_ && !kept_player_->done()) return;
  kept_player_.reset();
  if (history_ != nullptr) history_->set_recording(true);
}

void RunTimeline::take_over(int64_t at_us) {
  if (!kept_player_) return;
  kept_player_.reset();
  history_->take_over(at_us);
  history_->set_recording(true);
}

void RunTimeline::play_ahead_from_start(const std::vector<StampedKeys>& keys, bool again) {
  history_->start_over(keys);
  if (again) {
    furthest_us_ = 0;
    return;  // going back to the start sets the rest up
  }
  history_->set_recording(false);
  kept_player_.emplace(*history_, escape_quits_);
}

void RunTimeline::note_drawing(const Display& display, int64_t wait_start_us) {
  const int page = display.visible_page();
  if (page == drawn_.page && display.version(page) == drawn_.version) return;
  drawn_ = {page, display.version(page), wait_start_us};
}

// Paused within a frame the program has not drawn in yet, the picture shown is still that of the
// frame's start: one frame back is the frame before it.
std::optional<int64_t> RunTimeline::frame_back(int64_t at_us) const {
  if (!can_go_back() || at_us <= 0) return std::nullopt;
  int64_t index = frame_timing::first_index_at_or_after(at_us) - 1;
  const int64_t frame_start = frame_timing::boundary_us(std::max<int64_t>(index, 0));
  if (at_us > frame_start && drawn_.at_us < frame_start) --index;
  return frame_timing::boundary_us(std::max<int64_t>(index, 0));
}

}  // namespace scr
