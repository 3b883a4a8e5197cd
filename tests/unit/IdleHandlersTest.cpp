#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/IdleHandlers.h"

namespace duviradi {
namespace {

TEST(IdleHandlersTest, RunInOrderFrontFirstEachToldItIsDone) {
  IdleHandlers idle;
  std::vector<std::string> ran;
  const int a = 0, b = 0, c = 0;
  idle.Add(
      &a, [&](bool& done) { ran.push_back(done ? "a" : "a not done"); }, false);
  idle.Add(
      &b, [&](bool& done) { ran.push_back(done ? "b" : "b not done"); }, false);
  idle.Add(
      &c, [&](bool& done) { ran.push_back(done ? "c" : "c not done"); }, true);
  idle.Notify();
  EXPECT_EQ(ran, (std::vector<std::string>{"c", "a", "b"}));
}

TEST(IdleHandlersTest, HandlerThatRemovesItselfAndOthersLeavesTheRoundWhole) {
  IdleHandlers idle;
  int calls = 0;
  const int self = 0, other = 0;
  idle.Add(
      &self,
      [&](bool&) {
        ++calls;
        idle.Remove(&self);
        idle.Remove(&other);
      },
      false);
  idle.Add(
      &other, [&](bool&) { ++calls; }, false);
  EXPECT_TRUE(idle.Has(&self));
  idle.Notify();
  EXPECT_EQ(calls, 2);  // the round runs on the list as it was
  EXPECT_FALSE(idle.Has(&self));
  EXPECT_FALSE(idle.Has(&other));
  idle.Notify();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace duviradi
