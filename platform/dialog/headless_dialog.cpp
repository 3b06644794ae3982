/*
 * Plays a dialog in memory: the procedure gets the messages a real dialog would send, while calls
 * standing in for the user's actions drive it. An action first changes the state in controls_,
 * then calls procedure_, which reads and changes the same state through the DialogControls
 * methods. Open sends WM_INITDIALOG and belongs before the other actions, since the procedure
 * normally fills its controls there. EndDialog only sets a flag and a result, and actions on
 * controls check that flag before they start. Calls from the procedure that name a missing or
 * wrong control are counted in strayCalls_.
 */
#include "platform/dialog/headless_dialog.h"

#include <algorithm>

// Each control keeps a pointer into dialog.controls, so the template must outlive this object.
// Controls stay in template order, which makes control.index equal to the position in controls_;
// Click relies on that.
HeadlessDialog::HeadlessDialog(const DialogTemplate& dialog, DialogProc procedure, HWND handle)
    : dialog_(dialog), procedure_(procedure), handle_(handle), title_(dialog.caption ? dialog.caption : "") {
  controls_.reserve(dialog.controls.size());
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    Control control;
    control.entry = &dialog.controls[i];
    control.index = i;
    control.text = dialog.controls[i].text ? dialog.controls[i].text : "";
    controls_.push_back(std::move(control));
  }
}

const HeadlessDialog::Control* HeadlessDialog::Find(INT id) const {
  // Controls that carry kNoControlId can't be reached by id. Among duplicate ids the first in
  // template order wins.
  if (id == kNoControlId) return nullptr;
  for (const Control& control : controls_)
    if (control.entry->id == id) return &control;
  return nullptr;
}

HeadlessDialog::Control* HeadlessDialog::Find(INT id) { return const_cast<Control*>(std::as_const(*this).Find(id)); }

// Lookup for calls made by the procedure: a missing control or one of another kind counts as a
// stray call. Disabled controls are still found, because a program may fill them before enabling
// them.
HeadlessDialog::Control* HeadlessDialog::Addressed(INT id, ControlKind kind) {
  Control* control = Find(id);
  if (!control || control->entry->kind != kind) {
    ++strayCalls_;
    return nullptr;
  }
  return control;
}

// Lookup for user actions: a disabled control or an ended dialog refuses the action, and nothing
// is counted as stray.
HeadlessDialog::Control* HeadlessDialog::Usable(INT id, ControlKind kind) {
  Control* control = Find(id);
  if (!control || control->entry->kind != kind || !control->enabled || ended_) return nullptr;
  return control;
}

// ---- what the user does ----

void HeadlessDialog::Open(LPARAM initParam) { procedure_(*this, WM_INITDIALOG, 0, initParam); }

void HeadlessDialog::Command(INT id, WORD notification) {
  // wParam holds only the low 16 bits of the id, so -1 arrives there as 0xFFFF. lParam carries the
  // whole id, where Win32 would pass a window handle.
  procedure_(*this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), notification), id);
}

void HeadlessDialog::Scroll(INT id, WORD code, INT position) {
  // The position is cut to 16 bits, as in WM_HSCROLL: 70000 arrives as 4464. GetTrackbarPosition
  // gives the full value.
  procedure_(*this, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)), id);
}

bool HeadlessDialog::Click(INT id) {
  Control* control = Find(id);
  if (!control || !control->enabled || ended_) return false;
  switch (control->entry->kind) {
    case ControlKind::CheckBox: control->checked = !control->checked; break;
    case ControlKind::RadioButton: {
      // the run of radio buttons the clicked one belongs to
      size_t first = control->index, last = control->index;
      while (first > 0 && controls_[first - 1].entry->kind == ControlKind::RadioButton) --first;
      while (last + 1 < controls_.size() && controls_[last + 1].entry->kind == ControlKind::RadioButton) ++last;
      // Neighbouring radio buttons form one group, ended by any other kind. With a push button at
      // 0, radio buttons at 1 to 3 and a check box at 4, clicking 2 gives first 1 and last 3, and
      // leaves only 2 checked.
      for (size_t i = first; i <= last; ++i) controls_[i].checked = (i == control->index);
      break;
    }
    case ControlKind::PushButton: break;
    default: return false;
  }
  // Sent after the state change, so IsButtonChecked already returns the new value inside the
  // procedure.
  Command(id, BN_CLICKED);
  return true;
}

void HeadlessDialog::PressEscape() {
  if (!ended_) Command(IDCANCEL, BN_CLICKED);
}

void HeadlessDialog::PressEnter() {
  for (const Control& control : controls_)
    if (control.entry->style & kDefaultButton) {
      // A disabled default button still ends the search, so Enter then does nothing.
      if (control.enabled && !ended_) Command(control.entry->id, BN_CLICKED);
      return;
    }
}

bool HeadlessDialog::SelectListItem(INT id, INT index) {
  Control* control = Usable(id, ControlKind::DropDownList);
  if (!control || index < 0 || index >= static_cast<INT>(control->items.size())) return false;
  // Set before the notification, so that GetListSelection returns the new index while the
  // procedure handles it.
  control->selection = index;
  Command(id, CBN_SELENDOK);
  return true;
}

bool HeadlessDialog::DragTrackbar(INT id, INT position) {
  Control* control = Usable(id, ControlKind::Trackbar);
  if (!control) return false;
  control->position = std::clamp(position, control->minimum, control->maximum);
  Scroll(id, TB_THUMBTRACK, control->position);
  // The position is read again here, so a correction the procedure made during TB_THUMBTRACK is
  // what gets reported. All three messages go out even if the procedure ends the dialog on the
  // first.
  Scroll(id, TB_THUMBPOSITION, control->position);
  Scroll(id, TB_ENDTRACK, 0);
  return true;
}

bool HeadlessDialog::PressTrackbarKey(INT id, WORD code) {
  Control* control = Usable(id, ControlKind::Trackbar);
  if (!control) return false;
  INT position = control->position;
  switch (code) {
    case TB_LINEUP: position -= 1; break;
    case TB_LINEDOWN: position += 1; break;
    case TB_PAGEUP: position -= control->pageSize; break;
    case TB_PAGEDOWN: position += control->pageSize; break;
    case TB_TOP: position = control->minimum; break;
    case TB_BOTTOM: position = control->maximum; break;
    default: return false;
  }
  // With a range of 0 to 10, a page of 4 and position 8, TB_PAGEDOWN gives 12, which is held at
  // 10.
  control->position = std::clamp(position, control->minimum, control->maximum);
  // Only the thumb codes carry a position, so the procedure has to ask GetTrackbarPosition for it.
  Scroll(id, code, 0);
  Scroll(id, TB_ENDTRACK, 0);
  return true;
}

// ---- what the user sees ----

bool HeadlessDialog::IsEnabled(INT id) const {
  const Control* control = Find(id);
  return control && control->enabled;
}

std::string HeadlessDialog::ControlText(INT id) const {
  const Control* control = Find(id);
  return control ? control->text : std::string();
}

std::vector<std::string> HeadlessDialog::ListItems(INT id) const {
  std::vector<std::string> texts;
  if (const Control* control = Find(id))
    for (const auto& item : control->items) texts.push_back(item.first);
  return texts;
}

std::string HeadlessDialog::SelectedItemText(INT id) const {
  const Control* control = Find(id);
  // CB_ERR is negative and means no selection. No upper check is needed, because the methods that
  // set a selection check the index and ResetList clears it along with the items.
  if (!control || control->selection < 0) return {};
  return control->items[control->selection].first;
}

INT HeadlessDialog::TrackbarMinimum(INT id) const {
  const Control* control = Find(id);
  return control ? control->minimum : 0;
}

INT HeadlessDialog::TrackbarMaximum(INT id) const {
  const Control* control = Find(id);
  return control ? control->maximum : 0;
}

INT HeadlessDialog::TrackbarPageSize(INT id) const {
  const Control* control = Find(id);
  return control ? control->pageSize : 0;
}

// ---- DialogControls ----

void HeadlessDialog::SetTitle(const char* text) { title_ = text ? text : ""; }

void HeadlessDialog::EndDialog(INT result) {
  ended_ = true;
  result_ = result;
}

void HeadlessDialog::EnableControl(INT id, bool enabled) {
  if (Control* control = Find(id)) control->enabled = enabled;
  else ++strayCalls_;
}

void HeadlessDialog::SetControlText(INT id, const char* text) {
  if (Control* control = Find(id)) control->text = text ? text : "";
  else ++strayCalls_;
}

// Sets just this button and sends no message; unlike Click, it leaves the other radio buttons of
// the group alone.
void HeadlessDialog::CheckButton(INT id, bool checked) {
  Control* control = Find(id);
  if (control && (control->entry->kind == ControlKind::CheckBox || control->entry->kind == ControlKind::RadioButton))
    control->checked = checked;
  else ++strayCalls_;
}

bool HeadlessDialog::IsButtonChecked(INT id) {
  const Control* control = Find(id);
  if (!control || (control->entry->kind != ControlKind::CheckBox && control->entry->kind != ControlKind::RadioButton)) {
    ++strayCalls_;
    return false;
  }
  return control->checked;
}

void HeadlessDialog::ResetList(INT id) {
  if (Control* control = Addressed(id, ControlKind::DropDownList)) {
    control->items.clear();
    // The old index would point past the emptied list.
    control->selection = CB_ERR;
  }
}

INT HeadlessDialog::AddListItem(INT id, const char* text) {
  Control* control = Addressed(id, ControlKind::DropDownList);
  if (!control) return CB_ERR;
  control->items.emplace_back(text ? text : "", 0);
  return static_cast<INT>(control->items.size()) - 1;
}

// An index out of range is ignored without counting as a stray call.
void HeadlessDialog::SetListItemData(INT id, INT index, LPARAM data) {
  Control* control = Addressed(id, ControlKind::DropDownList);
  if (control && index >= 0 && index < static_cast<INT>(control->items.size())) control->items[index].second = data;
}

LPARAM HeadlessDialog::GetListItemData(INT id, INT index) {
  Control* control = Addressed(id, ControlKind::DropDownList);
  if (!control || index < 0 || index >= static_cast<INT>(control->items.size())) return CB_ERR;
  return control->items[index].second;
}

void HeadlessDialog::SetListSelection(INT id, INT index) {
  Control* control = Addressed(id, ControlKind::DropDownList);
  if (!control) return;
  // like the real list: a bad index clears the selection
  control->selection = (index >= 0 && index < static_cast<INT>(control->items.size())) ? index : CB_ERR;
}

INT HeadlessDialog::GetListSelection(INT id) {
  Control* control = Addressed(id, ControlKind::DropDownList);
  return control ? control->selection : CB_ERR;
}

void HeadlessDialog::SetTrackbarRange(INT id, INT minimum, INT maximum) {
  if (Control* control = Addressed(id, ControlKind::Trackbar)) {
    control->minimum = minimum;
    // A maximum below the minimum collapses the range: 5 and 3 become 5 to 5. std::clamp needs the
    // bounds in order.
    control->maximum = std::max(minimum, maximum);
    control->position = std::clamp(control->position, control->minimum, control->maximum);
  }
}

void HeadlessDialog::SetTrackbarPageSize(INT id, INT size) {
  if (Control* control = Addressed(id, ControlKind::Trackbar)) control->pageSize = size;
}

// Sends no WM_HSCROLL, so the procedure can move the thumb while handling one without being called
// again.
void HeadlessDialog::SetTrackbarPosition(INT id, INT position) {
  if (Control* control = Addressed(id, ControlKind::Trackbar))
    control->position = std::clamp(position, control->minimum, control->maximum);
}

INT HeadlessDialog::GetTrackbarPosition(INT id) {
  Control* control = Addressed(id, ControlKind::Trackbar);
  return control ? control->position : 0;
}
