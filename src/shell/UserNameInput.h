#pragma once
// Options "User &Name": an input box centred on the window it is asked from
// asks for the name printed in report headers; an empty answer or Cancel keeps
// the old one (App().UserName).
class QWidget;

namespace trovalin {

void AskUserName(QWidget* parent = nullptr);

}  // namespace trovalin
