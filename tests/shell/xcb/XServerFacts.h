#pragma once
// What the X server and the window manager hold of the program's windows, read
// over a connection of the test's own: whether a window is mapped, whether
// the window manager keeps it above the others, which window has the input
// focus, the stacking order; and keys typed as on the keyboard (the XTEST
// extension), which go where the server's input focus is.
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "support/gui/Eventually.h"
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace trovalin::test {

class XServerFacts {
 public:
  XServerFacts() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_) != 0) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~XServerFacts() { xcb_disconnect(c_); }
  XServerFacts(const XServerFacts&) = delete;
  XServerFacts& operator=(const XServerFacts&) = delete;
  bool Connected() const { return xcb_connection_has_error(c_) == 0 && root_ != 0; }

  // The X window a widget's window has now. Qt makes a new one when a window
  // shown again has changed its layer (stays on top) while hidden, and the
  // widget's own winId() still gives the old one.
  static WId IdOf(const QWidget* w) {
    const QWindow* native = w->windowHandle();
    return native != nullptr ? native->winId() : w->winId();
  }

  // Mapped, with every window above it (the manager's frame): on the screen.
  bool Viewable(WId w) const {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, Id(w)), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  // The window manager's WM_STATE of the window is NormalState (neither
  // withdrawn nor iconic).
  bool NormalState(WId w) const {
    const std::vector<uint32_t> state = Property(w, Atom("WM_STATE"), Atom("WM_STATE"));
    return !state.empty() && state.front() == 1;
  }
  // The window manager keeps the window in its layer above the normal windows.
  bool KeptAbove(WId w) const {
    const xcb_atom_t above = Atom("_NET_WM_STATE_ABOVE");
    for (uint32_t a : Property(w, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
      if (a == above) return true;
    return false;
  }
  WId InputFocus() const {
    Reply<xcb_get_input_focus_reply_t> f(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    return f ? f->focus : 0;
  }
  // The managed windows from the bottom up, as the window manager stacks them.
  QList<WId> Stacking() const {
    QList<WId> ids;
    for (uint32_t w : Property(root_, Atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)) ids << w;
    return ids;
  }
  bool StackedAbove(WId upper, WId lower) const {
    const QList<WId> ids = Stacking();
    const qsizetype u = ids.indexOf(upper), l = ids.indexOf(lower);
    return u >= 0 && l >= 0 && u > l;
  }

  // Where the window stands with the window manager's frame around it: the
  // place and size of the frame window (the window's ancestor just below the
  // root), border included, as the server has them; the window itself where
  // nothing frames it.
  QRect FramedGeometry(WId w) const {
    xcb_window_t top = Id(w);
    for (;;) {
      Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr));
      if (!tree || tree->parent == root_ || tree->parent == XCB_NONE) break;
      top = tree->parent;
    }
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, top), nullptr));
    Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, top, root_, 0, 0), nullptr));
    if (!g || !at) return {};
    const int border = g->border_width;
    return QRect(at->dst_x - border, at->dst_y - border, g->width + 2 * border, g->height + 2 * border);
  }
  // The area the window manager leaves to windows (_NET_WORKAREA of the
  // first desktop), else the whole screen.
  QRect WorkArea() const {
    const std::vector<uint32_t> area = Property(root_, Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    if (area.size() >= 4) {
      return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                   static_cast<int>(area[3]));
    }
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, root_), nullptr));
    return g ? QRect(0, 0, g->width, g->height) : QRect();
  }

  // Presses the keys (key syms, such as 0xff0d Return, 0xffe9 Alt_L, 'n') in
  // order and lets them go in the reverse order, as fingers do.
  bool Type(std::initializer_list<uint32_t> keySyms) {
    std::vector<xcb_keycode_t> codes;
    for (uint32_t sym : keySyms) {
      const xcb_keycode_t code = KeyCode(sym);
      if (code == 0) return false;
      codes.push_back(code);
    }
    for (xcb_keycode_t code : codes) xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
      xcb_test_fake_input(c_, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
    return true;
  }

  // Moves the pointer to `global` (screen pixels) and clicks the button
  // there (1 the left, 3 the right), as the hand on the mouse does.
  bool Click(QPoint global, uint8_t button = 1) {
    if (!Connected()) return false;
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(global.x()),
                        static_cast<int16_t>(global.y()), 0);
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
    return true;
  }
  // Asks the window manager to close the window, as its close box does (the
  // manager then sends the window WM_DELETE_WINDOW).
  bool AskToClose(WId w) {
    if (!Connected()) return false;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = Id(w);
    ask.type = Atom("_NET_CLOSE_WINDOW");
    ask.data.data32[0] = XCB_CURRENT_TIME;
    ask.data.data32[1] = 2;  // asked by the user, through the manager's own controls
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c_);
    return true;
  }

  // Clicks the menu bar's menu and then its item with the real mouse; the
  // item only when the menu came up.
  void ClickMenuItem(QMainWindow& window, QMenu* menu, QAction* item) {
    QMenuBar* bar = window.menuBar();
    Click(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()));
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, kEventuallyMs)) return;
    if (!WindowManagerCaughtUp()) return;
    Click(menu->mapToGlobal(menu->actionGeometry(item).center()));
  }

  // Waits, at most `ms` milliseconds, until the window manager has dealt with
  // all that the program asked of the window system so far (a request sent on
  // the program's own connection, after the others, that the manager answers
  // by a property of a window of ours). False when it did not answer.
  bool WindowManagerCaughtUp(int ms = kEventuallyMs) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || !Connected()) return false;
    if (probe_ == 0) {
      probe_ = xcb_generate_id(c_);
      const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_create_window(c_, XCB_COPY_FROM_PARENT, probe_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
      xcb_flush(c_);
    }
    const xcb_atom_t extents = Atom("_NET_FRAME_EXTENTS");
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = probe_;
    ask.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_connection_t* program = x11->connection();
    xcb_send_event(program, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(program);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        const bool answer = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                            reinterpret_cast<xcb_property_notify_event_t*>(e)->window == probe_ &&
                            reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == extents;
        std::free(e);
        if (answer) return true;
      }
      const int left = ms - static_cast<int>(clock.elapsed());
      if (left <= 0) return false;
      pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
      ::poll(&p, 1, left);
    }
  }

 private:
  template <class T>
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  template <class T>
  using Reply = std::unique_ptr<T, Free<T>>;

  static xcb_window_t Id(WId w) { return static_cast<xcb_window_t>(w); }

  xcb_atom_t Atom(const char* name) const {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }

  std::vector<uint32_t> Property(WId w, xcb_atom_t name, xcb_atom_t type) const {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, Id(w), name, type, 0, 1024), nullptr));
    if (!r || r->format != 32) return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
  }

  xcb_keycode_t KeyCode(uint32_t sym) const {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> m(xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
    if (!m) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(m.get());
    for (int i = 0; i < count; ++i) {
      for (int j = 0; j < m->keysyms_per_keycode; ++j) {
        if (syms[i * m->keysyms_per_keycode + j] == sym) return static_cast<xcb_keycode_t>(setup->min_keycode + i);
      }
    }
    return 0;
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_window_t probe_ = 0;
};

}  // namespace trovalin::test
