// The session's power events, as the system announces them to windows.
// A suspend is announced on the system D-Bus by the login manager
// (org.freedesktop.login1.Manager's PrepareForSleep, true before the
// machine sleeps, false after it wakes); only a signal from the owner of
// the name org.freedesktop.login1 counts. Without a system bus nothing
// ever arrives. DBUS_SYSTEM_BUS_ADDRESS names another bus (tests).
#pragma once

namespace power_events {

// Starts listening; later calls do nothing.
void Listen();
// Whether a suspend was announced since the last call (never blocks).
bool TakeSuspendAnnouncement();

}  // namespace power_events
