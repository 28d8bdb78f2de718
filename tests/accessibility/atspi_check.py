#!/usr/bin/python3
"""Checks what a screen reader gets from the running program through AT-SPI.

Usage: atspi_check.py PROGRAM   (run in the program's working directory, on an X
display, with a session D-Bus; scripts/checks/45-accessibility.sh sets that up)

Starts PROGRAM, drives it with the keyboard alone (xdotool) and checks, in the
AT-SPI tree of every window, that each list, text box, drop-down list and button
has a name (a drop-down list its own, not its chosen item's, which is its text);
that no column header is a bare number; that the torch is an image with a name;
that the labels name the lists they stand over; that the control with the keyboard
focus says so; and that the status line announces every stage of a search. Prints
each failure and exits 1 on any.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Roles a user acts on or reads; each needs a name.
NAMED_ROLES = {
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_PAGE_TAB,
}


# A list's column headers, shown or not.
HEADER_ROLES = {
    pyatspi.ROLE_COLUMN_HEADER,
    pyatspi.ROLE_TABLE_COLUMN_HEADER,
}


failures = []
announced = []


def fail(message):
    failures.append(message)
    print("atspi: " + message, file=sys.stderr)


def role_name(role):
    return str(role).removeprefix("ROLE_").replace("_", " ").lower()


def dump(window):
    for node in walk(window):
        print(f"  {node.getRoleName():14} {node.name!r}", file=sys.stderr)


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def frame(app, title):
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window is not None and window.name == title and window.getState().contains(
            pyatspi.STATE_SHOWING
        ):
            return window
    return None


def by_name(window, role, name):
    for node in walk(window):
        if node.getRole() == role and node.name == name:
            return node
    return None


def check_window(window, title, expected):
    """expected: (role, name) pairs that must be in the window."""
    for node in walk(window):
        if node.getRole() in NAMED_ROLES and not node.name.strip():
            fail(f"{title}: a {node.getRoleName()} has no accessible name")
            dump(window)
    for role, name in expected:
        if by_name(window, role, name) is None:
            fail(f"{title}: no {role_name(role)} named {name!r}")
            dump(window)
    for node in walk(window):
        if node.getRole() in HEADER_ROLES and node.name.strip().isdigit():
            fail(f"{title}: a {node.getRoleName()} is named {node.name!r}")
    focused = [node for node in walk(window) if node.getState().contains(pyatspi.STATE_FOCUSED)]
    if not focused:
        fail(f"{title}: no control says it has the keyboard focus")
    return focused


def label_names(window, label_text, target_name):
    label = by_name(window, pyatspi.ROLE_LABEL, label_text)
    if label is None:
        fail(f"no label {label_text!r}")
        return
    targets = [
        target.name
        for relation in label.getRelationSet()
        if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
        for target in (relation.getTarget(i) for i in range(relation.getNTargets()))
    ]
    if target_name not in targets:
        fail(f"label {label_text!r} is the label of {targets}, not of {target_name!r}")


def on_text_inserted(event):
    # The text comes with the event: by the time a listener could ask the label,
    # the search is over and the label shows its last stage.
    if event.source is not None and event.source.getRole() == pyatspi.ROLE_STATUS_BAR:
        announced.append(event.any_data)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "100", *names], check=True)


def pause(seconds):
    """Sleeps while AT-SPI events keep arriving."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(app, title):
    for _ in range(100):
        window = frame(app, title)
        if window is not None:
            pause(0.5)
            return window
        pause(0.1)
    fail(f"the window {title!r} did not appear")
    return None


def wait_gone(app, title):
    for _ in range(100):
        if frame(app, title) is None:
            return
        pause(0.1)
    fail(f"the window {title!r} did not close")


def focus_window(title):
    ids = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{title}$"],
        check=True,
        capture_output=True,
        text=True,
        timeout=20,
    ).stdout.split()
    subprocess.run(["xdotool", "windowfocus", "--sync", ids[0]], check=True)
    pause(0.5)


def run(program):
    process = subprocess.Popen([program])
    try:
        app = None
        for _ in range(100):
            app = application(process.pid)
            if app is not None and frame(app, "Vellicor") is not None:
                break
            pause(0.1)
        else:
            fail("the program did not show its main window on the accessibility bus")
            return
        pyatspi.Registry.registerEventListener(
            on_text_inserted, "object:text-changed:insert"
        )

        main = wait_for(app, "Vellicor")
        focus_window("Vellicor")
        focused = check_window(
            main,
            "main window",
            [
                (pyatspi.ROLE_LABEL, "Directories:"),
                (pyatspi.ROLE_LABEL, "Files:"),
                (pyatspi.ROLE_TEXT, "Current directory"),
                (pyatspi.ROLE_COMBO_BOX, "Drives"),
                (pyatspi.ROLE_COMBO_BOX, "File types"),
                (pyatspi.ROLE_PUSH_BUTTON, "Search for gauges"),
                (pyatspi.ROLE_PUSH_BUTTON, "Exit"),
                (pyatspi.ROLE_STATUS_BAR, "Ready..."),
            ],
        )
        names = {node.name for node in walk(main) if node.getRole() in NAMED_ROLES}
        for name in ("Directories", "Files"):
            if name not in names:
                fail(f"main window: no list named {name!r} (named: {sorted(names)})")
        for node in walk(main):
            if node.getRole() == pyatspi.ROLE_COMBO_BOX and not node.description:
                fail(f"main window: the drop-down list {node.name!r} has no description")
        chosen_filter = by_name(main, pyatspi.ROLE_COMBO_BOX, "File types")
        if chosen_filter is not None:
            shown = chosen_filter.queryText().getText(0, -1)
            if shown != "Panel files (panel.cfg)":
                fail(f"main window: the filter's text is {shown!r}, not its chosen item")
        if "Directories" not in [node.name for node in focused]:
            fail(f"main window: the focus is on {[node.name for node in focused]}, not Directories")
        label_names(main, "Directories:", "Directories")
        label_names(main, "Files:", "Files")

        # The keyboard alone: Tab to the file list, select panel.cfg, search.
        key("Tab", "space")
        pause(0.5)
        key("ctrl+s")
        results = wait_for(app, "Search Results")
        if results is not None:
            check_window(
                results,
                "results window",
                [(pyatspi.ROLE_TEXT, "Gauges found"), (pyatspi.ROLE_PUSH_BUTTON, "Close")],
            )
            key("Return")
            wait_gone(app, "Search Results")
            for _ in range(100):
                if "Ready..." in announced:
                    break
                pause(0.1)
        for stage in ("Searching file...", "Finished searching procedure!", "Ready..."):
            if stage not in announced:
                fail(f"the status line did not announce {stage!r} (announced: {announced})")

        focus_window("Vellicor")
        key("alt+h", "h")
        window = wait_for(app, "Help")
        if window is not None:
            check_window(
                window,
                "help window",
                [(pyatspi.ROLE_TEXT, "Help text"), (pyatspi.ROLE_PUSH_BUTTON, "Close")],
            )
            key("Escape")
            wait_gone(app, "Help")

        focus_window("Vellicor")
        key("alt+h", "a")
        window = wait_for(app, "Quillfen")
        if window is not None:
            check_window(
                window,
                "about window",
                [
                    (pyatspi.ROLE_TEXT, "About text"),
                    (pyatspi.ROLE_IMAGE, "Vellicor logo, a torch"),
                    (pyatspi.ROLE_PUSH_BUTTON, "Close"),
                ],
            )
            key("Escape")
            wait_gone(app, "Quillfen")
    finally:
        process.kill()
        process.wait()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    run(sys.argv[1])
    if failures:
        return 1
    print("atspi: every window names its controls, shows its focus and announces its status")
    return 0


if __name__ == "__main__":
    sys.exit(main())
