#!/bin/sh
# fuzz/run.sh [SECONDS] [TARGET...]: makes the seed corpus and runs each fuzz target (all by
# default) for SECONDS (default 60) on one core. FUZZ_SEED fixes libFuzzer's random seed (CI's
# short run uses one, so that it repeats); unset, each run draws its own. Inputs found go to build/fuzz/corpus/<target>
# (kept between runs); a crash stops the run, its input saved as build/fuzz/crashes/<target>/.
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
out=$(pwd)/build/fuzz  # absolute: a target may change its working directory
build=$out/fuzz
targets=${*:-"bootstrap scene material image audio text_codec date http_reply anim_files binding"}

"$build/orvel-fuzz-corpus" "$out/seeds" >/dev/null
status=0
for t in $targets; do
  mkdir -p "$out/corpus/$t" "$out/crashes/$t" "$out/seeds/$t"
  echo "fuzz: $t for ${seconds}s"
  # LuaJIT keeps its objects in memory of its own that the leak checker does not scan, so what
  # only Lua holds looks leaked: no leak check for the targets that run a VM.
  leaks=1
  case $t in bootstrap | binding) leaks=0 ;; esac
  # libmpg123 (behind libsndfile) prints lines for every broken MP3 frame ("[src/libmpg123...",
  # "Note: ..."): gigabytes in a long run. They are dropped from the log.
  (ASAN_OPTIONS=detect_leaks=$leaks UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/${t}_fuzz" -seed="${FUZZ_SEED:-0}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$out/crashes/$t/" \
      "$out/corpus/$t" "$out/seeds/$t" 2>&1; echo $? >"$out/$t.rc") | grep -avE '^(\[src/libmpg123|Note: )' >"$out/$t.log" || true
  if [ "$(cat "$out/$t.rc")" != 0 ]; then
    echo "fuzz: $t FAILED, see build/fuzz/$t.log and build/fuzz/crashes/$t/"
    tail -40 "$out/$t.log"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$out/$t.log" | sed "s/^/  $t /" || true
done
exit $status
