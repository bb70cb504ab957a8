// The one flow of a run, wherever it takes place: the command line read, the script, the
// recordings, the backend from the table and the program's run. What differs between a process
// of its own and a page is its host's (run_host.h).
#include "runner/runner.h"

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/backend.h"
#include "platform/headless/headless.h"
#include "runner/help_text.h"
#include "runner/restartable_run.h"
#include "runner/run_host.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page_platform.h"
#else
#include "platform/sdl/window.h"
#include "platform/terminal/terminal.h"
#endif

namespace scr {

namespace {

// The backends a run may use, the first whose choice the options make.
struct Backend {
  std::string_view name;
  bool (*chosen)(const Options& options);
  std::unique_ptr<Platform> (*create)(BackendContext context);
};

#ifdef __EMSCRIPTEN__
// headless=1 on the page: no real time passes, and the page still shows the run and breathes.
std::unique_ptr<Platform> make_page_headless_platform(BackendContext context) {
  const PlatformSettings& settings = context.settings;
  const std::string command = context.player.program;
  return make_page_unpaced(make_headless_platform(std::move(context)), settings, command);
}

constexpr Backend kBackends[] = {
    {"headless", [](const Options& o) { return o.headless; }, make_page_headless_platform},
    {"page", [](const Options&) { return true; }, make_page_platform},
};
#else
constexpr Backend kBackends[] = {
    {"headless", [](const Options& o) { return o.headless; }, make_headless_platform},
    {"terminal", [](const Options& o) { return o.terminal; }, make_terminal_platform},
    {"window", [](const Options&) { return true; }, make_window_platform},
};
#endif

const Backend& backend_for(const Options& options) {
  for (const Backend& backend : kBackends) {
    if (backend.chosen(options)) return backend;
  }
  return kBackends[std::size(kBackends) - 1];
}

}  // namespace

int run_program(RunHost& host, const std::vector<std::string_view>& args, const ProgramInfo& info,
                const ProgramBody& body) {
  host.prepare();
  Options options;
  try {
    options = parse_options(args, host.where());
  } catch (const OptionError& e) {
    return host.bad_options(e.what());
  }
  if (options.help) return host.answer(help_text(info, host.where()));
  if (options.version) return host.answer(version_text(info));
  options = host.settled(options, args);

  std::optional<Script> script = host.script(options);
  if (!script) return 2;
  if (!host.claim(options, *script)) return 2;

  options.escape_quits = info.escape_quits;
  options.pad = info.pad;
  options.icon = info.icon;
  options.keys_help =
      keys_help_text(info, options.terminal ? FrontEndKind::Terminal : FrontEndKind::Window);
  const std::string command(info.command);
  RunView view;  // what the recordings of the screen see of going back
  std::unique_ptr<Platform> platform;
  try {
    BackendContext context(options, std::move(*script), host.sink(),
                           PlayerSettings{command, info.escape_quits}, info.name);
    context.bell = options.bell;
    context.run = replay_run(body);
    context.view = &view;
    host.equip(context);
    platform = backend_for(options).create(std::move(context));
  } catch (const BackendUnavailable& e) {
    return host.unavailable(e.what());
  }
  return host.run(std::move(platform), body, view, options);
}

int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const std::unique_ptr<RunHost> host = make_run_host(info.command);
  return run_program(*host, args, info, body);
}

}  // namespace scr
