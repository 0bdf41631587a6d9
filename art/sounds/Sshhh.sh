# The move: a short, soft swish of filtered pink noise that swells and fades.
# Run by tools/assets/render with OUT (the .ogg to write) and WORK (a temp dir).
sox -R -n -r 44100 -c 1 "$WORK/noise.wav" synth 0.24 pinknoise
sox -R "$WORK/noise.wav" "$WORK/low.wav" sinc 500-1800 fade p 0.10 0.24 0.12
sox -R "$WORK/noise.wav" "$WORK/high.wav" sinc 1800-5000 fade p 0.05 0.20 0.14 pad 0.02 vol 0.5
sox -R -m "$WORK/low.wav" "$WORK/high.wav" -C 4 "$OUT" gain -n -10
