/*
 * Feeds hand-built SDL events to a KeyTranslator and checks which keys it yields for the program
 * and which actions for the window. No window or event queue takes part, so an event carries just
 * what the helpers put in it. Most behaviour is one row of a table, run through a translator of
 * its own, because the outcome of an event can depend on the ones before it: a key still held for
 * the window, or text to be swallowed. The separate tests cover events that yield nothing, a loss
 * of focus between two events, and the way translated keys go on into a Keyboard.
 */
#include "platform/sdl/window_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "services/keyboard.h"

namespace scr {
namespace {

// The modifiers are the state stored in the event itself: a case for Ctrl+Up passes KMOD_LCTRL
// here and needs no earlier press of Ctrl. Setting repeat marks the event as one of a held key's
// repeats, not a new press.
SDL_Event key_down(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

// A press and a release share the event's key member, so only the type has to change afterwards.
SDL_Event key_up(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event = key_down(sym, mod);
  event.type = SDL_KEYUP;
  return event;
}

// The event starts zeroed and at most size - 1 bytes are copied, so the last byte stays zero and
// even a text cut short is terminated.
SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
  return event;
}

// Where char is signed, a byte above 127 would be negative; the cast brings it into 128 to 255.
Key ch(char c) {
  return Key::character(static_cast<uint8_t>(c));
}
Key ext(uint8_t scan) {
  return Key::extended(scan);
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores.
struct Case {
  const char* name;
  std::vector<SDL_Event> events;  // fed in order; the outcomes are joined
  std::vector<Key> keys;
  // Left out, it means that no event of the row may give an action.
  std::optional<KeyAction> action{};  // the last one given
  bool escape_quits = false;
};

class KeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTable, Translates) {
  const Case& c = GetParam();
  // Made anew for each row, so no held key leaks from one into the next, but kept for all events
  // of the row, which is what the cases about held keys rely on.
  KeyTranslator translator(c.escape_quits);
  std::vector<Key> keys;
  std::optional<KeyAction> action;
  for (const SDL_Event& event : c.events) {
    const KeyOutcome outcome = translator.translate(event);
    keys.insert(keys.end(), outcome.keys.begin(), outcome.keys.end());
    // An event without an action leaves the earlier one standing. Ctrl+Right pressed and released
    // gives FastForwardStart, then FastForwardStop, and only the latter is compared; a row that is
    // to check a start must therefore end before the stop.
    if (outcome.action) action = outcome.action;
  }
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(action, c.action);
}

// Letters come from text events, not from presses, so a row that types one needs both. Text after
// an Alt or window chord is swallowed, but only until the next press: Alt+Q without text, then b
// with its text, gives ext(16) and 'b'. In the row where P stays held after Ctrl+P, the first "p"
// is dropped, letting go of Ctrl gives LetGo, the repeat and its text are dropped, and the release
// of P frees the key, so only the last "p" arrives.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        Case{"control_characters",
             {key_down(SDLK_RETURN), key_down(SDLK_KP_ENTER), key_down(SDLK_BACKSPACE),
              key_down(SDLK_ESCAPE), key_down(SDLK_TAB)},
             {ch(13), ch(13), ch(8), ch(27), ch(9)}},
        Case{"cursor_block",
             {key_down(SDLK_UP), key_down(SDLK_DOWN), key_down(SDLK_LEFT), key_down(SDLK_RIGHT),
              key_down(SDLK_HOME), key_down(SDLK_END), key_down(SDLK_PAGEUP),
              key_down(SDLK_PAGEDOWN), key_down(SDLK_INSERT), key_down(SDLK_DELETE)},
             {ext(72), ext(80), ext(75), ext(77), ext(71), ext(79), ext(73), ext(81), ext(82),
              ext(83)}},
        Case{"function_keys",
             {key_down(SDLK_F1), key_down(SDLK_F2), key_down(SDLK_F5), key_down(SDLK_F9)},
             {ext(59), ext(60), ext(63), ext(67)}},
        Case{"held_key_repeats",
             {key_down(SDLK_UP), key_down(SDLK_UP, KMOD_NONE, true)},
             {ext(72), ext(72)}},
        Case{"characters_come_from_text",
             {key_down(SDLK_a), text("a"), key_down(SDLK_a, KMOD_LSHIFT), text("A"), text("?1 ")},
             {ch('a'), ch('A'), ch('?'), ch('1'), ch(' ')}},
        Case{"non_ascii_text_dropped", {text("\xC3\xA9"), text("x\xE2\x82\xAC")}, {ch('x')}},
        Case{"alt_letters_and_their_text_swallowed",
             {key_down(SDLK_q, KMOD_LALT), text("q"), key_down(SDLK_w, KMOD_RALT), text("w"),
              key_down(SDLK_a, KMOD_LALT), key_down(SDLK_z, KMOD_LALT), text("z")},
             {ext(16), ext(17), ext(30), ext(44)}},
        Case{"text_after_alt_chord_without_text_is_kept",
             {key_down(SDLK_q, KMOD_LALT), key_down(SDLK_b), text("b")},
             {ext(16), ch('b')}},
        Case{"altgr_and_ctrl_alt_type_characters",
             {key_down(SDLK_q, KMOD_RALT | KMOD_MODE), text("@"),
              key_down(SDLK_e, KMOD_LCTRL | KMOD_LALT), text("\xE2\x82\xAC")},
             {ch('@')}},
        Case{"keypad_without_num_lock_is_the_cursor_block",
             {key_down(SDLK_KP_8), key_down(SDLK_KP_3), key_down(SDLK_KP_PERIOD),
              key_down(SDLK_KP_8, KMOD_NUM), text("8")},
             {ext(72), ext(81), ext(83), ch('8')}},
        Case{"f11_toggles_full_screen", {key_down(SDLK_F11)}, {}, OwnAction::ToggleFullscreen},
        Case{"alt_enter_toggles_full_screen",
             {key_down(SDLK_RETURN, KMOD_LALT)},
             {},
             OwnAction::ToggleFullscreen},
        Case{"held_f11_toggles_once", {key_down(SDLK_F11, KMOD_NONE, true)}, {}},
        Case{"f12_takes_a_screenshot", {key_down(SDLK_F12)}, {}, OwnAction::Screenshot},
        Case{"held_f12_does_not_repeat", {key_down(SDLK_F12, KMOD_NONE, true)}, {}},
        Case{"escape_ends_a_program_that_reads_no_keys",
             {key_down(SDLK_ESCAPE)},
             {},
             Control::EndProgram,
             true},
        // The window's time and picture keys: the program receives nothing of them.
        Case{"pause_key_pauses", {key_down(SDLK_PAUSE)}, {}, Control::TogglePause},
        Case{"ctrl_p_pauses", {key_down(SDLK_p, KMOD_LCTRL), text("p")}, {}, Control::TogglePause},
        Case{"ctrl_up_doubles_the_speed", {key_down(SDLK_UP, KMOD_LCTRL)}, {}, Control::SpeedUp},
        Case{"ctrl_down_halves_the_speed",
             {key_down(SDLK_DOWN, KMOD_RCTRL)},
             {},
             Control::SpeedDown},
        Case{"ctrl_0_resets_the_speed_and_its_text_is_swallowed",
             {key_down(SDLK_0, KMOD_LCTRL), text("0"), key_down(SDLK_KP_0, KMOD_LCTRL | KMOD_NUM)},
             {},
             Control::SpeedReset},
        Case{"ctrl_right_starts_fast_forward",
             {key_down(SDLK_RIGHT, KMOD_LCTRL)},
             {},
             Control::FastForwardStart},
        Case{"held_ctrl_right_reaches_nothing",
             {key_down(SDLK_RIGHT, KMOD_LCTRL, true), key_down(SDLK_RIGHT, KMOD_LCTRL, true)},
             {}},
        Case{"releasing_right_ends_fast_forward",
             {key_down(SDLK_RIGHT, KMOD_LCTRL), key_up(SDLK_RIGHT, KMOD_LCTRL)},
             {},
             Control::FastForwardStop},
        Case{"releasing_ctrl_ends_what_it_held",
             {key_down(SDLK_RIGHT, KMOD_LCTRL), key_up(SDLK_LCTRL)},
             {},
             Control::LetGo},
        Case{"ctrl_left_rewinds", {key_down(SDLK_LEFT, KMOD_LCTRL)}, {}, Control::RewindStart},
        Case{"releasing_left_ends_the_rewind",
             {key_down(SDLK_LEFT, KMOD_LCTRL), key_up(SDLK_LEFT)},
             {},
             Control::RewindStop},
        Case{"ctrl_home_goes_back_to_the_start",
             {key_down(SDLK_HOME, KMOD_RCTRL)},
             {},
             Control::ToStart},
        Case{"ctrl_q_quits_any_program", {key_down(SDLK_q, KMOD_LCTRL)}, {}, Control::Quit},
        Case{"ctrl_s_toggles_the_scaling",
             {key_down(SDLK_s, KMOD_RCTRL)},
             {},
             OwnAction::ToggleScaling},
        Case{"ctrl_m_turns_the_tone_off_and_its_text_is_swallowed",
             {key_down(SDLK_m, KMOD_LCTRL), text("m")},
             {},
             Control::ToggleMute},
        // No program reads F10: it is the window's help.
        Case{"f10_shows_the_help", {key_down(SDLK_F10)}, {}, OwnAction::ToggleHelp},
        Case{"held_pause_toggles_once", {key_down(SDLK_PAUSE, KMOD_NONE, true)}, {}},
        // Ctrl let go first: the rest of the key's hold is still the window's.
        Case{"left_held_after_its_ctrl_is_let_go_is_swallowed_until_released",
             {key_down(SDLK_LEFT, KMOD_LCTRL), key_up(SDLK_LCTRL),
              key_down(SDLK_LEFT, KMOD_NONE, true), key_down(SDLK_LEFT, KMOD_NONE, true),
              key_up(SDLK_LEFT), key_down(SDLK_LEFT)},
             {ext(75)},
             Control::RewindStop},
        Case{"p_held_after_ctrl_p_types_nothing_until_released",
             {key_down(SDLK_p, KMOD_LCTRL), text("p"), key_up(SDLK_LCTRL),
              key_down(SDLK_p, KMOD_NONE, true), text("p"), key_up(SDLK_p), key_down(SDLK_p),
              text("p")},
             {ch('p')},
             Control::LetGo},
        // Other Ctrl chords are the program's, and Ctrl+Alt types characters.
        Case{"ctrl_end_is_end_then_text_after_pause_kept",
             {key_down(SDLK_END, KMOD_LCTRL), key_down(SDLK_PAUSE), key_down(SDLK_b), text("b")},
             {ext(79), ch('b')},
             Control::TogglePause},
        Case{"ctrl_alt_q_is_no_window_key",
             {key_down(SDLK_q, KMOD_LCTRL | KMOD_LALT), text("@")},
             {ch('@')}},
        Case{"keys_without_meaning",
             {key_down(SDLK_LSHIFT), key_down(SDLK_CAPSLOCK), key_down(SDLK_PRINTSCREEN)},
             {}}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The release has no press before it, so there is no hold for it to end. An empty KeyOutcome means
// neither keys nor an action.
TEST(KeyTranslator, IgnoresEventsThatAreNotKeys) {
  KeyTranslator translator(false);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.keysym.sym = SDLK_RETURN;
  EXPECT_EQ(translator.translate(motion), KeyOutcome{});
  EXPECT_EQ(translator.translate(up), KeyOutcome{});
}

// The focus lost, a key's release goes elsewhere: what comes of the key next is the program's.
TEST(KeyTranslator, FocusLostForgetsTheKeysHeldForTheWindow) {
  KeyTranslator translator(false);
  // This press makes Left a key held for the window, the state that the next call has to clear.
  EXPECT_EQ(translator.translate(key_down(SDLK_LEFT, KMOD_LCTRL)).action,
            KeyAction{Control::RewindStart});
  // Without this call the repeat below would be swallowed, as in the table's row where Left
  // outlasts its Ctrl.
  translator.forget_held();
  EXPECT_EQ(translator.translate(key_down(SDLK_LEFT, KMOD_NONE, true)).keys,
            std::vector<Key>{ext(75)});
}

// A function key reaches its trap, when that is on, instead of the buffer.
TEST(KeyTranslator, FunctionKeyReachesItsTrap) {
  KeyTranslator translator(false);
  Keyboard keyboard;
  keyboard.enable_trap(2);
  // The loop runs over a member of the returned temporary, which the range keeps alive until the
  // loop ends.
  for (const Key key : translator.translate(key_down(SDLK_F2)).keys) keyboard.press(key);
  // The two checks belong together: something is pending, yet the buffer is empty, so the key can
  // only be waiting at its trap.
  EXPECT_TRUE(keyboard.any_pending());
  EXPECT_TRUE(keyboard.empty());
  // Only trap 2 is on, so F1 takes the ordinary way into the buffer.
  for (const Key key : translator.translate(key_down(SDLK_F1)).keys) keyboard.press(key);
  const std::optional<Key> buffered = keyboard.take();
  // An assertion that stops the test, since the next line reads the value.
  ASSERT_TRUE(buffered.has_value());
  // F1 is ext(59) and 59 is the code of ';', so its text is a zero byte and then ';'. The length
  // is given because the string would otherwise end at the zero.
  EXPECT_EQ(buffered->text(), std::string("\0;", 2));
}

}  // namespace
}  // namespace scr
