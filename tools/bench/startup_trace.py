#!/usr/bin/env python3
"""Reads the Wine trace of `startup_bench.exe --trace N` (WINEDEBUG=+pid,+timestamp,+loaddll,
+debugstr) and prints where the start of each measured program went, as medians over its starts.

    python3 tools/bench/startup_trace.py TRACE_FILE
"""
import re
import statistics
import sys

LINE = re.compile(r'^(\d+\.\d+):([0-9a-f]+):([0-9a-f]+):\w+:(\w+):(.*)$')
MARK = re.compile(r'"bsm-mark: ([^"\\]*)')


def starts(lines):
    """Each start: the program's name and its events (time in ms, kind, text)."""
    bench = None
    current = None
    for m in (LINE.match(l) for l in lines):
        if not m:
            continue
        t, pid, _, channel, rest = float(m.group(1)) * 1000, m.group(2), m.group(3), m.group(4), m.group(5)
        mark = MARK.search(rest) if channel == 'debugstr' else None
        if mark and mark.group(1).startswith('launch '):
            if current:
                yield current
            bench = pid
            current = {'name': mark.group(1)[7:], 'launch': t, 'events': [], 'pid': None}
            continue
        if not current:
            continue
        if pid == bench:
            if mark and mark.group(1) == 'idle':
                current['idle'] = t
            continue
        if current['pid'] is None:
            current['pid'] = pid
        if pid != current['pid']:
            continue
        if mark:
            current['events'].append((t, 'mark', mark.group(1)))
        elif channel == 'loaddll':
            current['events'].append((t, 'dll', rest))
    if current:
        yield current


def phases(start):
    ev = start['events']
    out = {}
    launch = start['launch']
    if not ev or 'idle' not in start:
        return out
    out['process creation'] = ev[0][0] - launch
    marks = [e for e in ev if e[1] == 'mark']
    main = next((e[0] for e in marks if e[2] == 'main'), None)
    if main is None:
        dlls = [e[0] for e in ev if e[1] == 'dll']
        out['loader, imports, run time and forms (no marks)'] = dlls[-1] - ev[0][0] if dlls else 0
        out['to the first complete paint'] = start['idle'] - ev[0][0]
        out['whole start'] = start['idle'] - launch
        return out
    before_main = [e[0] for e in ev if e[1] == 'dll' and e[0] <= main]
    loaded = before_main[-1] if before_main else ev[0][0]
    out['loader and imports'] = loaded - ev[0][0]
    out['run time start'] = main - loaded
    previous = main
    show = next((e[0] for e in marks if e[2] == 'show'), None)
    later = next((e[0] for e in marks if e[2] == 'later forms'), None)
    forms = [e[0] for e in marks if e[2] == 'form created']
    names = ['InstallForm', 'GetInstallDirs', 'CopyDlg', 'GetCDDrive']
    made_later = []
    for i, t in enumerate(forms):
        name = names[i] if i < len(names) else str(i)
        if later is not None and t > later:
            made_later.append((name, t))
            continue
        out['form %s' % name] = t - previous
        previous = t
    if show is None:
        show = previous
    out['after the forms, to show'] = show - previous

    def spans(begin, end):
        total, opened = 0.0, None
        for t, _, what in marks:
            if t > start['idle']:
                break
            if what == begin:
                opened = t
            elif what == end and opened is not None:
                total += t - opened
                opened = None
        return total

    out['  of which pictures unpacked'] = spans('picture', 'picture unpacked')
    out['  of which the drive list'] = spans('drive list', 'drive list filled')
    painted = [e[0] for e in marks if e[2] == 'painted' and e[0] <= start['idle']]
    out['show to last paint'] = (painted[-1] if painted else show) - show
    out['last paint to idle'] = start['idle'] - (painted[-1] if painted else show)
    out['whole start'] = start['idle'] - launch
    if later is not None:
        # Forms made once the menu is on screen: when they began, counted from the bench's
        # "idle" (negative: before it, so inside the start), and what each took.
        out['forms made later: began after idle'] = later - start['idle']
        previous = later
        for name, t in made_later:
            out['  form %s' % name] = t - previous
            previous = t
    return out


def main(argv):
    with open(argv[1], errors='replace') as f:
        lines = f.readlines()
    by_name = {}
    for s in starts(lines):
        p = phases(s)
        if p:
            by_name.setdefault(s['name'], []).append(p)
    for name, runs in by_name.items():
        print('%s: where the start goes, median of %d traced starts (ms; the trace has 1 ms steps '
              'and slows the start)' % (name, len(runs)))
        keys = []
        for r in runs:
            keys += [k for k in r if k not in keys]
        for k in keys:
            values = [r.get(k, 0.0) for r in runs]
            print('  %-48s %8.1f' % (k, statistics.median(values)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
