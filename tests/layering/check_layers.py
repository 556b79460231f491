#!/usr/bin/env python3
"""Fails when an include of src/ runs against the layers of the program.

  - the core (every folder but the gui/ folders, ui/, shell/ and app/) includes
    no gui header, and inside the core no folder includes a higher one:
    platform < model < hydraulics < printing < editor, rating, design, gages
    < program (the owner of the program's state, which knows every folder's);
  - the gui folders and ui/ include no shell/ (nor app/);
  - ui/ includes no subsystem's gui/ folder but platform/gui;
  - platform/gui includes no other gui folder (it stands beside ui/) and,
    of the core, only platform: it has no domain;
  - shell/ includes no window of the subsystems editor, rating, design, gages.

Usage: check_layers.py SRC_DIR
"""
import os
import re
import sys

CORE_LEVEL = {"platform": 0, "model": 1, "hydraulics": 2, "printing": 3,
              "editor": 4, "rating": 4, "design": 4, "gages": 4, "program": 5}
SUBSYSTEMS = {"editor", "rating", "design", "gages"}
GUI_TOPS = {"ui", "shell", "app"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def place(path):
    """(top folder, is gui) of a path relative to src/."""
    parts = path.split("/")
    top = parts[0]
    return top, top in GUI_TOPS or "gui" in parts[1:-1]


def crossing(src, inc):
    stop, sgui = place(src)
    itop, igui = place(inc)
    if itop not in CORE_LEVEL and itop not in GUI_TOPS:
        return None  # a header of the same folder or outside src/
    if not sgui:
        if igui:
            return "the core includes a gui header"
        if stop in CORE_LEVEL and CORE_LEVEL[itop] > CORE_LEVEL[stop]:
            return f"{stop} (a lower layer) includes {itop}"
        return None
    if itop in ("shell", "app") and stop not in ("shell", "app"):
        return f"{stop}{'/gui' if stop != 'ui' else ''} includes {itop}/"
    if stop == "ui" and igui and itop not in ("ui", "platform"):
        return "ui/ includes a subsystem's window"
    if stop == "platform" and igui and itop != "platform":
        return "platform/gui includes another gui folder"
    if stop == "platform" and not igui and itop != "platform":
        return f"platform/gui includes {itop}, a core folder above platform"
    if stop == "shell" and igui and itop in SUBSYSTEMS:
        return "shell/ includes a subsystem's window"
    return None


def main():
    src = sys.argv[1]
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = m.group(1)
                    why = crossing(rel, inc)
                    if why is None:
                        continue
                    found.append(f"{rel}:{number}: includes \"{inc}\": {why}")
    for line in found:
        print(line)
    if found:
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
