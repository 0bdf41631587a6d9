# Tiles turning gold: a rising run of four bell-like sines (E6 G#6 B6 E7),
# 45 ms apart, with a quick shimmer and a short tail.
set -- E6:0 G#6:0.045 B6:0.09 E7:0.135
for step in "$@"; do
  note=${step%%:*} start=${step#*:}
  sox -R -n -r 44100 -c 1 "$WORK/b-$start.wav" synth 0.35 sine "$note" tremolo 18 40 fade l 0.003 0.35 0.3 pad "$start"
done
sox -R -m "$WORK"/b-*.wav "$WORK/mix.wav"
sox -R "$WORK/mix.wav" "$WORK/tail.wav" pad 0 0.2
sox -R "$WORK/tail.wav" "$WORK/wet.wav" reverb 25 50 40 fade t 0 0.6 0.2
sox -R "$WORK/wet.wav" -C 4 "$OUT" gain -n -6
