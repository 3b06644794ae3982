// A dialog without a window: it keeps every control's state the way the
// real controls would, plays the user's actions (clicks, keys, slider
// moves, list picks) and delivers the same messages in the same order as
// the GTK host.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/dialog_template.h"

class HeadlessDialog final : public DialogControls {
 public:
  HeadlessDialog(const DialogTemplate& dialog, DialogProc procedure, HWND handle);

  // what the user does; an action on a disabled or missing control does
  // nothing and answers false
  void Open(LPARAM initParam);  // WM_INITDIALOG
  bool Click(INT id);
  void PressEscape();  // Cancel, whether or not the dialog has the button
  void PressEnter();   // the default button, when it is enabled
  bool SelectListItem(INT id, INT index);
  bool DragTrackbar(INT id, INT position);   // thumb track, thumb position, end track
  bool PressTrackbarKey(INT id, WORD code);  // TB_LINEUP ... TB_BOTTOM, then end track

  // what the user sees
  const DialogTemplate& Template() const { return dialog_; }
  const std::string& Title() const { return title_; }
  bool HasControl(INT id) const { return Find(id) != nullptr; }
  bool IsEnabled(INT id) const;
  std::string ControlText(INT id) const;
  std::vector<std::string> ListItems(INT id) const;
  std::string SelectedItemText(INT id) const;  // empty when nothing is selected
  INT TrackbarMinimum(INT id) const;
  INT TrackbarMaximum(INT id) const;
  INT TrackbarPageSize(INT id) const;
  bool ended() const { return ended_; }
  INT result() const { return result_; }
  // operations the procedure addressed to an id the table does not have
  int strayCalls() const { return strayCalls_; }

  // DialogControls
  HWND Handle() override { return handle_; }
  void SetTitle(const char* text) override;
  void EndDialog(INT result) override;
  void EnableControl(INT id, bool enabled) override;
  void SetControlText(INT id, const char* text) override;
  void CheckButton(INT id, bool checked) override;
  bool IsButtonChecked(INT id) override;
  void ResetList(INT id) override;
  INT AddListItem(INT id, const char* text) override;
  void SetListItemData(INT id, INT index, LPARAM data) override;
  LPARAM GetListItemData(INT id, INT index) override;
  void SetListSelection(INT id, INT index) override;
  INT GetListSelection(INT id) override;
  void SetTrackbarRange(INT id, INT minimum, INT maximum) override;
  void SetTrackbarPageSize(INT id, INT size) override;
  void SetTrackbarPosition(INT id, INT position) override;
  INT GetTrackbarPosition(INT id) override;

 private:
  struct Control {
    const ControlSpec* entry = nullptr;
    size_t index = 0;  // row in the table
    bool enabled = true;
    bool checked = false;
    std::string text;
    std::vector<std::pair<std::string, LPARAM>> items;
    INT selection = CB_ERR;
    INT minimum = 0, maximum = 100, pageSize = 20, position = 0;  // a new trackbar's
  };

  const Control* Find(INT id) const;
  Control* Find(INT id);
  Control* Addressed(INT id, ControlKind kind);  // counts a stray call when absent
  Control* Usable(INT id, ControlKind kind);     // present and enabled
  void Command(INT id, WORD notification);
  void Scroll(INT id, WORD code, INT position);

  const DialogTemplate& dialog_;
  DialogProc procedure_;
  HWND handle_;
  std::string title_;
  std::vector<Control> controls_;
  bool ended_ = false;
  INT result_ = IDCANCEL;
  int strayCalls_ = 0;
};
