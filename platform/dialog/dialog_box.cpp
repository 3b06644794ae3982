#include "platform/dialog/dialog_box.h"

#include <cstdlib>
#include <cstring>

#include "platform/dialog/gtk_dialog_host.h"
#include "platform/dialog/headless_dialog.h"
#include "platform/msgbox/gtk_module.h"
#include "platform/resources/resources.h"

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

bool FindBitmap(INT id, const BYTE** data, DWORD* size) {
  const ResourceBytes bytes = FindEmbeddedResource(2u, static_cast<UINT>(id));  // RT_BITMAP
  *data = bytes.data;
  *size = bytes.size;
  return static_cast<bool>(bytes);
}

}  // namespace

HWND NextDialogHandle() {
  static HWND next = HWND{1} << 40;
  return next++;
}

INT DialogBoxIndirectParam(const DialogTemplate& dialog, HWND owner, DialogProc procedure, LPARAM initParam) {
  if (Driver() || DialogsSuppressed()) return RunHeadless(dialog, procedure, initParam);
  // Without the GTK module, or with no display for GTK, nobody could answer a dialog.
  auto run = reinterpret_cast<GtkRunDialog>(GtkModuleEntry(kGtkRunDialog));
  if (run == nullptr) return RunHeadless(dialog, procedure, initParam);
  static const GtkDialogServices services{FindBitmap, NextDialogHandle};
  return run(dialog, owner, procedure, initParam, &services);
}

void SetHeadlessDialogDriver(HeadlessDialogDriver driver) { Driver() = std::move(driver); }
