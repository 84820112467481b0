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
midicsv all.mid | grep -c ', Marker_t, ' | grep -qx 48 || fail "a marker for each of the 48 forms"
midicsv all.mid | grep -q ', Title_t, "Forms of P0"' || fail "the forms have no title"
# A title of any bytes still makes valid MusicXML: control characters and a byte that is no
# UTF-8 are left out or replaced, and the track is named by it.
"$cli" --analyze "$row12" --title $'Op.\x01 1 <\xff>\n&' --musicxml odd.musicxml --midi odd.mid \
  > /dev/null
xmllint --noout odd.musicxml || fail "a title with control characters made invalid MusicXML"
grep -qF $'<work-title>Op. 1 &lt;\xef\xbf\xbd&gt; &amp;</work-title>' odd.musicxml ||
  fail "the title was not kept: $(grep work-title odd.musicxml)"
midicsv odd.mid | grep -q ', Title_t, "Op\.' || fail "the track is not named by the title"
echo "12: keys, tempo, program and the 48 forms, in MuseScore 3 too; titles of any bytes"

# The shell's habits: an export to standard output that another program reads; a report on each
# row of standard input, a line of JSON each; the help within 80 columns.
"$cli" --analyze "$row12" --musicxml - | xmllint --noout - || fail "MusicXML on standard output"
"$cli" --analyze "$row12" --midi - | midicsv - | grep -q 'Note_on_c' || fail "MIDI on standard output"
[ "$(printf '0,1,2\n0,2,1\r\n' | "$cli" --size 3 --analyze - --json |
     python3 -c 'import json, sys; print(sum(1 for line in sys.stdin if json.loads(line)))')" = 2 ] ||
  fail "two reports from standard input"
wide=$("$cli" --help | awk 'length > 80')
[ -z "$wide" ] || fail "help lines wider than 80 columns: $wide"
echo "standard output: MusicXML for xmllint, MIDI for midicsv; two JSON lines from standard input"

# 2. One row of each size: 5, the twelve, a chain of fifths at 19, the quarter tones of 24,
#    a chain of fifths at 31; the chains again in their meantone names, which need no cents.
rows=(
  "5 0,2,4,1,3"
  "12 $row12"
  "19 0,7,14,2,9,16,4,11,18,6,13,1,8,15,3,10,17,5,12"
  "24 0,7,14,21,4,11,18,1,8,15,22,5,12,19,2,9,16,23,6,13,20,3,10,17"
  "31 0,18,5,23,10,28,15,2,20,7,25,12,30,17,4,22,9,27,14,1,19,6,24,11,29,16,3,21,8,26,13"
  "19 0,7,14,2,9,16,4,11,18,6,13,1,8,15,3,10,17,5,12 --spelling meantone"
  "31 0,18,5,23,10,28,15,2,20,7,25,12,30,17,4,22,9,27,14,1,19,6,24,11,29,16,3,21,8,26,13 --spelling meantone"
)
for entry in "${rows[@]}"; do
  read -r n row options <<< "$entry"
  # shellcheck disable=SC2086
  "$cli" --size "$n" --analyze "$row" $options --midi r.mid --musicxml r.musicxml --ly r.ly \
    > /dev/null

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

  # The bend range every bend above assumes, set by RPN 0 before the first bend: 2 semitones
  # and 0 cents, then no RPN selected.
  if midicsv r.mid | grep -q Pitch_bend_c; then
    rpn=$(midicsv r.mid | awk -F', ' '$3 == "Pitch_bend_c" { exit } $3 == "Control_c" {
      printf "%s=%s ", $5, $6 }')
    [ "$rpn" = "101=0 100=0 6=2 38=0 101=127 100=127 " ] || fail "$n: the bend range is set by $rpn"
  fi

  # Every note's sign says what its <alter> says, read by an XML parser: sharp 1, flat -1,
  # quarter-sharp 0.5, quarter-flat -0.5, none for a natural.
  python3 - r.musicxml << 'PY' || fail "$n: a sign that is not its alter"
import sys
import xml.etree.ElementTree as tree
signs = {1.0: "sharp", -1.0: "flat", 0.5: "quarter-sharp", -0.5: "quarter-flat", 0.0: None}
for i, note in enumerate(tree.parse(sys.argv[1]).iter("note"), 1):
    alter = float(note.findtext("pitch/alter", "0"))
    sign = note.findtext("accidental")
    if signs.get(alter, "?") != sign:
        sys.exit(f"note {i}: alter {alter} with the sign {sign}")
PY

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
  want=$(awk -v row="$row" -v n="$n" -v options="$options" 'BEGIN {
    if (options ~ /meantone/) exit
    count = split(row, notes, ",")
    for (i = 1; i <= count; i++) {
      c = 1200 * notes[i] / n; d = c - 100 * int(c / 100 + 0.5)
      if (d > 49.99 || d < -49.99) continue
      r = d < 0 ? -int(-d + 0.5) : int(d + 0.5)
      if (r != 0) print (r > 0 ? "+" r : r)
    }}' | sort | tr '\n' ' ')
  got=$(pdftotext r.pdf - | tr -s ' \n' '\n' | { grep -E '^[+-][0-9]+$' || true; } | sort | tr '\n' ' ')
  [ "$got" = "$want" ] || fail "$n: LilyPond shows cents $got, not $want"
  if [[ $options == *meantone* ]]; then
    # Both signs of an enharmonic pair are written: C# and Db are two notes here.
    grep -q '<step>C</step><alter>1</alter>' r.musicxml || fail "$n: no C#"
    grep -q '<step>D</step><alter>-1</alter>' r.musicxml || fail "$n: no Db"
    if [ "$n" = 31 ]; then
      grep -q 'quarter-sharp' r.musicxml || fail "31: no half-sharp"
      grep -q 'cih' r.ly || fail "31: no half-sharp in LilyPond"
    fi
  fi
  echo "$n $options: MIDI within a cent, MuseScore 3 at our keys, LilyPond with every cents text"
done

# 3. The register: every note folded by octaves into the piano's keys, whatever note 0 is, so
#    that no key is clamped and every MusicXML octave is one the schema allows (0..9). Each key
#    with its bend is still the note's pitch class, within a cent.
row53=$(awk 'BEGIN { for (k = 0; k < 53; k++) printf "%s%d", (k ? "," : ""), k * 31 % 53 }')
registers=(
  "12 $row12 --note0-hz 12000"
  "12 $row12 --note0-hz 8"
  "53 $row53 --register closest --note0-hz 1000"
  "19 0,7,14,2,9,16,4,11,18,6,13,1,8,15,3,10,17,5,12 --register closest"
)
for entry in "${registers[@]}"; do
  read -r n row options <<< "$entry"
  # shellcheck disable=SC2086
  "$cli" --size "$n" --analyze "$row" $options --midi r.mid --musicxml r.musicxml > /dev/null
  midicsv r.mid | awk -F', ' -v row="$row" -v n="$n" -v hz="${options##* }" '
    BEGIN { count = split(row, notes, ","); i = 0; bend = 8192
            note0 = hz ~ /^[0-9.]+$/ ? 6900 + 1200 * log(hz / 440) / log(2) : 6000 }
    $3 == "Pitch_bend_c" { bend = $5 }
    $3 == "Note_on_c" && $6 > 0 {
      i++
      if ($5 < 21 || $5 > 108) { print "key " $5 " off the piano"; bad = 1 }
      got = $5 * 100 + (bend - 8192) / 8192 * 200
      d = (got - note0 - 1200 * notes[i] / n) % 1200; if (d < 0) d += 1200
      if (d > 1 && d < 1199) { print "note " i ": " d " cents off its class"; bad = 1 }
    }
    END { if (i != count) { print i " notes"; bad = 1 }; exit bad }' ||
    fail "$n $options: the register"
  grep -o '<octave>[^<]*</octave>' r.musicxml | grep -vq '<octave>[0-9]</octave>' &&
    fail "$n $options: an octave outside 0..9"
  echo "$n $options: inside the piano, no key clamped"
done

# 4. The WAV is normalised: its loudest sample at -1 dBFS, or the level asked for.
sf=/usr/share/sounds/sf2/TimGM6mb.sf2
for peak in -1 -12; do
  "$cli" --analyze "$row12" --wav r.wav --soundfont "$sf" --wav-peak "$peak" > /dev/null
  python3 - "$peak" << 'PY' || fail "WAV peak"
import array, math, sys, wave
w = wave.open("r.wav")
assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (2, 2, 44100)
samples = array.array("h", w.readframes(w.getnframes()))
peak = 20 * math.log10(max(abs(s) for s in samples) / 32767)
want = float(sys.argv[1])
if abs(peak - want) > 0.1:
    sys.exit(f"peak {peak:.2f} dBFS, not {want}")
PY
  echo "wav: peak at $peak dBFS"
done
