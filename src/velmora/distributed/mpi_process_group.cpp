// The process group over MPI (Open MPI). MPI calls come from one thread at a time, not always the
// same one (a calculation's thread arena may run the job on one of its threads), hence
// MPI_THREAD_SERIALIZED. Errors keep MPI's default handler, MPI_ERRORS_ARE_FATAL: a broken
// connection or a process that died aborts the whole launch, which leaves no output (rank 0 writes
// only after the last collective step) and never waits for a peer that is gone.

#include <mpi.h>

#include <climits>
#include <stdexcept>

#include "velmora/distributed/process_group.hpp"

namespace velmora {
namespace {

int checked_count(std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(INT_MAX)) {
    throw std::length_error("A message between processes is larger than 2 GiB.");
  }
  return static_cast<int>(bytes);
}

class MpiProcessGroup final : public ProcessGroup {
 public:
  MpiProcessGroup(int& argc, char**& argv) {
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
    if (provided < MPI_THREAD_SERIALIZED && size_ > 1) {
      MPI_Finalize();
      throw std::runtime_error("The MPI library does not support calls from more than one thread.");
    }
  }
  ~MpiProcessGroup() override { MPI_Finalize(); }
  MpiProcessGroup(const MpiProcessGroup&) = delete;
  MpiProcessGroup& operator=(const MpiProcessGroup&) = delete;

  int rank() const noexcept override { return rank_; }
  int size() const noexcept override { return size_; }

  std::vector<std::string> gather(const std::string& bytes) override {
    const int count = checked_count(bytes.size());
    std::vector<int> counts(is_root() ? size_ : 0);
    MPI_Gather(&count, 1, MPI_INT, counts.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
    std::vector<int> offsets(counts.size());
    std::string joined;
    if (is_root()) {
      std::size_t total = 0;
      for (std::size_t r = 0; r < counts.size(); ++r) {
        offsets[r] = checked_count(total);
        total += static_cast<std::size_t>(counts[r]);
      }
      joined.resize(static_cast<std::size_t>(checked_count(total)));
    }
    MPI_Gatherv(bytes.data(), count, MPI_CHAR, joined.data(), counts.data(), offsets.data(), MPI_CHAR, 0,
                MPI_COMM_WORLD);
    std::vector<std::string> parts;
    for (std::size_t r = 0; r < counts.size(); ++r) parts.push_back(joined.substr(offsets[r], counts[r]));
    return parts;
  }

  void abort() noexcept override { MPI_Abort(MPI_COMM_WORLD, 1); }

  std::string broadcast(const std::string& bytes) override {
    int count = is_root() ? checked_count(bytes.size()) : 0;
    MPI_Bcast(&count, 1, MPI_INT, 0, MPI_COMM_WORLD);
    std::string received = is_root() ? bytes : std::string(static_cast<std::size_t>(count), '\0');
    MPI_Bcast(received.data(), count, MPI_CHAR, 0, MPI_COMM_WORLD);
    return received;
  }

 private:
  int rank_ = 0;
  int size_ = 1;
};

}  // namespace

std::unique_ptr<ProcessGroup> join_process_group(int& argc, char**& argv) {
  return std::make_unique<MpiProcessGroup>(argc, argv);
}

}  // namespace velmora
