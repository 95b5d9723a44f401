#!/usr/bin/env bash
# The 10,000-site map job of bench/data (a 100 x 100 grid over the example area sources, PGA at 475
# years; job_map_bench.cpp times it in one process) run by velmora-run under mpirun with 1, 2 and 4
# processes on this machine: wall time, sites per second, and the share of rank 0's map time spent
# waiting for and receiving the other processes' blocks (from its progress notes). Processes beyond the machine's cores share them, so
# on a small machine this shows the overhead of the processes, not a speed-up.
#   bench/job_map_ranks.sh [BUILD_DIR]    (default: build/release; builds nothing)
set -euo pipefail

source "$(dirname "$0")/mpirun_setup.sh"
job="$root/bench/data/grid_map_10000_sites.json"

echo "processes,wall_s,sites_per_second,rank0_wait_share"
for ranks in 1 2 4; do
  start=$(date +%s.%N)
  mpirun --oversubscribe -np "$ranks" "$program" "$job" "$work/out$ranks" --progress always 2> "$work/err$ranks"
  end=$(date +%s.%N)
  { grep -o 'waited [0-9.]* s of [0-9.]* s' "$work/err$ranks" || true; } |
    awk -v ranks="$ranks" -v t0="$start" -v t1="$end" '
      { waited += $2; total += $5 }
      END {
        wall = t1 - t0; share = total > 0 ? waited / total : 0
        printf "%d,%.2f,%.0f,%.3f\n", ranks, wall, 10000 / wall, share
      }'
done
