#pragma once
// Options "User &Name": an input box near the top-left corner of the screen
// asks for the name printed in report headers; an empty answer or Cancel keeps
// the old one (App().UserName).
class QWidget;

namespace trovalin {

void AskUserName(QWidget* parent = nullptr);

}  // namespace trovalin
