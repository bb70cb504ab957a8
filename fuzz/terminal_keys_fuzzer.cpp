// The terminal's key decoder, fed raw bytes as a terminal (or anything writing to it) sends them.
// A sequence split across reads must decode as it does in one read, and whatever comes in, the
// program gets only keys a PC keyboard delivers (Escape only from an ESC byte, and Alt with a
// letter only from an ESC byte or the first byte of xterm's 8-bit meta form), and no size it
// claims makes a picture larger than a window's largest.
//
// Input: a flags byte (bit 0: Escape ends the run; bit 1: let Escape time out between reads),
// then reads, each a length byte and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/deliverable_key.h"
#include "fuzz/fuzz_check.h"
#include "platform/terminal/terminal_frames.h"
#include "platform/terminal/terminal_keys.h"

namespace {

using namespace scr;

bool alt_letter_key(Key key) {
  for (char c = 'a'; c <= 'z'; ++c) {
    if (key == Key::extended(scan::alt_letter(c))) return true;
  }
  return false;
}

void check(const TerminalInput& in, const std::string& bytes, bool escape_quits) {
  const bool escape_byte = bytes.find('\x1b') != std::string::npos;
  const bool meta_byte = bytes.find('\xc3') != std::string::npos;
  const bool quit_byte = bytes.find_first_of("\x03\x11") != std::string::npos;
  for (const TerminalEvent& event : in.events) {
    if (const Key* key = std::get_if<Key>(&event)) {
      FUZZ_CHECK(fuzz::deliverable(*key));
      if (*key == Key::character(ascii::kEscape)) FUZZ_CHECK(escape_byte);
      if (alt_letter_key(*key)) FUZZ_CHECK(escape_byte || meta_byte);
    } else if (event == TerminalEvent{Control::Quit}) {
      FUZZ_CHECK(quit_byte || (escape_quits && escape_byte));
    }
  }
  if (!in.pixel_size) return;
  FUZZ_CHECK(in.pixel_size->width > 0 && in.pixel_size->height > 0);
  // Whatever size a terminal claims, the picture made for it stays within --scale 8's.
  for (const Scaling scaling : {Scaling::Integer, Scaling::Fit}) {
    const TerminalGeometry g = terminal_geometry(80, 24, *in.pixel_size, scaling);
    FUZZ_CHECK(g.picture.width >= 1 && g.picture.width <= 5760);
    FUZZ_CHECK(g.picture.height >= 1 && g.picture.height <= 4176);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::ByteReader in(data, size);
  const uint8_t flags = in.byte();
  const bool escape_quits = (flags & 1) != 0;
  const bool time_out = (flags & 2) != 0;
  std::vector<std::string> reads;
  while (!in.empty()) reads.push_back(in.text(in.byte()));
  std::string all;
  for (const std::string& bytes : reads) all += bytes;

  KeyDecoder split(escape_quits);
  TerminalInput from_split;
  int64_t now = 0;
  for (const std::string& bytes : reads) {
    split.feed(bytes, now, from_split);
    if (const std::optional<int64_t> deadline = split.deadline_us()) FUZZ_CHECK(*deadline >= now);
    if (time_out) {
      now += KeyDecoder::kEscapeTimeoutUs;
      split.expire(now, from_split);
      FUZZ_CHECK(!split.deadline_us());  // nothing is held once its time is up
    }
  }
  check(from_split, all, escape_quits);
  if (time_out) return 0;

  // Without time passing, where the reads were cut must not matter.
  KeyDecoder whole(escape_quits);
  TerminalInput from_whole;
  whole.feed(all, 0, from_whole);
  FUZZ_CHECK(from_whole == from_split);
  return 0;
}
