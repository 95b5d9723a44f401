# Turns the JSON output of the benchmark programs into one short table: each benchmark's name, its
# wall time per iteration and its per-item figure (a time per item, or items per second). The
# programs write one key per line, which is all this relies on.

function per_item_text(key, value) {
  if (key ~ /^time_per_/) return sprintf("%.4g ns %s", value * 1e9, substr(key, 6));
  if (key ~ /_per_second$/) return sprintf("%.4g %s", value, key);
  return sprintf("%.4g %s", value, key);
}

BEGIN { printf "%-58s %14s  %s\n", "benchmark", "time", "per item" }

/"name":/ { name = $2; gsub(/[",]/, "", name); per_item = ""; time = ""; unit = "" }
/"real_time":/ { time = $2; gsub(/,/, "", time) }
/"time_unit":/ { unit = $2; gsub(/[",]/, "", unit) }
/"(time_per_[a-z_]+|[a-z_]+_per_second)":/ {
  key = $1; gsub(/[":]/, "", key); value = $2; gsub(/,/, "", value)
  if (per_item == "") per_item = per_item_text(key, value)
}
/^    }/ { if (name != "") printf "%-58s %11.4g %s  %s\n", name, time, unit, per_item; name = "" }
