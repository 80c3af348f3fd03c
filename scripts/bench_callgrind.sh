#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Instruction counts of the sorting engine under callgrind, a figure that does
# not move with the machine's load: Ir per place_node_sorted of a contact
# into its sorted group of 1,000 rows (and per row visited), and Ir per
# compare_nodes call for each criterion, named as the settings panel names
# it. Only the measured loop is instrumented (bench/micro_bench.cpp, --sweep);
# the benchmark lists its sweeps (--list-sweeps).
#   scripts/bench_callgrind.sh [BUILD_DIR] [KEEP_DIR]
# KEEP_DIR keeps the callgrind.out files, for callgrind_annotate.
set -eu
build=${1:-build-bench}
keep=${2:-}
bin=$build/bench/orvane_microbench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sweeps=$("$bin" --list-sweeps)

total=$(echo $sweeps | wc -w)
echo "callgrind: $total sweeps, $(nproc) at a time" >&2
for s in $sweeps; do echo "$s"; done | xargs -P "$(nproc)" -I{} sh -c '
  out="$1/$(echo "{}" | tr : _)"
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
    --callgrind-out-file="$out.cg" "$2" --sweep={} >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
  echo "callgrind: {} done" >&2
' _ "$work" "$bin" &
runner=$!
# A line at least every 20 s while the sweeps run, so that the step is not
# taken for a hung one (each sweep runs many times slower under valgrind).
started=$(date +%s)
while kill -0 "$runner" 2>/dev/null; do
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    sleep 2
    kill -0 "$runner" 2>/dev/null || break 2
  done
  done_count=$(grep -l "Collected" "$work"/*.log 2>/dev/null | wc -l)
  echo "callgrind: $done_count of $total sweeps done, $(( $(date +%s) - started )) s" >&2
done
wait "$runner"

echo "| sweep | calls | rows visited per call | Ir per call | Ir per row visited |"
echo "|---|---|---|---|---|"
for s in $sweeps; do
  f="$work/$(echo "$s" | tr : _)"
  ir=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$f.log")
  case $s in
  place:*)
    set -- $(sed -n 's/^sweep place [^:]*: \([0-9]*\) placements, \([0-9]*\) rows visited/\1 \2/p' "$f.log")
    awk -v s="$s" -v ir="$ir" -v calls="$1" -v rows="$2" 'BEGIN {
      printf "| %s | %d | %.1f | %.0f | %.0f |\n", s, calls, rows / calls, ir / calls, ir / rows }' ;;
  compare:*)
    calls=$(sed -n 's/^sweep compare [^:]*: \([0-9]*\) calls.*/\1/p' "$f.log")
    awk -v s="$s" -v ir="$ir" -v calls="$calls" 'BEGIN {
      printf "| %s | %d | | %.0f | |\n", s, calls, ir / calls }' ;;
  esac
done
if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work"/*.cg "$keep"/; fi
