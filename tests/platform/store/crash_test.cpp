// A flushed store must survive its process being killed at any moment, and a
// kill in the middle of a flush must leave either the old or the new state.

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store_fixture.h"

namespace roost {
namespace {

// Runs `body` in a child process, which must end by being killed.
template <class Body>
pid_t Spawn(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(3);  // the body should never get here
  }
  return pid;
}

TEST_F(StoreTest, KilledProcessKeepsExactlyTheFlushedValues) {
  pid_t pid = Spawn([this] {
    PreferenceStore store;
    store.SetWarningSink([](std::string_view) {});
    if (!store.Open(dir_)) _exit(2);
    store.SetInt("Currency", 10);
    store.SetString("PlayerName", "KoKoKo");
    store.SetFloat("volume", 0.25f);
    store.SetString("doomed", "x");
    if (!store.Flush()) _exit(2);
    store.DeleteKey("doomed");
    if (!store.Flush()) _exit(2);
    // Changes after the last flush die with the process.
    store.SetInt("Currency", 99);
    store.SetInt("unflushed", 1);
    store.DeleteKey("PlayerName");
    raise(SIGKILL);
  });
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit " << WEXITSTATUS(status);
  // The flushed data sat in the write-ahead log, not yet in the main file.
  EXPECT_TRUE(std::filesystem::exists(dir_ / (std::string(PreferenceStore::kFileName) + "-wal")));

  auto store = OpenStore();
  ASSERT_TRUE(opened_);
  EXPECT_EQ(store->GetInt("Currency"), 10);
  EXPECT_EQ(store->GetString("PlayerName"), "KoKoKo");
  EXPECT_EQ(store->GetFloat("volume"), 0.25f);
  EXPECT_FALSE(store->HasKey("doomed"));
  EXPECT_FALSE(store->HasKey("unflushed"));
  EXPECT_TRUE(warnings_.empty());
}

// The child flushes counter values in a loop, two keys and long paddings per
// flush, and reports each completed flush through a pipe; the parent kills it
// with SIGKILL at some point. The reopened store must hold the keys of one
// single flush (never a mix), no older than the last one reported.
TEST_F(StoreTest, KillDuringFlushesLeavesOneWholeFlush) {
  const int killAfter[] = {5, 20, 31, 57, 90, 133};
  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = Spawn([&] {
      close(fds[0]);
      PreferenceStore store;
      store.SetWarningSink([](std::string_view) {});
      if (!store.Open(dir_)) _exit(2);
      for (int i = store.GetInt("a") + 1;; ++i) {
        store.SetInt("a", i);
        for (const char* pad : {"pad1", "pad2", "pad3"})
          store.SetString(pad, std::string(4000 + i % 97, static_cast<char>('a' + i % 26)));
        store.SetString("z", std::to_string(i));
        if (!store.Flush()) _exit(2);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    });
    ASSERT_GT(pid, 0);
    close(fds[1]);

    int reported = 0, first = 0, value = 0;
    while (read(fds[0], &value, sizeof value) == sizeof value) {
      if (!first) first = value;
      reported = value;
      if (reported - first + 1 >= killAfter[round]) break;
    }
    ASSERT_GT(reported, 0) << "the child stopped before flushing";
    // A flush takes well under a millisecond; spread the kills across it
    // instead of always striking just after a report.
    std::this_thread::sleep_for(std::chrono::microseconds(61 * round));
    kill(pid, SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);

    auto store = OpenStore();
    ASSERT_TRUE(opened_);
    int a = store->GetInt("a");
    EXPECT_EQ(store->GetString("z"), std::to_string(a));
    for (const char* pad : {"pad1", "pad2", "pad3"})
      EXPECT_EQ(store->GetString(pad), std::string(4000 + a % 97, static_cast<char>('a' + a % 26))) << pad;
    // Every reported flush is there; at most one more finished unreported.
    EXPECT_GE(a, reported);
    EXPECT_LE(a, reported + 1);
    EXPECT_TRUE(warnings_.empty());
  }
}

}  // namespace
}  // namespace roost
