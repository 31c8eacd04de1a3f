// The platform layers' main-thread queue: delays on the frame clock, order, and other threads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/main_thread_queue.h"
#include "support/engine_fixture.h"

namespace {

using MainThreadQueueTest = EngineFixture;

TEST_F(MainThreadQueueTest, DelayedWorkRunsOnTheFrameClockInPostingOrder) {
  auto& q = engine::MainThreadQueue::Of(engine());
  std::vector<std::string> ran;
  q.After(1.0, [&] { ran.push_back("b"); });
  q.After(0.5, [&] { ran.push_back("a"); });
  q.After(1.0, [&] { ran.push_back("c"); });
  q.Post([&] {
    ran.push_back("now");
    q.Post([&] { ran.push_back("posted from work"); });
  });
  EXPECT_TRUE(ran.empty());  // never inside the call
  Step();
  EXPECT_EQ(ran, std::vector<std::string>{"now"});
  Step();
  EXPECT_EQ(ran.back(), "posted from work");

  // The background stops the clock: nothing falls due however long it lasts.
  engine().SetApplicationPaused(true);
  Step(200);
  EXPECT_EQ(ran.size(), 2u);
  engine().SetApplicationPaused(false);
  StepSeconds(1.1);
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "posted from work", "a", "b", "c"}));
}

TEST_F(MainThreadQueueTest, WorkFromAnotherThreadRunsOnTheMainThread) {
  auto inbox = engine::MainThreadQueue::Of(engine()).inbox();
  bool onMain = false;
  bool ran = false;
  std::thread([inbox, &onMain, &ran] {
    EXPECT_FALSE(engine::MainThreadQueue::IsMainThread());
    inbox->Post([&] {
      ran = true;
      onMain = engine::MainThreadQueue::IsMainThread();
    });
  }).join();
  EXPECT_FALSE(ran);
  Step();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(onMain);
}

}  // namespace
