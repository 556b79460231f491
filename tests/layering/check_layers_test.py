#!/usr/bin/env python3
"""The layer check itself: which includes it refuses, and that a refused one fails the run."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

REFUSED = [
    ("model/FlumeRecord.cpp", "shell/MDIForm1.h"),             # core -> gui
    ("hydraulics/Geometry.cpp", "platform/gui/WmfDevice.h"),  # core -> gui
    ("rating/RatingTable.cpp", "ui/WindowPlacement.h"),        # core -> ui
    ("model/FlumeFileIO.cpp", "hydraulics/RatingEngine.h"),    # lower core -> higher
    ("hydraulics/RatingTable.cpp", "printing/ReportText.h"),
    ("printing/ReportText.cpp", "rating/RatingTable.h"),
    ("platform/Settings.cpp", "model/Units.h"),
    ("shell/MDIForm1.cpp", "rating/gui/RatingForm.h"),         # shell -> a subsystem's window
    ("shell/Startup.cpp", "gages/gui/WallGageForm.h"),
    ("ui/WindowPlacement.cpp", "shell/MDIForm1.h"),            # ui -> shell
    ("ui/WindowHooks.cpp", "editor/gui/FlumeDimsForm.h"),      # ui -> a subsystem's window
    ("printing/gui/PrintServices.cpp", "shell/DocumentCommands.h"),  # gui -> shell
    ("rating/gui/RatingForm.cpp", "shell/MDIForm1.h"),
    ("platform/gui/HelpViewer.cpp", "ui/WindowPlacement.h"),
    ("platform/gui/WmfDevice.cpp", "printing/ReportFiles.h"),    # platform/gui -> core above platform
    ("platform/gui/GraphRenderer.cpp", "model/NumberFormat.h"),
    ("editor/SketchWindow.cpp", "program/ProgramState.h"),     # a subsystem -> the state's owner
    ("program/ProgramState.cpp", "shell/Startup.h"),           # the core's owner -> gui
]

ALLOWED = [
    ("model/FlumeFileIO.cpp", "platform/ShellText.h"),         # down a layer
    ("rating/RatingTable.cpp", "hydraulics/RatingTable.h"),
    ("rating/RatingTable.cpp", "design/Evaluation.h"),         # same layer
    ("rating/gui/RatingForm.cpp", "rating/RatingTable.h"),     # a window and its computation
    ("rating/gui/RatingForm.cpp", "ui/WindowHooks.h"),
    ("rating/gui/RatingForm.cpp", "printing/gui/PrintServices.h"),
    ("rating/gui/RatingForm.cpp", "ui/GraphWidget.h"),
    ("ui/HelpCommands.cpp", "platform/gui/HelpViewer.h"),
    ("ui/GraphRenderer.cpp", "model/NumberFormat.h"),
    ("platform/gui/WmfDevice.cpp", "platform/AtomicFile.h"),
    ("platform/gui/HelpViewer.cpp", "platform/HelpFile.h"),
    ("shell/MDIForm1.cpp", "ui/WindowHooks.h"),
    ("shell/MDIForm1.cpp", "printing/gui/TextPrinter.h"),
    ("shell/Startup.cpp", "shell/MDIForm1.h"),
    ("app/main.cpp", "shell/Startup.h"),
    ("model/FlumeRecord.cpp", "FlumeRecordLayout.h"),          # not a path under src/
    ("program/ProgramState.cpp", "editor/SketchWindow.h"),     # the owner knows every folder's state
    ("shell/ProgramWindowsState.cpp", "program/ProgramState.h"),
]


def main():
    failures = []
    for src, inc in REFUSED:
        if check_layers.crossing(src, inc) is None:
            failures.append(f"not refused: {src} -> {inc}")
    for src, inc in ALLOWED:
        why = check_layers.crossing(src, inc)
        if why is not None:
            failures.append(f"refused ({why}): {src} -> {inc}")

    # Whole runs over a small tree: one whose includes follow the layers passes,
    # and each crossing added to it fails the run and is named with its place.
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

    def write(tree, rel, includes):
        os.makedirs(os.path.dirname(os.path.join(tree, rel)), exist_ok=True)
        with open(os.path.join(tree, rel), "w") as f:
            f.write("".join(f'#include "{inc}"\n' for inc in includes))

    def run(tree):
        return subprocess.run([sys.executable, script, tree], capture_output=True, text=True)

    for bad, inc in [("ui/Bad.cpp", "shell/MDIForm1.h"), ("platform/Bad.cpp", "model/AppState.h")]:
        with tempfile.TemporaryDirectory() as tree:
            write(tree, "platform/Settings.cpp", ["platform/Settings.h", "platform/CheckedMath.h"])
            write(tree, "model/AppSettings.cpp", ["model/AppSettings.h", "platform/Settings.h"])
            write(tree, "ui/Good.cpp", ["ui/Good.h", "ui/GraphWidget.h", "model/AppState.h"])
            clean = run(tree)
            if clean.returncode != 0:
                failures.append("a run over a tree without a crossing failed:\n" + clean.stdout)
            write(tree, bad, [bad.replace(".cpp", ".h"), inc])
            crossed = run(tree)
            if crossed.returncode == 0 or f'{bad}:2: includes "{inc}"' not in crossed.stdout:
                failures.append(f"a run over a tree where {bad} includes {inc} did not fail with its place:\n"
                                + crossed.stdout)

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
