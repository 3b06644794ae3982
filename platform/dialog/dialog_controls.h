// What a dialog procedure may ask of the dialog it runs in: the control
// operations of the configuration and About dialogs, addressed by control
// id. The GTK host and the headless host of the tests both implement it.
#pragma once

#include "platform/win32/win32.h"

class DialogControls {
 public:
  virtual ~DialogControls() = default;

  // window
  virtual HWND Handle() = 0;  // what the dialog is known by, e.g. as an owner
  virtual void SetTitle(const char* text) = 0;
  virtual void EndDialog(INT result) = 0;

  // any control
  virtual void EnableControl(INT id, bool enabled) = 0;
  virtual void SetControlText(INT id, const char* text) = 0;

  // check boxes and radio buttons
  virtual void CheckButton(INT id, bool checked) = 0;
  virtual bool IsButtonChecked(INT id) = 0;

  // drop-down lists; items keep their insertion order
  virtual void ResetList(INT id) = 0;
  virtual INT AddListItem(INT id, const char* text) = 0;  // the new item's index
  virtual void SetListItemData(INT id, INT index, LPARAM data) = 0;
  virtual LPARAM GetListItemData(INT id, INT index) = 0;  // CB_ERR for a bad index
  virtual void SetListSelection(INT id, INT index) = 0;
  virtual INT GetListSelection(INT id) = 0;  // CB_ERR when nothing is selected

  // trackbars
  virtual void SetTrackbarRange(INT id, INT minimum, INT maximum) = 0;
  virtual void SetTrackbarPageSize(INT id, INT size) = 0;
  virtual void SetTrackbarPosition(INT id, INT position) = 0;
  virtual INT GetTrackbarPosition(INT id) = 0;
};
