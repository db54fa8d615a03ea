#!/bin/sh
# Runs every libFuzzer target of a fuzz build folder for a set time, one after the other, and
# prints for each its executions per second and its coverage (libFuzzer's cov and ft figures).
# Usage: tests/fuzz/correr.sh BUILD_FOLDER SECONDS
set -u
build=$1
segundos=$2
fuentes=$(cd "$(dirname "$0")" && pwd)
resumen=""
fallos=0
for objetivo in "$build"/bin/fuzz_*; do
  [ -x "$objetivo" ] || continue
  nombre=$(basename "$objetivo")
  semillas="$fuentes/corpus/${nombre#fuzz_}"
  trabajo="$build/fuzz-corpus/${nombre#fuzz_}"
  hallazgos="$build/fuzz-hallazgos/${nombre#fuzz_}"
  mkdir -p "$trabajo" "$hallazgos" "$semillas"
  registro="$build/fuzz-$nombre.log"
  echo "== $nombre: $segundos s (seeds $semillas, log $registro)"
  # The working corpus grows in the build folder; the seeds in the sources stay as written.
  "$objetivo" -max_total_time="$segundos" -print_final_stats=1 -artifact_prefix="$hallazgos/" \
    -timeout=25 -rss_limit_mb=2048 "$trabajo" "$semillas" >"$registro" 2>&1
  estado=$?
  ultimo=$(grep -E '#[0-9]+.*(cov|ft):' "$registro" | tail -1)
  cov=$(echo "$ultimo" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$ultimo" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
  ejecuciones=$(sed -n 's/^stat::number_of_executed_units: *//p' "$registro")
  porSegundo=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$registro")
  if [ "$estado" -ne 0 ]; then
    fallos=$((fallos + 1))
    veredicto="FOUND A FAULT (exit $estado): see $registro and $hallazgos"
  else
    veredicto="no fault"
  fi
  linea=$(printf '%-20s %6s s  %10s execs  %8s exec/s  cov %6s  ft %7s  %s' "$nombre" "$segundos" \
    "${ejecuciones:-?}" "${porSegundo:-?}" "${cov:-?}" "${ft:-?}" "$veredicto")
  echo "$linea"
  resumen="$resumen$linea
"
done
echo
echo "Fuzzing summary:"
printf '%s' "$resumen"
[ "$fallos" -eq 0 ]
