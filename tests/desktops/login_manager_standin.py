#!/usr/bin/python3
"""Plays the login manager on a private system bus: takes the name
org.freedesktop.login1 and announces a sleep (true) or a wake (false) with
org.freedesktop.login1.Manager's PrepareForSleep, then leaves.

    login_manager_standin.py true|false

The bus is the one DBUS_SYSTEM_BUS_ADDRESS names."""
import sys

from gi.repository import Gio, GLib

sleeping = sys.argv[1] == "true"
bus = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)
reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                      GLib.Variant("(su)", ("org.freedesktop.login1", 4)), GLib.VariantType("(u)"),
                      Gio.DBusCallFlags.NONE, 10000, None)
if reply.unpack()[0] != 1:  # DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER
    sys.exit("could not own org.freedesktop.login1")
bus.emit_signal(None, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                GLib.Variant("(b)", (sleeping,)))
bus.flush_sync(None)
