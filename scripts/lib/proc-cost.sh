# shellcheck shell=bash
# What a running process costs, read from /proc: wake-ups a second (the context switches of all its
# threads; a thread that sleeps and wakes switches once) and CPU in percent of one core (utime + stime
# of all threads). Sourced by the cost scripts in scripts/. A thread that ends within the window takes
# its switches along (/proc keeps only its CPU time), so such a window reads low, even below zero.
#
#   measure PID SECONDS LABEL    prints one line with the load average; with COST_LOG set, also appends
#                                "LABEL<tab>wake-ups/s<tab>CPU %" to that file for `cost_summary`
#   cost_summary FILE            the median of every label over the rounds

COST_HZ="$(getconf CLK_TCK)"

# Running, not ended (a child of the script that ended stays a zombie until reaped).
alive() { [[ "$(sed 's/^.*) //' /proc/"$1"/stat 2>/dev/null | cut -d' ' -f1)" =~ ^[RSDIT]$ ]]; }

# "<context switches of all threads> <cpu ticks>"
sample() {
    local pid=$1 switches=0 t
    alive "$pid" || { echo "0 0"; return; }
    for t in /proc/"$pid"/task/*/status; do
        switches=$((switches + $(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$t" 2>/dev/null || echo 0)))
    done
    # Fields 14 and 15 of stat, counted after the command name in parentheses.
    local ticks
    ticks=$(sed 's/^.*) //' /proc/"$pid"/stat | awk '{print $12 + $13}')
    echo "$switches $ticks"
}

measure() {
    local pid=$1 secs=$2 label=$3 a b line
    a=($(sample "$pid"))
    sleep "$secs"
    b=($(sample "$pid"))
    if ! alive "$pid"; then
        echo "$label: the program ended before the window did" >&2
        return 1
    fi
    line=$(awk -v l="$label" -v s="$secs" -v c0="${a[0]}" -v c1="${b[0]}" -v t0="${a[1]}" -v t1="${b[1]}" -v hz="$COST_HZ" \
        -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
        'BEGIN { w = (c1 - c0) / s; c = 100 * (t1 - t0) / hz / s
                 printf "%-40s %7.1f wake-ups/s %6.2f %% CPU   (load %s)\t%s\t%.1f\t%.2f\n", l, w, c, load, l, w, c }')
    echo "${line%%$'\t'*}"
    if [[ -n "${COST_LOG:-}" ]]; then printf '%s\n' "${line#*$'\t'}" >>"$COST_LOG"; fi
}

cost_summary() {
    local file=$1 label
    echo "median of each measurement over its rounds:"
    cut -f1 "$file" | awk '!seen[$0]++' | while IFS= read -r label; do
        awk -F'\t' -v l="$label" '$1 == l { w[++n] = $2; c[n] = $3 }
            function median(a, n,   i, j, t) {
                for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
                return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
            }
            END { printf "  %-38s %7.1f wake-ups/s %6.2f %% CPU   (%d rounds)\n", l, median(w, n), median(c, n), n }' "$file"
    done
}
