#include "runner/options.h"

#include "runner/help_row.h"
#include "runner/option_table.h"
#include "script/message_text.h"

namespace scr {

namespace {

std::string quoted(std::string_view s) {
  return quoted_for_message(s);
}

// An option as the person wrote it: "option '--speed'" on a command line, "parameter 'speed='"
// in a page's address, where `name` is the part after "--".
std::string named(std::string_view name, Host host) {
  return host == Host::Page ? "parameter " + quoted(std::string(name) + "=")
                            : "option " + quoted("--" + std::string(name));
}

// The row an option names, for `host`; throws OptionError when there is none. The page refuses
// by name what only a native program does, rather than leave it silently undone.
const OptionRow& row_named(std::string_view option, std::string_view name, Host host) {
  const OptionRow* row = find_option(name, host);
  if (row != nullptr && row->set != nullptr) return *row;
  if (row == nullptr && host == Host::Page) {
    if (const OptionRow* native = find_option(name, Host::Native)) {
      const std::string instead =
          native->page_instead.empty() ? "" : " (" + std::string(native->page_instead) + ")";
      throw OptionError(quoted(name) + " is not available in the browser" + instead);
    }
  }
  throw OptionError("unknown " + named(option.substr(2), host));
}

const OptionRow* short_option(std::string_view arg, Host host) {
  for (const OptionRow& row : option_rows()) {
    if (row.short_name == arg && row.set != nullptr && applies_on(row, host)) return &row;
  }
  return nullptr;
}

// A flag: the page gives one as `name=1` and leaves out `name=0`; anything else written after
// it is refused. `name` is the part after "--".
void set_flag(const OptionRow& row, std::string_view name,
              std::optional<std::string_view> inline_value, Host host, Options& options) {
  if (inline_value) {
    throw OptionError(host == Host::Page
                          ? named(name, host) + " is a flag: 1 or 0, not " + quoted(*inline_value)
                          : named(name, host) + " takes no value");
  }
  row.set(options, {});
}

void set_value(const OptionRow& row, std::string_view name, std::string_view value, Host host,
               Options& options) {
  try {
    row.set(options, value);
  } catch (const BadValue& bad) {
    throw OptionError(named(name, host) + " needs " + bad.needs + ", not " + quoted(value));
  }
}

// The "--name" or "--name=value" argument at args[i], its value the next argument where it
// takes one and none is written after '='; `i` is left at the last argument it used. The row it
// set.
const OptionRow& set_long_option(const std::vector<std::string_view>& args, std::size_t& i,
                                 Host host, Options& options) {
  const std::string_view arg = args[i];
  if (arg.size() < 3 || arg.substr(0, 2) != "--")
    throw OptionError("unexpected argument " + quoted(arg));
  std::string_view option = arg;
  std::optional<std::string_view> inline_value;
  if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
    option = arg.substr(0, eq);
    inline_value = arg.substr(eq + 1);
  }
  const std::string_view name = option.substr(2);
  const OptionRow& row = row_named(option, name, host);
  if (row.value.empty()) {
    set_flag(row, name, inline_value, host, options);
    return row;
  }
  if (!inline_value && i + 1 >= args.size())
    throw OptionError(named(name, host) + " needs a value");
  set_value(row, name, inline_value ? *inline_value : args[++i], host, options);
  return row;
}

// Options that make no sense together, refused once all are read.
void check_together(const Options& options, bool idle_given, Host host) {
  if (options.headless && options.terminal) {
    throw OptionError("options '--headless' and '--terminal' cannot be used together");
  }
  if (options.demo && options.headless) {
    throw OptionError(named("demo", host) + " needs someone to take over: " +
                      named("headless", host) + " runs with no one there");
  }
  if (options.demo && options.script_path) {
    throw OptionError(
        "options '--demo' and '--script' cannot be used together: the demo's keys "
        "are the run's");
  }
  if (idle_given && !options.demo) {
    throw OptionError(named("idle", host) + " is for a demo: it needs " +
                      (host == Host::Page ? "'demo=1'" : "'--demo FILE'"));
  }
}

}  // namespace

Options parse_options(const std::vector<std::string_view>& args, Host host, Options start) {
  Options options = std::move(start);
  bool idle_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const OptionRow* row = short_option(args[i], host)) {
      row->set(options, {});
      continue;
    }
    const OptionRow& row = set_long_option(args, i, host, options);
    idle_given = idle_given || row.name == "idle";
  }
  check_together(options, idle_given, host);
  return options;
}

std::string usage_text(std::string_view command, Host host) {
  std::string text = host == Host::Native
                         ? "Usage: " + std::string(command) + " [OPTION]...\nOptions:\n"
                         : "Parameters of the page (?program=" + std::string(command) +
                               "&NAME=VALUE&...; a flag takes 1):\n";
  for (const OptionRow& row : option_rows()) {
    if (applies_on(row, host)) append_help_row(text, option_usage(row, host), row.help);
  }
  return text;
}

}  // namespace scr
