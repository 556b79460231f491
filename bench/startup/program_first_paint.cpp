// The program itself, as its own main starts it, ending at the first paint of
// its main window. Its includes come first, so that only its own main is
// renamed.
#include <QApplication>
#include <string>
#include <vector>

#include "shell/Startup.h"
#include "ui/AccessKeys.h"
#include "ui/FormHelpers.h"

#include "FirstPaint.h"

#define main TrovalinMain
#include "app/main.cpp"
#undef main

int main(int argc, char* argv[]) { return TrovalinMain(argc, argv); }
