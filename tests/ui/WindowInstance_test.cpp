#include "ui/WindowInstance.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "support/gui/Eventually.h"

namespace trovalin {
namespace {

// Window classes of the test's own, so no other test's instance is met.
class Kept : public QWidget {
 public:
  using QWidget::QWidget;
};
class MadeByItself : public QWidget {
 public:
  static MadeByItself* Make() {
    ++made;
    return new MadeByItself;
  }
  static inline int made = 0;

 private:
  MadeByItself() = default;
};
enum class Kind { One, Other };
class TwoKinds : public QWidget {
 public:
  using QWidget::QWidget;
};

// Loaded on first use and the same window after; a window deleted by any
// path is never handed out again, and the next use loads a new one.
TEST(WindowInstance, LoadsOnceAndStartsAfreshOnceTheWindowIsGone) {
  QWidget parent;
  EXPECT_EQ(ExistingInstance<Kept>(), nullptr);
  Kept* first = LoadedInstance<Kept>(&parent);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parentWidget(), &parent);
  EXPECT_EQ(LoadedInstance<Kept>(&parent), first);
  EXPECT_EQ(ExistingInstance<Kept>(), first);
  delete first;
  EXPECT_EQ(ExistingInstance<Kept>(), nullptr);
  Kept* second = LoadedInstance<Kept>(nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(second->parentWidget(), nullptr);
  delete second;
}

// A class whose constructor is its own makes the window; it is asked only
// while none is loaded.
TEST(WindowInstance, AClassThatMakesItsWindowIsAskedOnlyWhenNoneIsLoaded) {
  MadeByItself::made = 0;
  MadeByItself* w = LoadedInstance<MadeByItself>([] { return MadeByItself::Make(); });
  EXPECT_EQ(LoadedInstance<MadeByItself>([] { return MadeByItself::Make(); }), w);
  EXPECT_EQ(MadeByItself::made, 1);
  delete w;
  delete LoadedInstance<MadeByItself>([] { return MadeByItself::Make(); });
  EXPECT_EQ(MadeByItself::made, 2);
}

// Each kind of a class keeps its own window.
TEST(WindowInstance, EachKindKeepsAWindowOfItsOwn) {
  TwoKinds* one = LoadedInstance<TwoKinds, Kind::One>(nullptr);
  TwoKinds* other = LoadedInstance<TwoKinds, Kind::Other>(nullptr);
  EXPECT_NE(one, other);
  EXPECT_EQ((ExistingInstance<TwoKinds, Kind::One>()), one);
  UnloadInstance<TwoKinds, Kind::Other>();
  EXPECT_EQ((ExistingInstance<TwoKinds, Kind::Other>()), nullptr);
  EXPECT_EQ((ExistingInstance<TwoKinds, Kind::One>()), one);
  delete one;
}

// Unloading lets go at once, so the next use loads a new window while the old
// one, hidden, waits to be deleted until its handlers have returned.
TEST(WindowInstance, AnUnloadedWindowHidesAtOnceAndTheNextUseLoadsANewOne) {
  QPointer<Kept> old = LoadedInstance<Kept>(nullptr);
  old->show();
  UnloadInstance<Kept>();
  ASSERT_FALSE(old.isNull());
  EXPECT_FALSE(old->isVisible());
  EXPECT_EQ(ExistingInstance<Kept>(), nullptr);
  QPointer<Kept> next = LoadedInstance<Kept>(nullptr);
  EXPECT_NE(next.data(), old.data());
  ASSERT_EVENTUALLY(old.isNull());
  EXPECT_EQ(ExistingInstance<Kept>(), next.data());
  UnloadInstance<Kept>();
  UnloadInstance<Kept>();  // nothing loaded: harmless
  EXPECT_EQ(ExistingInstance<Kept>(), nullptr);
  ASSERT_EVENTUALLY(next.isNull());
}

}  // namespace
}  // namespace trovalin
