# A won level: a plucked major arpeggio (C5 E5 G5 C6), 90 ms apart, over a
# soft sine, with a little room.
set -- C5:0 E5:0.09 G5:0.18 C6:0.27
for step in "$@"; do
  note=${step%%:*} start=${step#*:}
  sox -R -n -r 44100 -c 1 "$WORK/p-$note.wav" synth 1.0 pluck "$note" fade q 0.004 1.0 0.7 pad "$start"
done
sox -R -n -r 44100 -c 1 "$WORK/pad.wav" synth 1.2 sine C4 sine G4 remix - fade h 0.15 1.2 0.8 vol 0.25 pad 0.18
sox -R -m "$WORK"/p-*.wav "$WORK/pad.wav" "$WORK/mix.wav"
sox -R "$WORK/mix.wav" "$WORK/tail.wav" pad 0 0.4
sox -R "$WORK/tail.wav" "$WORK/wet.wav" reverb 35 50 60 fade t 0 1.4 0.3
sox -R "$WORK/wet.wav" -C 4 "$OUT" gain -n -3
