#!/usr/bin/env python3
"""The program on a real X server under a window manager (openbox), as a
screen reader and a desktop test tool meet it: through AT-SPI, on a private
session bus.

It reads the tape and the program table after typing on them with real keys,
reads the status bar, and checks what the window manager offers for the
About box and the memory window: no minimise and no maximise, and minimising
the memory window never takes the main window off the screen.

Usage: desktop_test.py PROGRAM. Exit code 77 (skipped) only when the tools
the test needs are missing from the machine.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
TOOLS = ("Xvfb", "openbox", "dbus-run-session", "xprop", "xdotool")

failures = []
passes = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    (passes if condition else failures).append(what)
    return condition


def wait_for(probe, seconds=15.0, step=0.1):
    """Polls until probe() gives something true; returns it, or None."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(step)


# The X side: windows, their window manager's state, keys and clicks ------------

def xprop(*args):
    return subprocess.run(["xprop", *args], capture_output=True, text=True, timeout=10).stdout


def client_windows():
    """The managed windows, id to title, from the window manager's list."""
    ids = re.findall(r"0x[0-9a-f]+", xprop("-root", "_NET_CLIENT_LIST"))
    windows = {}
    for wid in ids:
        title = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', xprop("-id", wid, "_NET_WM_NAME"))
        windows[wid] = title.group(1) if title else ""
    return windows


def window_titled(title):
    for wid, name in client_windows().items():
        if name == title:
            return wid
    return None


def allowed_actions(wid):
    return set(re.findall(r"_NET_WM_ACTION_[A-Z_]+", xprop("-id", wid, "_NET_WM_ALLOWED_ACTIONS")))


def wm_state(wid):
    state = re.search(r"window state: (\w+)", xprop("-id", wid, "WM_STATE"))
    return state.group(1) if state else ""


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=10)


def click_at(x, y):
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "1")


# The AT-SPI side ---------------------------------------------------------------

def find(root, predicate, depth=12):
    """The first descendant for which predicate holds, breadth first. Tables
    are not entered: a tape has thousands of cells."""
    import pyatspi

    level = [root]
    for _ in range(depth):
        following = []
        for node in level:
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is None:
                    continue
                if predicate(child):
                    return child
                if child.getRole() != pyatspi.ROLE_TABLE:
                    following.append(child)
        level = following
    return None


def showing(node):
    import pyatspi

    return node.getState().contains(pyatspi.STATE_SHOWING)


def named(role, name):
    return lambda node: node.getRole() == role and node.name == name


def press(node):
    action = node.queryAction()
    action.doAction(0)


def click_cell(cell):
    import pyatspi

    x, y, w, h = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    click_at(x + w // 2, y + h // 2)


def inside(program):
    """Runs on the private session bus with DISPLAY set."""
    import pyatspi

    openbox_log = tempfile.TemporaryFile(mode="w+")
    openbox = subprocess.Popen(["openbox", "--sm-disable"], stdout=openbox_log, stderr=subprocess.STDOUT)
    if not wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in xprop("-root", "_NET_SUPPORTING_WM_CHECK")):
        openbox_log.seek(0)
        xvfb = os.environ.get("TM_XVFB_PID", "")
        print("FAIL  the window manager did not start (openbox %s: %s; the X server %s)"
              % ("still running" if openbox.poll() is None else "exited with %s" % openbox.returncode,
                 openbox_log.read().strip() or "no output",
                 "still runs" if xvfb and os.path.exists("/proc/" + xvfb) else "has gone"))
        return 1
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    turing = subprocess.Popen([program], env=env)
    try:
        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == turing.pid:
                    return app
            return None

        app = wait_for(application, 30)
        if not check(app is not None, "the program shows on the accessibility bus"):
            return 1
        main = wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_FRAME and showing(n)
                                     and n.name.startswith("Машина Тьюринга"), 1))
        if not check(main is not None, "its main window is there"):
            return 1
        main_window = wait_for(lambda: window_titled(main.name))
        check(main_window is not None, "the window manager manages the main window")

        # The tape: type a symbol into the cell numbered 4 and read it back.
        tape = find(main, named(pyatspi.ROLE_TABLE, "Информационная лента"))
        if check(tape is not None, "the tape is a table named \"Информационная лента\""):
            cells = tape.queryTable()
            check(cells.nRows == 1 and cells.nColumns == 999, "the tape has one row of 999 cells")
            click_cell(cells.getAccessibleAt(0, 3))
            xdotool("type", "--delay", "50", "1")
            check(wait_for(lambda: cells.getAccessibleAt(0, 3).name == "1", 5) is not None,
                  "the typed symbol reads back from the tape's cell")
            check(cells.getColumnHeader(3).name == "4", "the cell's column header is its number, 4")
            state = cells.getAccessibleAt(0, 3).getState()
            check(state.contains(pyatspi.STATE_SELECTED) and state.contains(pyatspi.STATE_FOCUSED),
                  "the current cell is selected and focused")
        else:
            # Typed all the same, so that the memory holds a tape below.
            tape_label = find(main, named(pyatspi.ROLE_LABEL, "Информационная лента:"))
            x, y, w, h = tape_label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            click_at(x + 100, y + h + 30)
            xdotool("type", "1")
        panels = find(main, lambda n: n.getRole() == pyatspi.ROLE_STATUS_BAR)
        texts = [panels.getChildAtIndex(i).name for i in range(panels.childCount)] if panels else []
        check("мин 4" in texts and "макс 4" in texts, "the status bar reads \"мин 4\" and \"макс 4\": %s" % texts)

        # The program table: a command typed in, read as the table draws it.
        table = find(main, named(pyatspi.ROLE_TABLE, "Программа"))
        if check(table is not None, "the program table is a table named \"Программа\""):
            commands = table.queryTable()
            click_cell(commands.getAccessibleAt(0, 1))
            xdotool("type", "--delay", "50", "1>2")
            xdotool("key", "Return")
            check(wait_for(lambda: commands.getAccessibleAt(0, 1).name == "1 > Q2", 5) is not None,
                  "the command reads \"1 > Q2\", as drawn")
            check(commands.getColumnHeader(1).name == "Q1" and commands.getRowHeader(0).name == "0",
                  "its headers are the state Q1 and the symbol 0")
            # A stop mark, which only the cell's red shows, is said as its description.
            mark = find(main, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                        "Поставить остановочную метку" in (n.name, n.description))
            if check(mark is not None, "the stop mark's button"):
                # The command's cell is still the current one, the table in focus.
                press(mark)
                check(wait_for(lambda: commands.getAccessibleAt(0, 1).description == "остановочная метка", 5)
                      is not None, "the marked command's description is \"остановочная метка\"")
                press(mark)

        for name in ("Новая машина", "Открыть", "Сохранить"):
            check(find(main, named(pyatspi.ROLE_PUSH_BUTTON, name)) is not None, "a button named \"%s\"" % name)

        # The About box: a title and no minimise, maximise or working close.
        about_item = find(main, named(pyatspi.ROLE_MENU_ITEM, "О программе"))
        if check(about_item is not None, "the menu item \"О программе\""):
            press(about_item)
            about = wait_for(lambda: window_titled("О программе"))
            if check(about is not None, "the About box comes up"):
                actions = allowed_actions(about)
                check("_NET_WM_ACTION_MINIMIZE" not in actions, "the About box cannot be minimised")
                check("_NET_WM_ACTION_MAXIMIZE_HORZ" not in actions, "the About box cannot be maximised")
                xdotool("windowactivate", "--sync", about)
                xdotool("key", "--clearmodifiers", "alt+F4")
                time.sleep(0.5)
                check(window_titled("О программе") is not None, "the window manager's close leaves it open")
                close = wait_for(lambda: find(app, named(pyatspi.ROLE_PUSH_BUTTON, "Закрыть")))
                if check(close is not None, "its button \"Закрыть\""):
                    press(close)
                    check(wait_for(lambda: window_titled("О программе") is None, 5) is not None,
                          "\"Закрыть\" closes it")

        # The memory window: store the tape, show it, try to minimise it.
        def tool_button(hint):
            return find(main, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                        (n.name == hint or n.description == hint))

        store, show = tool_button("Запомнить ленту"), tool_button("Посмотреть ленту в буфере")
        if check(store is not None and show is not None, "the buttons of the tape memory"):
            press(store)
            press(show)
            memory = wait_for(lambda: window_titled("Информационная лента (память)"))
            if check(memory is not None, "the memory window comes up"):
                memory_tape = wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE and showing(n)
                                                    and n.name == "Информационная лента (память)"))
                check(memory_tape is not None and memory_tape.queryTable().getAccessibleAt(0, 3).name == "1",
                      "the memory window's tape reads the stored symbol")
                actions = allowed_actions(memory)
                check("_NET_WM_ACTION_MINIMIZE" not in actions, "the memory window cannot be minimised")
                check("_NET_WM_ACTION_CLOSE" in actions, "the memory window can be closed")
                xdotool("windowminimize", memory)
                time.sleep(0.7)
                check(wm_state(main_window) == "Normal", "the main window stays on the screen")

        # The machine has been typed on: closing the window asks about it
        # first. The window manager's close is used rather than the menu's
        # "Выход", whose action would not return over the bus while the
        # question is open.
        check(find(main, named(pyatspi.ROLE_MENU_ITEM, "Выход")) is not None, "the menu item \"Выход\"")
        xdotool("windowactivate", "--sync", main_window)
        xdotool("key", "--clearmodifiers", "alt+F4")
        dont_save = wait_for(lambda: find(app, named(pyatspi.ROLE_PUSH_BUTTON, "Не сохранять")))
        if check(dont_save is not None, "closing a changed machine asks about it"):
            # A press that reaches the box before it takes input is lost on a
            # busy machine: press again while the box is still there.
            for _ in range(10):
                try:
                    press(dont_save)
                except Exception:
                    pass
                if wait_for(lambda: turing.poll() is not None, 3) is not None:
                    break
                dont_save = find(app, named(pyatspi.ROLE_PUSH_BUTTON, "Не сохранять")) or dont_save
        check(wait_for(lambda: turing.poll() is not None, 10) is not None, "\"Не сохранять\" ends the program")
    finally:
        if turing.poll() is None:
            turing.kill()
        turing.wait()
        openbox.terminate()
        openbox.wait()
    print("%d passed, %d failed" % (len(passes), len(failures)))
    return 1 if failures else 0


def main():
    program = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 2 and sys.argv[2] == "--inside":
        return inside(program)
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("python3-pyatspi")
    if missing:
        print("skipped: this machine lacks " + ", ".join(missing) + " (scripts/deps.sh installs them)")
        return SKIPPED

    # A display of its own, on a number the X server picks.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            print("FAIL  Xvfb did not start")
            return 1
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DBUS_", "AT_SPI", "QT_"))}
        env["DISPLAY"] = ":" + display
        env["TM_XVFB_PID"] = str(xvfb.pid)
        with tempfile.TemporaryDirectory() as runtime:
            env["XDG_RUNTIME_DIR"] = runtime  # made 0700, as the desktop's is
            run = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), program,
                                  "--inside"], env=env, timeout=240)
        return run.returncode
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
