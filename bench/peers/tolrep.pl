# The report's job as a Perl user would write it, for scripts/bench to time beside TOLREP:
# every line read (CR LF line ends), the three markers found, the fields of a call cut, one
# row per long-distance call with a length, the totals at the end.
#   perl bench/peers/tolrep.pl LOG > REPORT
use strict;
use warnings;

local $/ = "\r\n";
my ($name, $searching, $lines, $calls, $errors) = ("", 0, 0, 0, 0);
my ($date, $clock, $number) = ("", "", "");
my ($chargedSum, $seconds, $minutes, $hours) = (0, 0, 0, 0);
while (my $line = <>) {
  chomp $line;
  $lines++;
  my $connection = index($line, "Connected with") >= 0;
  if ($searching) {
    if ($connection) {
      $searching = 0; $calls++; $errors++;
      printf "%5d %s %-18s %s %s %s %s\n", $calls, $date, $name, $number, $clock, "", "*Log Err*";
      $name = "UNKNOWN";
    } elsif (index($line, "Elapsed") >= 0) {
      $searching = 0;
      next if index(substr($line, 18), "00:00:00") >= 0;
      $calls++;
      my $actual = substr($line, -8);
      my ($h, $m, $s) = map { $_ + 0 } (substr($actual, 0, 2), substr($actual, 3, 2), substr($actual, 6, 2));
      my $charged = $m + ($s > 0 ? 1 : 0) + 60 * $h;
      $chargedSum += $charged; $seconds += $s; $minutes += $m; $hours += $h;
      printf "%5d %s %-18s %s %s %5d %s\n", $calls, $date, $name, $number, $clock, $charged, $actual;
      $name = "UNKNOWN";
      next;
    } else {
      next;
    }
  }
  if ($connection) {
    if (index($line, "Manually") >= 0) {
      $name = "Manual Entry";
    } else {
      (my $t = $line) =~ s/ +$//;
      $name = substr($t, index($t, "with : ") + 7, 18);
    }
  }
  if (index($line, "#  : 1") >= 0) {
    $searching = 1;
    $number = substr($line, index($line, ": 1") + 2);
    $date = substr($line, 0, 8);
    $clock = substr($line, 10, 8);
  }
}
my $m = int($seconds / 60) + $minutes;
printf "Total usage: %d:%02d:%02d, %d minutes charged, %d lines, %d errors\n",
  int($m / 60) + $hours, $m % 60, $seconds % 60, $chargedSum, $lines, $errors;
