/*
 * Checks the order in which IdleHandlers runs its handlers, and that a handler may change the list
 * during Notify.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/IdleHandlers.h"

namespace duviradi {
namespace {

TEST(IdleHandlersTest, RunInOrderFrontFirst) {
  IdleHandlers idle;
  std::vector<std::string> ran;
  // Only the addresses matter: they are three distinct keys although the values are equal.
  const int a = 0, b = 0, c = 0;
  idle.Add(
      &a, [&] { ran.push_back("a"); }, false);
  idle.Add(
      &b, [&] { ran.push_back("b"); }, false);
  idle.Add(
      &c, [&] { ran.push_back("c"); }, true);
  idle.Notify();
  EXPECT_EQ(ran, (std::vector<std::string>{"c", "a", "b"}));
}

TEST(IdleHandlersTest, HandlerThatRemovesItselfAndOthersLeavesTheRoundWhole) {
  IdleHandlers idle;
  int calls = 0;
  const int self = 0, other = 0;
  idle.Add(
      &self,
      [&] {
        ++calls;
        idle.Remove(&self);
        // The other handler still gets its call in this round, which makes 1 + 1 = 2.
        idle.Remove(&other);
      },
      false);
  idle.Add(
      &other, [&] { ++calls; }, false);
  idle.Notify();
  EXPECT_EQ(calls, 2);  // the round runs on the list as it was
  idle.Notify();
  EXPECT_EQ(calls, 2);  // and both are gone
}

}  // namespace
}  // namespace duviradi
