#!/usr/bin/env bash
# The fault table: what other programs, full disks, signals and odd files do to Dodeko, and what
# must hold afterwards. Each row does the damage and checks the outcome, most of them through
# the test of the program's part that handles it; the table keeps them all in one place, so
# that none is lost. Each row names the part it checks (engine, cli, cluster, ui), so that each
# part's rows run where that part is built. Prints the table with each row's result; exits 1 if
# any row fails.
# Usage: faults_test.sh BUILD-FOLDER [PART...]   (no part: every row)
set -uo pipefail
build=$(readlink -f "$1")
shift
parts=" ${*:-engine cli cluster ui} "
here=$(dirname "$(readlink -f "$0")")
cli=$build/cli/dodeko-cli
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen

failed=0
rows=0
# row PART WHAT-WAS-DONE WHAT-MUST-HOLD COMMAND...: one row of the table, checked by the
# command; skipped unless its part was asked for.
row() {
  local part=$1 done=$2 holds=$3
  shift 3
  [[ "$parts" == *" $part "* ]] || return 0
  rows=$((rows + 1))
  if "$@" > "$tmp/row.log" 2>&1; then
    printf 'ok      | %s | %s\n' "$done" "$holds"
  else
    failed=$((failed + 1))
    printf 'FAILED  | %s | %s\n' "$done" "$holds"
    sed 's/^/        | /' "$tmp/row.log" | tail -n 30
  fi
}
engine() { "$build/tests/engine/engine_threaded_test" --gtest_filter="$1"; }
cli_test() { "$build/tests/cli/cli_test" --gtest_filter="$1"; }
qt() { "$build/tests/ui/$1" "$2"; }
cluster() { bash "$here/../cluster/parallel_test.sh" "$cli" "$1"; }

# A file size limit while dodeko-cli writes: the failure is named, the rows are still counted.
cli_size_limit() {
  local status=0
  (trap '' XFSZ; ulimit -f 4; exec "$cli" --size 8 --notes 0 --no-progress -o "$tmp/limit.txt") \
    2> "$tmp/limit.err" || status=$?
  cat "$tmp/limit.err"
  [ "$status" = 1 ] &&
    grep -q "cannot write $tmp/limit.txt: File too large" "$tmp/limit.err" &&
    [ "$(tail -n 1 "$tmp/limit.err")" = "5040 rows generated." ] &&
    [ "$(stat -c %s "$tmp/limit.txt")" -le 4096 ] &&
    # Whole lines: the one the limit cut is taken back.
    [ "$(tail -c 2 "$tmp/limit.txt" | od -An -c | tr -d ' ')" = '\r\n' ]
}

# The desktop program, started under the settings files users' machines may have in place of
# Dodeko.ini, each ended by SIGTERM once it has installed its handler: it must end in order
# with exit 0, having read nothing it should not (it does not block on a FIFO nor read /dev/zero
# to the end) and written nothing over a file it could not read. The time each took is printed.
desktop_hostile_settings() {
  local home="$tmp/home" ini pid status started locked=1
  local -a kinds=(fifo zero folder dangling readonly big crlf)
  for kind in "${kinds[@]}"; do
    rm -rf "$home"
    mkdir -p "$home/Dodeko"
    ini=$home/Dodeko/Dodeko.ini
    case $kind in
      fifo) mkfifo "$ini" ;;
      zero) ln -s /dev/zero "$ini" ;;
      folder) mkdir "$ini" ;;
      dangling) ln -s "$home/nowhere/Dodeko.ini" "$ini" ;;
      readonly)
        # Read-only for its user; root writes any file but an immutable one, where it can be.
        printf '[Data]\nRowSize=9\n' > "$ini"
        chmod 0444 "$ini"
        locked=1
        [ "$(id -u)" -ne 0 ] || chattr +i "$ini" 2> /dev/null || locked=0 ;;
      big) { printf '[Data]\nRowSize=9\n'; head -c 50000000 /dev/zero | tr '\0' '\n'; } > "$ini" ;;
      crlf) printf '; mine\r\n[Other]\nKey=kept\r\n' > "$ini" ;;
    esac
    local before=""
    [ -f "$ini" ] && before=$(sha256sum < "$ini")
    started=$(date +%s%N)
    XDG_CONFIG_HOME=$home "$build/ui/dodeko" > "$tmp/desktop.out" 2>&1 &
    pid=$!
    # Until its SIGTERM handler is in place: the window is up and the settings were read. The
    # shell's child catches SIGTERM too until it has become the program, and would take it with
    # the shell's own traps.
    local caught=0 exe
    exe=$(readlink -f "$build/ui/dodeko")
    while kill -0 "$pid" 2> /dev/null; do
      [ "$(readlink "/proc/$pid/exe" 2> /dev/null)" = "$exe" ] || continue
      caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2> /dev/null)
      [ -n "$caught" ] && (( (16#$caught >> 14) & 1 )) && break
    done
    kill -TERM "$pid" 2> /dev/null
    status=0
    wait "$pid" || status=$?
    chattr -i "$ini" 2> /dev/null || true
    awk -v kind="$kind" -v status="$status" -v ns="$(($(date +%s%N) - started))" \
      'BEGIN { printf "%s: exit %s after %.2f s\n", kind, status, ns / 1e9 }' 
    [ "$status" = 0 ] || { cat "$tmp/desktop.out"; return 1; }
    case $kind in
      fifo | zero | folder) [ ! -f "$ini" ] || [ -p "$ini" ] || [ -L "$ini" ] || return 1 ;;
      readonly) [ $locked = 0 ] || [ "$(sha256sum < "$ini")" = "$before" ] || { echo "readonly changed"; return 1; } ;;
      big) head -c 19 "$ini" | grep -q 'RowSize=' || return 1 ;;
      crlf) [ "$(head -c 25 "$ini")" = $'; mine\r\n[Other]\nKey=kept\r' ] || { od -c "$ini" | head; return 1; } ;;
    esac
  done
}

# A listing of millions of beginnings under a memory limit, and its reader leaving after a line.
cli_prefixes_bounded() {
  local lines
  lines=$( (ulimit -v 2000000; exec "$cli" --size 12 --notes 0 --prefixes 9) | wc -l) || return 1
  [ "$lines" = 19958400 ] || { echo "$lines lines, not 11!/2!"; return 1; }
  "$cli" --size 14 --notes 0 --prefixes 5 2> "$tmp/head.err" | head -n 1 > /dev/null
  local status=${PIPESTATUS[0]}
  cat "$tmp/head.err"
  [ "$status" = 1 ] && grep -q '^dodeko-cli: cannot write standard output: Broken pipe$' "$tmp/head.err"
}

# Far more threads than a memory limit leaves room for (a batch system's ulimit -v): the run
# goes on with those that started, never a crash. The stack limit decides how many threads
# start and how little memory they leave: small stacks leave almost none, unlimited ones (a
# container's default) start few.
cli_threads_under_a_limit() {
  local single status
  single=$("$cli" --size 11 --notes 0 -o - --threads 1 2> /dev/null | sha256sum)
  for stack in 1024 unlimited; do
    for args in "--size 11 --notes 0 -o $tmp/many.txt" "--size 18 --type allint --notes 0 --count" \
      "--size 12 --type allint --notes 0 --classes IR --count"; do
      status=0
      # shellcheck disable=SC2086
      (ulimit -s $stack -v 4000000; exec "$cli" $args --threads 1024 --no-progress) \
        2> "$tmp/many.err" || status=$?
      echo "stack $stack, $args: exit $status, $(tail -n 1 "$tmp/many.err")"
      [ "$status" = 0 ] || return 1
    done
    [ "$(sha256sum < "$tmp/many.txt")" = "$single" ] || { echo "not the single search's file"; return 1; }
  done
}

# FluidSynth and the libraries it brings are loaded only when a sound is made: a count starts
# without them, so that a signal in its first milliseconds finds its handler in place.
cli_starts_without_fluidsynth() {
  LD_DEBUG=libs "$cli" --size 5 --notes 0 --count 2> "$tmp/libs.count" || return 1
  echo "a count loads $(grep -c 'calling init:' "$tmp/libs.count") libraries"
  if grep -q 'libfluidsynth' "$tmp/libs.count"; then echo "a count loads FluidSynth"; return 1; fi
  LD_DEBUG=libs "$cli" --analyze 0,1,3,2,7,10,8,4,11,5,9,6 --wav "$tmp/row.wav" \
    --soundfont /usr/share/sounds/sf2/TimGM6mb.sf2 > /dev/null 2> "$tmp/libs.wav" || return 1
  grep -q 'calling init: .*libfluidsynth' "$tmp/libs.wav" && [ -s "$tmp/row.wav" ]
}

echo "result  | what was done | what must hold"
echo "--------|---------------|---------------"
row cli "dodeko-cli writes to a full disk (/dev/full), on one thread and on two; a run to a missing folder" \
  "exit 1, 'cannot write PATH: REASON', the rows still counted; --prefixes to a full disk exits 1" \
  cli_test Cli.UnwritableFileExitsOneAndStillCounts
row cli "dodeko-cli writes past a file size limit (ulimit -f)" \
  "exit 1, 'File too large' named, the rows still counted, the file whole lines within the limit" \
  cli_size_limit
row cli "dodeko-cli lists 19,958,400 beginnings under a 2 GB memory limit; a listing read by head -1" \
  "every beginning listed with bounded memory; the listing cut by its reader exits 1, 'Broken pipe'" \
  cli_prefixes_bounded
row cli "dodeko-cli with --threads 1024 under a 4 GB memory limit: a file, a join, classes" \
  "each runs on the threads there was room for: exit 0, the single search's file" \
  cli_threads_under_a_limit
row cli "dodeko-cli started for a count; for a WAV file" \
  "the count loads no FluidSynth (a handful of libraries); the WAV loads it when it renders" \
  cli_starts_without_fluidsynth
row cli "SIGINT, SIGTERM and SIGHUP to dodeko-cli mid-run, on one thread and on two" \
  "exit 130 / 143 / 129, 'Terminated. N rows generated.', the file N whole lines" \
  cli_test Cli.InterruptStopsAfterACompleteRow
row ui "the desktop program runs into a full disk" \
  "'N rows generated. Writing the file failed.', the reason reported once" \
  qt main_window_test fullDiskIsReported
row ui "the desktop program runs into a folder it cannot write (/proc)" \
  "the failure reported; the folder neither remembered nor proposed" \
  qt main_window_test unwritableFileIsReported
row ui "the settings file is written on a full disk (a file size limit)" \
  "'Unable to write to PATH' reported, the file as it was kept whole, the program ends" \
  qt options_test settingsOnAFullDisk
row ui "the settings file's place is taken by a folder" \
  "the start says it was not read, its write reported once, the program ends" \
  qt options_test refusedWriteIsReportedAndShutdownGoesOn
row ui "the desktop program started on hostile settings files, then SIGTERM (the session ends)" \
  "it starts at once, ends in order on SIGTERM (no box waits), and leaves each file as it was" \
  desktop_hostile_settings
row ui "SIGTERM to the desktop program mid-run (the desktop session ends)" \
  "the run stops after a whole row, the event loop ends as Exit ends it, the settings written" \
  qt options_test terminationIsExit
row cluster "kill -9 of a cluster part part-way" \
  "the run exits 1 naming the part, no rows.txt; --resume runs that part alone; identical file" \
  cluster killed
row cluster "kill -9 of a part of a count by joining half-rows" \
  "the run fails naming the part, six records hold, the estimate adds them up, --resume runs it alone" \
  cluster joinkilled
row cluster "SIGTERM to dodeko-parallel mid-run; kill -9 of its GNU parallel" \
  "exit 143, GNU parallel and the parts ended with it, the folder free, --resume identical; the kill named" \
  cluster stopped
row cluster "dodeko-parallel given options without values, a --jobs parallel refuses, runs never joinable" \
  "refused at once with exit 2 and the reason, no part run, the folder free" \
  cluster refusals
row cluster "a cluster part cut short after it was described" \
  "the join exits 1, no rows.txt" \
  cluster short
row cluster "the cluster join passes a file size limit part-way" \
  "exit 1 with the reason, no rows.tmp, every part kept; joined again, identical" \
  cluster limit
row cluster "the cluster join on a disk too small for it (a small tmpfs)" \
  "refused before writing with both figures, exit 1, every part kept" \
  cluster small
row cluster "the same cluster command again over finished parts" \
  "exit 2, 'FOLDER holds N finished parts...', every part kept; --fresh starts over" \
  cluster repeated
row cluster "a second cluster run, resume or join on a folder in use" \
  "exit 2 naming the first's process and host; the first completes" \
  cluster lock
row engine "the shown file truncated, rewritten shorter, appended to, renamed over, deleted; cut while indexed" \
  "no crash; lost lines read as missing; the change is noticed; a find ends early" \
  engine 'RowFile.AnotherProgramChangesTheFile:RowFile.CutWhileIndexing'
row ui "the file truncated under the rows browser, with a find running, then rewritten" \
  "no crash; 'The file changed on disk.'; lost lines shown as missing; Reload shows the new file" \
  qt rows_browser_test survivesTheFileChangingOnDisk
row engine "a FIFO, a socket or a device opened as rows" \
  "refused at once: 'not a regular file'; nothing waits for a writer" \
  engine RowFile.RefusesWhatItCannotRead
row ui "File > Open Rows... on a FIFO" \
  "refused at once with the reason" \
  qt rows_browser_test refusesAFileItCannotRead
row engine "a line of megabytes with no line end (engine, and a find over it)" \
  "the line cut at 4096 characters, it does not read; the lines after it read; the find goes on" \
  engine RowFile.LongLinesAreCut
row ui "a line of megabytes in the rows browser" \
  "shown cut with '…', 'does not read: the line is longer than 4096 characters'" \
  qt rows_browser_test cutsALongLine
echo "$((rows - failed)) of $rows rows hold."
[ "$failed" -eq 0 ]
