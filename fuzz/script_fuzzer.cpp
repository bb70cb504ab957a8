// The script language and its player on the headless platform. The first byte picks the program
// the script drives (bits 0-1: a small key-echoing probe or one of the three programs) and where
// snapshots and text dumps go (bit 2 clear: a sink that checks them; set: files that cannot be
// written, under /dev/null/, so that the run fails naming the file); the rest is the script.
// Every parsed script runs for a few seconds of program time; whatever the run says on standard
// error must be safe to show on a terminal. A run that ends with status 0 has written every file
// its script asked for before a quit, and the run's end, as recordings are told it, is where it
// ended: the end of the run time when that ended it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "flyboard/flyboard.h"
#include "fuzz/fuzz_check.h"
#include "glidevue/glidevue.h"
#include "platform/headless/headless.h"
#include "recording/observed_platform.h"
#include "runner/runner.h"
#include "script/script.h"
#include "script/snapshot_sink.h"
#include "services/services.h"
#include "wayplot5/wayplot5.h"

namespace {

using namespace scr;

// Long enough for start-up and some steps of each program, short enough for many runs a second.
constexpr double kRunSeconds = 2.0;

// Reads keys as a program does, with both trap kinds: F1 asks for a number, F2 ends the run.
void probe(Services& s) {
  s.set_screen(3, 0, 0, 0);
  s.enable_key_trap(1);
  s.set_key_handler(1, [&s] {
    const float value = s.input_value("VALUE");
    s.print_number(value, LineEnd::NewLine);
  });
  s.enable_key_trap(2);
  s.set_key_handler(2, [&s] { s.end_program(); });
  for (;;) {
    s.poll();
    const std::string key = s.read_key();
    if (key == "q") s.end_program();
    if (!key.empty()) s.print_text(key[0] == '\0' ? "*" : key, LineEnd::Stay);
    s.pause(20);
  }
}

// Takes the snapshots and dumps in place of files: a dump is the 25 rows of 80 characters.
class CheckingSink : public SnapshotSink {
 public:
  int written = 0;

  void snapshot(const ScriptCommand& command, const Display::PageBits&) override {
    FUZZ_CHECK(!command.path.empty());
    ++written;
  }
  void text_dump(const ScriptCommand& command, const std::string& text) override {
    FUZZ_CHECK(!command.path.empty());
    ++written;
    FUZZ_CHECK(text.size() == static_cast<std::size_t>(kRows * (kColumns + 1)));
    for (int row = 1; row <= kRows; ++row)
      FUZZ_CHECK(text[static_cast<std::size_t>(row * (kColumns + 1) - 1)] == '\n');
  }
};

// Where the run ended, as recordings are told.
struct EndWatch final : RunObserver {
  void time_passed(const Services&, int64_t) override {}
  void run_ended(const Services&, int64_t end_us, bool) override { end = end_us; }
  int64_t end = -1;
};

// Returns how many files the script asks for before its first quit.
int check_parsed(const Script& script) {
  int last_line = 0, files = 0;
  bool quit_seen = false;
  for (const ScriptCommand& c : script.commands) {
    FUZZ_CHECK(c.line > last_line);
    last_line = c.line;
    FUZZ_CHECK(c.wait_us >= 0);
    if (c.kind == ScriptCommand::Kind::Keys) FUZZ_CHECK(!c.keys.empty());
    if (c.kind == ScriptCommand::Kind::SnapPage) FUZZ_CHECK(c.page == 0 || c.page == 1);
    const bool writes = c.kind == ScriptCommand::Kind::Snap ||
                        c.kind == ScriptCommand::Kind::SnapPage ||
                        c.kind == ScriptCommand::Kind::Text;
    FUZZ_CHECK(writes == !c.path.empty());
    // A name with a NUL in it would reach the system cut short.
    FUZZ_CHECK(c.path.find('\0') == std::string::npos);
    quit_seen = quit_seen || c.kind == ScriptCommand::Kind::Quit;
    if (writes && !quit_seen) ++files;
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int program = data[0] % 4;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Script script;
  try {
    script = parse_script(text);
  } catch (const ScriptError& e) {
    FUZZ_CHECK(e.line() >= 1);
    const std::string_view message = e.what();
    FUZZ_CHECK(message.size() <= 1000);
    FUZZ_CHECK(fuzz::safe_for_terminal(message));
    return 0;
  }
  const int files_asked = check_parsed(script);
  const bool unwritable = (data[0] & 4) != 0;
  if (unwritable) {
    // Below a device no file can be made, whatever the name says.
    for (ScriptCommand& c : script.commands) {
      for (char& ch : c.path) {
        if (ch == '/') ch = '_';
      }
      if (!c.path.empty()) c.path = "/dev/null/" + c.path;
    }
  }
  static constexpr const char* kCommands[] = {"probe", "wayplot5", "flyboard", "glidevue"};
  const PlayerSettings settings{kCommands[program], program == 3};
  CheckingSink sink;
  HeadlessPlatform headless =
      unwritable ? HeadlessPlatform(std::move(script), kRunSeconds, settings)
                 : HeadlessPlatform(std::move(script), sink, kRunSeconds, settings);
  ObservedPlatform platform(headless);
  EndWatch end;
  platform.add(end);
  Services services(platform);
  std::ostringstream err;
  const int status = run_body(
      services,
      [program](Services& s) {
        switch (program) {
          case 0:
            probe(s);
            break;
          case 1:
            wayplot5::Wayplot5(s).run();
            break;
          case 2:
            flyboard::Flyboard(s).run();
            break;
          default:
            glidevue::Glidevue(s).run();
        }
      },
      err);
  platform.end_run(services);
  FUZZ_CHECK(status >= 0 && status <= 2);
  std::istringstream said(err.str());
  for (std::string line; std::getline(said, line);) FUZZ_CHECK(fuzz::safe_for_terminal(line));
  constexpr auto kRunEndUs = static_cast<int64_t>(kRunSeconds * 1e6);
  FUZZ_CHECK(services.now_us() <= kRunEndUs);
  if (status == 0 && !unwritable) FUZZ_CHECK(sink.written == files_asked);
  FUZZ_CHECK(end.end >= services.now_us() && end.end <= kRunEndUs);
  const std::string said_all = err.str();
  if (said_all.ends_with("(--max-time) ended first\n") ||
      said_all.ends_with("(--max-time) ended\n")) {
    FUZZ_CHECK(end.end == kRunEndUs);
  }
  return 0;
}
