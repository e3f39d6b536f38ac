#!/usr/bin/env python3
"""A screen reader's share of a run: runs a command (run_window_bench --here
on xcb) with Qt's accessibility on, listens on the session's AT-SPI bus to the
events a screen reader follows, and meanwhile asks the desktop for the
program every 100 ms, as an assistive tool looks for the window it reads.
Prints what it heard and how long the program was out of reach.

Usage: atspi_listener.py COMMAND [ARGS...], on a session bus of its own
(dbus-run-session). Exit code 77 when python3-pyatspi is missing.
"""

import os
import subprocess
import sys
import time

EVENTS = (
    "object:property-change:accessible-name",
    "object:state-changed",
    "object:text-changed",
    "object:children-changed",
    "object:active-descendant-changed",
    "object:selection-changed",
    "focus:",
)


def main():
    try:
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        import pyatspi
    except (ImportError, ValueError):
        print("AT-SPI listener skipped: python3-pyatspi is missing (apt-get install python3-pyatspi at-spi2-core)")
        return 77

    # A call the program does not answer within a second counts as out of reach.
    Atspi.set_timeout(1000, 1000)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    child = subprocess.Popen(sys.argv[1:], env=env)

    heard = {"events": 0, "first": None, "last": None}
    reach = {"probes": 0, "missed": 0, "last_seen": None, "longest_gap": 0.0, "slowest": 0.0, "found": False}

    def on_event(event):
        now = time.monotonic()
        heard["events"] += 1
        heard["first"] = heard["first"] or now
        heard["last"] = now

    def probe():
        started = time.monotonic()
        seen = False
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == child.pid:
                    seen = bool(app.name) or app.childCount > 0
                    break
        except Exception:  # the program did not answer in time
            seen = False
        now = time.monotonic()
        reach["probes"] += 1
        reach["slowest"] = max(reach["slowest"], now - started)
        if seen:
            if reach["found"] and reach["last_seen"] is not None:
                reach["longest_gap"] = max(reach["longest_gap"], now - reach["last_seen"])
            reach["found"] = True
            reach["last_seen"] = now
        elif reach["found"]:
            reach["missed"] += 1
        return child.poll() is None

    def ended(*_):
        pyatspi.Registry.stop()
        return False

    for name in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, name)
    GLib.timeout_add(100, probe)
    GLib.child_watch_add(GLib.PRIORITY_DEFAULT, child.pid, ended)
    pyatspi.Registry.start()
    code = child.wait()

    span = (heard["last"] - heard["first"]) if heard["events"] > 1 else 0.0
    print("AT-SPI events heard by the listener:             %10d (%.0f a second while they came)"
          % (heard["events"], heard["events"] / span if span > 0 else 0.0))
    if reach["found"]:
        print("the program on the accessibility desktop:        %d of %d probes missed it; longest gap %.2f s, "
              "slowest answer %.2f s (target: never missed)"
              % (reach["missed"], reach["probes"], reach["longest_gap"], reach["slowest"]))
    else:
        print("the program on the accessibility desktop:        never found (%d probes)" % reach["probes"])
    return code


if __name__ == "__main__":
    sys.exit(main())
