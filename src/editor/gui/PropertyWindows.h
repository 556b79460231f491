#pragma once
// Puts the two flume property dialogs behind the document commands that open
// and unload them.
namespace trovalin {

void RegisterPropertyWindows();

}  // namespace trovalin
