#!/bin/sh
# fuzz/run.sh [SECONDS] [TARGET...]: makes the seed corpus and runs each fuzz target (all by
# default) for SECONDS (default 60) on one core. Inputs found go to build/fuzz/corpus/<target>
# (kept between runs); a crash stops the run, its input saved as build/fuzz/crashes/<target>/.
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=build/fuzz/fuzz
targets=${*:-"bootstrap scene material image audio text_codec date http_reply"}

"$build/orvel-fuzz-corpus" build/fuzz/seeds >/dev/null
status=0
for t in $targets; do
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/crashes/$t"
  echo "fuzz: $t for ${seconds}s"
  # ASan's leak check is off: the engine's registries live until exit by design.
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$t/" \
      "build/fuzz/corpus/$t" "build/fuzz/seeds/$t" 2>"build/fuzz/$t.log"; then
    echo "fuzz: $t FAILED, see build/fuzz/$t.log and build/fuzz/crashes/$t/"
    tail -40 "build/fuzz/$t.log"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "build/fuzz/$t.log" | sed "s/^/  $t /" || true
done
exit $status
