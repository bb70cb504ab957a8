#include "runner/recordings.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "platform/common/platform_settings.h"
#include "runner/replay_command.h"
#include "runner/restartable_run.h"
#include "script/key_lines.h"
#include "script/message_text.h"
#include "services/services.h"

namespace scr {

namespace {

// The recordings of the run going on, for the atexit hook; one run per process.
RunRecordings* g_active = nullptr;

}  // namespace

RunRecordings::~RunRecordings() {
  if (g_active == this) g_active = nullptr;
}

bool RunRecordings::open(const Options& options, const std::string& command, const Script& script,
                         const std::string& script_name) {
  command_ = command;
  look_ = {options.record_screen_pixels ? GifPixels::Screen : GifPixels::Window,
           phosphor_colour(options.phosphor)};
  static const bool hooked = std::atexit(complete_at_exit) == 0;
  (void)hooked;
  g_active = this;
  const auto refuse = [&](const std::string& message) {
    std::cerr << command << ": " << message << '\n';
    discard();
    return false;
  };
  try {
    if (options.record_path) {
      gif_file_.emplace(open_output_file(*options.record_path));
      gif_claim_.emplace(*gif_file_, "--record " + quoted_for_message(*options.record_path));
    }
    if (options.record_keys_path) {
      const std::string& path = *options.record_keys_path;
      keys_file_.emplace(open_output_file(path));
      if (const auto owner = OutputClaim::owner_of(keys_file_->identity())) {
        return refuse("cannot write " + quoted_for_message(path) +
                      " for --record-keys: " + same_file_as(*owner));
      }
      keys_claim_.emplace(*keys_file_, "--record-keys " + quoted_for_message(path));
      replay_command_ = replay_command(command, path);
      // Said when it happens, not at the end: the person may want to stop and keep the run.
      history_.on_full([this, path](int64_t from_us) {
        std::ostream& out = messages_ != nullptr ? *messages_ : std::cerr;
        out << command_ << ": --record-keys " << quoted_for_message(path) << ": the keys from "
            << seconds_text(from_us) << " s on pass what a script holds ("
            << (kMaxScriptBytes >> 20) << " MiB); the file keeps those before them\n";
      });
    }
  } catch (const std::runtime_error& e) {
    return refuse(e.what());
  }
  // A file the script names that exists already is known now; one made later is refused at
  // its line.
  for (const ScriptCommand& line : script.commands) {
    const bool writes = line.kind == ScriptCommand::Kind::Snap ||
                        line.kind == ScriptCommand::Kind::SnapPage ||
                        line.kind == ScriptCommand::Kind::Text;
    if (!writes) continue;
    if (const auto owner = OutputClaim::owner_of(identity_of(line.path))) {
      return refuse(script_name + ":" + std::to_string(line.line) + ": cannot write " +
                    quoted_for_message(line.path) + ": " + same_file_as(*owner));
    }
  }
  if (!options.headless)
    shortcut_ = std::make_unique<ShortcutRecording>(command, look_, options.save_dir);
  return true;
}

bool RunRecordings::start() {
  const auto pending = [](std::optional<OutputFile>& file) {
    const std::string path = file->path();
    try {
      auto made = std::make_unique<PendingFile>(std::move(*file));
      file.reset();
      return made;
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("cannot write " + quoted_for_message(path) + ": " + e.what());
    }
  };
  try {
    if (gif_file_) {
      gif_pending_ = pending(gif_file_);
      gif_ = std::make_unique<GifRecording>(gif_pending_->take(), look_, 0, command_,
                                            GifRecording::OnFailure::EndRun);
    }
    if (keys_file_) keys_pending_ = pending(keys_file_);
  } catch (const std::runtime_error& e) {
    std::cerr << command_ << ": " << e.what() << '\n';
    discard();
    return false;
  }
  return true;
}

void RunRecordings::discard() {
  if (gif_file_) gif_file_->discard();
  if (keys_file_) keys_file_->discard();
  gif_file_.reset();
  keys_file_.reset();
  gif_.reset();
  if (gif_pending_) gif_pending_->abandon();
  if (keys_pending_) keys_pending_->abandon();
  gif_pending_.reset();
  keys_pending_.reset();
  let_go();
}

int RunRecordings::run(Platform& platform, const ProgramBody& body, std::ostream& messages,
                       RunView* view) {
  ObservedPlatform observed(platform, view);
  const RunHooks hooks{
      .started = [&](Services& services) { attach(observed, services, messages); },
      .restarting = [&](Services&) { detach_keys(); },
      .ended = [&](Services&, int status) { return complete(status, false); },
  };
  return run_restartable(observed, body, messages, hooks);
}

// Runs at each fresh start of the program. Each new KeyRecorder gets the same history_, while the
// early return on a set platform_ keeps the screen recordings from being added a second time.
void RunRecordings::attach(ObservedPlatform& platform, Services& services, std::ostream& messages) {
  services_ = &services;
  keys_ = std::make_unique<KeyRecorder>(services.keyboard(), replay_command_, &history_);
  platform.add(*keys_);
  if (platform_ != nullptr) return;
  platform_ = &platform;
  messages_ = &messages;
  g_active = this;
  if (gif_) {
    gif_->say_to(messages);
    platform.add(*gif_);
  }
  if (shortcut_) {
    shortcut_->say_to(messages);
    platform.add(*shortcut_);
  }
}

void RunRecordings::detach_keys() {
  if (!keys_) return;
  // Removed before it is destroyed, or the platform would be left with a dangling observer.
  platform_->remove(*keys_);
  keys_.reset();
  services_ = nullptr;
}

int RunRecordings::complete(int status, bool cut_short) {
  if (platform_ == nullptr) return status;
  // Between two starts of the program (going back) there are no services to end with; the
  // keys kept so far are all there is.
  if (services_ != nullptr) {
    if (cut_short) {
      platform_->cut_short(*services_);
    } else {
      platform_->end_run(*services_);
    }
  }
  if (gif_ && gif_->failed()) status = 2;
  if (!commit_files()) status = 2;
  // The recorder lets go of the keyboard while the services it belongs to still exist.
  detach_keys();
  let_go();
  return status;
}

bool RunRecordings::commit_files() {
  bool whole = true;
  const auto commit = [&](std::unique_ptr<PendingFile>& file, const auto& fill) {
    if (!file) return;
    try {
      fill(*file);
      file->commit();
    } catch (const std::runtime_error& e) {
      *messages_ << command_ << ": cannot write " << quoted_for_message(file->path()) << ": "
                 << e.what() << '\n';
      file->abandon();
      whole = false;
    }
    file.reset();
  };
  // A recording that failed has said why; its file keeps what it held.
  if (gif_ && gif_->failed() && gif_pending_) gif_pending_->abandon();
  if (gif_ && !gif_->stopped()) {
    // Ended between two starts of the program, with no screen to end on: the frames so far,
    // closed as they are.
    platform_->remove(*gif_);
    gif_.reset();
  }
  commit(gif_pending_, [](PendingFile&) {});
  commit(keys_pending_, [this](PendingFile& file) {
    OutputFile out = file.take();
    out.write(history_.text(replay_command_));
    out.close();
  });
  return whole;
}

void RunRecordings::complete_at_exit() {
  RunRecordings* active = g_active;
  if (active == nullptr) return;
  // exit() came before the program's first start, so the files are discarded rather than
  // completed.
  if (active->platform_ == nullptr) {
    active->discard();
    return;
  }
  // Whatever held messages back until the end (the terminal) will not show them now.
  active->messages_ = &std::cerr;
  if (active->gif_) active->gif_->say_to(std::cerr);
  if (active->shortcut_) active->shortcut_->say_to(std::cerr);
  // The returned status goes unused, since exit() already has its own.
  active->complete(0, true);
}

// Shared by both ways out, discard() and complete(). g_active is cleared only while it is still
// this object, because another one's open() may have taken it over.
void RunRecordings::let_go() {
  platform_ = nullptr;
  services_ = nullptr;
  gif_claim_.reset();
  keys_claim_.reset();
  if (g_active == this) g_active = nullptr;
}

}  // namespace scr
