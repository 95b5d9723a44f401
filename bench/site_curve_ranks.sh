#!/usr/bin/env bash
# The single-site job of bench/data (two site curves of a two-branch logic tree over three finely
# integrated area sources, about 2 s of one core) run by velmora-run under
# mpirun with 1 and 2 processes, each on one thread. Per launch: the wall time; the processor time
# of its busiest process, which bounds the wall time on idle cores; the speed-up of each over one
# process; and the share of rank 0's curve time spent waiting for and receiving the other
# process's sums (from its progress notes). On a machine whose cores are busy the wall time shows
# the sharing of the cores rather than a speed-up; the busiest process's time does not.
#   bench/site_curve_ranks.sh [BUILD_DIR]    (default: build/release; builds nothing)
set -euo pipefail

source "$(dirname "$0")/mpirun_setup.sh"
job="$root/bench/data/site_curves_large_model.json"

echo "processes,wall_s,busiest_cpu_s,wall_speedup,cpu_speedup,rank0_wait_share"
one_wall=""
one_cpu=""
for ranks in 1 2; do
  start=$(date +%s.%N)
  # Each process reports its own processor time (user + system) on a line "cpu SECONDS".
  mpirun --oversubscribe -np "$ranks" bash -c 'TIMEFORMAT="cpu %3U %3S"; time "$0" "$@"' \
    "$program" "$job" "$work/out$ranks" --threads 1 --progress always 2> "$work/err$ranks"
  end=$(date +%s.%N)
  wall=$(awk -v t0="$start" -v t1="$end" 'BEGIN { printf "%.3f", t1 - t0 }')
  cpu=$(awk '$1 == "cpu" { s = $2 + $3; if (s > busiest) busiest = s } END { printf "%.3f", busiest }' "$work/err$ranks")
  one_wall=${one_wall:-$wall}
  one_cpu=${one_cpu:-$cpu}
  { grep -o 'waited [0-9.]* s of [0-9.]* s' "$work/err$ranks" || true; } |
    awk -v ranks="$ranks" -v wall="$wall" -v cpu="$cpu" -v one_wall="$one_wall" -v one_cpu="$one_cpu" '
      { waited += $2; total += $5 }
      END {
        share = total > 0 ? waited / total : 0
        printf "%d,%.2f,%.2f,%.2f,%.2f,%.3f\n", ranks, wall, cpu, one_wall / wall, one_cpu / cpu, share
      }'
done
