// The saver's two dialogs as their control tables: the configuration
// dialog (2003) and the About box (235), with the ids of the controls the
// dialog procedures address.
#pragma once

#include "platform/dialog/dialog_template.h"

constexpr INT kConfigDialogId = 2003;
constexpr INT kAboutDialogId = 235;

extern const DialogTemplate kConfigDialogTemplate;
extern const DialogTemplate kAboutDialogTemplate;

// Configuration dialog controls.
constexpr INT kVideoModeList = 1011;
constexpr INT kUseDesktopSettingsBox = 1012;
constexpr INT kMasterVolumeTrackbar = 1020;
constexpr INT kEnableMusicBox = 1021;
constexpr INT kEnableSfxBox = 1022;
constexpr INT kMasterVolumeLabel = 1023;
constexpr INT kShowTimeBox = 1043;
constexpr INT kShowFpsBox = 1044;
constexpr INT kExitOnMouseMoveBox = 1045;
constexpr INT kGammaTrackbar = 1046;
constexpr INT kAntialiasingList = 1047;
constexpr INT kVisitButton = 1061;
constexpr INT kAboutButton = 1062;
constexpr INT kRestoreDefaultsButton = 1063;
constexpr INT kGammaLabel = 1106;
constexpr INT kClock24hRadio = 1110;
constexpr INT kClock12hRadio = 1111;
// the aquarium's own
constexpr INT kBubblesBox = 1112;
constexpr INT kUseDesktopBox = 1117;
constexpr INT kUnderwaterBox = 1118;

// Pictures.
constexpr INT kConfigPictureBitmap = 434;
constexpr INT kAboutPictureBitmap = 437;
