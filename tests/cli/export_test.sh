#!/usr/bin/env bash
# The files of dodeko-cli --analyze read by other programs: MIDI by midicsv, LilyPond by
# lilypond, MusicXML by MuseScore 3 (offscreen), each against the row's own notes.
# Usage: export_test.sh DODEKO-CLI
set -euo pipefail
cli=$(readlink -f "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
row12=0,1,3,2,7,10,8,4,11,5,9,6
row19=0,7,14,2,9,16,4,11,18,6,13,1,8,15,3,10,17,5,12
# The note-on keys of a MIDI file, in order, one line.
keys() { midicsv "$1" | awk -F', ' '$3 == "Note_on_c" && $6 > 0 { printf "%s ", $5 }'; }

# 1. Twelve notes: the row's keys from middle C, the tempo and the program; all 48 forms.
"$cli" --analyze "$row12" --midi p0.mid --musicxml all.musicxml --ly all.ly --tempo 90 \
  --program 11 > /dev/null
[ "$(keys p0.mid)" = "60 61 63 62 67 70 68 64 71 65 69 66 " ]
midicsv p0.mid | grep -q ', Tempo, 666666$'
midicsv p0.mid | grep -q ', Program_c, 0, 11$'
if midicsv p0.mid | grep -q Pitch_bend_c; then echo "bends at twelve notes"; exit 1; fi
"$cli" --analyze "$row12" --form all --midi all.mid --musicxml all.musicxml --ly all.ly > /dev/null
[ "$(keys all.mid | wc -w)" = 576 ]
"$cli" --analyze "$row12" --form RI5 --midi ri5.mid > /dev/null
[ "$(keys ri5.mid)" = "71 68 60 66 61 69 67 70 63 62 64 65 " ]  # I5 backwards
echo "midi 12: keys, tempo, program and forms"

# 2. Nineteen notes: each note's key and pitch bend (range 2 semitones by RPN 0) sound at
#    1200k/19 cents above middle C, within a cent.
"$cli" --size 19 --analyze "$row19" --midi t19.mid --musicxml t19.musicxml --ly t19.ly > /dev/null
midicsv t19.mid | grep -q ', Control_c, 0, 6, 2$'
midicsv t19.mid | awk -F', ' -v row="$row19" '
  BEGIN { n = split(row, notes, ","); i = 0 }
  $3 == "Pitch_bend_c" { bend = $5 }
  $3 == "Note_on_c" && $6 > 0 {
    i++
    got = $5 * 100 + (bend - 8192) / 8192 * 200
    want = 6000 + 1200 * notes[i] / 19
    if (got - want > 1 || want - got > 1) { print "note " i ": " got " cents, not " want; bad = 1 }
  }
  END { if (i != 19) { print i " notes"; bad = 1 }; exit bad }'
echo "midi 19: keys and bends within a cent"

# 3. LilyPond compiles both without an error.
for f in all t19; do
  lilypond -s -o "$f" "$f.ly" 2> "$f.log" || { cat "$f.log"; exit 1; }
  if grep -qi error "$f.log"; then cat "$f.log"; exit 1; fi
  [ -s "$f.pdf" ]
done
echo "lilypond: compiled"

# 4. MuseScore 3 reads the MusicXML: the 48 forms' keys are those of our MIDI file. Nineteen
#    notes: MuseScore 3 drops a fractional <alter> and keeps step and octave, so each of its
#    keys is our key without its accidental, at most a semitone away.
export QT_QPA_PLATFORM=offscreen
mscore3 -o all-ms.mid all.musicxml > ms.log 2>&1 || { cat ms.log; exit 1; }
[ "$(keys all-ms.mid)" = "$(keys all.mid)" ]
mscore3 -o t19-ms.mid t19.musicxml > ms.log 2>&1 || { cat ms.log; exit 1; }
paste <(keys t19-ms.mid | tr ' ' '\n') <(keys t19.mid | tr ' ' '\n') | awk '
  NF == 2 { d = $1 - $2; if (d > 1 || d < -1) { print "key " $1 " for " $2; bad = 1 }; k++ }
  END { if (k != 19) { print k " notes"; bad = 1 }; exit bad }'
echo "musescore: read"
