// The browser's run_program. The page turns its URL parameters into command-line options
// (`speed=2` becomes `--speed=2`, see web/app.js), so they are checked by the same parser as
// the native command line; the script comes from the page as text. Every way a run ends is
// told to the page, with the status and what the program said.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_platform.h"
#include "platform/web/page_recording.h"
#include "platform/web/page_sink.h"
#include "runner/help_text.h"
#include "runner/options.h"
#include "runner/restartable_run.h"
#include "runner/runner.h"
#include "runner/script_file.h"
#include "script/key_history.h"
#include "script/observed_platform.h"
#include "script/run_view.h"
#include "script/script.h"

namespace scr {

namespace {

int end_run(int status, const std::string& message) {
  scr_page_end(status, message.c_str());
  return status;
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  Options options;
  // The options a page cannot do are refused, rather than left silently undone.
  try {
    options = parse_options(args, Host::Page);
  } catch (const OptionError& e) {
    // Said as the page's address says it ("parameter 'speed='"), not as a command line would.
    return end_run(2, e.what());
  }
  if (options.help) return end_run(0, help_text(info, Host::Page));
  if (options.version) return end_run(0, version_text(info));

  Script script;
  int script_length = 0;
  if (char* text = scr_page_script(&script_length)) {
    const std::string script_text(text, static_cast<std::size_t>(script_length));
    std::free(text);
    try {
      check_script_text(script_text);
      script = parse_script(script_text);
    } catch (const ScriptError& e) {
      return end_run(2, std::string("bad script: ") + e.what());
    } catch (const ScriptReadError& e) {
      return end_run(2, std::string("bad script: ") + e.what());
    }
  }

  options.escape_quits = info.escape_quits;
  const PlayerSettings player{std::string(info.command), info.escape_quits};
  PageSink sink;
  std::unique_ptr<Platform> platform;
  // The keys the program saw, kept for going back in the run.
  KeyHistory history;
  BackendContext context(options, std::move(script), sink, player, info.name);
  context.history = &history;
  context.run = replay_run(body);
  RunView view;
  context.view = &view;
  // The Record button's recording, of what the canvas shows.
  PageRecording recording(options.phosphor);
  if (options.headless) {
    platform = make_page_unpaced(make_headless_platform(std::move(context)), options);
  } else {
    context.recording = &recording;
    platform = make_page_platform(std::move(context));
  }
  ObservedPlatform observed(*platform, &view);
  if (!options.headless) observed.add(recording);
  std::ostringstream err;
  const int status = run_keeping_keys(observed, history, body, err, std::string(info.command));
  return end_run(status, err.str());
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
