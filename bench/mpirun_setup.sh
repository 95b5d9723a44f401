# Set-up shared by the benchmarks that launch velmora-run under mpirun, sourced by them: the build
# tree (the caller's first argument, default build/release; nothing is built), the program, a
# scratch directory removed on exit, and Open MPI's permission to run as root, which its launcher
# refuses unless told (a benchmark on a build machine may be root).
build=${1:-build/release}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program="$build/src/velmora/cli/velmora-run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$(id -u)" -eq 0 ]; then export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1; fi
