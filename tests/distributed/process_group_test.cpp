#include "velmora/distributed/process_group.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <barrier>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

// The ranks of a launch played by threads of this process: each collective operation meets at a
// barrier, as the ranks of a real launch meet in MPI.
class ThreadRanks {
 public:
  explicit ThreadRanks(int size) : slots_(size), meeting_(size) {}

  class Rank final : public ProcessGroup {
   public:
    Rank(ThreadRanks& ranks, int rank) : ranks_(ranks), rank_(rank) {}
    int rank() const noexcept override { return rank_; }
    int size() const noexcept override { return static_cast<int>(ranks_.slots_.size()); }
    std::vector<std::string> gather(const std::string& bytes) override {
      ranks_.slots_[rank_] = bytes;
      ranks_.meeting_.arrive_and_wait();
      std::vector<std::string> gathered = is_root() ? ranks_.slots_ : std::vector<std::string>();
      ranks_.meeting_.arrive_and_wait();
      return gathered;
    }
    std::string broadcast(const std::string& bytes) override {
      if (is_root()) ranks_.slots_[0] = bytes;
      ranks_.meeting_.arrive_and_wait();
      std::string received = ranks_.slots_[0];
      ranks_.meeting_.arrive_and_wait();
      return received;
    }
    void abort() noexcept override { std::terminate(); }

   private:
    ThreadRanks& ranks_;
    int rank_;
  };

  // Runs `body` at every rank on a thread of its own; returns each rank's outcome.
  template <typename Body>
  std::vector<std::string> run(const Body& body) {
    std::vector<std::string> outcomes(slots_.size());
    {
      std::vector<std::jthread> threads;
      threads.reserve(slots_.size());
      for (int r = 0; r < static_cast<int>(slots_.size()); ++r) {
        threads.emplace_back([&, r] {
          Rank rank(*this, r);
          outcomes[r] = body(rank);
        });
      }
    }
    return outcomes;
  }

 private:
  std::vector<std::string> slots_;
  std::barrier<> meeting_;
};

// What gather_step gave one rank: its gathered bytes joined by '|', or the kind of error it threw
// with the error's text.
std::string outcome_of(ProcessGroup& rank, const std::function<std::string()>& step) {
  try {
    std::string joined;
    for (const std::string& bytes : gather_step(rank, step)) joined += bytes + "|";
    return joined;
  } catch (const FailedElsewhere&) {
    return std::string("elsewhere") + (rank.failed_together() ? ", together" : "");
  } catch (const RemoteFailure& error) {
    return std::string("remote: ") + error.what();
  } catch (const ValidationError& error) {
    return std::string("own: ") + error.what();
  }
}

TEST(GatherStep, GathersInRankOrderOrFailsEveryRankWithTheLowestFailure) {
  ThreadRanks ranks(3);
  EXPECT_EQ(
      ranks.run([](ProcessGroup& rank) { return outcome_of(rank, [&] { return fmt::format("r{}", rank.rank()); }); }),
      (std::vector<std::string>{"r0|r1|r2|", "", ""}));

  // Ranks 1 and 2 fail: rank 0 reports rank 1's error as rank 1 would have printed it.
  EXPECT_EQ(ranks.run([](ProcessGroup& rank) {
    return outcome_of(rank, [&]() -> std::string {
      if (rank.rank() > 0) throw ValidationError("Site " + std::to_string(rank.rank()) + " is broken.");
      return "fine";
    });
  }),
            (std::vector<std::string>{"remote: ValidationError: Site 1 is broken.\n", "elsewhere, together",
                                      "elsewhere, together"}));

  // Rank 0's own error comes out unchanged, with its type.
  EXPECT_EQ(
      ranks.run([](ProcessGroup& rank) {
        return outcome_of(rank, [&]() -> std::string {
          if (rank.is_root()) throw ValidationError("Export directory is not empty.");
          return "fine";
        });
      }),
      (std::vector<std::string>{"own: Export directory is not empty.", "elsewhere, together", "elsewhere, together"}));
}

}  // namespace
}  // namespace velmora
