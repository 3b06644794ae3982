// The headless host must behave like the real controls: auto check boxes
// and radio runs check themselves before notifying, disabled controls take
// no clicks, trackbars clamp and report the codes Windows would, and a
// dialog nobody drives ends at once.
#include "platform/dialog/headless_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/dialog_box.h"

namespace {

using enum ControlKind;

// Exercises HeadlessDialog on a small table of controls, with a procedure that writes the messages
// it receives as text into a shared list. A simulated user action changes the control and then
// calls the procedure; the tests compare the list with the expected lines, so number and order
// count as well as content. The list is cleared before each test because it is shared by them all.
// The last test goes through DialogBoxIndirectParam instead, with a driver or with none.
constexpr ControlSpec kControls[] = {
    {10, CheckBox, "Box", {0, 0, 40, 10}, kTabStop},
    {20, RadioButton, "A", {0, 12, 40, 10}},
    {21, RadioButton, "B", {0, 24, 40, 10}},
    {kNoControlId, StaticText, "label", {0, 36, 40, 8}},
    {22, RadioButton, "C (a run of its own)", {0, 48, 40, 10}},
    {30, Trackbar, nullptr, {50, 0, 80, 12}, kTabStop},
    {40, DropDownList, nullptr, {50, 20, 80, 50}, kTabStop},
    {IDOK, PushButton, "OK", {50, 80, 40, 14}, kTabStop | kDefaultButton},
};
constexpr DialogTemplate kDialog = {7, "Fixture", 140, 100, false, kControls};

// Every message the procedure saw, as text.
std::vector<std::string> seen;

// Reads the position of trackbar 30 while the message is being handled, which proves that the
// control has moved before it notifies. A message of another kind would add an empty line and so
// still upset a comparison.
LRESULT Recorder(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  std::string line;
  if (message == WM_INITDIALOG) line = "init " + std::to_string(lParam);
  if (message == WM_COMMAND)
    line = "command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) + " " +
           std::to_string(lParam);
  if (message == WM_HSCROLL)
    line = "scroll " + std::to_string(lParam) + " " + std::to_string(LOWORD(wParam)) + " " +
           std::to_string(HIWORD(wParam)) + " at " + std::to_string(dialog.GetTrackbarPosition(30));
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) dialog.EndDialog(LOWORD(wParam));
  seen.push_back(line);
  return 0;
}

class HeadlessDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { seen.clear(); }
  // Built before SetUp clears the list, so a message sent during construction would not show in
  // the tests.
  HeadlessDialog dialog{kDialog, Recorder, 99};
};

TEST_F(HeadlessDialogTest, ButtonsCheckThemselvesBeforeNotifying) {
  EXPECT_TRUE(dialog.Click(10));
  EXPECT_TRUE(dialog.IsButtonChecked(10));
  // Setting a button from code sends no command, so 22 is missing from the list below. It lies
  // beyond the static text, and the clicks on 21 and 20 leave it checked while 20 clears 21.
  dialog.CheckButton(22, true);
  EXPECT_TRUE(dialog.Click(21));
  EXPECT_TRUE(dialog.Click(20));
  EXPECT_TRUE(dialog.IsButtonChecked(20));
  EXPECT_FALSE(dialog.IsButtonChecked(21));
  EXPECT_TRUE(dialog.IsButtonChecked(22)) << "a static ends the run of radio buttons";
  EXPECT_EQ(seen, (std::vector<std::string>{"command 10 0 10", "command 21 0 21", "command 20 0 20"}));

  dialog.EnableControl(10, false);
  // A refused click changes nothing: the box stays checked and the count stays at 3.
  EXPECT_FALSE(dialog.Click(10));
  EXPECT_TRUE(dialog.IsButtonChecked(10));
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(HeadlessDialogTest, TrackbarsClampAndReportLikeWindows) {
  dialog.SetTrackbarRange(30, 10, 200);
  EXPECT_EQ(dialog.GetTrackbarPosition(30), 10) << "a new trackbar starts at 0, pulled into the range";
  dialog.SetTrackbarPageSize(30, 25);
  dialog.SetTrackbarPosition(30, 500);
  EXPECT_EQ(dialog.GetTrackbarPosition(30), 200);

  // 200 less one page of 25 gives 175. A key press sends two messages, the move and then code 8
  // for its end, even when the position cannot change. Only the two thumb codes of a drag carry
  // the position in the high word.
  EXPECT_TRUE(dialog.PressTrackbarKey(30, TB_PAGEUP));
  EXPECT_TRUE(dialog.PressTrackbarKey(30, TB_LINEDOWN));
  EXPECT_TRUE(dialog.PressTrackbarKey(30, TB_TOP));
  EXPECT_TRUE(dialog.PressTrackbarKey(30, TB_LINEUP));
  EXPECT_TRUE(dialog.DragTrackbar(30, 150));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "scroll 30 2 0 at 175", "scroll 30 8 0 at 175",      // page up, end
                      "scroll 30 1 0 at 176", "scroll 30 8 0 at 176",      // line down
                      "scroll 30 6 0 at 10", "scroll 30 8 0 at 10",        // top
                      "scroll 30 0 0 at 10", "scroll 30 8 0 at 10",        // line up, already at the end
                      "scroll 30 5 150 at 150", "scroll 30 4 150 at 150",  // thumb track, thumb position
                      "scroll 30 8 0 at 150"}));
}

TEST_F(HeadlessDialogTest, ListsKeepOrderDataAndSelection) {
  EXPECT_EQ(dialog.GetListSelection(40), CB_ERR);
  EXPECT_EQ(dialog.AddListItem(40, "first"), 0);
  EXPECT_EQ(dialog.AddListItem(40, "second"), 1);
  dialog.SetListItemData(40, 1, 77);
  EXPECT_EQ(dialog.GetListItemData(40, 1), 77);
  EXPECT_EQ(dialog.GetListItemData(40, 2), CB_ERR);
  // An index past the end clears the selection. SelectListItem below refuses such an index instead
  // and sends nothing, so just one command, with code 9 (CBN_SELENDOK), is recorded.
  dialog.SetListSelection(40, 5);
  EXPECT_EQ(dialog.GetListSelection(40), CB_ERR);
  EXPECT_FALSE(dialog.SelectListItem(40, 2));
  EXPECT_TRUE(dialog.SelectListItem(40, 1));
  EXPECT_EQ(dialog.SelectedItemText(40), "second");
  EXPECT_EQ(seen, (std::vector<std::string>{"command 40 9 40"}));
  dialog.ResetList(40);
  EXPECT_TRUE(dialog.ListItems(40).empty());
  EXPECT_EQ(dialog.GetListSelection(40), CB_ERR);
}

TEST_F(HeadlessDialogTest, CountsOperationsOnControlsTheTableLacks) {
  dialog.CheckButton(30, true);  // a trackbar is no button
  dialog.SetTrackbarPosition(40, 1);
  dialog.EnableControl(1234, false);
  // Does not count as stray, since control 30 exists and enabling is not tied to one kind of
  // control. The three calls before it name a wrong kind twice and an unknown number once.
  dialog.EnableControl(30, false);
  EXPECT_EQ(dialog.strayCalls(), 3);
  EXPECT_FALSE(dialog.DragTrackbar(30, 5)) << "disabled";
}

TEST(DialogBoxTest, ADriverPlaysTheUserAndAnUndrivenDialogIsCancelled) {
  seen.clear();
  SetHeadlessDialogDriver([](HeadlessDialog& dialog) {
    EXPECT_EQ(dialog.Template().id, 7);
    dialog.PressEnter();
  });
  EXPECT_EQ(DialogBoxIndirectParam(kDialog, 0, Recorder, 5), IDOK);
  // This driver returns without ending the dialog, so the host cancels it through the procedure,
  // which records "command 2 0 2".
  SetHeadlessDialogDriver([](HeadlessDialog&) {});
  EXPECT_EQ(DialogBoxIndirectParam(kDialog, 0, Recorder, 6), IDCANCEL);
  SetHeadlessDialogDriver(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"init 5", "command 1 0 1", "init 6", "command 2 0 2"}));

  // a procedure that never ends its dialog still gets no chance to wait
  auto deaf = [](DialogControls&, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  // The procedure ignores even the cancel command and no driver is set, yet the call returns
  // IDCANCEL.
  EXPECT_EQ(DialogBoxIndirectParam(kDialog, 0, deaf, 0), IDCANCEL);
}

}  // namespace
