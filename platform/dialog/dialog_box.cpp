#include "platform/dialog/dialog_box.h"

#include <cstdlib>
#include <cstring>

#include "platform/dialog/gtk_dialog_host.h"
#include "platform/dialog/headless_dialog.h"

namespace {

HeadlessDialogDriver& Driver() {
  static HeadlessDialogDriver driver;
  return driver;
}

bool DialogsSuppressed() {
  const char* value = std::getenv("OCELOFT_NO_DIALOGS");
  return value && *value && std::strcmp(value, "0") != 0;
}

INT RunHeadless(const DialogTemplate& dialog, DialogProc procedure, LPARAM initParam) {
  HeadlessDialog headless(dialog, procedure, NextDialogHandle());
  headless.Open(initParam);
  if (!headless.ended() && Driver()) {
    HeadlessDialogDriver driver = Driver();  // the driver may replace itself
    driver(headless);
  }
  // whatever the driver left open is cancelled, as if Escape were pressed;
  // a procedure that ignores that still gets no chance to wait
  if (!headless.ended()) headless.PressEscape();
  return headless.ended() ? headless.result() : IDCANCEL;
}

}  // namespace

HWND NextDialogHandle() {
  static HWND next = HWND{1} << 40;
  return next++;
}

INT DialogBoxIndirectParam(const DialogTemplate& dialog, HWND owner, DialogProc procedure, LPARAM initParam) {
  if (Driver() || DialogsSuppressed() || !GtkDialogsAvailable()) return RunHeadless(dialog, procedure, initParam);
  return RunGtkDialog(dialog, owner, procedure, initParam);
}

void SetHeadlessDialogDriver(HeadlessDialogDriver driver) { Driver() = std::move(driver); }
