// A run as a process of its own: the command line from argv, messages to standard error, the
// script and the recordings in files, the kept settings, and the stop signals.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_sink.h"
#include "platform/files/pending_file.h"
#include "runner/options.h"
#include "runner/process_state.h"
#include "runner/recordings.h"
#include "runner/run_host.h"
#include "runner/runner.h"
#include "runner/script_file.h"
#include "runner/settings_file.h"
#include "script/message_text.h"
#include "script/script.h"

namespace scr {

namespace {

std::atomic<bool> g_stop_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_stop_signal(int number) {
  if (!g_stop_signalled.exchange(true)) {
    request_stop();
    return;
  }
  // A second signal takes its default course, so that a run that stops passing time can still be
  // interrupted; the recordings' files keep what they held.
  remove_pending_files();
  signal(number, SIG_DFL);
  raise(number);
}

void install_stop_handlers() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // One handler for the three: a SIGTERM after a Ctrl+C is a second signal too.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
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

class ProcessHost final : public RunHost {
 public:
  explicit ProcessHost(std::string_view command) : command_(command) {}

  Host where() const override { return Host::Native; }
  void prepare() override {
    open_closed_standard_streams();
    ignore_broken_pipes();
  }
  int answer(const std::string& text) override { return print_to_stdout(command_, text); }
  int bad_options(const std::string& reason) override {
    std::cerr << command_ << ": " << reason << '\n' << "Try '" << command_ << " --help'.\n";
    return 2;
  }
  Options settled(const Options& options, const std::vector<std::string_view>& args) override {
    return options_with_saved_settings(options, args, std::cerr, command_);
  }
  std::optional<Script> script(const Options& options) override;
  std::optional<DemoKeys> demo(const Options& options, Script&, bool escape_quits) override;
  bool claim(const Options& options, const Script& script) override {
    if (!recordings_.open(options, command_, script, script_name_)) return false;
    install_stop_handlers();
    return true;
  }
  SnapshotSink& sink() override { return sink_; }
  void equip(BackendContext& context) override {
    context.recording = recordings_.shortcut();
    context.history = recordings_.history();
    // A script's run ends with the program; a person's keeps the end to go back from.
    context.hold_end = !scripted_;
  }
  int unavailable(const std::string& reason) override {
    std::cerr << command_ << ": " << reason << '\n';
    recordings_.discard();
    return 2;
  }
  int run(std::unique_ptr<Platform> platform, const ProgramBody& body, RunView& view,
          const Options& options) override;

 private:
  std::string command_;
  std::string script_name_;  // the script's name in messages
  bool scripted_ = false;
  RunRecordings recordings_;
  FileSink sink_;
};

// The script file at `path` (named `name` in messages), handed to `check`, which may refuse a
// line (ScriptError); nothing, having said why, when it cannot be read or taken.
std::optional<Script> read_script(const std::string& command, const std::string& path,
                                  std::string& name,
                                  const std::function<void(const Script&)>& check = {}) {
  name = path == "-" ? "<stdin>" : escaped_for_message(path);
  try {
    Script script = parse_script(read_script_file(path));
    if (check) check(script);
    return script;
  } catch (const ScriptReadError& e) {
    std::cerr << command << ": " << name << ": " << e.what() << '\n';
  } catch (const ScriptError& e) {
    std::cerr << command << ": " << name << ':' << e.line() << ": " << without_line_prefix(e)
              << '\n';
  }
  return std::nullopt;
}

std::optional<Script> ProcessHost::script(const Options& options) {
  if (!options.script_path) return Script{};
  scripted_ = true;
  return read_script(command_, *options.script_path, script_name_);
}

std::optional<DemoKeys> ProcessHost::demo(const Options& options, Script&, bool escape_quits) {
  std::optional<DemoKeys> demo;
  std::string name;
  read_script(command_, options.demo_path.value_or("-"), name,
              [&](const Script& keys) { demo = demo_keys(keys, escape_quits); });
  return demo;
}

int ProcessHost::run(std::unique_ptr<Platform> platform, const ProgramBody& body, RunView& view,
                     const Options& options) {
  if (!recordings_.start()) return 2;
  // In the terminal, messages would land on the picture: they wait until it is put away.
  std::ostringstream held_errors;
  std::ostream& err = options.terminal ? held_errors : std::cerr;
  const int status = recordings_.run(*platform, body, err, &view);
  platform.reset();
  std::cerr << held_errors.str();
  save_settings_if_asked(options, std::cerr, command_);
  return status;
}

}  // namespace

std::unique_ptr<RunHost> make_run_host(std::string_view command) {
  return std::make_unique<ProcessHost>(command);
}

}  // namespace scr
