#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for a while, in parallel, each
# with its own working corpus seeded from fuzz/corpus/<target>.
#
#   fuzz/run_fuzzers.sh BUILD-FOLDER SECONDS [TARGET...]
#
# BUILD-FOLDER is a build with -DKELVARN_FUZZ=ON.  The working corpora go to
# BUILD-FOLDER/fuzz-work/<target>, the inputs that broke something to
# BUILD-FOLDER/fuzz-artifacts/<target>/, the logs to BUILD-FOLDER/fuzz-logs/.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly here
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD-FOLDER SECONDS [TARGET...]" >&2; exit 2; }
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(mainline interchange broken_chain girder_data initialize)
workers="${FUZZ_WORKERS:-2}"
# Seconds one input may take before it counts as a hang (the sanitizers
# slow every input down two to three times).
timeout="${FUZZ_TIMEOUT:-1}"

mkdir -p "$build/fuzz-logs"
pids=()
for target in "${targets[@]}"; do
  work="$build/fuzz-work/$target"
  artifacts="$build/fuzz-artifacts/$target"
  mkdir -p "$work" "$artifacts"
  "$build/fuzz/fuzz_$target" "$work" "$here/corpus/$target" \
    -dict="$here/kelvarn.dict" -max_total_time="$seconds" -fork="$workers" \
    -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -timeout="$timeout" -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$artifacts/" >"$build/fuzz-logs/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
