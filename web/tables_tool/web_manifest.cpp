#include "web/tables_tool/web_manifest.h"

#include <cstdio>
#include <string_view>

namespace scr {

namespace {

// `text` as a JSON string: quotes, backslashes and control characters escaped.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string web_manifest(const ProgramInfo& info) {
  const std::string command(info.command);
  std::string icons;
  for (const int size : kManifestIconSizes) {
    const std::string side = std::to_string(size);
    if (!icons.empty()) icons += ",\n";
    icons += "    {\"src\": \"icons/" + command + "-" + side + ".png\", \"sizes\": \"" + side +
             "x" + side + "\", \"type\": \"image/png\"}";
  }
  // Relative to the manifest, so that the site works from any folder of any host.
  return "{\n  \"name\": " + json_string(info.name) +
         ",\n  \"short_name\": " + json_string(info.name) +
         ",\n  \"description\": " + json_string(info.summary) +
         ",\n  \"start_url\": \"./?program=" + command +
         "\",\n  \"scope\": \"./\",\n  \"display\": \"fullscreen\",\n"
         "  \"orientation\": \"landscape\",\n  \"background_color\": \"#000000\",\n"
         "  \"theme_color\": \"#000000\",\n  \"icons\": [\n" +
         icons + "\n  ]\n}\n";
}

}  // namespace scr
