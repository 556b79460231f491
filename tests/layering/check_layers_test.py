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
    ("hydraulics/Geometry.cpp", "platform/gui/GraphWidget.h"),  # core -> gui
    ("rating/RatingTable.cpp", "ui/FormHelpers.h"),            # core -> ui
    ("model/FlumeFileIO.cpp", "hydraulics/RatingEngine.h"),    # lower core -> higher
    ("hydraulics/RatingTable.cpp", "printing/ReportText.h"),
    ("printing/ReportText.cpp", "rating/RatingTable.h"),
    ("platform/Settings.cpp", "model/Units.h"),
    ("shell/MDIForm1.cpp", "rating/gui/RatingForm.h"),         # shell -> a subsystem's window
    ("shell/Startup.cpp", "gages/gui/WallGageForm.h"),
    ("ui/FormHelpers.cpp", "shell/MDIForm1.h"),                # ui -> shell
    ("ui/WindowHooks.cpp", "editor/gui/FlumeDimsForm.h"),      # ui -> a subsystem's window
    ("printing/gui/PrintServices.cpp", "shell/DocumentCommands.h"),  # gui -> shell
    ("rating/gui/RatingForm.cpp", "shell/MDIForm1.h"),
    ("platform/gui/HelpViewer.cpp", "ui/FormHelpers.h"),
]

ALLOWED = [
    ("model/FlumeFileIO.cpp", "platform/ShellText.h"),         # down a layer
    ("rating/RatingTable.cpp", "hydraulics/RatingTable.h"),
    ("rating/RatingTable.cpp", "design/Evaluation.h"),         # same layer
    ("rating/gui/RatingForm.cpp", "rating/RatingTable.h"),     # a window and its computation
    ("rating/gui/RatingForm.cpp", "ui/WindowHooks.h"),
    ("rating/gui/RatingForm.cpp", "printing/gui/PrintServices.h"),
    ("rating/gui/RatingForm.cpp", "platform/gui/GraphWidget.h"),
    ("ui/HelpCommands.cpp", "platform/gui/HelpViewer.h"),
    ("shell/MDIForm1.cpp", "ui/WindowHooks.h"),
    ("shell/MDIForm1.cpp", "printing/gui/TextPrinter.h"),
    ("shell/Startup.cpp", "shell/MDIForm1.h"),
    ("app/main.cpp", "shell/Startup.h"),
    ("model/FlumeRecord.cpp", "FlumeRecordLayout.h"),          # not a path under src/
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

    # A whole run over a small tree: a crossing fails it and is named.
    with tempfile.TemporaryDirectory() as tree:
        os.makedirs(os.path.join(tree, "ui"))
        with open(os.path.join(tree, "ui", "Bad.cpp"), "w") as f:
            f.write('#include "ui/Bad.h"\n#include "shell/MDIForm1.h"\n')
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
        run = subprocess.run([sys.executable, script, tree], capture_output=True, text=True)
        if run.returncode == 0 or 'ui/Bad.cpp:2: includes "shell/MDIForm1.h"' not in run.stdout:
            failures.append("a run over a tree with a crossing did not fail with its place:\n" + run.stdout)

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
