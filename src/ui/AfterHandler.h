#pragma once
// Work that must wait until the event handler on the stack has returned: a
// window may not be deleted or unloaded while one of its own handlers runs.
// The one instance of a window class, which is unloaded this way, is
// ui/WindowInstance.h.
#include <functional>

class QObject;
class QWidget;

namespace trovalin {

// Runs `action` once control is back in the event loop that is running now.
// Unlike a queued call it does not run in a loop that the handler itself starts
// later (a message box, a dialog, processEvents from either), however deep the
// handler is. Before the event loop starts it runs when the first loop runs.
void RunAfterHandlerReturns(std::function<void()> action);

// Deletes `object` once control is back in the outermost event loop, where
// no handler of any window is on the stack; unlike deleteLater, never inside
// a dialog that a handler of the object still waits on, nor inside one that
// is the object's child.
void DeleteAfterHandlerReturns(QObject* object);

// Unloads a window: it hides at once (a modal one leaves its exec) and is
// deleted as DeleteAfterHandlerReturns deletes.
void UnloadWindow(QWidget* window);

}  // namespace trovalin
