"""The report's job as a Python user would write it, for scripts/bench to time beside TOLREP:
every line read (CR LF line ends), the three markers found, the fields of a call cut, one row
per long-distance call with a length, the totals at the end.

    python3 bench/peers/tolrep.py LOG > REPORT
"""
import sys


def main(path):
    name, searching, lines, calls, errors = "", False, 0, 0, 0
    date = clock = number = ""
    charged_sum = seconds = minutes = hours = 0
    out = sys.stdout
    with open(path, "r", encoding="latin-1", newline="\r\n") as log:
        for line in log:
            line = line.rstrip("\r\n")
            lines += 1
            connection = "Connected with" in line
            if searching:
                if connection:
                    searching = False
                    calls += 1
                    errors += 1
                    out.write("%5d %s %-18s %s %s %s %s\n" % (calls, date, name, number, clock, "", "*Log Err*"))
                    name = "UNKNOWN"
                elif "Elapsed" in line:
                    searching = False
                    if "00:00:00" in line[18:]:
                        continue
                    calls += 1
                    actual = line[-8:]
                    h, m, s = int(actual[0:2]), int(actual[3:5]), int(actual[6:8])
                    charged = m + (1 if s > 0 else 0) + 60 * h
                    charged_sum += charged
                    seconds += s
                    minutes += m
                    hours += h
                    out.write("%5d %s %-18s %s %s %5d %s\n" % (calls, date, name, number, clock, charged, actual))
                    name = "UNKNOWN"
                    continue
                else:
                    continue
            if connection:
                if "Manually" in line:
                    name = "Manual Entry"
                else:
                    t = line.rstrip(" ")
                    name = t[t.find("with : ") + 7:][:18]
            if "#  : 1" in line:
                searching = True
                number = line[line.find(": 1") + 2:]
                date = line[0:8]
                clock = line[10:18]
    m = seconds // 60 + minutes
    out.write("Total usage: %d:%02d:%02d, %d minutes charged, %d lines, %d errors\n"
              % (m // 60 + hours, m % 60, seconds % 60, charged_sum, lines, errors))


if __name__ == "__main__":
    main(sys.argv[1])
