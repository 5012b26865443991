# The report's job as an awk user would write it, for scripts/bench to time beside TOLREP:
# every line read (CR LF line ends), the three markers found, the fields of a call cut, one
# row per long-distance call with a length, the totals at the end.
#   mawk -f bench/peers/tolrep.awk LOG > REPORT      (gawk likewise)
BEGIN { RS = "\r\n"; name = ""; searching = 0 }
{
  lines++
  connection = index($0, "Connected with")
  if (searching) {
    if (connection) {
      searching = 0; calls++; errors++
      printf "%5d %s %-18s %s %s %s %s\n", calls, date, name, number, clock, "", "*Log Err*"
      name = "UNKNOWN"
    } else if (index($0, "Elapsed")) {
      searching = 0
      if (index(substr($0, 19), "00:00:00")) next
      calls++
      actual = substr($0, length($0) - 7)
      h = substr(actual, 1, 2) + 0; m = substr(actual, 4, 2) + 0; s = substr(actual, 7, 2) + 0
      charged = m + (s > 0) + 60 * h
      chargedSum += charged; seconds += s; minutes += m; hours += h
      printf "%5d %s %-18s %s %s %5d %s\n", calls, date, name, number, clock, charged, actual
      name = "UNKNOWN"
      next
    } else {
      next
    }
  }
  if (connection) {
    if (index($0, "Manually")) name = "Manual Entry"
    else { t = $0; sub(/ +$/, "", t); name = substr(t, index(t, "with : ") + 7, 18) }
  }
  if (index($0, "#  : 1")) {
    searching = 1
    number = substr($0, index($0, ": 1") + 2); date = substr($0, 1, 8); clock = substr($0, 11, 8)
  }
}
END {
  m = int(seconds / 60) + minutes
  printf "Total usage: %d:%02d:%02d, %d minutes charged, %d lines, %d errors\n", int(m / 60) + hours, m % 60, seconds % 60, chargedSum, lines, errors
}
