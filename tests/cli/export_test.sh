#!/usr/bin/env bash
# The files of dodeko-cli --analyze read by other programs: MIDI by midicsv, MusicXML by
# MuseScore 3 (offscreen), LilyPond by lilypond and its PDF by pdftotext, each against the
# row's own notes at every size of one table.
# Usage: export_test.sh DODEKO-CLI
set -euo pipefail
cli=$(readlink -f "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
export QT_QPA_PLATFORM=offscreen
# The note-on keys of a MIDI file, in order, one line.
keys() { midicsv "$1" | awk -F', ' '$3 == "Note_on_c" && $6 > 0 { printf "%s ", $5 }'; }
fail() { echo "$*"; exit 1; }

# 1. Twelve notes: the row's keys from middle C, the tempo and the program; all 48 forms.
row12=0,1,3,2,7,10,8,4,11,5,9,6
"$cli" --analyze "$row12" --midi p0.mid --tempo 90 --program 11 > /dev/null
[ "$(keys p0.mid)" = "60 61 63 62 67 70 68 64 71 65 69 66 " ]
midicsv p0.mid | grep -q ', Tempo, 666666$'
midicsv p0.mid | grep -q ', Program_c, 0, 11$'
if midicsv p0.mid | grep -q Pitch_bend_c; then fail "bends at twelve notes"; fi
"$cli" --analyze "$row12" --form all --midi all.mid --musicxml all.musicxml > /dev/null
[ "$(keys all.mid | wc -w)" = 576 ]
"$cli" --analyze "$row12" --form RI5 --midi ri5.mid > /dev/null
[ "$(keys ri5.mid)" = "71 68 60 66 61 69 67 70 63 62 64 65 " ]  # I5 backwards
QT_QPA_PLATFORM=offscreen mscore3 -o all-ms.mid all.musicxml > ms.log 2>&1 || { cat ms.log; exit 1; }
[ "$(keys all-ms.mid)" = "$(keys all.mid)" ] || fail "MuseScore 3 reads other keys in the 48 forms"
echo "12: keys, tempo, program and the 48 forms, in MuseScore 3 too"

# 2. One row of each size: 5, the twelve, a chain of fifths at 19, the quarter tones of 24,
#    a chain of fifths at 31.
rows=(
  "5 0,2,4,1,3"
  "12 $row12"
  "19 0,7,14,2,9,16,4,11,18,6,13,1,8,15,3,10,17,5,12"
  "24 0,7,14,21,4,11,18,1,8,15,22,5,12,19,2,9,16,23,6,13,20,3,10,17"
  "31 0,18,5,23,10,28,15,2,20,7,25,12,30,17,4,22,9,27,14,1,19,6,24,11,29,16,3,21,8,26,13"
)
for entry in "${rows[@]}"; do
  read -r n row <<< "$entry"
  "$cli" --size "$n" --analyze "$row" --midi r.mid --musicxml r.musicxml --ly r.ly > /dev/null

  # Our MIDI: each key with its pitch bend (range 2 semitones) sounds 1200k/n cents above
  # middle C, within a cent.
  midicsv r.mid | awk -F', ' -v row="$row" -v n="$n" '
    BEGIN { count = split(row, notes, ","); i = 0; bend = 8192 }
    $3 == "Pitch_bend_c" { bend = $5 }
    $3 == "Note_on_c" && $6 > 0 {
      i++
      got = $5 * 100 + (bend - 8192) / 8192 * 200
      want = 6000 + 1200 * notes[i] / n
      if (got - want > 1 || want - got > 1) { print "note " i ": " got " cents, not " want; bad = 1 }
    }
    END { if (i != count) { print i " notes"; bad = 1 }; exit bad }' || fail "$n: our MIDI"

  # The MusicXML: whole-semitone alters, or half ones with a quarter-tone sign; one measure
  # of n quarters per row, its time signature not printed, no rest.
  grep -o '<alter>[^<]*</alter>' r.musicxml | grep -vqE '<alter>-?(1|2|0\.5)</alter>' &&
    fail "$n: an alter MuseScore 3 cannot read"
  if grep -q '<alter>-\?0\.5</alter>' r.musicxml; then
    grep -qE 'quarter-(sharp|flat)' r.musicxml || fail "$n: a half alter without its sign"
  fi
  grep -q "<time print-object=\"no\"><beats>$n</beats>" r.musicxml || fail "$n: the time"
  if grep -q '<rest/>' r.musicxml; then fail "$n: a rest"; fi

  # MuseScore 3 plays what it reads at the keys of our MIDI file, note for note.
  mscore3 -o ms.mid r.musicxml > ms.log 2>&1 || { cat ms.log; exit 1; }
  [ "$(keys ms.mid)" = "$(keys r.mid)" ] ||
    fail "$n: MuseScore 3 reads $(keys ms.mid), not $(keys r.mid)"

  # LilyPond compiles it; its page holds each note's cents, as 1200k/n puts them beside the
  # nearest of the twelve (none on a quarter tone, which has its sign).
  lilypond -s -o r r.ly 2> ly.log || { cat ly.log; exit 1; }
  if grep -qi -e error -e warning ly.log; then cat ly.log; exit 1; fi
  want=$(awk -v row="$row" -v n="$n" 'BEGIN {
    count = split(row, notes, ",")
    for (i = 1; i <= count; i++) {
      c = 1200 * notes[i] / n; d = c - 100 * int(c / 100 + 0.5)
      if (d > 49.99 || d < -49.99) continue
      r = d < 0 ? -int(-d + 0.5) : int(d + 0.5)
      if (r != 0) print (r > 0 ? "+" r : r)
    }}' | sort | tr '\n' ' ')
  got=$(pdftotext r.pdf - | tr -s ' \n' '\n' | { grep -E '^[+-][0-9]+$' || true; } | sort | tr '\n' ' ')
  [ "$got" = "$want" ] || fail "$n: LilyPond shows cents $got, not $want"
  echo "$n: MIDI within a cent, MuseScore 3 at our keys, LilyPond with every cents text"
done
