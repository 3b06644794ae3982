// A dialog described the way its resource describes it: a caption, a size
// and a table of controls, each with an id, a kind, a text and a rectangle
// in dialog units. Dialog units follow the dialog's font: a quarter of the
// font's average character width across, an eighth of its height down.
#pragma once

#include <span>

#include "platform/dialog/dialog_controls.h"
#include "platform/win32/win32.h"

enum class ControlKind {
  GroupBox,
  CheckBox,      // checks itself when clicked, then notifies
  RadioButton,   // checks itself and clears the others of its run, then notifies
  DropDownList,  // the rectangle's height includes the opened list
  Trackbar,      // horizontal, without tick marks
  StaticText,
  Picture,  // a bitmap resource, stretched over the rectangle
  PushButton,
};

// Style bits of a control.
constexpr UINT kTabStop = 0x1;
constexpr UINT kDefaultButton = 0x2;  // Enter presses it
constexpr UINT kCentered = 0x4;       // static text centred in its rectangle
constexpr UINT kSunken = 0x8;         // picture in a sunken frame
constexpr UINT kBordered = 0x10;      // picture in a plain border

constexpr INT kNoControlId = -1;  // statics, group boxes: never addressed

struct DialogRect {
  INT left, top, width, height;
};

struct ControlSpec {
  INT id;
  ControlKind kind;
  const char* text;
  DialogRect rect;
  UINT style = 0;
  INT bitmap = 0;  // pictures: the bitmap resource id
};

struct DialogTemplate {
  INT id;  // the resource id the dialog is known by
  const char* caption;
  INT width, height;  // client area, dialog units
  bool systemModal;
  std::span<const ControlSpec> controls;
};

// A dialog procedure: messages WM_INITDIALOG, WM_COMMAND (low word of
// wParam the control id, high word BN_CLICKED or CBN_SELENDOK) and
// WM_HSCROLL (low word a TB_ code, high word the thumb position for
// TB_THUMBTRACK and TB_THUMBPOSITION). Where Windows would pass a
// control's window handle in lParam, the control's id is passed.
using DialogProc = LRESULT (*)(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam);
