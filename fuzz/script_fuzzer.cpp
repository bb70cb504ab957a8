// The script language and its player on the headless platform. The first byte picks the program
// the script drives (a small key-echoing probe or one of the three programs); the rest is the
// script. Every parsed script runs for a few seconds of program time, with its snapshots and
// text dumps written to /dev/null.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "flyboard.h"
#include "fuzz_check.h"
#include "glidevue.h"
#include "headless.h"
#include "runner.h"
#include "script.h"
#include "services.h"
#include "wayplot5.h"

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

void check_parsed(const Script& script) {
  int last_line = 0;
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
  }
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
  check_parsed(script);
  for (ScriptCommand& c : script.commands) {
    if (!c.path.empty()) c.path = "/dev/null";
  }

  HeadlessPlatform platform(std::move(script), kRunSeconds);
  Services services(platform);
  fuzz::NullStream err;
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
  FUZZ_CHECK(status >= 0 && status <= 2);
  FUZZ_CHECK(services.now_us() <= static_cast<int64_t>(kRunSeconds * 1e6));
  return 0;
}
