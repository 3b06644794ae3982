/*
 * Lays out the two dialogs as constant tables, one row per control with its id, kind, text,
 * rectangle, style flags and, for pictures, a bitmap number. The templates at the end tie each
 * table to a dialog id, title and size, and the dialog procedures later reach single controls
 * through the ids.
 */
#include "shell/dialog_templates.h"

namespace {

using enum ControlKind;

// Rectangles are left, top, width and height, and must fit the template's 350 x 255: the OK button
// ends at 214 + 59 = 273 across and 235 + 13 = 248 down. A drop-down list's height includes its
// opened part, so the mode list's 74 reaches well below its group box. Controls that no code
// addresses carry kNoControlId. The gamma text is only a start value, which ShowGamma replaces
// when the dialog opens.
constexpr ControlSpec kConfigControls[] = {
    {kNoControlId, GroupBox, "Video Mode Selection", {8, 4, 191, 44}},
    {kVideoModeList, DropDownList, nullptr, {14, 15, 178, 74}, kTabStop},
    {kUseDesktopSettingsBox, CheckBox, "Use Desktop Settings", {14, 32, 87, 10}, kTabStop},
    {kNoControlId, GroupBox, "Sound Control", {8, 50, 191, 43}},
    {kMasterVolumeLabel, StaticText, "Master Volume", {13, 62, 48, 8}},
    {kMasterVolumeTrackbar, Trackbar, nullptr, {68, 61, 128, 13}, kTabStop},
    {kEnableMusicBox, CheckBox, "Enable Music", {14, 76, 59, 11}, kTabStop},
    {kEnableSfxBox, CheckBox, "Enable SFX", {94, 77, 53, 9}, kTabStop},
    {kNoControlId, Picture, nullptr, {207, 5, 128, 89}, kSunken, kConfigPictureBitmap},
    {kNoControlId, GroupBox, "Graphics", {7, 96, 233, 79}},
    {kGammaLabel, StaticText, "Gamma Control: 100%", {13, 110, 70, 8}},
    {kGammaTrackbar, Trackbar, nullptr, {88, 108, 149, 12}, kTabStop},
    {kNoControlId, StaticText, "Fullscreen antialiasing ", {14, 126, 72, 8}},
    {kAntialiasingList, DropDownList, nullptr, {91, 122, 87, 51}, kTabStop},
    {kUseDesktopBox, CheckBox, "Use Desktop as Background", {14, 140, 107, 10}, kTabStop},
    {kUnderwaterBox, CheckBox, "UnderWater Effect", {130, 140, 75, 10}, kTabStop},
    {kBubblesBox, CheckBox, "Bubbles Enable", {14, 157, 68, 9}, kTabStop},
    {kNoControlId, GroupBox, "Misc Options", {245, 96, 96, 79}},
    {kShowFpsBox, CheckBox, "Show FPS", {252, 109, 49, 10}, kTabStop},
    {kShowTimeBox, CheckBox, "Show Time", {252, 125, 52, 10}, kTabStop},
    {kClock24hRadio, RadioButton, "24h style", {263, 136, 44, 10}},
    {kClock12hRadio, RadioButton, "12h style", {263, 147, 44, 10}},
    {kExitOnMouseMoveBox, CheckBox, "Exit on Mouse move", {252, 157, 80, 12}, kTabStop},
    {kNoControlId, GroupBox, "Products", {8, 177, 333, 26}},
    {kNoControlId, StaticText, "Visit our official web-site for more great 3D screensavers", {14, 188, 176, 8}},
    {kVisitButton, PushButton, "Visit...", {214, 185, 59, 13}, kTabStop},
    {kAboutButton, PushButton, "About...", {278, 185, 59, 13}, kTabStop},
    {kRestoreDefaultsButton, PushButton, "Restore Defaults", {12, 235, 78, 13}, kTabStop},
    {IDOK, PushButton, "OK", {214, 235, 59, 13}, kTabStop | kDefaultButton},
    {IDCANCEL, PushButton, "Cancel", {278, 235, 59, 13}, kTabStop},
};

// The centred lines end at 12 + 140 = 152, leaving the column from 160 on to the picture and the
// OK button; a wider line would run under them.
constexpr ControlSpec kAboutControls[] = {
    {kNoControlId, GroupBox, "", {5, 1, 214, 86}},
    {kNoControlId, StaticText, "Oceloft", {37, 13, 98, 8}, kCentered},
    {kNoControlId, StaticText, "A 3D aquarium screen saver", {12, 26, 140, 8}, kCentered},
    {kNoControlId, StaticText, "Fish, tank, paths and music", {12, 40, 140, 8}, kCentered},
    {kNoControlId, StaticText, "made by the Oceloft team", {12, 49, 140, 8}, kCentered},
    {kNoControlId, StaticText, "(c) 2026 The Oceloft team.", {12, 63, 140, 8}, kCentered},
    {kNoControlId, StaticText, "All rights reserved.", {12, 72, 140, 8}, kCentered},
    {kNoControlId, Picture, nullptr, {160, 11, 49, 46}, kBordered, kAboutPictureBitmap},
    {IDOK, PushButton, "OK", {160, 65, 50, 14}, kTabStop | kDefaultButton},
};

}  // namespace

// The title is empty because OpenConfigDialog sets it at run time. The header's extern
// declarations give both constants external linkage, which a namespace-scope const would otherwise
// lack.
const DialogTemplate kConfigDialogTemplate = {kConfigDialogId, "", 350, 255, false, kConfigControls};
const DialogTemplate kAboutDialogTemplate = {kAboutDialogId, "About", 225, 92, true, kAboutControls};
