// The dialog as a GTK window: every control of the table becomes a widget
// in a GtkFixed, at its rectangle converted from dialog units with the
// desktop font's own units, enlarged where a text would not fit. GTK's
// signals become the messages a dialog procedure expects; changes the
// procedure makes itself are not reported back to it, just as Windows
// controls do not notify about what their dialog told them.
#include "platform/dialog/gtk_dialog_host.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/msgbox/gtk_module.h"
#include "platform/msgbox/gtk_quit_watch.h"

namespace {

// Set by OceloftGtkRunDialog before it builds a host, because the constructor may already ask for
// a handle. Only the pointer is kept, so the caller's struct must outlive the dialog.
const GtkDialogServices* services = nullptr;

// Keeps Windows-sized controls compact: the theme's generous padding
// would not fit into rectangles laid out for a small dialog font.
constexpr const char* kCompactStyle = R"css(
.oceloft-dialog button { padding: 1px 6px; min-height: 0; min-width: 0; }
.oceloft-dialog combobox button { padding: 1px 4px; }
.oceloft-dialog checkbutton, .oceloft-dialog radiobutton { padding: 0; min-height: 0; }
.oceloft-dialog check, .oceloft-dialog radio { margin: 0 4px 0 0; }
.oceloft-dialog scale { padding: 0 6px; min-height: 0; }
.oceloft-dialog frame > label { margin: 0 2px; }
)css";

// The provider applies to the whole screen and stays for the life of the process, so adding it
// once is enough. Its rules touch only widgets below the oceloft-dialog class, which the
// constructor puts on the window. The screen holds its own reference, hence the unref at the end.
void InstallCompactStyle() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kCompactStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// A bitmap resource (a whole .bmp file) as a picture; null when absent or
// undecodable, which leaves the picture empty.
GdkPixbuf* LoadBitmapResource(INT id) {
  // The caller owns the returned reference and must release it.
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!services->findBitmap(id, &data, &size)) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* picture = nullptr;
  if (gdk_pixbuf_loader_write(loader, data, size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
    picture = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns its pixbuf, so without this extra reference the picture would vanish with
    // the loader below.
    if (picture) g_object_ref(picture);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return picture;
}

class GtkDialogHost;
// The constructor adds a host and the destructor removes it. A new dialog looks here to turn an
// owner handle into the window it should sit on.
std::vector<GtkDialogHost*> openDialogs;  // innermost last

// One modal dialog. The constructor builds the widgets, Run shows them and loops until EndDialog,
// and the destructor takes the window down. User actions come in through the static signal
// handlers, go out through Deliver to the procedure, and the procedure answers by calling the
// DialogControls methods on this same object.
class GtkDialogHost final : public DialogControls {
 public:
  GtkDialogHost(const DialogTemplate& dialog, HWND owner, DialogProc procedure);
  ~GtkDialogHost() override;
  INT Run(LPARAM initParam);
  GtkWindow* Window() const { return GTK_WINDOW(window_); }

  HWND Handle() override { return handle_; }
  void SetTitle(const char* text) override { gtk_window_set_title(Window(), text ? text : ""); }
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
  // What the signal handlers receive as user data. A Control without an entry is not a control of
  // the table: it only owns the hidden radio button of a run, and loops over controls_ have to
  // skip it.
  struct Control {
    GtkDialogHost* host;
    // Points into the template's table, which therefore has to stay in place as long as the host.
    const ControlSpec* entry;
    GtkWidget* widget = nullptr;     // what sits in the GtkFixed
    GtkWidget* image = nullptr;      // pictures: the image inside the frame
    GtkListStore* items = nullptr;   // drop-down lists: text, data
    GtkWidget* noneOfRun = nullptr;  // radio buttons: the hidden member checked when none of the run is
    bool pointerDown = false;        // trackbars: a drag is under way
  };

  // While the procedure changes controls, GTK's signals are not the user's.
  struct Quiet {
    explicit Quiet(GtkDialogHost* host) : host(host) { ++host->quiet_; }
    ~Quiet() { --host->quiet_; }
    GtkDialogHost* host;
  };

  void Build();
  void Layout();
  void WriteState() const;
  void FocusFirstTabStop();
  Control* Find(INT id, ControlKind kind);
  Control* Find(INT id);
  void Deliver(UINT message, WPARAM wParam, LPARAM lParam);
  // Packs the id into the low word and the notification into the high word, and repeats the id in
  // lParam, where Windows would pass a window handle.
  void Command(INT id, WORD notification) { Deliver(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), notification), id); }
  // The handlers that report to the procedure ask this first. It is also false for an owner while
  // its procedure is running a nested dialog, so the owner's widgets cannot start a second message
  // in the middle of the first.
  bool user() const { return quiet_ == 0 && !ended_; }

  static void OnClicked(GtkButton* button, Control* control);
  static void OnListChanged(GtkComboBox* list, Control* control);
  static gboolean OnChangeValue(GtkRange* range, GtkScrollType scroll, gdouble value, Control* control);
  static gboolean OnTrackbarPress(GtkWidget* widget, GdkEventButton* event, Control* control);
  static gboolean OnTrackbarRelease(GtkWidget* widget, GdkEventButton* event, Control* control);
  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, GtkDialogHost* host);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, GtkDialogHost* host);

  const DialogTemplate& dialog_;
  DialogProc procedure_;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;  // signal data: addresses must stay put
  HWND handle_ = 0;
  int quiet_ = 0;
  bool ended_ = false;
  // Stays IDCANCEL until EndDialog gives another value.
  INT result_ = IDCANCEL;
};

GtkDialogHost::GtkDialogHost(const DialogTemplate& dialog, HWND owner, DialogProc procedure)
    : dialog_(dialog), procedure_(procedure) {
  InstallCompactStyle();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_style_context_add_class(gtk_widget_get_style_context(window_), "oceloft-dialog");
  gtk_window_set_title(Window(), dialog.caption ? dialog.caption : "");
  gtk_window_set_resizable(Window(), FALSE);
  gtk_window_set_type_hint(Window(), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_modal(Window(), TRUE);
  GtkDialogHost* ownerHost = nullptr;
  // Owner 0 never matches, nor does a handle that belongs to no open dialog; such a dialog is
  // centred on the screen and has no parent window.
  for (GtkDialogHost* open : openDialogs)
    if (open->handle_ == owner && owner != 0) ownerHost = open;
  if (ownerHost) {
    gtk_window_set_transient_for(Window(), ownerHost->Window());
    gtk_window_set_position(Window(), GTK_WIN_POS_CENTER_ON_PARENT);
  } else {
    gtk_window_set_position(Window(), GTK_WIN_POS_CENTER);
  }
  if (dialog.systemModal) gtk_window_set_keep_above(Window(), TRUE);
  fixed_ = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window_), fixed_);
  // The controls must exist before WM_INITDIALOG, which Run sends. They all sit at 0, 0 until
  // Layout places them.
  Build();
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  // Realizing creates the window without showing it, so there is an X window id to serve as the
  // handle during WM_INITDIALOG. Outside X11 the number comes from the program's counter, which
  // starts at 1 << 40 and so stays clear of the 32-bit X ids.
  gtk_widget_realize(window_);
  GdkWindow* surface = gtk_widget_get_window(window_);
  handle_ = (surface && GDK_IS_X11_WINDOW(surface)) ? static_cast<HWND>(gdk_x11_window_get_xid(surface))
                                                    : services->nextDialogHandle();
  openDialogs.push_back(this);
}

GtkDialogHost::~GtkDialogHost() {
  // Taken off the list first, so no later dialog can choose this window as its owner.
  std::erase(openDialogs, this);
  gtk_widget_destroy(window_);
  for (auto& control : controls_) {
    // This is the reference from gtk_list_store_new; the combo box held its own and has let it go
    // by now.
    if (control->items) g_object_unref(control->items);
    // Radio buttons of a run share the noneOfRun pointer, but only the entry without a table row
    // owns it. Without that test the hidden button would be released once for each of them.
    if (control->noneOfRun && control->entry == nullptr) {
      gtk_widget_destroy(control->noneOfRun);
      g_object_unref(control->noneOfRun);
    }
  }
  // let the window manager see it go before the owner takes over again
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void GtkDialogHost::Build() {
  GtkWidget* runNone = nullptr;  // the hidden member of the current run of radio buttons
  for (const ControlSpec& entry : dialog_.controls) {
    auto control = std::make_unique<Control>();
    control->host = this;
    control->entry = &entry;
    const char* text = entry.text ? entry.text : "";
    GtkWidget* widget = nullptr;
    // Any other kind of control ends the run. Radio, radio, group box, radio gives two independent
    // runs, the second with a single member.
    if (entry.kind != ControlKind::RadioButton) runNone = nullptr;
    switch (entry.kind) {
      case ControlKind::GroupBox:
        widget = gtk_frame_new(*text ? text : nullptr);  // an empty label would break the line
        gtk_frame_set_shadow_type(GTK_FRAME(widget), GTK_SHADOW_ETCHED_IN);
        break;
      case ControlKind::CheckBox:
        widget = gtk_check_button_new_with_label(text);
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), control.get());
        break;
      case ControlKind::RadioButton:
        if (!runNone) {
          // GTK keeps one member of a radio group active, and the first one starts that way.
          // Making the hidden button first lets a run begin with nothing visibly checked. It has
          // no parent container, so the floating reference is sunk and kept here.
          runNone = gtk_radio_button_new(nullptr);
          g_object_ref_sink(runNone);
          auto keeper = std::make_unique<Control>();  // owns the hidden member
          keeper->host = this;
          keeper->noneOfRun = runNone;
          controls_.push_back(std::move(keeper));
        }
        widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(runNone), text);
        control->noneOfRun = runNone;
        // The raw pointer stays valid when the unique_ptr moves into controls_ later, since only
        // the owner moves and not the Control itself.
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), control.get());
        break;
      case ControlKind::DropDownList: {
        // Column 0 is the text shown, column 1 the number attached by SetListItemData, 0 at first.
        control->items = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT64);
        widget = gtk_combo_box_new_with_model(GTK_TREE_MODEL(control->items));
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(widget), cell, TRUE);
        gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(widget), cell, "text", 0, nullptr);
        g_signal_connect(widget, "changed", G_CALLBACK(OnListChanged), control.get());
        break;
      }
      case ControlKind::Trackbar: {
        // Value 0, range 0 to 100, step 1, page 20. The last argument must stay 0: GTK stops the
        // thumb at the upper bound minus the page size, so anything larger would make the maximum
        // unreachable.
        GtkAdjustment* range = gtk_adjustment_new(0, 0, 100, 1, 20, 0);
        widget = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, range);
        gtk_scale_set_draw_value(GTK_SCALE(widget), FALSE);
        gtk_scale_set_has_origin(GTK_SCALE(widget), FALSE);
        // Keeps the value at whole numbers, as the messages carry integers.
        gtk_range_set_round_digits(GTK_RANGE(widget), 0);
        g_signal_connect(widget, "change-value", G_CALLBACK(OnChangeValue), control.get());
        g_signal_connect(widget, "button-press-event", G_CALLBACK(OnTrackbarPress), control.get());
        g_signal_connect(widget, "button-release-event", G_CALLBACK(OnTrackbarRelease), control.get());
        break;
      }
      case ControlKind::StaticText:
        widget = gtk_label_new(text);
        gtk_label_set_xalign(GTK_LABEL(widget), (entry.style & kCentered) ? 0.5f : 0.0f);
        gtk_label_set_yalign(GTK_LABEL(widget), 0.5f);
        if (entry.style & kCentered) gtk_label_set_justify(GTK_LABEL(widget), GTK_JUSTIFY_CENTER);
        break;
      case ControlKind::Picture:
        widget = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(widget), (entry.style & kSunken) ? GTK_SHADOW_IN : GTK_SHADOW_ETCHED_IN);
        control->image = gtk_image_new();
        gtk_container_add(GTK_CONTAINER(widget), control->image);
        break;
      case ControlKind::PushButton:
        widget = gtk_button_new_with_label(text);
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), control.get());
        if (entry.style & kDefaultButton) {
          // GTK accepts a widget as the window's default only after it has been marked as able to
          // be one, so this comes first.
          gtk_widget_set_can_default(widget, TRUE);
          gtk_window_set_default(Window(), widget);
        }
        break;
    }
    // A control without kTabStop cannot hold the keyboard focus and is skipped by Tab.
    gtk_widget_set_can_focus(widget, (entry.style & kTabStop) != 0);
    control->widget = widget;
    gtk_fixed_put(GTK_FIXED(fixed_), widget, 0, 0);
    controls_.push_back(std::move(control));
  }
}

// Dialog units from the font: a quarter of the average letter width, an
// eighth of the line height. Then every control must be able to show its
// text within its rectangle; where one cannot, the units grow for all.
void GtkDialogHost::Layout() {
  PangoLayout* sample = gtk_widget_create_pango_layout(window_, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int sampleWidth = 0, sampleHeight = 0;
  pango_layout_get_pixel_size(sample, &sampleWidth, &sampleHeight);
  g_object_unref(sample);
  // The sample has 52 letters. At 416 by 16 pixels the average letter is 8 wide, which makes a
  // unit 2 pixels across and 2 down.
  double across = sampleWidth / 52.0 / 4.0;
  double down = sampleHeight / 8.0;
  for (const auto& control : controls_) {
    if (!control->entry) continue;
    const DialogRect& rect = control->entry->rect;
    GtkRequisition minimum{};
    // Layout is meant to run once: the size requests set further down would count towards this
    // minimum in a second pass.
    gtk_widget_get_preferred_size(control->widget, &minimum, nullptr);
    // A control 50 units wide that needs 120 pixels raises a 2-pixel unit to 2.4 for the whole
    // dialog, so proportions and alignment hold. A width of 0 is skipped to avoid dividing by it.
    if (rect.width > 0) across = std::max(across, minimum.width / static_cast<double>(rect.width));
    // These kinds do not set the vertical unit: a list's rectangle includes its opened part, a
    // picture is scaled to fit, and a group box is a frame around other controls.
    bool ownHeight = control->entry->kind == ControlKind::DropDownList ||
                     control->entry->kind == ControlKind::GroupBox || control->entry->kind == ControlKind::Picture;
    if (!ownHeight && rect.height > 0) down = std::max(down, minimum.height / static_cast<double>(rect.height));
  }
  auto x = [&](INT units) { return static_cast<int>(std::lround(units * across)); };
  auto y = [&](INT units) { return static_cast<int>(std::lround(units * down)); };
  for (const auto& control : controls_) {
    if (!control->entry) continue;
    const DialogRect& rect = control->entry->rect;
    int left = x(rect.left), top = y(rect.top);
    // Both edges are rounded and then subtracted, so neighbours meet exactly. At 1.5 pixels per
    // unit, a control from 3 to 6 covers pixels 5 to 9 and the next starts at 9; rounding the
    // width by itself would give 5 and an overlap.
    int width = x(rect.left + rect.width) - left, height = y(rect.top + rect.height) - top;
    gtk_fixed_move(GTK_FIXED(fixed_), control->widget, left, top);
    // a drop-down list's rectangle includes its opened list; it shows one line
    gtk_widget_set_size_request(control->widget, width,
                                control->entry->kind == ControlKind::DropDownList ? -1 : height);
    if (control->entry->kind == ControlKind::Picture) {
      constexpr int kFrame = 2;  // each side
      GdkPixbuf* picture = LoadBitmapResource(control->entry->bitmap);
      // The frame takes 2 pixels on each side. The lower limit of 1 keeps the size valid for
      // scaling: a picture 4 pixels high would otherwise have an inner height of 0.
      int innerWidth = std::max(1, width - 2 * kFrame), innerHeight = std::max(1, height - 2 * kFrame);
      if (picture) {
        GdkPixbuf* scaled = gdk_pixbuf_scale_simple(picture, innerWidth, innerHeight, GDK_INTERP_BILINEAR);
        gtk_image_set_from_pixbuf(GTK_IMAGE(control->image), scaled);
        // The image widget holds its own reference to what it shows, so both local ones are
        // dropped.
        g_object_unref(scaled);
        g_object_unref(picture);
      }
      gtk_widget_set_size_request(control->image, innerWidth, innerHeight);
    }
  }
  // The window cannot be resized by the user, so the size of its content decides the size of the
  // window.
  gtk_widget_set_size_request(fixed_, x(dialog_.width), y(dialog_.height));
}

// Table order decides. It runs after WM_INITDIALOG, so a control the procedure disabled there is
// passed over; if none qualifies, the focus is left to GTK.
void GtkDialogHost::FocusFirstTabStop() {
  for (const auto& control : controls_)
    if (control->entry && (control->entry->style & kTabStop) && gtk_widget_is_sensitive(control->widget)) {
      gtk_widget_grab_focus(control->widget);
      return;
    }
}

// Returns the value given to EndDialog. WM_INITDIALOG comes before Layout so that texts set by the
// procedure are measured as they will be shown, and before the window appears so that the user
// never sees unfilled controls.
INT GtkDialogHost::Run(LPARAM initParam) {
  Deliver(WM_INITDIALOG, 0, initParam);
  // A procedure may end the dialog during WM_INITDIALOG; then no window is shown and no state is
  // written.
  if (ended_) return result_;
  Layout();
  gtk_widget_show_all(window_);
  FocusFirstTabStop();
  gtk_window_present(Window());
  // A quit signal is Cancel, as the close button is: the procedure ends
  // the dialog in order and nothing is saved; then the process ends.
  GtkQuitWatch watch;
  while (!ended_ && GtkHost().quitSignalNumber() == 0) gtk_main_iteration_do(TRUE);
  // Reached with the dialog still open only after a quit signal. The procedure gets Cancel first;
  // if it does not end the dialog, the next line does, so the process can still leave.
  if (!ended_) Command(IDCANCEL, BN_CLICKED);
  if (!ended_) EndDialog(IDCANCEL);
  WriteState();
  return result_;
}

// For scripts that drive the dialog on a display they cannot read: with
// OCELOFT_DIALOG_STATE naming a file, every ended dialog appends what its
// controls showed, one line per addressable control:
//   dialog ID RESULT
//   ID|enabled|checked|position|text   (text: a list's selected item)
void GtkDialogHost::WriteState() const {
  const char* name = std::getenv("OCELOFT_DIALOG_STATE");
  if (!name || !*name) return;
  // Opened for appending, so several dialogs of a session share the file. A nested dialog ends
  // before its owner and is therefore written first.
  std::FILE* file = std::fopen(name, "a");
  if (!file) return;
  std::fprintf(file, "dialog %d %d\n", dialog_.id, result_);
  for (const auto& control : controls_) {
    if (!control->entry || control->entry->id == kNoControlId) continue;
    GtkWidget* widget = control->widget;
    int checked = GTK_IS_TOGGLE_BUTTON(widget) ? gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) : 0;
    long position = GTK_IS_RANGE(widget) ? std::lround(gtk_range_get_value(GTK_RANGE(widget))) : 0;
    std::string text;
    if (GTK_IS_LABEL(widget)) {
      text = gtk_label_get_text(GTK_LABEL(widget));
    } else if (GTK_IS_BUTTON(widget)) {
      if (const char* label = gtk_button_get_label(GTK_BUTTON(widget))) text = label;
    } else if (control->items) {
      GtkTreeIter row;
      if (gtk_combo_box_get_active_iter(GTK_COMBO_BOX(widget), &row)) {
        gchar* item = nullptr;
        // The model returns a copy of the string, which has to be freed here.
        gtk_tree_model_get(GTK_TREE_MODEL(control->items), &row, 0, &item, -1);
        if (item) text = item;
        g_free(item);
      }
    }
    std::fprintf(file, "%d|%d|%d|%ld|%s\n", control->entry->id, gtk_widget_is_sensitive(widget) ? 1 : 0, checked,
                 position, text.c_str());
  }
  std::fclose(file);
}

void GtkDialogHost::Deliver(UINT message, WPARAM wParam, LPARAM lParam) {
  // After EndDialog the procedure hears nothing more. Handlers that send two messages in a row
  // need this, as the first may already have ended the dialog.
  if (ended_) return;
  // GTK emits "clicked" and "changed" for changes made by code too. Held for the whole call, this
  // keeps the procedure from being called again for what it sets itself.
  Quiet quiet(this);
  procedure_(*this, message, wParam, lParam);
}

// Finds the first control of the table with this id. Many statics may share kNoControlId, so that
// value matches nothing, and the setters ignore unknown ids.
GtkDialogHost::Control* GtkDialogHost::Find(INT id) {
  if (id == kNoControlId) return nullptr;
  for (const auto& control : controls_)
    if (control->entry && control->entry->id == id) return control.get();
  return nullptr;
}

// The kind is checked because the list and trackbar methods cast the widget or use items, which is
// null on other controls.
GtkDialogHost::Control* GtkDialogHost::Find(INT id, ControlKind kind) {
  Control* control = Find(id);
  return control && control->entry->kind == kind ? control : nullptr;
}

// ---- the user's actions ----

void GtkDialogHost::OnClicked(GtkButton* button, Control* control) {
  GtkDialogHost* host = control->host;
  if (!host->user()) return;
  // a run of radio buttons also reports the one that lost its check
  if (control->entry->kind == ControlKind::RadioButton && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
    return;
  host->Command(control->entry->id, BN_CLICKED);
}

void GtkDialogHost::OnListChanged(GtkComboBox*, Control* control) {
  if (control->host->user()) control->host->Command(control->entry->id, CBN_SELENDOK);
}

// GTK proposes a new value; the trackbar takes it the way a Windows
// trackbar would for the same key or drag, then tells the procedure.
gboolean GtkDialogHost::OnChangeValue(GtkRange* range, GtkScrollType scroll, gdouble value, Control* control) {
  GtkDialogHost* host = control->host;
  // TRUE tells GTK the signal has been handled, so the thumb does not move while the user's input
  // is being ignored.
  if (!host->user()) return TRUE;
  GtkAdjustment* adjustment = gtk_range_get_adjustment(range);
  INT minimum = static_cast<INT>(std::lround(gtk_adjustment_get_lower(adjustment)));
  INT maximum = static_cast<INT>(std::lround(gtk_adjustment_get_upper(adjustment)));
  INT page = static_cast<INT>(std::lround(gtk_adjustment_get_page_increment(adjustment)));
  INT old = static_cast<INT>(std::lround(gtk_range_get_value(range)));
  INT position = old;
  // Stays in force only for a drag with the button held; the other cases replace it.
  WORD code = TB_THUMBTRACK;
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_LEFT:
    case GTK_SCROLL_STEP_UP:
      code = TB_LINEUP;
      position = old - 1;
      break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_RIGHT:
    case GTK_SCROLL_STEP_DOWN:
      code = TB_LINEDOWN;
      position = old + 1;
      break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_LEFT:
    case GTK_SCROLL_PAGE_UP:
      code = TB_PAGEUP;
      position = old - page;
      break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_RIGHT:
    case GTK_SCROLL_PAGE_DOWN:
      code = TB_PAGEDOWN;
      position = old + page;
      break;
    case GTK_SCROLL_START:
      code = TB_TOP;
      position = minimum;
      break;
    case GTK_SCROLL_END:
      code = TB_BOTTOM;
      position = maximum;
      break;
    default:  // a drag, or the wheel
      // The wheel also proposes a value, but with no button held it is reported as a line step in
      // the direction of the change. The position still takes GTK's rounded proposal, which may be
      // more than one unit away.
      position = static_cast<INT>(std::lround(value));
      if (!control->pointerDown) code = position < old ? TB_LINEUP : TB_LINEDOWN;
      break;
  }
  // With a range of 0 to 100 and a page of 20, paging forward from 95 gives 115, which is cut back
  // to 100.
  position = std::clamp(position, minimum, maximum);
  {
    Quiet quiet(host);
    // The value is stored before the message goes out, so a procedure that asks
    // GetTrackbarPosition in its handler gets the new one.
    gtk_range_set_value(range, position);
  }
  // Only a thumb drag carries the position in the high word; for the other codes it is 0 and the
  // procedure has to ask for it.
  host->Deliver(WM_HSCROLL, MAKEWPARAM(code, code == TB_THUMBTRACK ? static_cast<WORD>(position) : 0),
                control->entry->id);
  // A key or wheel step is complete at once and gets its end message here. For a drag it waits
  // until the button is released.
  if (code != TB_THUMBTRACK) host->Deliver(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), control->entry->id);
  // GTK must not go on to its own handler, which would replace the clamped whole number with the
  // value it proposed.
  return TRUE;
}

gboolean GtkDialogHost::OnTrackbarPress(GtkWidget*, GdkEventButton* event, Control* control) {
  if (event->button == 1) control->pointerDown = true;
  // FALSE lets GTK go on and start the drag itself; the flag only tells OnChangeValue what kind of
  // change is coming.
  return FALSE;
}

gboolean GtkDialogHost::OnTrackbarRelease(GtkWidget* widget, GdkEventButton* event, Control* control) {
  if (event->button != 1 || !control->pointerDown) return FALSE;
  // Cleared before the user() test, so the flag cannot stick when the release arrives while the
  // dialog is quiet.
  control->pointerDown = false;
  GtkDialogHost* host = control->host;
  if (host->user()) {
    WORD position = static_cast<WORD>(std::lround(gtk_range_get_value(GTK_RANGE(widget))));
    // The final position comes first and the end of tracking second. If the procedure ends the
    // dialog on the first message, Deliver drops the second.
    host->Deliver(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), control->entry->id);
    host->Deliver(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), control->entry->id);
  }
  return FALSE;
}

// Escape is Cancel; Enter presses the default button unless the focus is
// on another push button, which Enter then presses itself.
gboolean GtkDialogHost::OnKeyPress(GtkWidget*, GdkEventKey* event, GtkDialogHost* host) {
  if (!host->user()) return FALSE;
  if (event->keyval == GDK_KEY_Escape) {
    host->Command(IDCANCEL, BN_CLICKED);
    return TRUE;
  }
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter) {
    GtkWidget* focus = gtk_window_get_focus(host->Window());
    // FALSE passes the key on to GTK, which presses the focused button. Check boxes and radio
    // buttons are buttons to GTK as well, so they are excluded and Enter on them goes to the
    // default button.
    if (focus && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
    for (const auto& control : host->controls_)
      if (control->entry && (control->entry->style & kDefaultButton)) {
        // The command is sent directly, without a click on the widget. A disabled default button
        // still swallows the key, so Enter does nothing then.
        if (gtk_widget_is_sensitive(control->widget)) host->Command(control->entry->id, BN_CLICKED);
        return TRUE;
      }
  }
  return FALSE;
}

// The window's close button is Cancel too; the procedure decides.
gboolean GtkDialogHost::OnDelete(GtkWidget*, GdkEvent*, GtkDialogHost* host) {
  if (host->user()) host->Command(IDCANCEL, BN_CLICKED);
  // TRUE stops GTK from destroying the window. It must stay until the destructor, because the
  // procedure and WriteState still use the widgets.
  return TRUE;
}

// ---- DialogControls ----

void GtkDialogHost::EndDialog(INT result) {
  // Only marks the dialog as ended. The widgets remain usable for the rest of the procedure, and a
  // second call would replace the result.
  ended_ = true;
  result_ = result;
  // Run may be blocked waiting for an event; the wakeup makes its loop look at ended_ again.
  g_main_context_wakeup(nullptr);
}

void GtkDialogHost::EnableControl(INT id, bool enabled) {
  if (Control* control = Find(id)) gtk_widget_set_sensitive(control->widget, enabled);
}

void GtkDialogHost::SetControlText(INT id, const char* text) {
  Control* control = Find(id);
  if (!control) return;
  const char* value = text ? text : "";
  switch (control->entry->kind) {
    case ControlKind::StaticText: gtk_label_set_text(GTK_LABEL(control->widget), value); break;
    // A null label removes the gap in the frame's line, as Build does for an empty text.
    case ControlKind::GroupBox: gtk_frame_set_label(GTK_FRAME(control->widget), *value ? value : nullptr); break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::PushButton: gtk_button_set_label(GTK_BUTTON(control->widget), value); break;
    // Lists, trackbars and pictures have no text of their own here, so the call has no effect on
    // them.
    default: break;
  }
}

void GtkDialogHost::CheckButton(INT id, bool checked) {
  Control* control = Find(id);
  if (!control) return;
  if (control->entry->kind == ControlKind::CheckBox) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control->widget), checked);
  } else if (control->entry->kind == ControlKind::RadioButton) {
    GtkToggleButton* button = GTK_TOGGLE_BUTTON(control->widget);
    if (checked) gtk_toggle_button_set_active(button, TRUE);
    else if (gtk_toggle_button_get_active(button))
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control->noneOfRun), TRUE);
  }
}

bool GtkDialogHost::IsButtonChecked(INT id) {
  Control* control = Find(id);
  if (!control || (control->entry->kind != ControlKind::CheckBox && control->entry->kind != ControlKind::RadioButton))
    return false;
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(control->widget));
}

void GtkDialogHost::ResetList(INT id) {
  if (Control* control = Find(id, ControlKind::DropDownList)) gtk_list_store_clear(control->items);
}

INT GtkDialogHost::AddListItem(INT id, const char* text) {
  Control* control = Find(id, ControlKind::DropDownList);
  if (!control) return CB_ERR;
  GtkTreeIter row;
  // Position -1 appends. The values travel through a variable argument list, so the number must
  // really be a gint64 to match its column; a plain 0 would be passed as an int.
  gtk_list_store_insert_with_values(control->items, &row, -1, 0, text ? text : "", 1, gint64{0}, -1);
  // The row was appended, so its index is the new count minus one: the first item gets 0.
  return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(control->items), nullptr) - 1;
}

void GtkDialogHost::SetListItemData(INT id, INT index, LPARAM data) {
  Control* control = Find(id, ControlKind::DropDownList);
  GtkTreeIter row;
  // Negative indices are refused here before GTK sees them; an index past the end makes the lookup
  // fail and nothing is stored.
  if (control && index >= 0 && gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(control->items), &row, nullptr, index))
    gtk_list_store_set(control->items, &row, 1, static_cast<gint64>(data), -1);
}

// An item whose stored number equals CB_ERR cannot be told apart from a bad index by the return
// value.
LPARAM GtkDialogHost::GetListItemData(INT id, INT index) {
  Control* control = Find(id, ControlKind::DropDownList);
  GtkTreeIter row;
  if (!control || index < 0 || !gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(control->items), &row, nullptr, index))
    return CB_ERR;
  gint64 data = 0;
  gtk_tree_model_get(GTK_TREE_MODEL(control->items), &row, 1, &data, -1);
  return static_cast<LPARAM>(data);
}

void GtkDialogHost::SetListSelection(INT id, INT index) {
  Control* control = Find(id, ControlKind::DropDownList);
  if (!control) return;
  INT count = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(control->items), nullptr);
  // An index outside the list clears the selection: with three items, 3 and -1 both leave nothing
  // selected.
  gtk_combo_box_set_active(GTK_COMBO_BOX(control->widget), index >= 0 && index < count ? index : -1);
}

INT GtkDialogHost::GetListSelection(INT id) {
  Control* control = Find(id, ControlKind::DropDownList);
  if (!control) return CB_ERR;
  INT index = gtk_combo_box_get_active(GTK_COMBO_BOX(control->widget));
  return index < 0 ? CB_ERR : index;
}

void GtkDialogHost::SetTrackbarRange(INT id, INT minimum, INT maximum) {
  if (Control* control = Find(id, ControlKind::Trackbar))
    gtk_range_set_range(GTK_RANGE(control->widget), minimum, std::max(minimum, maximum));
}

void GtkDialogHost::SetTrackbarPageSize(INT id, INT size) {
  if (Control* control = Find(id, ControlKind::Trackbar))
    gtk_adjustment_set_page_increment(gtk_range_get_adjustment(GTK_RANGE(control->widget)), size);
}

// GTK keeps the value within the current range, so the procedure should set the range before the
// position.
void GtkDialogHost::SetTrackbarPosition(INT id, INT position) {
  if (Control* control = Find(id, ControlKind::Trackbar)) gtk_range_set_value(GTK_RANGE(control->widget), position);
}

INT GtkDialogHost::GetTrackbarPosition(INT id) {
  Control* control = Find(id, ControlKind::Trackbar);
  // Rounded because GTK stores a double. An unknown id, or one that is not a trackbar, gives 0,
  // which can also be a real position.
  return control ? static_cast<INT>(std::lround(gtk_range_get_value(GTK_RANGE(control->widget)))) : 0;
}

}  // namespace

// The unmangled name lets the program look this function up in the GTK module. The host lives on
// the stack for one dialog, and a procedure can open another dialog by coming through here again
// from inside Run.
extern "C" INT OceloftGtkRunDialog(const DialogTemplate& dialog, HWND owner, DialogProc procedure, LPARAM initParam,
                                   const GtkDialogServices* programServices) {
  services = programServices;
  GtkDialogHost host(dialog, owner, procedure);
  return host.Run(initParam);
}
