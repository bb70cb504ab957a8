#include "web/tables_tool/page_tables.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/common/ended_hold.h"
#include "platform/common/pad_controls.h"
#include "runner/key_tables.h"
#include "runner/option_table.h"

namespace scr {

namespace {

std::string js_bool(bool value) {
  return value ? "true" : "false";
}

// "PgUp PgDn" -> ["PgUp", "PgDn"]
std::string js_words(std::string_view words) {
  std::string out = "[";
  std::size_t at = 0;
  while (at < words.size()) {
    // At the last word find gives npos, and min brings it down to the size; otherwise end + 1
    // would wrap to 0 and the loop would start over. For "PgUp PgDn" end is 4, then 9.
    const std::size_t end = std::min(words.find(' ', at), words.size());
    // An empty stretch between two blanks adds nothing; a size above 1 means a word already
    // follows the bracket.
    if (end > at) out += (out.size() > 1 ? ", " : "") + js_string(words.substr(at, end - at));
    at = end + 1;
  }
  return out + "]";
}

// The brace stays open: program keys still add scriptKeys, page keys close it at once.
std::string key_row(std::string_view what, std::string_view does) {
  return "{what: " + js_string(what) + ", does: " + js_string(does);
}

}  // namespace

std::string js_string(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes are negative and would pass the < 0x20 test.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += ' ';
    } else if (c == '\'' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;  // UTF-8 passes as it is
    }
  }
  return out + "'";
}

std::string page_tables_script(std::span<const ProgramInfo* const> programs) {
  std::string out =
      "// Written at build time by write_page_tables from the programs' and the runner's "
      "tables.\n'use strict';\nconst PAGE_TABLES = Object.freeze({\n  programs: [\n";
  for (const ProgramInfo* info : programs) {
    out += "    {command: " + js_string(info->command) + ", name: " + js_string(info->name) +
           ", summary: " + js_string(info->summary) +
           ", ended: " + js_string(ended_text(info->name)) + ",\n     keys: [\n";
    for (const ProgramKey& key : info->keys) {
      out += "       " + key_row(key.what, key.does) +
             ", scriptKeys: " + js_words(key.script_keys) + "},\n";
    }
    out += "     ],\n     pad: [\n";
    for (const PadHelpRow& row : pad_help_rows(info->pad)) {
      out += "       " + key_row(row.what, row.does) + "},\n";
    }
    out += "     ]},\n";
  }
  out += "  ],\n  pageKeys: [\n";
  for (const HelpRow& row : front_end_keys(FrontEndKind::Page)) {
    out += "    " + key_row(row.what, row.does) + "},\n";
  }
  // The keys that do what each of the page's buttons does, by the control the button names (or
  // its own action), for the buttons' titles.
  out += "  ],\n  keysOf: {\n";
  const auto keys_of = [&out](std::string_view name, const KeyAction& action) {
    out +=
        "    " + js_string(name) + ": " + js_string(chords_for(FrontEndKind::Page, action)) + ",\n";
  };
  for (const NamedControl& named : named_controls()) keys_of(named.name, named.control);
  keys_of("fullscreen", OwnAction::ToggleFullscreen);
  keys_of("record", OwnAction::ToggleRecording);
  // The phosphors by the numbers the page and the program name them with.
  out += "  },\n  phosphors: [";
  for (int i = 0; i < kPhosphorCount; ++i) {
    out += (i > 0 ? ", " : "") + js_string(phosphor_word(static_cast<Phosphor>(i)));
  }
  out += "],\n";
  // Every name the parser knows, so that the page passes each on in its form (a flag without a
  // value) and the program can refuse, by name, what only a native program does.
  out += "  parameters: {\n";
  std::vector<std::string_view> named;
  for (const OptionRow& row : option_rows()) {
    const OptionRow* shown = find_option(row.name, Host::Page);
    if (shown == nullptr) shown = &row;
    bool seen = false;
    for (const std::string_view name : named) seen = seen || name == row.name;
    if (seen) continue;
    named.push_back(row.name);
    out += "    " + js_string(row.name) + ": {flag: " + js_bool(shown->value.empty()) +
           ", readByThePage: " + js_bool(shown->set == nullptr) + "},\n";
  }
  out += "  },\n});\n";
  return out;
}

}  // namespace scr
