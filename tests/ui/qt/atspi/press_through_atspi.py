#!/usr/bin/python3
"""The Qt window as a screen reader sees it, through the real AT-SPI bus.

Starts a virtual display, a private session bus and the accessibility bus
of its own, then the program (the test build with its script) three times:
locked, where the main window must be announced as a frame and the six
buttons, which lie under the password bar, must not be reported as showing;
with the help window open, which must be announced as a dialog; and
unlocked with a folder listed, where it reads the tree, presses СКРЫТЬ
through its action and waits for the folder to be hidden. Everything it
starts it stops again by process id.

usage: press_through_atspi.py HOOKED_PROGRAM
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE_SECONDS = 30
BUTTONS = ["СОХРАНИТЬ", "УДАЛИТЬ", "ПОКАЗАТЬ", "СКРЫТЬ", "ОТМЕНИТЬ", "ОТКРЫТЬ"]
HIDDEN_TAG = "  ПАПКА СКРЫТА"


def wait_for(what, condition):
    """The condition's first true answer, polled until the deadline."""
    deadline = time.monotonic() + DEADLINE_SECONDS
    while True:
        answer = condition()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise AssertionError("never happened: " + what)
        time.sleep(0.05)


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Buses:
    """A virtual display, a session bus and an accessibility bus of the
    test's own: Qt bridges to AT-SPI on the X11 platform only."""

    def __init__(self, work):
        self.processes = []
        read_end, write_end = os.pipe()
        display = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                   pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        self.processes.append(display)
        os.close(write_end)
        with os.fdopen(read_end) as answer:
            number = answer.readline().strip()
        if not number:
            raise AssertionError("the virtual display did not start")
        os.environ["DISPLAY"] = ":" + number
        session = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, text=True)
        self.processes.append(session)
        address = session.stdout.readline().strip()
        if not address:
            raise AssertionError("the session bus gave no address")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["XDG_RUNTIME_DIR"] = work
        self.processes.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))

    def close(self):
        for process in reversed(self.processes):
            stop(process)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def find_all(accessible, wanted):
    found = [accessible] if wanted(accessible) else []
    for child in children(accessible):
        if child is not None:
            found += find_all(child, wanted)
    return found


class Program:
    """The hooked program in the work folder, once it has said it is ready."""

    def __init__(self, hooked, work, folder, stop_at):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.process = subprocess.Popen([hooked, "secret", folder, stop_at], cwd=work,
                                        env=environment, stdout=subprocess.PIPE, text=True)
        said = self.process.stdout.readline().strip()
        if said != "ready":
            raise AssertionError("the program said: " + repr(said))

    def application(self, pyatspi):
        """The program's application in the accessibility tree."""
        def ours():
            for application in children(pyatspi.Registry.getDesktop(0)):
                try:
                    if application is not None and application.get_process_id() == self.process.pid:
                        return application
                except Exception:
                    pass  # an application that went away meanwhile
            return None
        return wait_for("the program in the accessibility tree", ours)

    def close(self):
        stop(self.process)


def showing(pyatspi, accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def named(pyatspi, role, name):
    return lambda accessible: accessible.getRole() == role and accessible.name == name


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names and "press" not in names:
        raise AssertionError("no press action, only " + repr(names))
    index = names.index("Press") if "Press" in names else names.index("press")
    if not action.doAction(index):
        raise AssertionError("the press was refused")


def windows_of(application):
    return [window for window in children(application) if window is not None]


def check_locked(pyatspi, hooked, work, folder):
    program = Program(hooked, work, folder, "--locked")
    try:
        window = program.application(pyatspi)
        main = wait_for("the main window", lambda: windows_of(window) or None)
        if [w.getRole() for w in main] != [pyatspi.ROLE_FRAME]:
            raise AssertionError("the main window is announced as " + repr([w.getRoleName() for w in main])
                                 + ", not as one frame")
        button = lambda name: wait_for("the button " + name, lambda: find_all(
            window, named(pyatspi, pyatspi.ROLE_PUSH_BUTTON, name)))[0]
        for name in BUTTONS:
            if showing(pyatspi, button(name)):
                raise AssertionError(name + " is reported as showing under the password bar")
        if not showing(pyatspi, button("Открыть")):
            raise AssertionError("the login button is not reported as showing")
    finally:
        program.close()


def check_help_window(pyatspi, hooked, work, folder):
    program = Program(hooked, work, folder, "--help-window")
    try:
        application = program.application(pyatspi)
        shown = wait_for("the help window beside the main one",
                         lambda: windows_of(application) if len(windows_of(application)) >= 2 else None)
        roles = sorted(w.getRoleName() for w in shown)
        if roles != sorted(["frame", "dialog"]):
            raise AssertionError("the main and the help window are announced as " + repr(roles)
                                 + ", not as a frame and a dialog")
        dialog = [w for w in shown if w.getRole() == pyatspi.ROLE_DIALOG][0]
        if not dialog.name:
            raise AssertionError("the help window has no name")
    finally:
        program.close()


def check_hide_pressed(pyatspi, hooked, work, folder):
    program = Program(hooked, work, folder, "--leave-shown")
    try:
        window = program.application(pyatspi)
        buttons = wait_for("six buttons", lambda: [
            found for found in find_all(window, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
            if found.name in BUTTONS] or None)
        if sorted(b.name for b in buttons) != sorted(BUTTONS):
            raise AssertionError("buttons found: " + repr([b.name for b in buttons]))
        for found in buttons:
            if not showing(pyatspi, found):
                raise AssertionError(found.name + " is not reported as showing once unlocked")
            if not found.description:
                raise AssertionError(found.name + " has no description")
        panels = find_all(window, lambda a: a.getRole() == pyatspi.ROLE_PANEL)
        if len([p for p in panels if any(c.name in BUTTONS for c in children(p))]) != 1:
            raise AssertionError("the button bar is not announced as a panel")
        press([b for b in buttons if b.name == "СКРЫТЬ"][0])

        def line_hidden():
            items = find_all(window, lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM)
            return any(item.name == folder + HIDDEN_TAG for item in items)
        wait_for("the line tagged hidden", line_hidden)
        with open(os.path.join(work, ".hidden"), encoding="utf-8") as listed:
            if os.path.basename(folder) not in listed.read().split("\n"):
                raise AssertionError("the folder is not in its folder's .hidden")
    finally:
        program.close()


def main():
    hooked = sys.argv[1]
    work = tempfile.mkdtemp(prefix="deduvuvu-atspi.")
    buses = None
    try:
        buses = Buses(work)
        import pyatspi  # after the buses: it connects to them as it loads
        folder = os.path.join(work, "Личная папка")
        os.mkdir(folder)
        locked = os.path.join(work, "locked")
        os.mkdir(locked)
        check_locked(pyatspi, hooked, locked, folder)
        check_help_window(pyatspi, hooked, locked, folder)
        check_hide_pressed(pyatspi, hooked, work, folder)
        print("1 passed, 0 failed")
        return 0
    except AssertionError as failure:
        print("FAIL: " + str(failure))
        print("0 passed, 1 failed")
        return 1
    finally:
        if buses:
            buses.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
