// The drop-down option lists: texts, bar, keys, closing and what they leave behind.
#include <gtest/gtest.h>

#include <sstream>

#include "runner/runner.h"
#include "tests/flyboard/flyboard_harness.h"

namespace flyboard_test {
namespace {

// Opens the drop-down lists with run_option_list and compares both display pages while a list is
// open and after it has closed. The call blocks until a key closes the list, so the keys and
// checks are prepared beforehand, mostly as a timed script that plays while the call waits. The
// fixture starts the program and copies the pages first; the tests then set the menu and option in
// the program's state and make the call. The closing test enters through the program's main loop
// instead.
constexpr int kListX[] = {0, 72, 168, 264, 336};

// Keys and looks at the open list, played while run_option_list waits for keys.
struct ListStep {
  std::vector<scr::Key> keys;
  std::function<void()> look;
  int wait_ms = 5;  // before the keys; closing a list pauses for 250 ms
};
// Flattens the steps into one command list: wait, press, 5 ms for the program to react, then look.
// An empty key list or a null look drops that command, but both waits still pass.
scr::Script list_script(std::vector<ListStep> steps) {
  scr::Script script;
  script.commands.push_back(scr::ScriptCommand::wait_ms(200));  // past the set-up's page flips
  for (ListStep& step : steps) {
    script.commands.push_back(scr::ScriptCommand::wait_ms(step.wait_ms));
    if (!step.keys.empty()) script.commands.push_back(scr::ScriptCommand::press(step.keys));
    script.commands.push_back(scr::ScriptCommand::wait_ms(5));
    if (step.look) {
      // The look is copied into the command because the steps die when this function returns.
      // Whatever a look itself captured by reference must still live until the script has played.
      script.commands.push_back(
          scr::ScriptCommand::call([look = step.look](scr::Services&) { look(); }));
    }
  }
  return script;
}

// The bar shows dark with lit text; the other options lit with dark text.
int bar_option(const Harness& h, int page, int menu) {
  // Menus count from 1, the table from 0.
  const int x = kListX[menu - 1];
  int bar = 0;
  for (int k = 1; k <= 8; ++k) {
    // Option k stands in text row 2 + k, whose 14 pixel rows start at y 14 * k + 14. Sampling
    // starts one row lower: option 3 covers y 57 to 68.
    const int top = 14 * k + 15;
    const int lit = lit_in(h.page(page), x + 1, top, x + 143, top + 11);
    // The sampled area is 143 by 12 pixels, 1716 in all, so fewer than 858 lit ones mark the dark
    // bar. The few pixels of the text cannot tip the balance.
    if (lit < 143 * 12 / 2) {
      EXPECT_EQ(bar, 0) << "two bars";
      bar = k;
    }
  }
  // The result is 0 if no bar was found, which no expected option number matches.
  return bar;
}

// The harness is built by start, not by the constructor, because the script must be known first.
// Calling start again replaces both the program and the reference pages, so state must be set
// after it.
class OptionList : public ::testing::Test {
 protected:
  // A program after start-up and a few frame steps, with `script` played from then on.
  void start(scr::Script script) {
    h = std::make_unique<Harness>(std::move(script));
    h->program.start_up();
    for (int i = 0; i < 3; ++i) h->program.frame_step();
    // Copied after the frame steps, so what those drew is part of what a closing list has to put
    // back.
    before = {h->page(0), h->page(1)};
  }
  // Compares both pages, so a background restored to the wrong page shows up too.
  void expect_pages_as_before() {
    EXPECT_TRUE(differences(before[0], h->page(0)).empty());
    EXPECT_TRUE(differences(before[1], h->page(1)).empty());
  }
  std::unique_ptr<Harness> h;
  std::array<scr::Display::PageBits, 2> before;
};

// Starts a new program for every menu, opens the list on option 3 without pressing a key, looks at
// it, and closes it with Alt-Q.
TEST_F(OptionList, EachListOpensUnderItsHeaderAndClosesWithoutATrace) {
  for (int menu = 1; menu <= 5; ++menu) {
    SCOPED_TRACE(menu);
    // Set at the end of the look. Without it the test could pass although the script never got as
    // far as the checks.
    bool looked = false;
    auto look = [&] {
      // The harness is fetched when the look runs. When the lambda is written, h is still empty or
      // holds the previous menu's program.
      const Harness& hh = *h;
      const int shown = hh.program.shown_index();
      // Text columns are 8 pixels wide and count from 1: menu 2 at x 72 starts in column 10.
      const int column = kListX[menu - 1] / 8 + 1;
      for (int k = 1; k <= 8; ++k) {
        const std::string expected =
            "--- OPTION " + std::to_string(menu) + "." + std::to_string(k) + " ---";
        EXPECT_EQ(hh.text_at(shown, 2 + k, column, 18), expected);
      }
      EXPECT_EQ(bar_option(hh, shown, menu), 3);
      // Outline and box cover exactly (x,20)-(x+144,154); the other page is untouched.
      const int x = kListX[menu - 1];
      // For menu 5 this is x 336 + 144 = 480, a column shared with the panel's border.
      EXPECT_TRUE(hh.pixel(shown, x + 144, 100));
      EXPECT_TRUE(hh.pixel(shown, x + 50, 154));
      EXPECT_TRUE(hh.pixel(shown, x + 50, 22));  // the inverted box above option 1
      EXPECT_TRUE(differences(before[1 - shown], hh.page(1 - shown)).empty());
      // While the list is open, drawing goes to the visible page; after closing, the active page
      // must be the draw page again, as checked below.
      EXPECT_EQ(hh.services.display().active_page(), shown);
      looked = true;
    };
    start(list_script({{{}, look}, {{extended(scr::scan::kAltQ)}, nullptr}}));
    h->program.state().current_menu = static_cast<int16_t>(menu);
    h->program.state().current_option = 3;
    // Noted before the call, so that the page bookkeeping can be compared once the list has
    // closed.
    const float draw_page = h->program.state().draw_page;
    const int visible = h->services.display().visible_page();
    h->program.run_option_list();
    EXPECT_TRUE(looked);
    expect_pages_as_before();  // for menu 5 this includes the panel's left edge at x 480
    EXPECT_EQ(h->program.state().draw_page, draw_page);
    EXPECT_EQ(h->services.display().visible_page(), visible);
    EXPECT_EQ(h->services.display().active_page(), h->program.draw_index());
    EXPECT_EQ(h->program.state().current_menu, menu);
    ASSERT_EQ(h->platform.tones().size(), 1u);
    EXPECT_EQ(h->platform.tones()[0].frequency_hz, 1000.0);
    EXPECT_NEAR(h->platform.tones()[0].seconds, 1 / 18.2, 1e-6);
  }
}

// Starts from menu 1 and option 1, the values left by start-up. Page Up goes from 1 round to 8,
// Page Down from 8 back to 1 and then on to 2, and the ignored keys leave the bar at 2.
TEST_F(OptionList, BarWrapsBothWaysAndOnlyTwoCharacterKeysAct) {
  std::vector<int> bars;
  scr::Display::PageBits open_picture{};
  auto bar = [&] { bars.push_back(bar_option(*h, h->program.shown_index(), 1)); };
  // Played twice; the second time it replaces the picture with the one showing option 2, which the
  // ignored keys must not change.
  auto keep = [&] {
    bar();
    open_picture = h->page(h->program.shown_index());
  };
  auto unchanged = [&] {
    EXPECT_TRUE(differences(open_picture, h->page(h->program.shown_index())).empty());
    bar();
  };
  const std::vector<scr::Key> ignored = {character(13),
                                         character(27),
                                         character('a'),
                                         character('I'),
                                         character('Q'),
                                         character(' '),
                                         extended(scr::scan::kHome),
                                         extended(scr::scan::kUp)};
  start(list_script({{{}, keep},
                     {{extended(scr::scan::kPageUp)}, bar},
                     {{extended(scr::scan::kPageDown)}, bar},
                     {{extended(scr::scan::kPageDown)}, keep},
                     {ignored, unchanged},
                     {{extended(scr::scan::kAltQ)}, nullptr}}));
  h->program.run_option_list();
  EXPECT_EQ(bars, (std::vector<int>{1, 8, 1, 2, 2}));
  EXPECT_EQ(h->program.state().current_option, 2);
  expect_pages_as_before();
}

TEST_F(OptionList, BarPositionCarriesToTheNextList) {
  int bar_in_menu_4 = 0;
  const scr::Key down = extended(scr::scan::kPageDown);
  // One script spans both calls. Five presses take the bar from 1 to 6, Alt-Q ends the first call,
  // and the 400 ms outlast the closing pause, so the look finds the second list open.
  start(
      list_script({{{down, down, down, down, down}, nullptr},
                   {{extended(scr::scan::kAltQ)}, nullptr},
                   {{}, [&] { bar_in_menu_4 = bar_option(*h, h->program.shown_index(), 4); }, 400},
                   {{extended(scr::scan::kAltQ)}, nullptr}}));
  h->program.state().current_menu = 2;
  h->program.run_option_list();
  EXPECT_EQ(h->program.state().current_option, 6);
  h->program.state().current_menu = 4;
  h->program.run_option_list();
  EXPECT_EQ(bar_in_menu_4, 6);
}

// Uses no script: both keys are queued before the call, which has to consume them and return by
// itself.
TEST_F(OptionList, AThousandOpeningsLeaveNothingBehind) {
  start({});
  auto& fb = h->program;
  const std::size_t capacity = fb.state().option_list_background.capacity_bytes();
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(h->services.keyboard().press(extended(scr::scan::kPageDown)));
    ASSERT_TRUE(h->services.keyboard().press(extended(scr::scan::kAltQ)));
    fb.state().current_menu = static_cast<int16_t>(i % 5 + 1);
    fb.run_option_list();
  }
  expect_pages_as_before();
  EXPECT_EQ(fb.state().option_list_background.capacity_bytes(), capacity);
  // Each opening moves the bar one option down. A thousand moves are 125 full rounds of eight, so
  // it ends on option 1, where it began.
  EXPECT_EQ(fb.state().current_option, 1000 % 8 + 1);
  EXPECT_TRUE(h->services.keyboard().empty());
  EXPECT_EQ(h->platform.tones().size(), 1000u);
}

TEST(OptionListInTheMainLoop, EnterOpensAltQClosesAndF2Ends) {
  bool open_seen = false;
  // The looks are written before the harness exists, so they reach it through this pointer, which
  // must be set before the program runs.
  Harness* hp = nullptr;
  scr::Script script;
  auto add = [&](int wait_ms, std::vector<scr::Key> keys, std::function<void()> look) {
    script.commands.push_back(scr::ScriptCommand::wait_ms(wait_ms));
    if (!keys.empty()) script.commands.push_back(scr::ScriptCommand::press(std::move(keys)));
    if (look)
      script.commands.push_back(scr::ScriptCommand::call([look](scr::Services&) { look(); }));
  };
  float x_when_open = -1;
  add(50, {character(13)}, nullptr);
  add(50, {}, [&] {
    open_seen = bar_option(*hp, hp->program.shown_index(), 1) == 1;
    x_when_open = hp->program.state().pos_x;
  });
  add(50, {}, [&] { EXPECT_EQ(hp->program.state().pos_x, x_when_open); });  // no frame steps
  add(10, {extended(scr::scan::kAltQ)}, nullptr);
  add(600, {}, [&] { EXPECT_GT(hp->program.state().pos_x, x_when_open); });  // flying again
  // Opens the list again, so that F2 arrives while it is open. The single tone expected at the end
  // belongs to the Alt-Q closing.
  add(10, {character(13)}, nullptr);
  add(50, {extended(scr::scan::function_key(2))}, nullptr);
  Harness h(std::move(script), 10);
  hp = &h;
  std::ostringstream err;
  const int status = scr::run_body(
      h.services, [&](scr::Services&) { h.program.run(); }, err);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(open_seen);
  // The script's waits add up to 820 ms, which leaves room below this one-second limit.
  EXPECT_LT(h.services.now_us(), 1'000'000);  // F2 ended it, not the run time
  EXPECT_EQ(h.platform.tones().size(), 1u);
}

}  // namespace
}  // namespace flyboard_test
