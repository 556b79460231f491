// The program itself, as its own main starts it, ending at the first paint of
// its main window. Its main is compiled here under another name (renaming a
// name throughout one source changes nothing else of it).
#include <QApplication>
#include <string>
#include <vector>

#include "FirstPaint.h"

#define main TrovalinMain
#include "app/main.cpp"
#undef main

int main(int argc, char* argv[]) { return TrovalinMain(argc, argv); }
