#include "runner/runner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/backend.h"
#include "platform/files/file_sink.h"
#include "platform/headless/headless.h"
#include "platform/sdl/window.h"
#include "platform/terminal/terminal.h"
#include "runner/help_text.h"
#include "runner/options.h"
#include "runner/process_state.h"
#include "runner/recordings.h"
#include "runner/restartable_run.h"
#include "runner/script_file.h"
#include "runner/settings_file.h"
#include "script/message_text.h"
#include "script/run_view.h"
#include "script/script.h"
#include "script/script_player.h"

namespace scr {

namespace {

extern "C" void on_stop_signal(int) {
  request_stop();
}

void install_stop_handlers() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // A second signal takes its default course, so a run that stops passing time can still be
  // interrupted.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

// ScriptError's text starts with "line N: "; the runner prints "FILE:N: " in its place.
std::string without_line_prefix(const ScriptError& e) {
  const std::string what = e.what();
  const std::string prefix = "line " + std::to_string(e.line()) + ": ";
  return what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what;
}

// --help and --version: a tool whose output goes nowhere says so and fails, so that
// `flyboard --help > /dev/full` does not look like success.
int print_to_stdout(const std::string& command, const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return 0;
  const int error = errno;
  std::cerr << command << ": cannot write to standard output"
            << (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()) << '\n';
  return 1;
}

// The backends a run may use, the first whose choice the options make.
struct Backend {
  std::string_view name;
  bool (*chosen)(const Options& options);
  std::unique_ptr<Platform> (*create)(BackendContext context);
};

constexpr Backend kBackends[] = {
    {"headless", [](const Options& o) { return o.headless; }, make_headless_platform},
    {"terminal", [](const Options& o) { return o.terminal; }, make_terminal_platform},
    {"window", [](const Options&) { return true; }, make_window_platform},
};

const Backend& backend_for(const Options& options) {
  for (const Backend& backend : kBackends) {
    if (backend.chosen(options)) return backend;
  }
  return kBackends[std::size(kBackends) - 1];
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body) {
  open_closed_standard_streams();
  ignore_broken_pipes();
  const std::string command(info.command);
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  Options options;
  try {
    options = parse_options(args);
  } catch (const OptionError& e) {
    std::cerr << command << ": " << e.what() << '\n' << "Try '" << command << " --help'.\n";
    return 2;
  }
  if (options.help) return print_to_stdout(command, help_text(info));
  if (options.version) return print_to_stdout(command, version_text(info));
  options = options_with_saved_settings(options, args, std::cerr, command);

  Script script;
  std::string shown;  // the script's name in messages
  if (options.script_path) {
    const std::string& path = *options.script_path;
    shown = path == "-" ? "<stdin>" : escaped_for_message(path);
    try {
      script = parse_script(read_script_file(path));
    } catch (const ScriptReadError& e) {
      std::cerr << command << ": " << shown << ": " << e.what() << '\n';
      return 2;
    } catch (const ScriptError& e) {
      std::cerr << command << ": " << shown << ':' << e.line() << ": " << without_line_prefix(e)
                << '\n';
      return 2;
    }
  }

  RunRecordings recordings;
  if (!recordings.open(options, command, script, shown)) return 2;

  install_stop_handlers();
  options.escape_quits = info.escape_quits;
  options.icon = info.icon;

  FileSink sink;
  RunView view;  // what the recordings of the screen see of going back
  std::unique_ptr<Platform> platform;
  const Backend& backend = backend_for(options);
  try {
    BackendContext context(options, std::move(script), sink,
                           PlayerSettings{command, info.escape_quits}, info.name);
    context.recording = recordings.shortcut();
    context.bell = options.bell;
    context.history = recordings.history();
    context.run = replay_run(body);
    context.view = &view;
    // A script's run ends with the program; a person's keeps the end to go back from.
    context.hold_end = !options.script_path;
    platform = backend.create(std::move(context));
  } catch (const BackendUnavailable& e) {
    std::cerr << command << ": " << e.what() << '\n';
    recordings.discard();
    return 2;
  }
  if (!recordings.start()) return 2;
  // In the terminal, messages would land on the picture: they wait until it is put away.
  std::ostringstream held_errors;
  std::ostream& err = options.terminal ? held_errors : std::cerr;
  const int status = recordings.run(*platform, body, err, &view);
  platform.reset();
  std::cerr << held_errors.str();
  save_settings_if_asked(options, std::cerr, command);
  return status;
}

}  // namespace scr
