// A run on the web page. The page turns its URL parameters into command-line options
// (`speed=2` becomes `--speed=2`, see web/app.js), so they are checked by the same parser as the
// native command line; the script comes from the page as text; snapshots and the Record button's
// recording go to the page. Every way a run ends is told to the page, with the status and what
// the program said.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/web/page_bridge.h"
#include "platform/web/page_recording.h"
#include "platform/web/page_sink.h"
#include "recording/observed_platform.h"
#include "runner/restartable_run.h"
#include "runner/run_host.h"
#include "runner/runner.h"
#include "runner/script_file.h"
#include "script/key_history.h"
#include "script/script.h"

namespace scr {

namespace {

int end_run(int status, const std::string& message) {
  scr_page_end(status, message.c_str());
  return status;
}

class PageHost final : public RunHost {
 public:
  explicit PageHost(std::string_view command) : command_(command) {}

  Host where() const override { return Host::Page; }
  int answer(const std::string& text) override { return end_run(0, text); }
  // The options a page cannot do are refused, rather than left silently undone; said as the
  // page's address says it ("parameter 'speed='"), not as a command line would.
  int bad_options(const std::string& reason) override { return end_run(2, reason); }
  std::optional<Script> script(const Options& options) override;
  bool claim(const Options& options, const Script&) override {
    recording_.emplace(options.phosphor);
    return true;
  }
  SnapshotSink& sink() override { return sink_; }
  void equip(BackendContext& context) override {
    context.history = &history_;
    context.recording = &*recording_;
  }
  int unavailable(const std::string& reason) override { return end_run(2, reason); }
  int run(std::unique_ptr<Platform> platform, const ProgramBody& body, RunView& view,
          const Options&) override {
    ObservedPlatform observed(*platform, &view);
    observed.add(*recording_);
    std::ostringstream err;
    const int status = run_keeping_keys(observed, history_, body, err, command_);
    return end_run(status, err.str());
  }

 private:
  std::string command_;
  PageSink sink_;
  // The keys the program saw, kept for going back in the run.
  KeyHistory history_;
  // The Record button's recording, of what the canvas shows.
  std::optional<PageRecording> recording_;
};

std::optional<Script> PageHost::script(const Options&) {
  int length = 0;
  char* text = scr_page_script(&length);
  if (text == nullptr) return Script{};
  const std::string script_text(text, static_cast<std::size_t>(length));
  std::free(text);
  try {
    check_script_text(script_text);
    return parse_script(script_text);
  } catch (const ScriptError& e) {
    end_run(2, std::string("bad script: ") + e.what());
  } catch (const ScriptReadError& e) {
    end_run(2, std::string("bad script: ") + e.what());
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<RunHost> make_run_host(std::string_view command) {
  return std::make_unique<PageHost>(command);
}

}  // namespace scr

// The page's check of a keys file before it replays one: the same checks as a script given to a
// program (its size, its lines, each command), so that a file the run would refuse is refused
// while the run going on goes on. What is wrong, malloc'd for the page to free, or null when a
// run would take the `length` bytes (NULs included).
extern "C" EMSCRIPTEN_KEEPALIVE char* scr_page_check_script(const char* text, int length) {
  const std::string script(text, static_cast<std::size_t>(length > 0 ? length : 0));
  std::string fault;
  try {
    scr::check_script_text(script);
    scr::parse_script(script);
    return nullptr;
  } catch (const scr::ScriptError& e) {
    fault = e.what();
  } catch (const scr::ScriptReadError& e) {
    fault = e.what();
  }
  char* copy = static_cast<char*>(std::malloc(fault.size() + 1));
  if (copy != nullptr) std::memcpy(copy, fault.c_str(), fault.size() + 1);
  return copy;
}
